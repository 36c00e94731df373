/*
 * Holds the main window's menus as a flat vector of MenuItem in menu order. Each item points to
 * its enclosing menu by id, so Children recovers a menu's contents by filtering the vector, and
 * every lookup is a linear search by id. The constructor lays out the designed tree and its first
 * states; the setters change single flags, and SetMode, SetRefreshRunning and SettingsMenuOpening
 * flip fixed groups of them. The skins and note-category arrays grow by copying their last element
 * behind it with the next id, and only the skins are ever cleared again. Pointers handed out by
 * Find, Children and the array lists point into the vector, so they go stale once an element is
 * added or the skins are cleared.
 */
#include "menu_model.h"

#include <algorithm>

namespace dravolin::menus {
namespace {

// Builds an item with the default states: visible, enabled, unchecked and outside any array
// (arrayIndex -1).
MenuItem Make(unsigned id, const char* name, const char* caption, unsigned parent, ItemKind kind,
              const char* shortcut = "") {
    MenuItem item;
    item.id = id;
    item.name = name;
    item.caption = caption;
    item.parent = parent;
    item.kind = kind;
    item.shortcut = shortcut;
    return item;
}

// True only for element 0 of the two arrays, the designed "(prázdne)" placeholders.
bool IsArrayBase(unsigned id) { return id == kSkinsBase || id == kPKatBase; }

}  // namespace

MenuModel::MenuModel() {
    using K = ItemKind;
    // Order matters: Children and the Win32 menus list items in vector order, so each item sits
    // behind the earlier items of its own menu. Array elements are later inserted right behind
    // their array's last element, keeping that order.
    items_ = {
        Make(kO, "mO", "Okno", 0, K::Bar),
        Make(kOntop, "mOntop", "Vždy navrchu", kO, K::Command),
        Make(kMini, "mMini", "Minimalizovať", kO, K::Command),
        Make(kExit, "mExit", "Ukončiť", kO, K::Command),
        Make(kOb, "mOb", "Obnoviť..", 0, K::Bar),
        Make(kObnov, "mObnov", "Všetko", kOb, K::Command),
        Make(kOMaily, "mOMaily", "E-Maily", kOb, K::Command),
        Make(kOKal, "mOKal", "Refresh", kOb, K::Command, "F5"),
        Make(kN, "mN", "Nastavenie", 0, K::Bar),
        Make(kEdit, "mEdit", "Editovať...", kN, K::Command),
        Make(kPridBlok, "mPridBlok", "Pridať / blokovať", kN, K::Command),
        Make(kNewOnly, "mNewOnly", "Iba nové", kN, K::Command),
        Make(kDummy4, "mDummy4", "Poznámky / Termíny", kN, K::Submenu),
        Make(kNPridPozn, "mNPridPozn", "Pridať poznámku", kDummy4, K::Command),
        Make(kNPridTerm, "mNPridTerm", "Pridať termín", kDummy4, K::Command),
        Make(kNPoznVsetky, "mNPoznVsetky", "Všetky poznámky", kDummy4, K::Command),
        Make(kNTermVsetky, "mNTermVsetky", "Všetky termíny", kDummy4, K::Command),
        Make(kDummy5, "mDummy5", "-", kDummy4, K::Separator),
        Make(kPKatBase, "mPKat", "(prázdne)", kDummy4, K::Command),
        Make(kDummy1, "mDummy1", "-", kN, K::Separator),
        Make(kSkin, "mSkin", "Zmeniť vzhľad", kN, K::Submenu),
        Make(kSkinsBase, "mSkins", "(prázdne)", kSkin, K::Command),
        Make(kDummy3, "mDummy3", "-", kSkin, K::Separator),
        Make(kSkinInet, "mSkinInet", "Viac na internete...", kSkin, K::Command),
        Make(kOptions, "mOptions", "Vlastnosti programu", kN, K::Command),
        Make(kH, "mH", "Pomoc", 0, K::Bar),
        Make(kHContents, "mHContents", "Obsah", kH, K::Command, "F1"),
        Make(kHWebGo, "mHWebGo", "Web", kH, K::Command),
        Make(kHBugs, "mHBugs", "Bug Report", kH, K::Command),
        Make(kL, "mL", "Logs", kH, K::Submenu),
        Make(kLmail, "mLmail", "maillog", kL, K::Command),
        Make(kLsync, "mLsync", "synclog", kL, K::Command),
        Make(kDummy2, "mDummy2", "-", kH, K::Separator),
        Make(kHAbout, "mHAbout", "O programe...", kH, K::Command),
        Make(kH2, "mH2", "Pomoc", 0, K::Bar),
        Make(kP, "mP", "popup", 0, K::Popup),
        Make(kZobraz, "mZobraz", "Zobraziť", kP, K::Command),
        Make(kMini1, "mMini1", "Minimalizovať", kP, K::Command),
        Make(kObnov1, "mObnov1", "Obnoviť !", kP, K::Command),
        Make(kExit1, "mExit1", "Koniec", kP, K::Command),
        Make(kRight, "mRight", "Right", 0, K::Popup),
        Make(kROtvor, "mROtvor", "Otvoriť", kRight, K::Command),
        Make(kRURL, "mRURL", "Skopírovať URL", kRight, K::Command),
        Make(kRFav, "mRFav", "Pridať medzi Obľúbené", kRight, K::Command),
        Make(kRPozn, "mRPozn", "Pridať medzi poznámky", kRight, K::Command),
        Make(kDummy, "mDummy", "Dummy", 0, K::Popup),
        Make(kmOnline, "mmOnline", "Online", kDummy, K::Command),
        Make(kmOffline, "mmOffline", "Offline", kDummy, K::Command),
        Make(kmAuto, "mmAuto", "Automaticky", kDummy, K::Command),
        Make(kRightSel, "mRightSel", "RightSel", 0, K::Popup),
        Make(kRSelCopy, "mRSelCopy", "Skopírovať", kRightSel, K::Command),
        Make(kRSelPozn, "mRSelPozn", "Pridať medzi poznámky", kRightSel, K::Command),
    };
    // Pop-up menus start hidden, and element 0 of each array gets index 0 and is disabled, so the
    // placeholder shows but cannot be chosen.
    for (MenuItem& item : items_) {
        if (item.kind == ItemKind::Popup) item.visible = false;
        if (IsArrayBase(item.id)) {
            item.arrayIndex = 0;
            item.enabled = false;
        }
    }
    Find(kH2)->visible = false;
    Find(kNPoznVsetky)->checked = true;
}

// The first item with the id wins; added array elements still get unique ids because
// AddArrayElement numbers them by count.
MenuItem* MenuModel::Find(unsigned id) {
    auto it = std::find_if(items_.begin(), items_.end(), [id](const MenuItem& m) { return m.id == id; });
    return it == items_.end() ? nullptr : &*it;
}

// Reuses the non-const search; the caller gets the item only through a const pointer.
const MenuItem* MenuModel::Find(unsigned id) const { return const_cast<MenuModel*>(this)->Find(id); }

std::vector<const MenuItem*> MenuModel::Children(unsigned parent) const {
    std::vector<const MenuItem*> out;
    for (const MenuItem& item : items_)
        if (item.parent == parent && (parent != 0 || item.kind == ItemKind::Bar)) out.push_back(&item);
    return out;
}

// Unknown ids read as unchecked, disabled and hidden.
bool MenuModel::Checked(unsigned id) const { const MenuItem* m = Find(id); return m && m->checked; }
bool MenuModel::Enabled(unsigned id) const { const MenuItem* m = Find(id); return m && m->enabled; }
bool MenuModel::Visible(unsigned id) const { const MenuItem* m = Find(id); return m && m->visible; }

void MenuModel::SetChecked(unsigned id, bool on) {
    if (MenuItem* m = Find(id)) m->checked = on;
}

void MenuModel::SetEnabled(unsigned id, bool on) {
    if (MenuItem* m = Find(id)) m->enabled = on;
}

// An unknown id also returns false, the same answer as an unchanged visibility.
bool MenuModel::SetVisible(unsigned id, bool on) {
    MenuItem* m = Find(id);
    if (!m || m->visible == on) return false;
    m->visible = on;
    return true;
}

void MenuModel::SetCaption(unsigned id, const std::string& caption) {
    if (MenuItem* m = Find(id)) m->caption = caption;
}

// An unknown id returns false as well, the same as an item that is now unchecked.
bool MenuModel::Toggle(unsigned id) {
    MenuItem* m = Find(id);
    if (!m) return false;
    m->checked = !m->checked;
    return m->checked;
}

// The refresh menu, the settings menu and the tray's refresh show only on the news page, and the
// two help items swap places. Both help items are enabled again because EnableMenus disables them
// before a switch.
void MenuModel::SetMode(WindowMode mode) {
    const bool news = mode == WindowMode::NewsPage;
    for (unsigned id : {kOb, kObnov1, kN}) SetVisible(id, news);
    // The exit items work in both modes: whatever the editor's page shows, the user can quit.
    SetEnabled(kExit, true);
    SetEnabled(kExit1, true);
    SetVisible(kO, true);
    SetVisible(kH, news);
    SetVisible(kH2, !news);
    SetEnabled(kH, true);
    SetEnabled(kH2, true);
}

void MenuModel::SetRefreshRunning(bool running) {
    for (unsigned id : {kOb, kObnov1, kN}) SetEnabled(id, !running);
}

void MenuModel::SettingsMenuOpening(bool refreshRunning) {
    for (unsigned id : {kEdit, kSkin, kNewOnly, kDummy4}) SetEnabled(id, !refreshRunning);
}

// Removes every element above the base and keeps element 0, still disabled, showing it again;
// AddSkin hides it once a skin is added.
void MenuModel::ClearSkins() {
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [](const MenuItem& m) { return m.id > kSkinsBase && m.id < kSkinsBase + kArrayLimit; }),
                 items_.end());
    SetVisible(kSkinsBase, true);
}

// Counts the array's items including element 0, so the next id is base plus that count: with
// element 0 and two skins, count is 3 and the new skin gets id 41003 and index 3. This needs the
// ids to stay contiguous, which holds because elements are only appended or cleared all together.
unsigned MenuModel::AddArrayElement(unsigned base, const std::string& caption, bool checked, const std::string& key) {
    // Insert behind the array's last element so that the items stay in menu order.
    size_t last = 0;
    int count = 0;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id >= base && items_[i].id < base + kArrayLimit) {
            last = i;
            ++count;
        }
    // Zero when element 0 is not in the model or all 1000 ids are taken.
    if (count == 0 || static_cast<unsigned>(count) >= kArrayLimit) return 0;
    // The copy keeps the last element's name, parent, kind and shortcut, so every element of an
    // array carries its base's name.
    MenuItem element = items_[last];
    element.id = base + count;
    element.arrayIndex = count;
    element.caption = caption;
    element.enabled = true;
    element.visible = true;
    element.checked = checked;
    element.key = key;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(last + 1), element);
    return element.id;
}

// The skin's caption doubles as its key.
unsigned MenuModel::AddSkin(const std::string& caption, bool checked) {
    const unsigned id = AddArrayElement(kSkinsBase, caption, checked, caption);
    if (id) SetVisible(kSkinsBase, false);
    return id;
}

unsigned MenuModel::AddCategory(const std::string& caption, bool checked, const std::string& category) {
    // Without a category name the caption serves as the key.
    return AddArrayElement(kPKatBase, caption, checked, category.empty() ? caption : category);
}

// Strictly above base, so element 0 is left out.
std::vector<const MenuItem*> MenuModel::ArrayElements(unsigned base) const {
    std::vector<const MenuItem*> out;
    for (const MenuItem& m : items_)
        if (m.id > base && m.id < base + kArrayLimit) out.push_back(&m);
    return out;
}

std::vector<const MenuItem*> MenuModel::Skins() const { return ArrayElements(kSkinsBase); }
std::vector<const MenuItem*> MenuModel::Categories() const { return ArrayElements(kPKatBase); }

// Example: caption "A&B" with shortcut "F5" becomes "A&&B", a tab, then "F5".
std::string MenuText(const MenuItem& item) {
    std::string text;
    for (char c : item.caption) {
        text += c;
        if (c == '&') text += '&';
    }
    if (!item.shortcut.empty()) text += "\t" + item.shortcut;
    return text;
}

}  // namespace dravolin::menus
