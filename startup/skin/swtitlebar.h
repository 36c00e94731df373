// The drawn title bar of a skinned form: picture sections, picture buttons, the caption, dragging,
// maximising by double click and the form's round top corners.
#pragma once
#include "swpublic.h"

#include <functional>
#include <memory>
#include <vector>

namespace skin {

// DrawSections and other code rely on these numeric values, so their order must not change.
enum class TswTitleBarBtnType { swMax = 0, swMin = 1, swClose = 2, swHelp = 3, swControlBox = 4, swCustom = 5 };
// DrawSections converts these values with static_cast to SectionAlign, so their numbers must match
// that type's values.
enum class TswTitleBarAlign { swLeft = 0, swRight = 1, swClient = 2 };

class TswTitleBar;

// A picture button that belongs to one bar through bar_. Each setter reloads or stores pictures
// and then calls the bar's Changed.
class TswTitleBarButton {
public:
    // The button keeps a pointer to bar, so the bar must outlive it.
    explicit TswTitleBarButton(TswTitleBar& bar) : bar_(&bar) {}

    TswTitleBarBtnType ButtonType() const { return type_; }
    // A second control box is refused with an error box.
    void SetButtonType(TswTitleBarBtnType type);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    int Top() const { return top_; }
    void SetTop(int v);
    TswUIStyle UIStyle() const { return style_; }
    void SetUIStyle(TswUIStyle style);
    HMENU ControlBoxMenu() const { return controlBoxMenu_; }
    // The menu handle is only stored. DoClick shows it for an swControlBox button.
    void SetControlBoxMenu(HMENU menu) { controlBoxMenu_ = menu; }
    const BitmapPtr& PicNormal() const { return pics_[0]; }
    const BitmapPtr& PicMouseOn() const { return pics_[1]; }
    const BitmapPtr& PicMouseDown() const { return pics_[2]; }
    // Only for swCustom and swControlBox buttons; others get an error box.
    void SetPicNormal(BitmapPtr p) { SetPic(0, std::move(p)); }
    void SetPicMouseOn(BitmapPtr p) { SetPic(1, std::move(p)); }
    void SetPicMouseDown(BitmapPtr p) { SetPic(2, std::move(p)); }

    void DoClick();
    int Index() const;

private:
    void SetPic(int i, BitmapPtr p);
    void LoadStylePictures();
    TswTitleBar* bar_;
    // New buttons are swCustom and have empty pictures until pictures are set.
    TswTitleBarBtnType type_ = TswTitleBarBtnType::swCustom;
    bool transparent_ = false;
    // Buttons of the built-in types take their top from the style, which replaces this 2.
    int top_ = 2;
    TswUIStyle style_ = TswUIStyle::DeepBlue;
    HMENU controlBoxMenu_ = nullptr;
    // Stored in the order normal, mouse-on and mouse-down, matching the three Pic accessors.
    BitmapPtr pics_[3];
};

class TswTitleBarSection {
public:
    explicit TswTitleBarSection(TswTitleBar& bar) : bar_(&bar) {}
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    int Width() const { return width_; }
    void SetWidth(int v);
    TswTitleBarAlign Align() const { return align_; }
    // A second client section is refused with an error box; a client section stretches.
    void SetAlign(TswTitleBarAlign a);
    const BitmapPtr& Picture() const { return picture_; }
    void SetPicture(BitmapPtr p);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);

private:
    TswTitleBar* bar_;
    bool autoSize_ = false;
    // Stays 10 until a width is set or a picture provides one.
    int width_ = 10;
    TswTitleBarAlign align_ = TswTitleBarAlign::swLeft;
    BitmapPtr picture_;
    bool stretch_ = false;
};

// Owns its items through unique_ptr, so references from Add and operator[] stay valid while the
// vector grows; Delete and Clear destroy the items. operator[] does not check its index.
template <class Item>
class TswTitleBarCollection {
public:
    explicit TswTitleBarCollection(TswTitleBar& bar) : bar_(&bar) {}
    Item& Add();
    int Count() const { return static_cast<int>(items_.size()); }
    Item& operator[](int i) { return *items_[static_cast<size_t>(i)]; }
    const Item& operator[](int i) const { return *items_[static_cast<size_t>(i)]; }
    void Clear();
    // An out-of-range index is ignored, but the bar is still invalidated.
    void Delete(int i);

private:
    TswTitleBar* bar_;
    std::vector<std::unique_ptr<Item>> items_;
};
using TswTitleBarButtons = TswTitleBarCollection<TswTitleBarButton>;
using TswTitleBarSections = TswTitleBarCollection<TswTitleBarSection>;

using TswTitleBarButtonClickEvent = std::function<void(TswTitleBar& sender, int buttonIndex)>;

class TswTitleBar : public vcl::Control {
public:
    explicit TswTitleBar(vcl::Control* parent);

    TswTitleBarButtons& Buttons() { return buttons_; }
    TswTitleBarSections& Sections() { return sections_; }
    TswUIStyle UIStyle() const { return style_; }
    void SetUIStyle(TswUIStyle style);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    int ButtonInterval() const { return interval_; }
    void SetButtonInterval(int v) { interval_ = v; Invalidate(); }
    std::string TitleCaption() const { return caption_; }
    void SetTitleCaption(const std::string& c) { caption_ = c; Invalidate(); }
    bool FormActive() const { return formActive_; }
    void SetFormActive(bool v) { formActive_ = v; Invalidate(); }
    int LeftBtnXOffset() const { return leftOffset_; }
    void SetLeftBtnXOffset(int v) { leftOffset_ = v; Invalidate(); }
    int RightBtnXOffset() const { return rightOffset_; }
    void SetRightBtnXOffset(int v) { rightOffset_ = v; Invalidate(); }
    bool DrawAppIcon() const { return drawAppIcon_; }
    void SetDrawAppIcon(bool v) { drawAppIcon_ = v; Invalidate(); }
    // The button under the cursor as of the last paint, or -1 for none.
    int HotButton() const { return hot_; }
    int CornerDiameter() const { return diameter_; }

    // Only the top corners of the parent form's window are round.
    void SetWindowRoundRegion(int diameter);
    // The layout of the buttons at the bar's current width (what the last paint used).
    TitleButtonsLayout ButtonsLayout() const;

    // OnCustomBtnsClick fires only for swCustom buttons and OnHelpBtnClick only for swHelp
    // buttons, after DoClick. buttonIndex is the button's position in Buttons().
    TswTitleBarButtonClickEvent OnCustomBtnsClick;
    TswTitleBarButtonClickEvent OnHelpBtnClick;

    void Changed() { Invalidate(); }

protected:
    void Paint(vcl::Canvas& canvas) override;
    bool EraseBackground(HDC) override { return true; }
    void MouseDown(vcl::MouseButton button, int x, int y) override;
    void MouseUp(vcl::MouseButton button, int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseLeave() override;
    void DblClick() override;
    void FontChanged() override { Invalidate(); }
    // Paint calls DrawSections first and DrawButtons second. An override of DrawButtons takes over
    // the hot_ update that the base version does.
    virtual void DrawSections(vcl::Bitmap& bitmap);
    virtual void DrawButtons(vcl::Bitmap& bitmap);

private:
    // The friendship lets buttons reach buttons_, diameter_ and ParentIsFrame.
    friend class TswTitleBarButton;
    bool ParentIsFrame() const;
    TswTitleBarSections sections_;
    TswTitleBarButtons buttons_;
    TswUIStyle style_ = TswUIStyle::DeepBlue;
    bool autoSize_ = false;
    int interval_ = 0;
    std::string caption_;
    bool formActive_ = true;
    int leftOffset_ = 0, rightOffset_ = 0;
    bool drawAppIcon_ = false;
    // Set while the left button is held down on the bar. It selects the mouse-down picture of the
    // hot button.
    bool pressed_ = false;
    int hot_ = -1;
    int diameter_ = 0;
};

template <class Item>
Item& TswTitleBarCollection<Item>::Add() {
    // Each item is built with a reference to the owning bar.
    items_.push_back(std::make_unique<Item>(*bar_));
    bar_->Changed();
    return *items_.back();
}

template <class Item>
void TswTitleBarCollection<Item>::Clear() {
    items_.clear();
    bar_->Changed();
}

template <class Item>
void TswTitleBarCollection<Item>::Delete(int i) {
    if (i >= 0 && i < Count()) items_.erase(items_.begin() + i);
    bar_->Changed();
}

}  // namespace skin
