// A form's main menu whose items are all drawn by the menu itself in its style: a side bar, the
// selection frame and fill, check marks and item images; it shows in the skinned frame's menu bar.
#pragma once
#include "swpublic.h"

#include <map>
#include <string>
#include <vector>

namespace skin {

class TswForm;

class TswMainMenu {
public:
    // Takes the form's own menu (or the given one, or a new empty one) and joins the form's TswForm
    // as its menu, off the form's own menu bar; a form without a frame keeps showing it itself.
    // The menu must not outlive its form; it owns the HMENU.
    explicit TswMainMenu(vcl::Form& owner, HMENU menu = nullptr);
    ~TswMainMenu();
    TswMainMenu(const TswMainMenu&) = delete;
    TswMainMenu& operator=(const TswMainMenu&) = delete;

    HMENU Handle() const { return menu_; }
    vcl::Form& Owner() const { return owner_; }
    TswForm* Frame() const { return frame_; }

    // After items were added, removed or renamed: every item is owner-drawn again and the frame's
    // menu bar shows the new captions.
    void Changed();

    bool OwnerDraw() const { return true; }
    void SetOwnerDraw(bool) {}
    TswUIStyle UIStyle() const { return style_; }
    void SetUIStyle(TswUIStyle style);
    int MenuItemHeight() const { return itemHeight_; }
    // Fixed in MacOS, whose pictures are made for them.
    void SetMenuItemHeight(int h);
    int SeparatorHeight() const { return separatorHeight_; }
    void SetSeparatorHeight(int h);
    bool UseSystemFont() const { return useSystemFont_; }
    void SetUseSystemFont(bool v);
    const vcl::Font& Font() const { return font_; }
    void SetFont(const vcl::Font& f);
    // The font items are drawn in: the system's menu font or the set one.
    vcl::Font MenuFont() const;
    vcl::ImageList* Images() const { return images_; }
    void SetImages(vcl::ImageList* images) { images_ = images; }
    void SetItemImage(UINT id, int imageIndex);

    struct Colors {
        Color sideBar = 0xCED3D6, menu = vcl::clWhite, separator = 0x848284, selectedBorder = 0x80000000 | COLOR_HIGHLIGHT,
              selected = 0x80000000 | COLOR_HIGHLIGHT, selectedText = 0x80000000 | COLOR_HIGHLIGHTTEXT,
              text = vcl::clWindowText, border = 0x7F7F7F;
        int sideBarWidth = 26;
    };
    const Colors& MenuColors() const { return colors_; }
    void SetMenuColors(const Colors& c) { colors_ = c; }

    // The text of an item as it was given (caption, a tab, the shortcut), kept apart from the
    // platform's menu because owner-drawn items do not keep it there everywhere.
    std::string ItemText(HMENU menu, int position) const;
    // The window procedure's side: measure and draw one item.
    bool Measure(MEASUREITEMSTRUCT& item);
    bool Draw(const DRAWITEMSTRUCT& item);

private:
    friend class TswForm;
    struct Ref {
        HMENU menu;
        int position;
        std::string text;
        bool separator;
    };
    const Ref* RefOf(ULONG_PTR data) const;
    void Collect(HMENU menu);
    void DrawPopupBorder(HDC itemDc) const;

    vcl::Form& owner_;
    HMENU menu_ = nullptr;
    TswForm* frame_ = nullptr;
    std::vector<Ref> refs_;
    std::map<UINT, int> imageOf_;
    TswUIStyle style_ = TswUIStyle::DeepBlue;
    int itemHeight_ = 21;
    int separatorHeight_ = 21;
    bool useSystemFont_ = true;
    vcl::Font font_;
    vcl::ImageList* images_ = nullptr;
    Colors colors_;
};

}  // namespace skin
