/*
 * Turns every item of a form's menu, at all depths, into an owner-drawn item and paints it in the
 * current style. Collect walks the menu and keeps each item's text and separator flag in refs_,
 * storing the item's index plus 1 as its item data. The form's measure and draw hooks call Measure
 * and Draw, which find the Ref through that number and return false for items without one. Style
 * and font setters also refresh the frame's menu bar when a frame is set.
 */
#include "swmainmenu.h"

#include "swform.h"
#include "swmenubar.h"

namespace skin {

TswMainMenu::TswMainMenu(vcl::Form& owner, HMENU menu) : owner_(owner) {
    // The menu is the given one, else the form's own, else a new empty one; the destructor
    // destroys whichever it is.
    menu_ = menu ? menu : owner.Menu();
    if (!menu_) menu_ = CreateMenu();
    // Both hooks capture this, which is why the destructor clears them.
    owner.OnMeasureMenuItem = [this](vcl::Form&, MEASUREITEMSTRUCT& item) { return Measure(item); };
    owner.OnDrawMenuItem = [this](vcl::Form&, const DRAWITEMSTRUCT& item) { return Draw(item); };
    SetUIStyle(GetFormUIStyle(owner));
    Changed();
    for (vcl::Control* c : owner.Controls())
        if (auto* frame = dynamic_cast<TswForm*>(c)) {
            // The frame's menu bar shows it; the form's own menu bar would show it twice.
            owner.SetMenu(nullptr);
            frame->SetMainMenu(this);
            // Only the first TswForm among the form's direct children takes the menu.
            return;
        }
    owner.SetMenu(menu_);  // a form without a frame shows it in its own (owner-drawn) menu bar
}

TswMainMenu::~TswMainMenu() {
    if (frame_) frame_->SetMainMenu(nullptr);
    owner_.OnMeasureMenuItem = nullptr;
    owner_.OnDrawMenuItem = nullptr;
    // The menu is taken off the window only if it is still this one, before DestroyMenu frees it.
    if (owner_.Handle() && GetMenu(owner_.Handle()) == menu_) owner_.SetMenu(nullptr);
    DestroyMenu(menu_);
}

void TswMainMenu::SetUIStyle(TswUIStyle style) {
    style_ = style;
    // Custom leaves sizes and colours as they are, so values from SetMenuColors and the height
    // setters stay.
    if (style == TswUIStyle::Custom) return;
    itemHeight_ = GetStyleInteger(style, row::MenuItemHeight);
    separatorHeight_ = GetStyleInteger(style, row::MenuSeparatorHeight);
    colors_.sideBar = GetStyleColor(style, row::MenuSideBarColor);
    colors_.sideBarWidth = GetStyleInteger(style, row::MenuSideBarWidth);
    colors_.menu = GetStyleColor(style, row::MenuColor);
    colors_.separator = GetStyleColor(style, row::MenuSeparatorColor);
    colors_.selectedBorder = GetStyleColor(style, row::MenuSelectFrame);
    colors_.selected = GetStyleColor(style, row::MenuSelectFill);
    colors_.selectedText = GetStyleColor(style, row::MenuSelectText);
    colors_.text = GetStyleColor(style, row::MenuTextColor);
    colors_.border = GetStyleColor(style, row::FormBorderColor);
    if (frame_) frame_->RefreshMenuBar();
}

void TswMainMenu::SetMenuItemHeight(int h) {
    // In MacOS the style's height stays and the call is ignored.
    if (style_ != TswUIStyle::MacOS) itemHeight_ = h;
}

void TswMainMenu::SetSeparatorHeight(int h) {
    if (style_ != TswUIStyle::MacOS) separatorHeight_ = h;
}

void TswMainMenu::SetUseSystemFont(bool v) {
    useSystemFont_ = v;
    if (frame_) frame_->RefreshMenuBar();
}

void TswMainMenu::SetFont(const vcl::Font& f) {
    font_ = f;
    if (frame_) frame_->RefreshMenuBar();
}

vcl::Font TswMainMenu::MenuFont() const {
    // Only face, height, weight and italic come from the system; other fields stay as in font_. If
    // the query fails, font_ comes back unchanged. Bold means a weight of FW_BOLD (700) or more.
    if (!useSystemFont_) return font_;
    vcl::Font f = font_;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        f.name = metrics.lfMenuFont.lfFaceName;
        f.height = metrics.lfMenuFont.lfHeight;
        f.bold = metrics.lfMenuFont.lfWeight >= FW_BOLD;
        f.italic = metrics.lfMenuFont.lfItalic != 0;
    }
    return f;
}

void TswMainMenu::SetItemImage(UINT id, int imageIndex) {
    // A negative index removes the item's image.
    if (imageIndex < 0) imageOf_.erase(id);
    else imageOf_[id] = imageIndex;
}

void TswMainMenu::Collect(HMENU menu) {
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        // Plain again first, so that the platform hands out the text it keeps for the item.
        info.fMask = MIIM_FTYPE;
        info.fType &= ~static_cast<UINT>(MFT_OWNERDRAW);
        SetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        Ref ref{menu, i, "", (info.fType & MFT_SEPARATOR) != 0};
        if (!ref.separator) {
            char text[256] = {};
            // Text longer than 255 characters is cut to fit the buffer.
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            ref.text = text;
        }
        // Owner-drawn items keep their text in the item as well, for whoever asks the platform.
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        info.fType |= MFT_OWNERDRAW;
        // Item data is the index into refs_ plus 1, so 0 stays free for items not collected: the
        // first item gets 1 and maps to refs_[0].
        info.dwItemData = refs_.size() + 1;
        refs_.push_back(ref);
        SetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        // A submenu is walked right after its item, so refs_ is in depth-first order.
        if (info.hSubMenu) Collect(info.hSubMenu);
    }
}

void TswMainMenu::Changed() {
    // All refs are rebuilt and numbered anew, since positions and texts may have changed.
    refs_.clear();
    Collect(menu_);
    if (frame_) frame_->RefreshMenuBar();
}

std::string TswMainMenu::ItemText(HMENU menu, int position) const {
    for (const Ref& r : refs_)
        if (r.menu == menu && r.position == position) return r.separator ? "-" : r.text;
    return "";
}

const TswMainMenu::Ref* TswMainMenu::RefOf(ULONG_PTR data) const {
    // Data 0 or beyond the list is not this menu's, so Measure and Draw return false for it.
    if (data == 0 || data > refs_.size()) return nullptr;
    return &refs_[data - 1];
}

bool TswMainMenu::Measure(MEASUREITEMSTRUCT& item) {
    const Ref* ref = RefOf(item.itemData);
    if (!ref) return false;
    const std::string caption = ref->separator ? "-" : MenuCaption(ref->text);
    const std::string shortcut = ref->separator ? "" : MenuShortcutText(ref->text);
    // Text is measured on the screen's device context, since no item DC is given here.
    HDC dc = GetDC(nullptr);
    vcl::Canvas c(dc);
    const vcl::Font font = MenuFont();
    const int captionWidth = c.TextWidth(caption, font);
    const int shortcutWidth = shortcut.empty() ? 0 : c.TextWidth(shortcut, font);
    ReleaseDC(nullptr, dc);
    const Pt size = MenuItemSize(caption, captionWidth, shortcutWidth, itemHeight_, separatorHeight_,
                                 colors_.sideBarWidth);
    item.itemWidth = static_cast<UINT>(size.x);
    item.itemHeight = static_cast<UINT>(size.y);
    return true;
}

void TswMainMenu::DrawPopupBorder(HDC itemDc) const {
    // Draws on the desktop's window DC over the popup's window rect. It paints a frame in the
    // border colour, a white frame inside it, and shading lines along the inner bottom and right
    // in the style's form colour. This runs for every drawn item.
    HWND popup = WindowFromDC(itemDc);
    if (!popup) return;
    RECT r;
    GetWindowRect(popup, &r);
    HWND desktop = GetDesktopWindow();
    HDC dc = GetWindowDC(desktop);
    vcl::Canvas c(dc);
    c.Frame(r, colors_.border);
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    c.Frame(inner, vcl::clWhite);
    const Color shade = GetStyleColor(style_, row::FormColor);
    c.Line(inner.left + 1, inner.bottom - 2, inner.right - 1, inner.bottom - 2, shade);
    c.Line(inner.right - 2, inner.top + 1, inner.right - 2, inner.bottom - 1, shade);
    ReleaseDC(desktop, dc);
}

bool TswMainMenu::Draw(const DRAWITEMSTRUCT& item) {
    const Ref* ref = RefOf(item.itemData);
    if (!ref) return false;
    const int w = item.rcItem.right - item.rcItem.left, h = item.rcItem.bottom - item.rcItem.top;
    // An empty item rect draws nothing but still counts as handled.
    if (w <= 0 || h <= 0) return true;
    DrawPopupBorder(item.hDC);
    vcl::Bitmap off(w, h);
    vcl::Canvas c(off);
    const RECT all{0, 0, w, h};
    const bool mac = style_ == TswUIStyle::MacOS;
    const bool disabled = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    // Disabled items and separators never show as selected.
    const bool selected = (item.itemState & ODS_SELECTED) != 0 && !disabled && !ref->separator;
    const int bar = colors_.sideBarWidth;
    auto plain = [&] {
        c.Fill(all, colors_.menu);
        if (bar > 0) c.Fill(RECT{0, 0, bar, h}, colors_.sideBar);
    };
    if (ref->separator) {
        // In MacOS the style's bar picture replaces the plain fill when it exists. Otherwise the
        // side bar is drawn and a line starts 4 pixels right of it.
        if (BitmapPtr p = mac ? StyleBitmap("MACOS_MENU_BAR") : nullptr) {
            c.StretchDraw(all, *p);
        } else {
            plain();
            c.Line(bar + 4, 2, w - 2, 2, colors_.separator);
        }
        // Separators have no text, image or check, so the item is copied out and done.
        vcl::Canvas(item.hDC).CopyFrom(off, item.rcItem.left, item.rcItem.top);
        return true;
    }
    if (selected) {
        if (BitmapPtr p = mac ? StyleBitmap("MACOS_MENU_SELECT") : nullptr) {
            c.StretchDraw(all, *p);
        } else {
            c.Fill(all, colors_.selected);
            c.Frame(all, colors_.selectedBorder);
        }
    } else if (BitmapPtr p = mac ? StyleBitmap("MACOS_MENU_BAR") : nullptr) {
        c.StretchDraw(all, *p);
    } else {
        plain();
    }
    const UINT id = GetMenuItemID(ref->menu, ref->position);
    const auto image = imageOf_.find(id);
    // An image needs both an image list and an entry for the item's command id.
    const bool hasImage = images_ && image != imageOf_.end();
    if (item.itemState & ODS_CHECKED) {
        if (hasImage) {
            // A checked item with an image gets a framed, filled square behind the image instead
            // of a check mark.
            c.Frame(RECT{2, 1, 22, 21}, vcl::clBlack);
            c.Fill(RECT{3, 2, 21, 20}, colors_.selected);
        } else if (BitmapPtr check = StyleBitmap("MENU_CHECKED")) {
            c.Draw(4, 3, *check, true);
        }
    }
    if (hasImage) images_->Draw(c.Handle(), image->second, 4, 3, disabled);
    vcl::Font font = MenuFont();
    // The platform does not tell every owner about the default item; the item's state does.
    if ((item.itemState & ODS_DEFAULT) || (GetMenuState(ref->menu, static_cast<UINT>(ref->position), MF_BYPOSITION) & MF_DEFAULT))
        font.bold = true;
    // Disabled wins over selected: the text is gray.
    const Color color = disabled ? vcl::clGray : selected ? colors_.selectedText : colors_.text;
    c.TextOut(bar + 4, 4, MenuCaption(ref->text), font, color);
    const std::string shortcut = MenuShortcutText(ref->text);
    // The shortcut is right-aligned, ending 16 pixels short of the item's right edge.
    if (!shortcut.empty()) c.TextRect(RECT{0, 4, w - 16, h}, shortcut, font, color, DT_RIGHT | DT_TOP | DT_SINGLELINE);
    vcl::Canvas(item.hDC).CopyFrom(off, item.rcItem.left, item.rcItem.top);
    return true;
}

}  // namespace skin
