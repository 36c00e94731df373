// The news window (frmMain): a hidden top-level window that lives in the notification area and
// shows the news page in its HTML view, with a status bar of three panels and a progress bar.
// It is Dravolin's MainWindow: the other windows reach the page, the status line, the message box
// and the refresh through it.
//
// Where the program's groups plug in: the window procedure routes every message in one place
// (HandleMessage) to the named handlers below; menu commands, timers, the tray icon's menu and the
// page's events have one handler each, and the refresh calls the mail check, the calendar block
// and the home-server exchange through the functions of frm_main_seams.cpp.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compose.h"
#include "htmlview_control.h"
#include "main_window.h"
#include "records.h"

namespace dravolin {

// The window class, and the timers' ids (`Timer` every second, `tAlarm` every ten seconds).
inline constexpr char kMainWindowClass[] = "DravolinNews";
inline constexpr UINT_PTR kTimerId = 1;
inline constexpr UINT_PTR kAlarmTimerId = 2;
inline constexpr int kViewId = 100, kStatusBarId = 101, kProgressBarId = 102;

class FrmMain final : public MainWindow {
public:
    explicit FrmMain(HINSTANCE instance);
    ~FrmMain() override;
    FrmMain(const FrmMain&) = delete;
    FrmMain& operator=(const FrmMain&) = delete;

    // Makes the window (hidden) with its view, status bar and progress bar; false on failure.
    bool Create();
    // The start-up of the window after the installation checks: placement, options, the tray
    // icon, the first page, the timers.
    void Form_Load();

    // MainWindow
    HWND Handle() override { return hwnd_; }
    htmlview::HtmlView* View() override { return view_.get(); }
    std::string Caption() override;
    void SetStatus(std::string& text, int panel = 1) override;
    int Msg(std::string& text, unsigned buttons = 0) override;
    // The message box for a text that is final as it stands (no diacritics stripped).
    int MsgVerbatim(const std::string& text, unsigned buttons = 0);
    void Cakaj(long milliseconds) override;
    void Obnov(const std::string& mode) override;
    bool RefreshBusy() override { return refreshBusy_; }
    // Shows a page whose kind the caller does not say: it takes no page command.
    void Output(const std::string& html) override;
    void SuspendTopmost(int state) override;
    bool MenuChecked(const std::string& itemName) override;
    void BackToMain() override;
    std::vector<std::pair<std::string, bool>> CategoryItems() override;
    void AddCategoryItem(const std::string& caption, const std::string& category, bool checked) override;
    void EnableMenuItem(const std::string& itemName, bool enabled) override;
    void FillEditPage() override;

    // Writes a page (skin frame added) into the page file and shows it in the view; written() runs
    // once the file is written, before the view shows it. When the file cannot be written (a full
    // disk, a locked or protected file) the view keeps its page, the user is told (once until a
    // page is written again) and the answer is false.
    bool WritePage(const std::string& html, const std::function<void()>& written);
    // The entry editor's main page; true when it is shown with its way back to the news page.
    bool ShowEditorPage();

    // The refresh; mode becomes "" when a re-render found nothing stored and built the page.
    void Refresh(std::string& mode);
    bool FullRefreshFlag() const { return fullRefreshFlag_; }
    bool MailRefreshFlag() const { return mailRefreshFlag_; }

    // Status routines and window parts.
    void SetStatus1(std::string& text, int panel);
    void SetProgress(int position);
    std::string StatusText(int panel) const;
    HWND StatusBar() const { return statusBar_; }
    HWND ProgressBar() const { return progressBar_; }
    void ShowStatusBar(bool show);
    void Form_Resize();
    // Removes the tray icon and the page files.
    void Form_Terminate();

    // Always on top ("Vždy navrchu"): toggles it and stores the choice.
    void mOntop_Click();
    bool OnTop() const { return onTop_; }
    int16_t ItemLimit() const { return itemLimit_; }
    void SetItemLimit(int16_t limit) { itemLimit_ = limit; }
    // Switches the window to the entry editor (true) or the news page (false): caption, stored
    // placement of that mode, the slide; nothing when it shows that mode already.
    void OpenEditWindow(bool editor);
    // The window switches between the news page and the editor (the caption is the mode).
    bool Switching() const { return switching_; }
    // The page composition's state for the run (the running item number).
    news::CompositionState& Composition() { return composition_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    // Handlers, one per event.
    void OnMenuCommand(int id);
    void OnInitMenuPopup(HMENU menu);
    void OnTimer(UINT_PTR id);
    void Timer_Timer();
    void tAlarm_Timer();
    void OnStatusBarClick(int panel);
    void OnClose();
    void OnEndSession(bool ending);
    void BindPageEvents();
    bool OnPageClick();
    bool OnPageContextMenu();
    void OnPageMouseMove();
    void OnPageKeyDown();

    void SetAlwaysOnTop(bool on, bool store);
    void SetTrayImage(HICON image);
    // The items of the refresh ("Obnoviť..", "Obnoviť !", "Nastavenie"), off while one runs.
    void EnableRefreshMenus(bool enabled);

    // Parts of the refresh (frm_main_refresh.cpp).
    std::string PageEntryBlock(const news::WatchEntry& entry, char digit, const std::string& prefix, bool online,
                               const std::string& mode, int16_t index, int16_t count);

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    HWND statusBar_ = nullptr, progressBar_ = nullptr;
    std::unique_ptr<htmlview::HtmlView> view_;
    HICON icon_ = nullptr, trayResting_ = nullptr, trayBusy_ = nullptr;
    UINT trayNumber_ = 0;
    bool trayAdded_ = false;
    bool statusBarShown_ = false, progressShown_ = false;

    bool refreshBusy_ = false, fullRefreshFlag_ = false, mailRefreshFlag_ = false;
    bool exchangeDone_ = false, uploadDone_ = false;
    news::WatchEntry currentEntry_;

    bool onTop_ = false;
    int suspendDepth_ = 0;
    bool suspendedOnTop_ = false;
    bool switching_ = false;
    int16_t itemLimit_ = 400;
    int stripStatus_ = -1;  // SetStatus's diacritics choice, read at its first call
    news::CompositionState composition_;
};

}  // namespace dravolin
