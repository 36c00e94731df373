/*
 * Lays out a menu's top-level items as a row of flat buttons, handles their hover, press and
 * popup, and matches key presses against shortcut texts in the menu's items. Rebuild reads each
 * item's text through a MenuTextSource when one is given, otherwise from the platform's menu. It
 * stores caption, width, submenu and id for each item. ButtonRect and ItemAt derive positions from
 * the stored widths, and Paint and the mouse handlers use them. MenuCaption and MenuShortcutText
 * split an item text at its first tab.
 */
#include "swmenubar.h"

#include "swform.h"

namespace skin {

namespace {
std::string ItemText(HMENU menu, int position, const MenuTextSource& source) {
    // A given source wins over the platform; platform text is cut to 255 characters.
    if (source) return source(menu, position);
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}
}  // namespace

std::string MenuCaption(const std::string& item) {
    std::string out;
    for (size_t i = 0; i < item.size() && item[i] != '\t'; ++i) {
        // An '&' drops out and the next character is kept: "Save &As\tCtrl+S" gives "Save As" and
        // "&&" gives one "&". A lone '&' at the very end stays.
        if (item[i] == '&' && i + 1 < item.size()) ++i;  // "&&" shows one "&"
        out += item[i];
    }
    return out;
}

std::string MenuShortcutText(const std::string& item) {
    const size_t tab = item.find('\t');
    // Everything after the first tab, e.g. "Ctrl+S"; no tab gives an empty string.
    return tab == std::string::npos ? std::string() : item.substr(tab + 1);
}

TswMenuBar::TswMenuBar(vcl::Control* parent, TswForm& frame)
    : vcl::Control(parent, vcl::WindowSpec{"TswMenuBar"}), frame_(frame) {
    SetAlign(vcl::Align::Top);
}

void TswMenuBar::Rebuild(HMENU menu, const MenuTextSource& text) {
    menu_ = menu;
    items_.clear();
    // A null menu leaves the bar with no buttons.
    const int n = menu ? GetMenuItemCount(menu) : 0;
    HDC dc = GetDC(Handle());
    vcl::Canvas c(dc);
    for (int i = 0; i < n; ++i) {
        Item item;
        item.caption = MenuCaption(ItemText(menu, i, text));
        item.submenu = GetSubMenu(menu, i);
        item.id = GetMenuItemID(menu, i);
        // Each button is its caption's width in the bar's font plus 14 pixels.
        item.width = c.TextWidth(item.caption, GetFont()) + 14;
        items_.push_back(item);
    }
    ReleaseDC(Handle(), dc);
    Invalidate();
}

RECT TswMenuBar::ButtonRect(int i) const {
    int x = 0;
    // Buttons sit side by side from x 0: with widths 40 and 50, button 1 spans x 40 to 90. i must
    // be a valid index.
    for (int k = 0; k < i; ++k) x += items_[static_cast<size_t>(k)].width;
    return {x, 0, x + items_[static_cast<size_t>(i)].width, Height()};
}

int TswMenuBar::ItemAt(int x, int y) const {
    // A point outside the bar's height or right of the last button gives -1.
    if (y < 0 || y >= Height()) return -1;
    for (int i = 0; i < ButtonCount(); ++i) {
        const RECT r = ButtonRect(i);
        if (x >= r.left && x < r.right) return i;
    }
    return -1;
}

void TswMenuBar::Paint(vcl::Canvas& canvas) {
    const int w = std::max(1, Width()), h = std::max(1, Height());
    vcl::Bitmap off(w, h);
    vcl::Canvas c(off);
    const TswUIStyle style = frame_.MenuBarStyle();
    const BitmapPtr bar = style == TswUIStyle::MacOS ? StyleBitmap("MACOS_MENU_BAR") : nullptr;
    if (bar) c.StretchDraw(RECT{0, 0, w, h}, *bar);
    else c.Fill(RECT{0, 0, w, h}, GetColor());
    const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    for (int i = 0; i < ButtonCount(); ++i) {
        RECT r = ButtonRect(i);
        const std::string& text = items_[static_cast<size_t>(i)].caption;
        const bool pressed = pressed_ == i, hot = hot_ == i;
        // Items neither pressed nor hot are drawn as plain text on the bar.
        if (!pressed && !hot) {
            c.TextRect(r, text, GetFont(), GetFont().color, flags);
            continue;
        }
        const Color textColor = GetStyleColor(style, row::MenuSelectText);
        if (style == TswUIStyle::MacOS) {
            if (BitmapPtr select = StyleBitmap("MACOS_MENU_SELECT")) c.StretchDraw(r, *select);
            c.TextRect(r, text, GetFont(), textColor, flags);
            continue;
        }
        RECT fill = r;
        // A pressed button's fill is narrowed 2 pixels on each side, and a 2-pixel strip at its
        // right edge gets the pressed separator colour.
        if (pressed) {
            fill.right -= 2;
            fill.left += 2;
        }
        fill.top += 2;
        c.Fill(fill, GetStyleColor(style, row::MenuSelectFill));
        c.Frame(fill, GetStyleColor(style, row::MenuSelectFrame));
        c.TextRect(fill, text, GetFont(), textColor, flags);
        if (pressed) c.Fill(RECT{r.right - 2, r.top + 2, r.right, r.bottom}, GetStyleColor(style, row::MenuPressedSeparator));
    }
    canvas.CopyFrom(off);
}

void TswMenuBar::MouseMove(int x, int y) {
    vcl::Control::MouseMove(x, y);
    const int hot = ItemAt(x, y);
    if (hot != hot_) {
        hot_ = hot;
        Repaint();
    }
}

void TswMenuBar::MouseLeave() {
    vcl::Control::MouseLeave();
    hot_ = -1;
    Repaint();
}

void TswMenuBar::MouseDown(vcl::MouseButton button, int x, int y) {
    vcl::Control::MouseDown(button, x, y);
    const int i = ItemAt(x, y);
    if (button != vcl::MouseButton::Left || i < 0) return;
    if (GetCapture() == Handle()) ReleaseCapture();
    // A copy, so the item stays usable whatever happens to items_ while the popup is open.
    const Item item = items_[static_cast<size_t>(i)];
    vcl::Form* form = ParentForm();
    if (!form) return;
    if (!item.submenu) {
        // An item without a submenu is a command itself: it is posted to the form and no popup
        // opens.
        PostMessageA(form->Handle(), WM_COMMAND, item.id, 0);
        return;
    }
    pressed_ = i;
    Repaint();
    const RECT r = ButtonRect(i);
    // The popup opens under the button's bottom-left corner, turned into screen coordinates.
    POINT p{r.left, r.bottom};
    ClientToScreen(Handle(), &p);
    TrackPopupMenu(item.submenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, p.x, p.y, 0, form->Handle(), nullptr);
    // TrackPopupMenu returns only when the menu closes, so the button is drawn normal again then,
    // and only if its window still exists.
    pressed_ = -1;
    hot_ = -1;
    if (Handle()) Repaint();
}

static bool FindShortcut(HMENU menu, const Shortcut& pressed, HWND window, const MenuTextSource& text) {
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            // Submenus are searched depth-first, and an item with a submenu is never matched
            // itself.
            if (FindShortcut(sub, pressed, window, text)) return true;
            continue;
        }
        const Shortcut s = ParseShortcut(ItemText(menu, i, text));
        // Items whose text parses to no key never match.
        if (s.key == 0 || !(s == pressed)) continue;
        // A matching disabled or grayed item ends this menu's search with false; an enclosing menu
        // goes on with its later items.
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED)) return false;
        PostMessageA(window, WM_COMMAND, GetMenuItemID(menu, i), 0);
        return true;
    }
    return false;
}

bool MenuTakesShortcut(HMENU menu, WPARAM key, HWND window, const MenuTextSource& text) {
    if (!menu || !window) return false;
    Shortcut pressed;
    pressed.key = static_cast<int>(key);
    // A negative GetKeyState means the key is down.
    pressed.ctrl = GetKeyState(VK_CONTROL) < 0;
    pressed.shift = GetKeyState(VK_SHIFT) < 0;
    pressed.alt = GetKeyState(VK_MENU) < 0;
    return FindShortcut(menu, pressed, window, text);
}

}  // namespace skin
