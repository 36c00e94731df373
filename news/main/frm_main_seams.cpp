// The bodies of the news window's plug-in points. Each group edits only the body of its own
// functions. A body that does nothing yet says what the program does without that group.
#include "frm_main_seams.h"

#include <cstdlib>
#include <ctime>

#include "block_chooser.h"
#include "calendar.h"
#include "compose.h"
#include "dravolin_settings.h"
#include "editor_actions.h"
#include "frm_main.h"
#include "frm_main_menus.h"
#include "library_exchange.h"
#include "library_window.h"
#include "mail_check.h"
#include "neutralise.h"
#include "status_line.h"
#include "sounds.h"
#include "store.h"
#include "page_events.h"
#include "page_state.h"
#include "refresh_blocks.h"
#include "menu_ids.h"
#include "scramble.h"
#include "settings.h"
#include "template_tools.h"
#include "webmail.h"

namespace dravolin {

// ---- Window and menus: the menus group (news/menus) keeps the menus, the skins and the timers.
namespace {
// The calendar-and-notes window reached from the page commands and the menus.
void WireCalendar() {
    editor::CommandSeams& seams = editor::Seams();
    seams.termsTable = [] { return calendar::Calendar().VypisKal(); };
    // The calendar refreshes the page itself after a change.
    seams.editTerm = [](int16_t key) {
        calendar::Calendar().editKal(key);
        return false;
    };
    seams.newTerm = [] { calendar::Calendar().NewTerm(); };
    seams.editNote = [](const std::string& key) { calendar::Calendar().poznZmaz(key); };
    seams.newNote = [](const std::string& preset) {
        std::string text = preset;
        calendar::Calendar().poznNova(text);
    };
    menus::MenuSeams& menu = TheNewsMenus()->Seams();
    menu.newNote = seams.newNote;
    menu.newTerm = seams.newTerm;
    menu.fillCategories = [] { calendar::Calendar().vyplnKateg(); };
    menu.showOptions = [] { calendar::ShowOptionsDialog(); };
    menu.pendingAlarmTime = [] { return calendar::Calendar().PendingAlarmTime(); };
    menu.takeAlarmText = [] { return calendar::Calendar().GetOdkaz(); };
    menu.searchNextAlarm = [] { calendar::Calendar().SearchNextAlarm(); };
}
}  // namespace

void WireGroupsAtCreation(FrmMain& form) {
    // Every page the editor and the refresh show goes through the window's page file.
    editor::Seams().writePage = [&form](const std::string& html, const std::function<void()>& written) {
        return form.WritePage(html, written);
    };
    editor::Seams().isWebmailAccount = [](const std::string& address, const std::string& server) {
        return news::mail::IsWebmailAccount(address, server);
    };
    editor::Seams().isWrittenMailBox = [](const std::string& name) { return news::mail::IsWrittenMailBox(name); };
    // The editor page's "sabtest" opens the template tester.
    editor::Seams().templateTest = [] { OpenTemplateTester(); };
    // "vybrat" and "sabinet" open the template library window.
    editor::Seams().templateLibrary = [](int mode) { library::DVSablony(mode); };
    CreateNewsMenus(form);
    // "Pridať / blokovať" opens the block chooser.
    TheNewsMenus()->Seams().showBlockChooser = [] { library::ShowBlockChooser(); };
    TheNewsMenus()->Seams().libraryComment = library::ShowLibraryComment;
    WireCalendar();
}
void AfterStartupOptions(FrmMain& form) {
    menus::MenuModel& model = TheNewsMenus()->Model();
    model.SetChecked(menus::kOntop, form.OnTop());
    model.SetChecked(menus::kNewOnly, GetSettingBool("Options", "NewOnly", false));
    model.SetChecked(menus::kNPoznVsetky, GetSettingBool("Options", "PoznVsetky", true));
    TheNewsMenus()->Menus().SyncStates();
}
void ApplyFirstSkin(FrmMain&) { TheNewsMenus()->ApplyFirstSkinUnlessOneIsActive(); }
void RouteMenuCommand(FrmMain&, int id) { TheNewsMenus()->OnCommand(static_cast<unsigned>(id)); }
void RouteMenuOpening(FrmMain&, HMENU menu) { TheNewsMenus()->OnInitMenuPopup(menu); }
void RefreshMenusEnabled(FrmMain&, bool enabled) { TheNewsMenus()->SetRefreshRunning(!enabled); }
void OnTopChanged(FrmMain&, bool on) {
    if (!TheNewsMenus()) return;
    TheNewsMenus()->Model().SetChecked(menus::kOntop, on);
    TheNewsMenus()->Menus().SyncStates();
}
bool MenuCheckedByGroups(FrmMain&, const std::string& itemName) { return TheNewsMenus()->MenuChecked(itemName); }
void RouteTrayMessage(FrmMain&, LPARAM mouseMessage) { TheNewsMenus()->OnTrayMessage(mouseMessage); }
void ShowOnlineMenu(FrmMain&) { TheNewsMenus()->OnStatusBarClick(2); }
void StatusForOtherWindow(FrmMain&, HWND active, std::string& text, int) {
    menus::StatusToOtherWindow(active, TheNewsMenus()->Seams(), text);
}
void EditorMode(FrmMain&, bool newsPage) { TheNewsMenus()->EnableMenus(newsPage); }

// ---- Timers (news/menus).
void RefreshTick(FrmMain&) { TheNewsMenus()->Timer_Timer(); }
void AlarmTick(FrmMain&) { TheNewsMenus()->tAlarm_Timer(); }

// ---- Page events: the editor group's handlers (commands, menus, keys) and its editor page.
bool PageClick(FrmMain& form) { return editor::PageClick(form); }
bool PageContextMenu(FrmMain& form) { return editor::PageContextMenu(form); }
void PageMouseMove(FrmMain& form) { editor::PageMouseMove(form); }
void PageKeyDown(FrmMain& form) { editor::PageKeyDown(form); }
bool ShowNewsPage(FrmMain& form, const std::string& body, bool firstRun) {
    return editor::ShowPage(form, body, firstRun ? editor::PageKind::FirstRun : editor::PageKind::News);
}
void UnknownPageShown(FrmMain&) { editor::NotePageShown(editor::PageKind::Unknown); }
bool ShowEditPage(FrmMain& form) { return editor::FillEditPage(form); }
bool EditorMainPageShown(FrmMain&) { return editor::ShownPageKind() == editor::PageKind::EditorList; }

// ---- The refresh: without the mail group a mailbox shows no lines; without the calendar there is
// no calendar block; without the library nothing is exchanged with the home server.
// The mailbox check deletes the mails ticked on the page (the editor group's list) first.
std::string CheckMailbox(FrmMain&, const news::WatchEntry& entry) {
    const std::string password = news::Unscramble(GetSetting("pass", entry.nazov), "");
    std::string server = entry.url;
    return news::mail::VypisMaily(entry.nazov, password, server, editor::MailDeleteList());
}
std::string WithoutMailLists(const std::string& body) { return news::mail::bezMailov(body); }
std::string WithLastMailLists(const std::string& stored, bool shorten) {
    return WithLastMailBlocks(stored, news::ReadEntryFile(news::EntryFilePath(true)), shorten,
                              [](const news::WatchEntry& e) { return news::mail::LastMailLines(e.nazov, e.url); });
}
void WriteMailLog() { news::mail::WriteMailLog(); }
void FillNoteCategories(FrmMain&) { calendar::Calendar().vyplnKateg(); }
std::string CalendarText(FrmMain&) { return calendar::Calendar().Kalendar(); }
// The library group (news/library) exchanges with the home server and uploads the templates.
void HomeExchange(FrmMain&, bool light) { library::DownDVPat(light); }
void UploadOwnTemplates(FrmMain&) { library::UploadOwnTemplates(); }

int DrawOneInFive() {
    // Tests fix the draw (a digit 0 to 4) so that they never hope for chance: under a settings key
    // of their own, which only the tests' Wine prefix holds (e2e::FixDraw).
    const std::string forced = vbrt::GetSetting("Dravolin tests", "Draw", "fixed", "");
    if (forced.size() == 1 && forced[0] >= '0' && forced[0] <= '4') return forced[0] - '0';
    static const bool seeded = (std::srand(static_cast<unsigned>(std::time(nullptr))), true);
    (void)seeded;
    return std::rand() % 5;
}

// ---- The page group (news/page): downloaded HTML made inert, and the blocks rendered with the skin.
std::string RewriteLinks(FrmMain&, const std::string& html, const std::string& pageUrl) {
    return news::OsetriLinky(html, pageUrl);
}

void RenderBlocks(FrmMain& form, std::string& body, const std::string& old, const std::string& previous) {
    news::mail::NoteMailPage(body);  // only the mail boxes of this page can order deletions
    news::CompositionSettings settings;
    settings.skin = CurrentSkin();
    settings.newOnly = GetSettingBool("Options", "NewOnly", false);
    settings.itemLimit = static_cast<size_t>(form.ItemLimit() > 0 ? form.ItemLimit() : 0);
    settings.userStore = [](std::string_view key) { return news::StoreGet(true, key); };
    if (news::OsetriLi(body, old, previous, settings, form.Composition())) PlayNewsSound(1);
}

news::Skin CurrentSkin() {
    news::Skin skin;
    skin.caption = GetSetting("Skin", "caption");
    skin.captionFooter = GetSetting("Skin", "caption-ft");
    skin.item = GetSetting("Skin", "li");
    skin.shortItem = GetSetting("Skin", "semili");
    skin.header = GetSetting("Skin", "header");
    skin.footer = GetSetting("Skin", "footer");
    return skin;
}

}  // namespace dravolin
