/*
 * Turns the menu model into Win32 menus and keeps them in step with it. BuildMenu creates a menu,
 * records its model id in menuIds_ and lets Fill add the visible children, recursing into
 * submenus. Forget drops a menu tree's entries before its handles are destroyed. Rebuild swaps the
 * whole bar, SyncStates only updates enabled and checked states, Refill replaces one drop-down's
 * items, and TrackPopup builds a pop-up that lives for one call.
 */
#include "win_menus.h"

#include "options.h"

namespace dravolin::menus {
namespace {

UINT StateOf(const MenuItem& item) {
    return (item.enabled ? MFS_ENABLED : MFS_GRAYED) | (item.checked ? MFS_CHECKED : MFS_UNCHECKED);
}

}  // namespace

Win32Menus::~Win32Menus() {
    // A bar still set on a live window is left for that window to destroy; only a detached bar is
    // destroyed here.
    if (bar_ && !(window_ && IsWindow(window_) && GetMenu(window_) == bar_)) DestroyMenu(bar_);
}

void Win32Menus::Attach(HWND window) {
    window_ = window;
    Rebuild();
}

void Win32Menus::Rebuild() {
    HMENU old = bar_;
    // The old tree's ids are dropped first, since a destroyed handle can be handed out again and
    // must not map to a stale id.
    if (old) Forget(old);
    bar_ = BuildMenu(0, false);
    // The new bar is set on the window before the old one is destroyed, so the window never holds
    // a destroyed menu.
    if (window_) {
        SetMenu(window_, bar_);
        DrawMenuBar(window_);
    }
    if (old) DestroyMenu(old);
}

void Win32Menus::Forget(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (HMENU sub = GetSubMenu(menu, i)) Forget(sub);
    menuIds_.erase(menu);
}

HMENU Win32Menus::BuildMenu(unsigned parentId, bool popup) {
    // Only the top level of the bar (id 0, not a pop-up) is a menu bar; every nested or tracked
    // menu is a pop-up.
    HMENU menu = (popup || parentId != 0) ? CreatePopupMenu() : CreateMenu();
    menuIds_[menu] = parentId;
    Fill(menu, parentId);
    return menu;
}

void Win32Menus::Fill(HMENU menu, unsigned parentId) {
    for (const MenuItem* item : model_.Children(parentId)) {
        if (!item->visible) continue;
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_DATA | MIIM_STATE | MIIM_TYPE;
        info.dwItemData = item->id;
        info.wID = item->id;
        info.fState = StateOf(*item);
        std::string text = OptionalStripDiacritics(MenuText(*item));
        if (item->kind == ItemKind::Separator) {
            info.fType = MFT_SEPARATOR;
        } else {
            info.fType = MFT_STRING;
            info.dwTypeData = text.data();
            info.cch = static_cast<UINT>(text.size());
        }
        // A bar item gets a drop-down only when the model gives it children; a submenu item always
        // gets one, even if it is empty.
        const bool hasChildren = item->kind == ItemKind::Submenu ||
                                 (item->kind == ItemKind::Bar && !model_.Children(item->id).empty());
        if (hasChildren) {
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = BuildMenu(item->id, true);
        }
        InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
    }
}

void Win32Menus::SyncStates() {
    struct Walk {
        MenuModel& model;
        void operator()(HMENU menu) {
            const int count = GetMenuItemCount(menu);
            for (int i = 0; i < count; ++i) {
                MENUITEMINFOA info{};
                info.cbSize = sizeof info;
                info.fMask = MIIM_DATA | MIIM_SUBMENU;
                if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
                // Items are matched by the model id in their item data, not by position, because
                // Fill skipped the hidden ones; ids the model no longer knows are left as they
                // are.
                if (const MenuItem* item = model.Find(static_cast<unsigned>(info.dwItemData))) {
                    MENUITEMINFOA state{};
                    state.cbSize = sizeof state;
                    state.fMask = MIIM_STATE;
                    state.fState = StateOf(*item);
                    SetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &state);
                }
                if (info.hSubMenu) (*this)(info.hSubMenu);
            }
        }
    };
    if (!bar_) return;
    Walk{model_}(bar_);
    if (window_) DrawMenuBar(window_);
}

void Win32Menus::Refill(HMENU menu) {
    auto it = menuIds_.find(menu);
    if (it == menuIds_.end()) return;
    const unsigned id = it->second;
    // Drop the old items (their submenus go with them) and add the model's.
    while (GetMenuItemCount(menu) > 0) {
        // Deleting the item also destroys its submenu, so that tree's ids are forgotten first.
        if (HMENU sub = GetSubMenu(menu, 0)) Forget(sub);
        DeleteMenu(menu, 0, MF_BYPOSITION);
    }
    Fill(menu, id);
}

unsigned Win32Menus::IdOfMenu(HMENU menu) const {
    auto it = menuIds_.find(menu);
    return it == menuIds_.end() ? 0 : it->second;
}

unsigned Win32Menus::TrackPopup(unsigned popupId, POINT at) {
    HMENU menu = BuildMenu(popupId, true);
    // The owner must be in front, or the menu does not close when the user clicks elsewhere.
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                                          at.x, at.y, 0, window_, nullptr));
    if (window_) PostMessageA(window_, WM_NULL, 0, 0);
    // Its ids are forgotten before the handle is destroyed; chosen stays 0 when the user closed
    // the menu without a choice.
    Forget(menu);
    DestroyMenu(menu);
    return chosen;
}

}  // namespace dravolin::menus
