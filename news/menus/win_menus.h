// The Win32 menus of the main window built from the menu model: the menu bar (rebuilt when an
// item's visibility changes, since Windows menus cannot hide an item) and the pop-up menus, built
// fresh for every pop-up. Every item carries its model id as item data.
#pragma once
#include <windows.h>

#include <map>

#include "menu_model.h"

namespace dravolin::menus {

class Win32Menus {
public:
    explicit Win32Menus(MenuModel& model) : model_(model) {}
    ~Win32Menus();
    Win32Menus(const Win32Menus&) = delete;
    Win32Menus& operator=(const Win32Menus&) = delete;

    // Builds the menu bar and gives it to the window.
    void Attach(HWND window);
    // A new menu bar from the model (after visibility changes).
    void Rebuild();
    // Brings the enabled and checked states of the built menus in line with the model.
    void SyncStates();
    // Fills an open drop-down menu again from the model (while it is opening).
    void Refill(HMENU menu);
    // The model id of a drop-down menu of the bar (0 when unknown).
    unsigned IdOfMenu(HMENU menu) const;
    HMENU Bar() const { return bar_; }

    // Pops up one of the pop-up menus at a screen point; returns the chosen command (0: none).
    // The command is not sent: the caller runs it.
    unsigned TrackPopup(unsigned popupId, POINT at);

private:
    HMENU BuildMenu(unsigned parentId, bool popup);
    void Fill(HMENU menu, unsigned parentId);
    void Forget(HMENU menu);

    MenuModel& model_;
    HWND window_ = nullptr;
    HMENU bar_ = nullptr;
    std::map<HMENU, unsigned> menuIds_;
};

}  // namespace dravolin::menus
