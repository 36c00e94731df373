// Where the program's groups plug into the news window. Each function is called from one place of
// frmMain (named in its comment); a group wires itself in by calling its own code from the body in
// frm_main_seams.cpp. What a body does until its group is wired is said there.
#pragma once
#include <windows.h>

#include <string>

#include "compose.h"
#include "records.h"

namespace dravolin {

class FrmMain;

// ---- Window and menus ----
// The window exists (Create): menus, accelerators and the groups' windows can be made.
void WireGroupsAtCreation(FrmMain& form);
// Start-up has read the options (check marks of "Iba nové", "Všetky poznámky", status bar).
void AfterStartupOptions(FrmMain& form);
// Start-up: when no skin is active, or the active one is gone from the skins folder, apply the
// first one of the skins menu.
void ApplyFirstSkin(FrmMain& form);
// WM_COMMAND from a menu item or accelerator.
void RouteMenuCommand(FrmMain& form, int id);
// A pop-up menu of the menu bar opens.
void RouteMenuOpening(FrmMain& form, HMENU menu);
// The refresh switches the items "Obnoviť..", "Obnoviť !" and "Nastavenie" off and on.
void RefreshMenusEnabled(FrmMain& form, bool enabled);
// Always-on-top was switched (the check mark of "Vždy navrchu").
void OnTopChanged(FrmMain& form, bool on);
// The check mark of a menu item that a group keeps.
bool MenuCheckedByGroups(FrmMain& form, const std::string& itemName);
// The notification icon's mouse messages (one handler: the menus'), and a click on the status
// bar's "online" panel.
void RouteTrayMessage(FrmMain& form, LPARAM mouseMessage);
void ShowOnlineMenu(FrmMain& form);
// A progress text while another window of the program is active (the tester, the library).
void StatusForOtherWindow(FrmMain& form, HWND active, std::string& text, int panel);
// Switches between the news page (true) and the entry editor (false), menus included.
void EditorMode(FrmMain& form, bool newsPage);

// ---- Timers ----
// The second timer's tick: the online state and the periodic refreshes.
void RefreshTick(FrmMain& form);
// The ten-second timer (day change, calendar alarms).
void AlarmTick(FrmMain& form);

// ---- Page events of the news window's view ----
bool PageClick(FrmMain& form);
bool PageContextMenu(FrmMain& form);
void PageMouseMove(FrmMain& form);
void PageKeyDown(FrmMain& form);
// The refresh shows its page: the first-run page (no entry file, or no entry enabled) or the news;
// false when it could not be written.
bool ShowNewsPage(FrmMain& form, const std::string& body, bool firstRun);
// A page written by Output, which does not say its kind.
void UnknownPageShown(FrmMain& form);
// The entry editor's main page (FillEditPage); true when it is shown with its way back.
bool ShowEditPage(FrmMain& form);
// Whether the page shown is the editor's main page.
bool EditorMainPageShown(FrmMain& form);

// ---- The refresh ----
// A mailbox entry while online: its mail lines ("<li>" items; the block is built by the refresh).
std::string CheckMailbox(FrmMain& form, const news::WatchEntry& entry);
// The body without its mailbox lists (what is stored and compared between refreshes).
std::string WithoutMailLists(const std::string& body);
// A re-render of the stored body: the mailbox lists of this run's last checks put back.
std::string WithLastMailLists(const std::string& stored, bool shorten);
// The mail dialogue log is written out at the end of every refresh.
void WriteMailLog();
// The calendar: refresh the note categories, then the calendar-and-notes text ("" for none).
void FillNoteCategories(FrmMain& form);
std::string CalendarText(FrmMain& form);
// The exchange with the home server: light (after every walk until the full one ran) and full.
void HomeExchange(FrmMain& form, bool light);
void UploadOwnTemplates(FrmMain& form);
// One draw of Int(Rnd * 5) after seeding from the clock; tests force it.
int DrawOneInFive();
// Makes the links of downloaded HTML absolute and inert (only web and mail links stay links).
std::string RewriteLinks(FrmMain& form, const std::string& html, const std::string& pageUrl);
// Renders the blocks of the body in place: new items marked, skin pieces filled.
void RenderBlocks(FrmMain& form, std::string& body, const std::string& old, const std::string& previous);
// The skin's pieces as the settings hold them.
news::Skin CurrentSkin();

}  // namespace dravolin
