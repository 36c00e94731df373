/*
 * Drives the main window's menus, timers and notification icon. NewsMenus owns the menu model and
 * a Win32 menu set built from it, and every menu command, whether clicked, picked from a pop-up or
 * sent by a key, passes through OnCommand, which checks that the item is usable in the model
 * before acting. Attach must come first: the window handle it stores is needed by the timers,
 * pop-ups and window switches, and it starts the ten-second alarm timer, while the one-second
 * refresh timer runs only while EnableRefreshTimer leaves it on. Each tick builds a short-lived
 * services object that hands the ticker or the alarm the host's state and the calendar seams.
 * State changes go to the model first and reach Windows through SyncStates, Refill or Rebuild.
 */
#include "news_menus.h"

#include <algorithm>

#include "app.h"
#include "browser.h"
#include "dravolin_settings.h"
#include "files.h"
#include "home.h"
#include "launch.h"
#include "online.h"
#include "options.h"
#include "pump.h"
#include "setting_names.h"
#include "skins_folder.h"
#include "store.h"
#include "text_helpers.h"

namespace dravolin::menus {
namespace {

// Boolean settings are stored as the strings "True" and "False".
const char* TrueFalse(bool on) { return on ? "True" : "False"; }

// The buffer has room for the terminator; it is then cut to the length GetWindowTextA actually
// copied, which gives an empty string when the call fails.
std::string Caption(HWND window) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The one-second tick's view of the window.
class RefreshServices : public RefreshTickServices {
public:
    // Built afresh for every one-second tick; it only forwards to the host and to the stored
    // settings.
    RefreshServices(MenuHost& host, NewsMenus& menus) : host_(host), menus_(menus) {}
    bool MainWindowActive() override { return IsMainWindowActive(); }
    bool IsOnline() override { return dravolin::IsOnline(); }
    bool RefreshBusy() override { return host_.RefreshBusy(); }
    bool FullRefreshFlag() override { return host_.FullRefreshFlag(); }
    bool MailRefreshFlag() override { return host_.MailRefreshFlag(); }
    // Refresh intervals in minutes from the settings: 10 for mail and 30 for pages when unset.
    int SyncEmailMinutes() override { return GetSettingInt("Options", "SyncEmail", 10); }
    int SyncPagesMinutes() override { return GetSettingInt("Options", "SyncPages", 30); }
    // The host may strip the text in place, so it gets a copy and the caller's constant text stays
    // as it was.
    void SetStatus(const std::string& text, int panel) override {
        std::string shown = text;
        host_.SetStatus(shown, panel);
    }
    void Obnov(const std::string& mode) override { host_.Obnov(mode); }

private:
    MenuHost& host_;
    NewsMenus& menus_;
};

// The ten-second tick's view of the window and of the calendar.
class AlarmServices : public AlarmTickServices {
public:
    // Built for each ten-second tick; with an empty seam there is no pending alarm (0), no text
    // and no search.
    AlarmServices(MenuHost& host, NewsMenus& menus, const MenuSeams& seams) : host_(host), menus_(menus), seams_(seams) {}
    news::DayNumber Now() override { return host_.Now(); }
    bool RefreshBusy() override { return host_.RefreshBusy(); }
    std::string Caption() override { return menus::Caption(host_.Window()); }
    // Renders the page again through the refresh driver's "skn" mode.
    void RenderAgain() override { host_.Obnov("skn"); }
    news::DayNumber PendingAlarmTime() override { return seams_.pendingAlarmTime ? seams_.pendingAlarmTime() : 0; }
    std::string TakeAlarmText() override { return seams_.takeAlarmText ? seams_.takeAlarmText() : std::string(); }
    void SearchNextAlarm() override {
        if (seams_.searchNextAlarm) seams_.searchNextAlarm();
    }
    void Beep() override { MessageBeep(MB_OK); }
    // System-modal, so the alarm box shows above the windows of other programs.
    void ShowAlarm(std::string& text) override { host_.Msg(text, MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL); }
    void Obnov(const std::string& mode) override { host_.Obnov(mode); }

private:
    MenuHost& host_;
    NewsMenus& menus_;
    const MenuSeams& seams_;
};

}  // namespace

std::string BugReportText() {
    return "Ak ste našli chybu v programe a viete ju vyvolať, napíšte na chyby@dravolin.example"
           " - subject bug report. \r\nAk to vyžadujú okolnosti, pridajte aj šablónu. Ďakujem!";
}

// Example: version 2.1.7 gives the first line "Dravolin 2.1.7", followed by the home address and
// the installation number.
std::string AboutText() {
    const vbrt::VersionFacts& v = vbrt::app::Version();
    return "Dravolin " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision) +
           "\r\n" + HomeAddress() + "\r\nČíslo inštalácie: " + GetUserId() +
           "\r\n\r\nĎakujeme všetkým, ktorí posielajú šablóny a hlásia chyby.";
}

// menus_ is the Win32 side of model_; no window or timer exists until Attach.
NewsMenus::NewsMenus(MenuHost& host, UINT_PTR refreshTimerId, UINT_PTR alarmTimerId)
    : host_(host), menus_(model_), refreshTimerId_(refreshTimerId), alarmTimerId_(alarmTimerId) {}

// Only the alarm timer starts here; the refresh timer waits for EnableRefreshTimer.
void NewsMenus::Attach(HWND window) {
    window_ = window;
    menus_.Attach(window);
    SetTimer(window, alarmTimerId_, 10000, nullptr);
}

NewsMenus::~NewsMenus() { StopWatchingHelp(); }

void NewsMenus::Rebuild() { menus_.Rebuild(); }

// OpenHelp hands the callback the problem that kept help from showing; the user gets it in a
// warning box naming the help file and viewer.
void NewsMenus::OpenHelpOrTell() {
    OpenHelp([this](HelpProblem problem) {
        std::string text = HelpProblemText(problem, vbrt::app::HelpFile(), HelpViewer());
        host_.Msg(text, MB_OK | MB_ICONEXCLAMATION);
    });
}

// The mode is read from the window caption: the editor's caption, stripped of diacritics, is
// "Dravolin - Editovat". Before Attach there is no window, and the answer is the news page.
bool NewsMenus::InEditor() const {
    if (!window_) return false;
    return news::StripDiacritics(Caption(window_)) == "Dravolin - Editovat";
}

// Example: "maillog" in the editor fails because its menu's parent "Pomoc" (kH) is hidden there; a
// bar item such as kH2 has no parent and is judged by its own visibility.
bool NewsMenus::Usable(unsigned id) const {
    const MenuItem* item = model_.Find(id);
    if (!item || !item->enabled) return false;
    // Every menu above it must be shown and enabled. A pop-up menu's items count as shown: which of
    // them a pop-up offers is decided each time it pops up.
    for (const MenuItem* m = item; m->parent != 0;) {
        m = model_.Find(m->parent);
        if (!m) return false;
        if (m->kind == ItemKind::Popup) return true;
        if (!m->visible || !m->enabled) return false;
    }
    return item->visible;
}

// Returns false only for ids it does not own, so the window can pass them on; commands for items
// that exist but are not usable are swallowed with true.
bool NewsMenus::OnCommand(unsigned id) {
    // Skin ids count even before the skins menu was filled, while the model holds only element 0;
    // their usability is judged by the "Zmeniť vzhľad" submenu instead.
    const bool skinElement = id > kSkinsBase && id < kSkinsBase + kArrayLimit;
    if (!model_.Find(id) && !skinElement) return false;
    if (!skinElement && !Usable(id)) return true;
    if (skinElement && !Usable(kSkin)) return true;
    switch (id) {
        case kOntop: host_.ToggleOnTop(); break;
        case kMini:
        // Hides the window rather than minimizing it; the notification icon brings it back.
        case kMini1: ShowWindow(window_, SW_HIDE); break;
        case kExit:
        case kExit1:
            host_.SaveFormPlacement();
            host_.Terminate();
            break;
        case kObnov: host_.Obnov("menu"); break;
        case kOMaily: host_.Obnov("mail"); break;
        case kOKal: host_.Obnov("skn"); break;
        // false here means the editor: EnableMenus switches to the entry editor.
        case kEdit: EnableMenus(false); break;
        case kPridBlok:
            if (seams_.showBlockChooser) Suspended(seams_.showBlockChooser);
            break;
        case kNewOnly: ToggleStored(id, "Options", "NewOnly"); break;
        case kNPridPozn:
            // Notes started from the menu get an empty preset text.
            if (seams_.newNote) Suspended([this] { seams_.newNote(""); });
            break;
        case kNPridTerm:
            // A new term: the calendar's seam opens its form for a new term, never the term that was
            // edited last.
            if (seams_.newTerm) Suspended(seams_.newTerm);
            break;
        case kNPoznVsetky: ToggleStored(id, "Options", "PoznVsetky"); break;
        case kNTermVsetky:
            // Unlike the notes' item, this check mark is not stored in the settings.
            model_.Toggle(id);
            menus_.SyncStates();
            host_.Obnov("skn");
            break;
        case kSkinInet: OpenInBrowser(HomeAddress() + "skins.htm"); break;
        case kOptions: OptionsClick(); break;
        case kHContents:
        case kH2: OpenHelpOrTell(); break;
        case kHWebGo: OpenInBrowser(HomeAddress()); break;
        case kHBugs: {
            std::string text = BugReportText();
            host_.Msg(text, MB_OK);
            break;
        }
        case kHAbout: {
            std::string text = AboutText();
            host_.Msg(text, MB_OK | MB_ICONINFORMATION);
            break;
        }
        case kLmail: OpenLog("maillog.txt"); break;
        case kLsync: OpenLog("synclog.txt"); break;
        case kZobraz:
            ShowWindow(window_, SW_SHOW);
            SetForegroundWindow(window_);
            host_.FocusView();
            break;
        case kObnov1:
            // The tray's refresh first empties the list of mails ticked for deletion, then runs
            // the full refresh.
            host_.ClearMailDeleteList();
            host_.Obnov("menu");
            break;
        // Only the setting is stored; the three check marks are set from it when the online menu
        // next opens from the status bar.
        case kmOnline: SaveSetting("Options", "net", "online"); break;
        case kmOffline: SaveSetting("Options", "net", "offline"); break;
        case kmAuto: SaveSetting("Options", "net", "auto"); break;
        default:
            // Array elements reach the default branch; a category id gets here only when the model
            // holds it, because the check above returns earlier otherwise.
            if (id > kSkinsBase && id < kSkinsBase + kArrayLimit) {
                mSkins_Click(static_cast<int>(id - kSkinsBase));
            } else if (id > kPKatBase && id < kPKatBase + kArrayLimit) {
                CategoryClick(id);
            }
            break;
    }
    return true;
}

// 0 turns always-on-top off and -1 turns it back on; the host nests them, so an action may itself
// call Suspended.
void NewsMenus::Suspended(const std::function<void()>& action) {
    host_.SuspendTopmost(0);
    action();
    host_.SuspendTopmost(-1);
}

// Toggles the model, mirrors the check mark into the Win32 menu, stores the new state and renders
// the page again.
void NewsMenus::ToggleStored(unsigned id, const char* section, const char* key) {
    const bool on = model_.Toggle(id);
    menus_.SyncStates();
    SaveSetting(section, key, TrueFalse(on));
    host_.Obnov("skn");
}

// Find cannot fail here: OnCommand reaches this only for a category id the model holds.
void NewsMenus::CategoryClick(unsigned id) {
    const bool on = model_.Toggle(id);
    menus_.SyncStates();
    const MenuItem* item = model_.Find(id);
    // The secret notes' visibility is never stored: they show only when asked in this run. Nor is
    // that of a category named like one of `General`'s own values ("ontop", "id", placements).
    if (news::StripDiacritics(item->key) != "Hesla" && !IsReservedGeneralName(item->key))
        SaveSetting("General", item->key, TrueFalse(on));
    host_.Obnov("skn");
}

// The shortening switch is read before the dialog so that a change made in it can be told apart
// afterwards.
void NewsMenus::OptionsClick() {
    if (!seams_.showOptions) return;
    const bool shortening = GetSettingBool("Options", "skrat300", true);
    // Always-on-top off during the dialog with the switch itself (stored, as the item does).
    const bool wasOntop = model_.Checked(kOntop);
    if (wasOntop) host_.ToggleOnTop();
    seams_.showOptions();
    if (wasOntop) host_.ToggleOnTop();
    ticker_.ForgetIntervals();
    // The item limit is at least 200: a stored 150 becomes 200, and no stored value gives 400.
    const int limit = std::max<int>(200, GetSettingInt("Options", "300", 400));
    const bool showStatus = GetSettingBool("Options", "ShowSB", false);
    HWND statusBar = host_.StatusBar();
    // The status bar is shown or hidden only when the setting disagrees with what is on screen,
    // and the layout is redone then.
    if (statusBar && showStatus != (IsWindowVisible(statusBar) != FALSE)) {
        host_.ShowStatusBar(showStatus);
        host_.FormResize();
    }
    const bool shorteningNow = GetSettingBool("Options", "skrat300", true);
    // Turning shortening on or off needs a full refresh; with it still on, a new limit only needs
    // the page rendered again, and with it off the limit is left alone.
    if (shorteningNow != shortening) {
        host_.Obnov("menu");
    } else if (shorteningNow && limit != host_.ItemLimit()) {
        host_.SetItemLimit(limit);
        host_.Obnov("skn");
    }
}

// Windows sends this as a menu drops down: the model is brought up to date first and then copied
// into that menu by Refill.
void NewsMenus::OnInitMenuPopup(HMENU menu) {
    const unsigned id = menus_.IdOfMenu(menu);
    if (id == kN) {
        const bool busy = host_.RefreshBusy();
        model_.SettingsMenuOpening(busy);
        // During a refresh the lists are left as they are, and the page-changing items are
        // disabled.
        if (!busy) {
            if (seams_.fillCategories) seams_.fillCategories();
            FillSkinsMenu();
        }
        menus_.Refill(menu);
    } else if (id == kL) {
        // A log item is usable only when its file exists and is not empty.
        model_.SetEnabled(kLsync, news::FileSizeIfExists(news::InProgramFolder("synclog.txt")) > 0);
        model_.SetEnabled(kLmail, news::FileSizeIfExists(news::InProgramFolder("maillog.txt")) > 0);
        menus_.Refill(menu);
    }
}

// Rebuilt from the folder each time: one element per section of every description file, checked
// when its name equals the stored active skin.
void NewsMenus::FillSkinsMenu() {
    model_.ClearSkins();
    const std::string active = GetSetting("Skin", "Active", "");
    for (const auto& file : ReadSkinDescriptions(SkinsFolder()))
        for (const SkinSection& s : file) model_.AddSkin(s.name, s.name == active);
}

void NewsMenus::mSkins_Click(int index) { ApplySkin(index); }

// Index 0 is the placeholder element; ChooseSkin picks the section from the element's caption and
// index, or from the first fitting section when none is active.
bool NewsMenus::ApplySkin(int index) {
    // A command for an element the menu has not listed yet (the menu was never opened) means the
    // skin that the menu lists at that place.
    if (index > 0 && !model_.Find(kSkinsBase + static_cast<unsigned>(index)) && !host_.RefreshBusy()) FillSkinsMenu();
    const MenuItem* chosen = model_.Find(kSkinsBase + static_cast<unsigned>(index));
    const std::string caption = chosen ? chosen->caption : "";
    const std::string folder = SkinsFolder();
    const auto files = ReadSkinDescriptions(folder);
    // A skin that is no longer in the folder counts as none: its fragments may not match any file.
    const bool noneActive = !SkinListed(files, GetSetting("Skin", "Active", ""));
    const auto section = ChooseSkin(files, caption, index, noneActive);
    // With no section nothing changes and the call counts as success; false comes only when the
    // skin's settings cannot be stored, after the user was told.
    if (!section) return true;
    if (!StoreSkinSettings(folder, *section)) {
        std::string text = "Chyba pri čítaní súboru skins.ini";
        host_.Msg(text, MB_ICONSTOP);
        return false;
    }
    // Check marks follow the applied section's name, so every element with that name is checked
    // and all others are cleared.
    for (const MenuItem* s : model_.Skins()) model_.SetChecked(s->id, s->caption == section->name);
    menus_.SyncStates();
    host_.Obnov("skn");
    return true;
}

// Tells the user when the folder has no skins, applies a skin when the stored one is not listed,
// then checks that each file the active skin needs can be read, reporting only the first one that
// cannot.
void NewsMenus::ApplyFirstSkinUnlessOneIsActive() {
    const std::string folder = SkinsFolder();
    const auto files = ReadSkinDescriptions(folder);
    // Without its skins the page loses its captions and blocks (or shows empty frames): the user is
    // told once at start which folder it is. Otherwise the skins work as they always do.
    if (!std::any_of(files.begin(), files.end(), [](const auto& sections) { return !sections.empty(); })) {
        std::string text = SkinsMissingText(folder);
        host_.Msg(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!SkinListed(files, GetSetting("Skin", "Active", "")) && !ApplySkin(0)) return;  // it said why
    const std::string active = GetSetting("Skin", "Active", "");
    const auto section = ChooseSkin(files, active, -1, false);
    if (!section) return;
    // Collects the stored values of the six skin fragments for SkinFilesNeeded.
    std::vector<std::string> fragments;
    for (const char* key : {"header", "footer", "caption", "caption-ft", "li", "semili"})
        fragments.push_back(GetSetting("Skin", key, ""));
    for (const std::string& name : SkinFilesNeeded(*section, fragments)) {
        if (!ReadSkinFile(folder, name)) {
            std::string text = SkinIncompleteText(folder, active, name);
            host_.Msg(text, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
}

// True when the timer is one of the two this class owns; any other id is left to the caller.
bool NewsMenus::OnTimer(UINT_PTR timerId) {
    if (timerId == refreshTimerId_) {
        Timer_Timer();
        return true;
    }
    if (timerId == alarmTimerId_) {
        tAlarm_Timer();
        return true;
    }
    return false;
}

// The services object lives only for this tick and holds references, so nothing outlasts the call.
void NewsMenus::Timer_Timer() {
    RefreshServices services(host_, *this);
    ticker_.Tick(services);
}

void NewsMenus::tAlarm_Timer() {
    AlarmServices services(host_, *this, seams_);
    alarm_.Tick(services);
}

// A one-second timer; SetTimer with the same id replaces a running one. Does nothing before
// Attach.
void NewsMenus::EnableRefreshTimer(bool on) {
    if (!window_) return;
    if (on) {
        SetTimer(window_, refreshTimerId_, 1000, nullptr);
    } else {
        KillTimer(window_, refreshTimerId_);
    }
}

// show true returns from the editor to the news page, false opens the editor. The timer stops and
// every bar menu is hidden and rebuilt first, so no refresh or menu command runs while the window
// changes.
void NewsMenus::EnableMenus(bool show) {
    if (show != InEditor()) return;  // already in the asked mode
    EnableRefreshTimer(false);
    for (unsigned id : {kOb, kObnov1, kN, kO, kH, kH2}) model_.SetVisible(id, false);
    for (unsigned id : {kH, kH2}) model_.SetEnabled(id, false);
    Rebuild();
    host_.ShowView(false);
    host_.ShowStatusBar(false);
    bool shown = show;
    if (show) {
        host_.OpenEditWindow(false);
        // On the way back, an entry list changed since the editor opened needs a full refresh
        // ("menu"); an unchanged one only fetches mail when online, and otherwise the page is
        // rendered again.
        const std::string mode = news::DumpEntryFile() != entryListSnapshot_ ? "menu" : IsOnline() ? "mail" : "skn";
        host_.Obnov(mode);
    } else {
        // The editor opens only on its page: a page that did not show (a page file that cannot be
        // written, a damaged page store) would leave the user in an empty editor with no way back.
        entryListSnapshot_ = news::DumpEntryFile();
        if (host_.FillEditPage()) {
            host_.OpenEditWindow(true);
        } else {
            shown = true;
            host_.Obnov("skn");  // the news page again in place of whatever did show
        }
    }
    // shown now tells which mode the window ended in; the refresh timer and the status bar belong
    // only to the news page.
    if (shown) EnableRefreshTimer(true);
    model_.SetMode(shown ? WindowMode::NewsPage : WindowMode::Editor);
    Rebuild();
    if (shown && GetSettingBool("Options", "ShowSB", false)) host_.ShowStatusBar(true);
    host_.FormResize();
    host_.ShowView(true);
    // The two differ only when the editor was asked for but its page did not fill.
    if (shown != show) {
        std::string text = kEditorNotShown;
        host_.Msg(text, MB_ICONEXCLAMATION);
    }
}

void NewsMenus::SetRefreshRunning(bool running) {
    model_.SetRefreshRunning(running);
    menus_.SyncStates();
}


// arrayIndex <= 0 skips added array elements, which copy their base's name; the first match
// answers, and an unknown name reads as unchecked.
bool NewsMenus::MenuChecked(const std::string& itemName) const {
    for (const MenuItem& item : model_.Items())
        if (item.name == itemName && item.arrayIndex <= 0) return item.checked;
    return false;
}

// Element 0 comes first, then the added categories in menu order; element 0 is always present
// because only the skins are ever cleared.
std::vector<std::pair<std::string, bool>> NewsMenus::CategoryItems() const {
    std::vector<std::pair<std::string, bool>> out;
    out.emplace_back(model_.Find(kPKatBase)->caption, model_.Checked(kPKatBase));
    for (const MenuItem* item : model_.Categories()) out.emplace_back(item->caption, item->checked);
    return out;
}

void NewsMenus::AddCategoryItem(const std::string& caption, const std::string& category, bool checked) {
    // The categories sit inside "Nastavenie", which is filled again from the model whenever it
    // opens (categories are added while it opens, too).
    model_.AddCategory(caption, checked, category);
}

void NewsMenus::SetCaption(unsigned id, const std::string& caption) { model_.SetCaption(id, caption); }

// Every ordinary item with that name changes, element 0 included, but never an added array
// element; the Win32 menus follow at once.
void NewsMenus::EnableItem(const std::string& itemName, bool enabled) {
    for (const MenuItem& item : model_.Items())
        if (item.name == itemName && item.arrayIndex <= 0) model_.SetEnabled(item.id, enabled);
    menus_.SyncStates();
}

// TrackPopup gives 0 when the menu is dismissed; a choice goes through OnCommand and its usability
// check like a clicked item.
void NewsMenus::PopupAt(unsigned popupId, POINT at) {
    const unsigned chosen = menus_.TrackPopup(popupId, at);
    if (chosen) OnCommand(chosen);
}

// Only panel 2 opens the online menu. Any stored value other than "online" or "offline", an empty
// one included, checks "Automaticky".
void NewsMenus::OnStatusBarClick(int panel) {
    if (panel != 2) return;
    const std::string net = GetSetting("Options", "net", "");
    model_.SetChecked(kmOnline, net == "online");
    model_.SetChecked(kmOffline, net == "offline");
    model_.SetChecked(kmAuto, net != "online" && net != "offline");
    POINT at{};
    GetCursorPos(&at);
    PopupAt(kDummy, at);
}

// DoEvents lets the foreground switch be processed before the window is made active and given
// focus.
void NewsMenus::ShowWindowFromTray() {
    SetForegroundWindow(window_);
    vbrt::DoEvents();
    SetActiveWindow(window_);
    host_.FocusView();
    host_.FormResize();
}

void NewsMenus::OnTrayMessage(LPARAM mouseMessage) {
    if (!model_.Enabled(kZobraz)) return;  // the template tester runs
    const bool visible = IsWindowVisible(window_) != FALSE;
    switch (mouseMessage) {
        case WM_RBUTTONUP: {
            SetForegroundWindow(window_);
            // Only one of "Minimalizovať" and "Zobraziť" is offered, matching whether the window
            // is shown.
            model_.SetVisible(kMini1, visible);
            model_.SetVisible(kZobraz, !visible);
            POINT at{};
            GetCursorPos(&at);
            PopupAt(kP, at);
            // The menu of a notification icon closes properly only after the window has had a
            // message of its own.
            PostMessageA(window_, WM_NULL, 0, 0);
            break;
        }
        // A single click only brings a shown window forward; a double click hides a shown window
        // or shows a hidden one.
        case WM_LBUTTONDOWN:
            if (visible) ShowWindowFromTray();
            break;
        case WM_LBUTTONDBLCLK:
            if (visible) {
                ShowWindow(window_, SW_HIDE);
            } else {
                ShowWindow(window_, SW_SHOW);
                ShowWindowFromTray();
            }
            break;
        default: break;
    }
}

// True when the key was consumed: only a plain F5 or F1 pressed in the main window or one of its
// children.
bool NewsMenus::OnShortcutKey(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
    // Combinations (Ctrl+F5 and the like) are the page's.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0) return false;
    if (message.wParam == VK_F5) {
        // Only on the news page: in the entry editor the key does nothing.
        if (!InEditor()) OnCommand(kOKal);
        return true;
    }
    if (message.wParam == VK_F1) {
        OpenHelpOrTell();
        return true;
    }
    return false;
}

}  // namespace dravolin::menus
