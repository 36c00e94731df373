// What the menus, the status line, the timers and the notification icon need from the main window,
// and the seams through which the windows of other groups (block chooser, calendar, notes, options,
// template library) are reached. The main window implements MenuHost; the program fills MenuSeams
// once those windows exist. An empty seam does nothing.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "dates.h"

namespace dravolin::menus {

class MenuHost {
public:
    virtual ~MenuHost() = default;
    // The main window and its status bar (nullptr when it has none).
    virtual HWND Window() = 0;
    virtual HWND StatusBar() = 0;
    // The refresh driver and its flags.
    virtual void Obnov(const std::string& mode) = 0;
    virtual bool RefreshBusy() = 0;
    virtual bool FullRefreshFlag() = 0;
    virtual bool MailRefreshFlag() = 0;
    // Always-on-top off around a modal window (0) and back (-1); nests.
    virtual void SuspendTopmost(int state) = 0;
    // Saves the main window's placement.
    virtual void SaveFormPlacement() = 0;
    // Ends the program at once: notification icon removed, working files deleted.
    virtual void Terminate() = 0;
    // Lays the window out again (view, status bar, progress bar).
    virtual void FormResize() = 0;
    // Gives the page view the focus.
    virtual void FocusView() = 0;
    // Shows or hides the page view and the status bar.
    virtual void ShowView(bool show) = 0;
    virtual void ShowStatusBar(bool show) = 0;
    // Switches the window to the news page (false) or the entry editor (true): caption, size and
    // placement.
    virtual void OpenEditWindow(bool editor) = 0;
    // The entry editor's page with the entry table; true when it is shown with its way back to the
    // news page (the switch into the editor waits for that).
    virtual bool FillEditPage() = 0;
    // The list of mails ticked for deletion on the page is emptied.
    virtual void ClearMailDeleteList() = 0;
    // The number of visible characters a shortened item keeps.
    virtual int ItemLimit() = 0;
    virtual void SetItemLimit(int limit) = 0;
    // The current local date and time (tests move it).
    virtual news::DayNumber Now() = 0;
    // The window's status line (panel 1 to 3) and message box (always-on-top suspended while it is
    // open); both may strip the caller's text of its diacritics.
    virtual void SetStatus(std::string& text, int panel) = 0;
    virtual int Msg(std::string& text, unsigned buttons) = 0;
    // "Vždy navrchu": switches always-on-top and stores the choice; the window reports the new
    // state back through the model's check mark.
    virtual void ToggleOnTop() = 0;
};

struct MenuSeams {
    // "Pridať / blokovať": the block chooser, modal.
    std::function<void()> showBlockChooser;
    // "Pridať poznámku": a new note with the preset text.
    std::function<void(const std::string&)> newNote;
    // "Pridať termín": the calendar form for a new term, modal.
    std::function<void()> newTerm;
    // Refills the note categories (adds `mPKat` elements through the menus).
    std::function<void()> fillCategories;
    // "Vlastnosti programu": the options dialog, modal.
    std::function<void()> showOptions;
    // The calendar's alarms: the pending moment (0: none), the due alarm's text (moves the
    // pending alarm on), a new search without text.
    std::function<news::DayNumber()> pendingAlarmTime;
    std::function<std::string()> takeAlarmText;
    std::function<void()> searchNextAlarm;
    // The template library window's progress label (its status text while it downloads).
    std::function<void(const std::string&)> libraryComment;
};

}  // namespace dravolin::menus
