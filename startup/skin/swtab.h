// A panel with a drawn tab strip along its top: the tab control reports which tab is chosen, the
// page control also shows one sheet per tab.
#pragma once
#include "swpublic.h"

#include <functional>
#include <string>
#include <vector>

namespace skin {

// TswTab is named ahead so the activation callback can take it as the sender. A handler gets the
// tab control and the index of the chosen tab.
class TswTab;
using TTabActiveNotify = std::function<void(TswTab& sender, int tabIndex)>;

// The strip.
class TswTabControlTopPanel : public vcl::Control {
public:
    // owner is kept as a reference for the strip's whole life, so the owning TswTab must outlive
    // the strip.
    TswTabControlTopPanel(vcl::Control* parent, TswTab& owner);

    const std::vector<std::string>& Tabs() const { return tabs_; }
    void SetTabs(const std::vector<std::string>& tabs);
    int TabIndex() const { return tabIndex_; }
    // -1 .. count - 1 selects (and fires, also for the current tab); other values only repaint.
    void SetTabIndex(int i);
    int LeftMargin() const { return leftMargin_; }
    // Any value is stored as given, negatives included, and the strip is invalidated so it
    // repaints with the new margin.
    void SetLeftMargin(int m) { leftMargin_ = m; Invalidate(); }
    // Visibility is stored only for indices 0 .. kTabSlots - 1. Any other index, such as -1, has
    // no stored flag and reads as visible.
    bool TabVisible(int i) const { return i >= 0 && i < kTabSlots ? visible_[static_cast<size_t>(i)] : true; }
    void SetTabVisible(int i, bool v);
    const TabSlots& Slots() const { return slots_; }
    int TabHeight() const { return tabHeight_; }
    void SetPictures(const std::string& active, const std::string& inactive, const std::string& line);

protected:
    void Paint(vcl::Canvas& canvas) override;
    // Draws nothing here and returns true, leaving the whole surface of the strip to Paint.
    bool EraseBackground(HDC) override { return true; }
    void MouseDown(vcl::MouseButton button, int x, int y) override;

private:
    TswTab& owner_;
    // A new strip holds one tab, "Tab1", and tabIndex_ 0 selects it.
    std::vector<std::string> tabs_{"Tab1"};
    int tabIndex_ = 0;
    int leftMargin_ = 10;
    TabSlots slots_;
    std::array<bool, kTabSlots> visible_;
    int tabHeight_ = 0;
    std::string names_[3];
};

// A panel whose tab strip is reached through strip_. LeftMargin, SetLeftMargin, SetTabFont and
// Strip dereference strip_ with no null check, so it must be set before any of them is called.
class TswTab : public vcl::Panel {
public:
    TswTab(vcl::Control* parent, const char* className);

    TswUIStyle UIStyle() const { return style_; }
    void SetUIStyle(TswUIStyle style);
    Color BorderColor() const { return borderColor_; }
    void SetBorderColor(Color c);
    int LeftMargin() const { return strip_->LeftMargin(); }
    void SetLeftMargin(int m) { strip_->SetLeftMargin(m); }
    // The font is set on the panel, not on the strip, and the strip is invalidated so its tabs
    // repaint.
    void SetTabFont(const vcl::Font& f) { SetFont(f); strip_->Invalidate(); }
    TswTabControlTopPanel& Strip() { return *strip_; }
    // Both hooks are virtual so TswPageControl can replace them, while TswTabControl keeps the
    // base versions.
    virtual void ApplyChildStyle(TswUIStyle style);
    virtual void DoTabActive(int index);

    TTabActiveNotify OnTabActive;

protected:
    void Paint(vcl::Canvas& canvas) override;
    // Does nothing in the base class; TswPageControl overrides it.
    virtual void BorderColorChanged() {}

    TswTabControlTopPanel* strip_ = nullptr;
    TswUIStyle style_ = TswUIStyle::DeepBlue;
    Color borderColor_ = 0;
};

// Keeps no tab state of its own: the tab names and the selection are read from and written to the
// strip.
class TswTabControl : public TswTab {
public:
    explicit TswTabControl(vcl::Control* parent);
    const std::vector<std::string>& Tabs() const { return strip_->Tabs(); }
    void SetTabs(const std::vector<std::string>& tabs) { strip_->SetTabs(tabs); }
    int TabIndex() const { return strip_->TabIndex(); }
    void SetTabIndex(int i) { strip_->SetTabIndex(i); }
};

class TswPageControl;

// pageControl_ starts null and pageIndex_ starts at -1. TswPageControl is a friend, so it can set
// both directly.
class TswTabSheet : public vcl::Panel {
public:
    // parent: the page control the sheet belongs to.
    explicit TswTabSheet(vcl::Control* parent);
    ~TswTabSheet() override;
    int PageIndex() const { return pageIndex_; }
    void SetPageIndex(int i);
    std::string Caption() const { return vcl::Panel::Caption(); }
    void SetCaption(const std::string& c);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    Color BorderColor() const { return borderColor_; }
    void SetBorderColor(Color c) { borderColor_ = c; Invalidate(); }
    TswPageControl* PageControl() const { return pageControl_; }

protected:
    void Paint(vcl::Canvas& canvas) override;

private:
    friend class TswPageControl;
    TswPageControl* pageControl_ = nullptr;
    int pageIndex_ = -1;
    bool tabVisible_ = true;
    Color borderColor_ = 0;
};

// Keeps its sheets as raw pointers in sheets_, in page order. TswTabSheet reaches the private
// insert, remove and move methods through friendship.
class TswPageControl : public TswTab {
public:
    explicit TswPageControl(vcl::Control* parent);
    ~TswPageControl() override;
    TswTabSheet* ActivePage() const { return active_; }
    void SetActivePage(TswTabSheet* sheet);
    int PageCount() const { return static_cast<int>(sheets_.size()); }
    // An out-of-range index gives nullptr, for example Page(-1) or Page(PageCount()).
    TswTabSheet* Page(int i) const { return i >= 0 && i < PageCount() ? sheets_[static_cast<size_t>(i)] : nullptr; }
    void ApplyChildStyle(TswUIStyle style) override;
    void DoTabActive(int index) override;

protected:
    void BorderColorChanged() override;
    void ColorChanged() override;

private:
    friend class TswTabSheet;
    void InsertSheet(TswTabSheet& sheet);
    void RemoveSheet(TswTabSheet& sheet);
    void MoveSheet(TswTabSheet& sheet, int index);
    void Renumber();
    void ShowSheet(TswTabSheet* sheet);
    std::vector<TswTabSheet*> sheets_;
    TswTabSheet* active_ = nullptr;
    bool closing_ = false;
};

}  // namespace skin
