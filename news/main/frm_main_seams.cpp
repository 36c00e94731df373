// The bodies of the news window's plug-in points. Each group edits only the body of its own
// functions. A body that does nothing yet says what the program does without that group.
#include "frm_main_seams.h"

#include <cstdlib>
#include <ctime>

#include "dravolin_settings.h"
#include "editor_actions.h"
#include "frm_main.h"
#include "mail_check.h"
#include "page_events.h"
#include "page_state.h"
#include "menu_ids.h"
#include "scramble.h"
#include "webmail.h"

namespace dravolin {

// ---- Window and menus: without a menu bar the window has only its page, tray icon and timers.
void WireGroupsAtCreation(FrmMain&) {
    editor::Seams().isWebmailAccount = [](const std::string& address, const std::string& server) {
        return news::mail::IsWebmailAccount(address, server);
    };
}
void AfterStartupOptions(FrmMain&) {}
void ApplyFirstSkin(FrmMain&) {}
// Until the menus are wired: the commands of the refresh and the exit, which the tray's and the
// window's menus send.
void RouteMenuCommand(FrmMain& form, int id) {
    switch (id) {
        case menus::kObnov: form.Obnov("menu"); break;
        case menus::kOMaily: form.Obnov("mail"); break;
        case menus::kOKal: form.Obnov("skn"); break;
        case menus::kExit:
        case menus::kExit1: form.ExitProgram();
        default: break;
    }
}
void RouteMenuOpening(FrmMain&, HMENU) {}
void RefreshMenusEnabled(FrmMain&, bool) {}
void OnTopChanged(FrmMain&, bool) {}
bool MenuCheckedByGroups(FrmMain&, const std::string&) { return false; }
void ShowTrayMenu(FrmMain&) {}
void ShowOnlineMenu(FrmMain&) {}
void StatusForOtherWindow(FrmMain&, HWND, std::string&, int) {}

// ---- Timers: without them only the change to online starts a refresh.
void PeriodicTick(FrmMain&, bool) {}
void AlarmTick(FrmMain&) {}

// ---- Page events: the editor group's handlers (commands, menus, keys) and its editor page.
bool PageClick(FrmMain& form) { return editor::PageClick(form); }
bool PageContextMenu(FrmMain& form) { return editor::PageContextMenu(form); }
void PageMouseMove(FrmMain& form) { editor::PageMouseMove(form); }
void PageKeyDown(FrmMain& form) { editor::PageKeyDown(form); }
void PageShown(FrmMain&, bool firstRun) { editor::NoteNewsPageShown(firstRun); }
void ShowEditPage(FrmMain& form) { editor::FillEditPage(form); }

// ---- The refresh: without the mail group a mailbox shows no lines; without the calendar there is
// no calendar block; without the library nothing is exchanged with the home server.
// The mailbox check deletes the mails ticked on the page (the editor group's list) first.
std::string CheckMailbox(FrmMain&, const news::WatchEntry& entry) {
    const std::string password = news::Unscramble(GetSetting("pass", entry.nazov), "");
    std::string server = entry.url;
    return news::mail::VypisMaily(entry.nazov, password, server, editor::MailDeleteList());
}
std::string WithoutMailLists(const std::string& body) { return news::mail::bezMailov(body); }
void WriteMailLog() { news::mail::WriteMailLog(); }
void FillNoteCategories(FrmMain&) {}
std::string CalendarText(FrmMain&) { return {}; }
void HomeExchange(FrmMain&, bool) {}
void UploadOwnTemplates(FrmMain&) {}

int DrawOneInFive() {
    static const bool seeded = (std::srand(static_cast<unsigned>(std::time(nullptr))), true);
    (void)seeded;
    return std::rand() % 5;
}

std::string RewriteLinks(FrmMain&, const std::string& html, const std::string&) { return html; }

void RenderBlocks(FrmMain&, std::string&, const std::string&, const std::string&) {}

}  // namespace dravolin
