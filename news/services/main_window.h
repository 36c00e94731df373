// The news window's services that Dravolin's other windows call: its handle and page view, its
// mode, the status line, the message box, the wait, the refresh and the editor page. The news
// window installs itself (SetMainWindow) when it exists; until then CurrentMainWindow() is nullptr,
// and tests may install a window of their own. Strings passed by reference may be changed in place
// (diacritics stripped), as the callers expect.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace htmlview {
class HtmlView;
}

namespace dravolin {

class MainWindow {
public:
    virtual ~MainWindow() = default;

    virtual HWND Handle() = 0;
    // The page view of the news window (its document is the page shown).
    virtual htmlview::HtmlView* View() = 0;
    // "Dravolin" while the news page is shown, "Dravolin - Editovať" while the entry editor is.
    virtual std::string Caption() = 0;

    // The status line's panel (1 to 3).
    virtual void SetStatus(std::string& text, int panel = 1) = 0;
    // The message box with the program's title, always-on-top suspended while it is open; returns
    // the button pressed (6 = Yes).
    virtual int Msg(std::string& text, unsigned buttons = 0) = 0;
    // Waits while the message loop runs.
    virtual void Cakaj(long milliseconds) = 0;

    // Starts a refresh: "" or "menu" everything, "mail" the mailboxes, "skn" render again from the
    // stored copies. Does nothing while a refresh runs.
    virtual void Obnov(const std::string& mode) = 0;
    virtual bool RefreshBusy() = 0;
    // Shows a composed page (skin frame added) in the news window's view through "temp.htm".
    virtual void Output(const std::string& html) = 0;

    // 0: switches always-on-top off and remembers it; -1: switches it back on if it was on.
    virtual void SuspendTopmost(int state) = 0;

    // Builds and shows the entry editor's main page; back to the news page.
    virtual void FillEditPage() {}
    virtual void BackToMain() {}

    // The check mark of a menu item of the news window, by its name ("mNTermVsetky",
    // "mNPoznVsetky", "mNewOnly", ...); false for an unknown name.
    virtual bool MenuChecked(const std::string& /*itemName*/) { return false; }

    // The notes' category items of the news window's menu (`mPKat`), in menu order: each item's
    // caption and check mark. The menu only gains items during a run.
    virtual std::vector<std::pair<std::string, bool>> CategoryItems() { return {}; }
    // Adds a category item with its caption (the category, without diacritics when stripping is
    // on) and its first check mark; category is the name as the note keys hold it.
    virtual void AddCategoryItem(const std::string& /*caption*/, const std::string& /*category*/,
                                 bool /*checked*/) {}
    // Enables or disables a menu item of the news window by its name (the template tester disables
    // "mZobraz" while it runs, which also makes the notification icon ignore the mouse).
    virtual void EnableMenuItem(const std::string& /*itemName*/, bool /*enabled*/) {}
};

// The installed news window (nullptr until one is installed). Not owned.
MainWindow* CurrentMainWindow();
void SetMainWindow(MainWindow* window);

}  // namespace dravolin
