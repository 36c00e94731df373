// The main window's menus as data: every item with its caption, place in the tree and its visible,
// enabled and checked states. Windows menus have no hidden items, so the Win32 menus are rebuilt
// from this model whenever a visibility changes. Portable.
#pragma once
#include <string>
#include <vector>

#include "menu_ids.h"

namespace dravolin::menus {

enum class ItemKind {
    Command,    // an item that sends WM_COMMAND
    Separator,  // "-"
    Submenu,    // opens a nested menu
    Bar,        // a top-level item of the menu bar (with a drop-down, or a command without one)
    Popup,      // a menu that only pops up (notification icon, links, online state, selection)
};

struct MenuItem {
    unsigned id = 0;
    std::string name;     // the item's name in the program: "mOntop", "mSkins"
    std::string caption;  // windows-1250
    std::string shortcut; // key shown beside the caption ("F5"), empty for none
    unsigned parent = 0;  // id of the enclosing menu, 0 for bar items and pop-up menus
    ItemKind kind = ItemKind::Command;
    int arrayIndex = -1;  // element number within an item array, -1 for ordinary items
    std::string key;      // a note category's name as the notes hold it (its caption may be stripped)
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

// What the menus look like in the window's two modes.
enum class WindowMode { NewsPage, Editor };

class MenuModel {
public:
    // The menus as designed: editor help hidden, pop-up menus hidden, "Všetky poznámky" checked,
    // the first elements of both arrays disabled.
    MenuModel();

    const std::vector<MenuItem>& Items() const { return items_; }
    // nullptr for an id the model does not hold.
    MenuItem* Find(unsigned id);
    const MenuItem* Find(unsigned id) const;
    // The items directly inside a menu, in order (0: the bar's items).
    std::vector<const MenuItem*> Children(unsigned parent) const;

    bool Checked(unsigned id) const;
    bool Enabled(unsigned id) const;
    bool Visible(unsigned id) const;
    void SetChecked(unsigned id, bool on);
    void SetEnabled(unsigned id, bool on);
    // True when the visibility changed (the Win32 menus then need rebuilding).
    bool SetVisible(unsigned id, bool on);
    void SetCaption(unsigned id, const std::string& caption);
    // Inverts the check mark and returns the new state.
    bool Toggle(unsigned id);

    // The menus of a mode: in the editor only "Okno" and the editor's "Pomoc" stay on the bar and
    // both exit items are disabled; on the news page the full bar and the exit items.
    void SetMode(WindowMode mode);
    // While a refresh runs "Obnoviť..", "Nastavenie" and the tray's "Obnoviť !" are disabled.
    void SetRefreshRunning(bool running);
    // The settings menu is opening: its items that change the page are usable only without a
    // running refresh.
    void SettingsMenuOpening(bool refreshRunning);

    // The skins array: back to its disabled, visible element 0; then one element per skin.
    void ClearSkins();
    // Adds an element (enabled, visible, checked as given) and returns its id; 0 when the array is
    // full. The first added element hides element 0.
    unsigned AddSkin(const std::string& caption, bool checked);
    std::vector<const MenuItem*> Skins() const;  // elements 1.., in order

    // The note categories: elements are only ever added (element 0 stays as designed).
    unsigned AddCategory(const std::string& caption, bool checked, const std::string& category = "");
    std::vector<const MenuItem*> Categories() const;  // elements 1.., in order

private:
    unsigned AddArrayElement(unsigned base, const std::string& caption, bool checked, const std::string& key);
    std::vector<const MenuItem*> ArrayElements(unsigned base) const;
    std::vector<MenuItem> items_;
};

// Caption of a menu item as Windows reads it: "&" doubled (a skin or category name must not
// underline a letter), then a tab and the shortcut when there is one.
std::string MenuText(const MenuItem& item);

}  // namespace dravolin::menus
