/*
 * FrmMain is the program's hidden main window. Create registers its class and builds the HTML
 * view, status bar, progress bar and ten-second alarm timer. Form_Load must follow: it sets
 * placement and options, adds the notification-area icon, runs the first refresh and starts the
 * one-second refresh timer. WindowProc binds the handle to the object, and HandleMessage hands
 * menus, timers, tray and page events to free functions taking the form. Pages are written to a
 * file that the view then opens; Form_Terminate removes the tray icon and that file, and the
 * destructor frees the rest.
 */
#include "frm_main.h"

#include <commctrl.h>

#include "active_form.h"
#include "app.h"
#include "dialogs.h"
#include "dispatch_guard.h"
#include "dravolin_settings.h"
#include "files.h"
#include "frm_main_menus.h"
#include "frm_main_seams.h"
#include "online.h"
#include "options.h"
#include "pump.h"
#include "text_helpers.h"
#include "window_placement.h"

namespace dravolin {
namespace {

// Width of the status bar's second and third panels, in pixels.
constexpr int kPanelWidth = 64;
// Height in pixels of the progress bar, taken off the view's height by Form_Resize.
constexpr int kProgressHeight = 8;

// Loads the icon at an exact size (16 for the tray); a missing resource gives null, which the
// callers fall back from.
HICON LoadProgramIcon(HINSTANCE instance, const char* name, int size) {
    return static_cast<HICON>(LoadImageA(instance, name, IMAGE_ICON, size, size, 0));
}

}  // namespace

// Only stores the instance; nothing exists until Create.
FrmMain::FrmMain(HINSTANCE instance) : instance_(instance) {}

// The view is released while its parent window still exists; icon_ comes from LoadIconA and is not
// destroyed, only the two loaded with LoadImageA.
FrmMain::~FrmMain() {
    if (CurrentMainWindow() == this) SetMainWindow(nullptr);
    if (trayAdded_) TrayDelete(trayNumber_);
    view_.reset();
    if (hwnd_) DestroyWindow(hwnd_);
    if (trayResting_) DestroyIcon(trayResting_);
    if (trayBusy_) DestroyIcon(trayBusy_);
}

// Returns false when the window cannot be made, and also when the view could not be created,
// though the window then exists and the destructor removes it.
bool FrmMain::Create() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    icon_ = LoadIconA(instance_, "MAINICON");
    trayResting_ = LoadProgramIcon(instance_, "TRAY1", 16);
    trayBusy_ = LoadProgramIcon(instance_, "TRAY2", 16);

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = vbrt::GuardedWindowProc<WindowProc>;
    wc.hInstance = instance_;
    // Falls back to the system application icon when the program's own is missing.
    wc.hIcon = icon_ ? icon_ : LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainWindowClass;
    RegisterClassExA(&wc);  // a second window of the same process finds the class registered

    // Passing this as the creation parameter lets WindowProc bind the object at WM_NCCREATE; the
    // 353 by 443 pixel size holds only until Form_Load places the window.
    hwnd_ = CreateWindowExA(0, kMainWindowClass, "Dravolin", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                            CW_USEDEFAULT, 353, 443, nullptr, nullptr, instance_, this);
    if (!hwnd_) return false;
    view_ = htmlview::HtmlView::Create(hwnd_, kViewId, 0, 0, 100, 100);
    // Created without WS_VISIBLE; ShowStatusBar shows it when the setting asks.
    statusBar_ = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | SBARS_SIZEGRIP, 0, 0, 0, 0, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)), instance_, nullptr);
    progressBar_ = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | PBS_SMOOTH, 0, 0, 0, 0, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressBarId)), instance_, nullptr);
    // The range 0 to 100 matches the clamp in SetProgress.
    SendMessageA(progressBar_, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    if (view_) {
        // Each page shown has a new document, so its events are bound again after every
        // navigation.
        view_->onNavigateComplete = [this](const std::string&) { BindPageEvents(); };
        view_->onDocumentComplete = [this](const std::string&) { BindPageEvents(); };
    }
    // The alarm timer ticks every 10 seconds from creation; the refresh timer starts only at the
    // end of Form_Load.
    SetTimer(hwnd_, kAlarmTimerId, 10000, nullptr);
    SetMainWindow(this);
    WireGroupsAtCreation(*this);
    Form_Resize();
    return view_ != nullptr;
}

// ---- Start-up ---------------------------------------------------------------------------------

void FrmMain::Form_Load() {
    if (view_) view_->setOffline(true);
    vbrt::app::SetHelpFile(vbrt::app::Path() + "\\help\\dravolin.CHM");

    // By default the window stands at the bottom right, its bottom 555 twips above the screen's.
    int width = 5295, height = 6645;
    // Twips: left = screen width - 5295 puts the right edge at the screen's; top = screen height -
    // 7200, and with the height 6645 the bottom lands 555 above the screen's.
    int left = ScreenWidthTwips() - 5295;
    int top = ScreenHeightTwips() - 6705 - 750 + 255;
    LoadFormPlacement(hwnd_, left, top, width, height);

    // onTop_ is still false here, so the click turns it on and stores "True" again.
    if (GetSettingBool("General", "ontop", false)) mOntop_Click();
    if (GetSettingBool("Options", "ShowSB", false)) ShowStatusBar(true);
    // At least 200, 400 when the setting is absent.
    itemLimit_ = GetSettingInt("Options", "300", 400);
    if (itemLimit_ < 200) itemLimit_ = 200;
    AfterStartupOptions(*this);

    if (view_) {
        // The view stays hidden while the blank page loads and the first refresh runs; it is shown
        // after the refresh timer starts.
        ShowWindow(view_->hwnd(), SW_HIDE);
        view_->Navigate("about:blank");
    }
    ShowWindow(hwnd_, SW_HIDE);

    // The tray number is taken from the icon handle's value; TrayModify and TrayDelete use the
    // same number.
    trayNumber_ = static_cast<UINT>(reinterpret_cast<UINT_PTR>(icon_));
    TrayAdd(hwnd_, trayNumber_, trayResting_ ? trayResting_ : icon_, "Dravolin");
    trayAdded_ = true;

    // Called from the program's entry, not from a window procedure: a failure of the first refresh
    // is logged as the window's failures are, and start-up goes on (the timer refreshes again).
    vbrt::RunGuarded("first refresh", [this] {
        if (IsOnline()) {
            Timer_Timer();
        } else {
            std::string mode = "skn";
            Refresh(mode);
        }
    });
    // The refresh timer fires every second; Timer_Timer handles each tick.
    SetTimer(hwnd_, kTimerId, 1000, nullptr);
    if (view_) ShowWindow(view_->hwnd(), SW_SHOWNA);
    ApplyFirstSkin(*this);
}

// ---- The message routing ----------------------------------------------------------------------

LRESULT CALLBACK FrmMain::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The object pointer is stored at WM_NCCREATE; messages before it find 0 and go to
    // DefWindowProcA.
    FrmMain* self = reinterpret_cast<FrmMain*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<FrmMain*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // hwnd_ is set here so HandleMessage can use it before CreateWindowExA returns.
        self->hwnd_ = hwnd;
    }
    if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return self->HandleMessage(msg, wParam, lParam);
}

LRESULT FrmMain::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            // Only menu and accelerator commands (lParam 0) are routed; control notifications are
            // ignored.
            if (lParam == 0) OnMenuCommand(LOWORD(wParam));
            return 0;
        case WM_INITMENUPOPUP:
            OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
            return 0;
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case kTrayCallbackMessage:
            RouteTrayMessage(*this, lParam);
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->hwndFrom == statusBar_ && header->code == NM_CLICK) {
                // dwItemSpec counts panels from 0, the status code from 1: a click on the middle
                // panel arrives as 2.
                OnStatusBarClick(static_cast<int>(reinterpret_cast<const NMMOUSE*>(lParam)->dwItemSpec) + 1);
            }
            return 0;
        }
        case WM_SIZE:
            Form_Resize();
            return 0;
        case WM_SETFOCUS:
            if (view_ && IsWindowVisible(view_->hwnd())) SetFocus(view_->hwnd());
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;  // the end of the Windows session is never held up
        case WM_ENDSESSION:
            // Nonzero wParam means the session really ends; otherwise nothing is saved.
            OnEndSession(wParam != 0);
            return 0;
        default:
            return DefWindowProcA(hwnd_, msg, wParam, lParam);
    }
}

void FrmMain::OnMenuCommand(int id) { RouteMenuCommand(*this, id); }

void FrmMain::OnInitMenuPopup(HMENU menu) { RouteMenuOpening(*this, menu); }

// Both timers share this message and are told apart by their ids.
void FrmMain::OnTimer(UINT_PTR id) {
    if (id == kTimerId) Timer_Timer();
    if (id == kAlarmTimerId) tAlarm_Timer();
}

void FrmMain::Timer_Timer() { RefreshTick(*this); }

void FrmMain::tAlarm_Timer() { AlarmTick(*this); }

void FrmMain::OnStatusBarClick(int panel) {
    if (panel == 2) ShowOnlineMenu(*this);
}

void FrmMain::OnClose() {
    // The close box only hides the window: the program stays in the notification area.
    ShowWindow(hwnd_, SW_HIDE);
}

// Saves the placement and cleans up only when the session really ends.
void FrmMain::OnEndSession(bool ending) {
    if (!ending) return;
    SaveFormPlacement(hwnd_);
    Form_Terminate();
}

// ---- Page events: bound again for every page shown --------------------------------------------

void FrmMain::BindPageEvents() {
    // No document yet means nothing to bind; the next navigation binds again.
    htmlview::Document* doc = view_ ? view_->document() : nullptr;
    if (!doc) return;
    doc->onclick = [this] { return OnPageClick(); };
    doc->oncontextmenu = [this] { return OnPageContextMenu(); };
    doc->onmousemove = [this] { OnPageMouseMove(); };
    doc->onkeydown = [this] { OnPageKeyDown(); };
    doc->onerror = [](const std::string&, const std::string&, long) {};  // no script runs; nothing to report
}

void FrmMain::FillEditPage() {
    // Other windows show the editor's page again after a change made from the editor; the news
    // page is never replaced by it.
    if (Caption() != "Dravolin") ShowEditPage(*this);
}

bool FrmMain::OnPageClick() { return PageClick(*this); }
bool FrmMain::OnPageContextMenu() { return PageContextMenu(*this); }
void FrmMain::OnPageMouseMove() { PageMouseMove(*this); }
void FrmMain::OnPageKeyDown() { PageKeyDown(*this); }

// ---- Services ---------------------------------------------------------------------------------

std::string FrmMain::Caption() {
    // Longer captions are cut to 255 characters; a failure (0) gives the empty text.
    char text[256] = {};
    const int n = GetWindowTextA(hwnd_, text, sizeof text);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

void FrmMain::SetStatus(std::string& text, int panel) {
    // The setting is read once and cached (negative means not read yet), so SetStatus ignores
    // later changes, while SetStatus1 and Msg read it on every call. The caller's text is changed
    // in place.
    if (stripStatus_ < 0) stripStatus_ = GetSetting("Options", "niediakritika") == "1" ? 1 : 0;
    if (stripStatus_ == 1) text = news::StripDiacritics(text);
    // Panels outside 1 to 3 are skipped; the status bar counts from 0.
    if (panel >= 1 && panel <= 3) SendMessageA(statusBar_, SB_SETTEXTA, static_cast<WPARAM>(panel - 1),
                                               reinterpret_cast<LPARAM>(text.c_str()));
    // Pending messages are run so the text shows during long work.
    vbrt::DoEvents();
}

void FrmMain::SetStatus1(std::string& text, int panel) {
    if (GetSetting("Options", "niediakritika") == "1") text = news::StripDiacritics(text);
    HWND active = vbrt::ActiveForm();
    // With this window active or none, the text goes to the bar only while the caption is
    // "Dravolin"; another active window gets it through StatusForOtherWindow.
    if (active == hwnd_ || !active) {
        if (Caption() == "Dravolin" && panel >= 1 && panel <= 3) {
            SendMessageA(statusBar_, SB_SETTEXTA, static_cast<WPARAM>(panel - 1),
                         reinterpret_cast<LPARAM>(text.c_str()));
        }
        return;
    }
    StatusForOtherWindow(*this, active, text, panel);
}

std::string FrmMain::StatusText(int panel) const {
    if (panel < 1 || panel > 3) return {};
    // The low word is the text's length; the buffer takes one byte more for the terminator and is
    // then cut back.
    const LRESULT info = SendMessageA(statusBar_, SB_GETTEXTLENGTHA, static_cast<WPARAM>(panel - 1), 0);
    std::string text(LOWORD(info) + 1, '\0');
    SendMessageA(statusBar_, SB_GETTEXTA, static_cast<WPARAM>(panel - 1), reinterpret_cast<LPARAM>(text.data()));
    text.resize(LOWORD(info));
    return text;
}

void FrmMain::SetProgress(int position) {
    // Out-of-range values are clamped: 130 shows as 100, -5 as 0.
    if (position < 0) position = 0;
    if (position > 100) position = 100;
    SendMessageA(progressBar_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int FrmMain::Msg(std::string& text, unsigned buttons) {
    // Strips diacritics in the caller's text; MsgVerbatim shows it unchanged.
    if (GetSetting("Options", "niediakritika") == "1") text = news::StripDiacritics(text);
    return MsgVerbatim(text, buttons);
}

int FrmMain::MsgVerbatim(const std::string& text, unsigned buttons) {
    // Every box is wrapped in one 0/-1 pair, so on-top is off while it is open.
    SuspendTopmost(0);
    const int answer = vbrt::MsgBox(text, buttons);
    SuspendTopmost(-1);
    return answer;
}

void FrmMain::Cakaj(long milliseconds) { vbrt::WaitWithEvents(milliseconds); }

void FrmMain::Obnov(const std::string& mode) {
    std::string m = mode;
    Refresh(m);
}

void FrmMain::Output(const std::string& html) { WritePage(html, [this] { UnknownPageShown(*this); }); }

// Returns false without navigating when the page file is not written; the callback runs after
// writing and before navigation.
bool FrmMain::WritePage(const std::string& html, const std::function<void()>& written) {
    if (!WritePageFileOrTell(news::PageText(html, CurrentSkin()), true)) return false;
    if (written) written();
    if (view_) {
        view_->setOffline(true);
        view_->Navigate(PageFilePath());
    }
    return true;
}

bool FrmMain::ShowEditorPage() { return ShowEditPage(*this); }

void FrmMain::SuspendTopmost(int state) {
    // Message boxes and dialogs nest (a message inside a dialog): only the outermost pair switches.
    if (state == 0) {
        // Only the outermost pair switches: depth 0 to 1 saves onTop_ and turns it off; 1 to 2 and
        // 2 to 1 do nothing; 1 to 0 turns it back on if it was on. A -1 at depth 0 is ignored.
        if (suspendDepth_++ == 0) {
            suspendedOnTop_ = onTop_;
            // The setting is not stored, and onTop_ reads false until the pair closes.
            if (onTop_) SetAlwaysOnTop(false, false);
        }
    } else if (state == -1 && suspendDepth_ > 0) {
        if (--suspendDepth_ == 0 && suspendedOnTop_) {
            suspendedOnTop_ = false;
            SetAlwaysOnTop(true, false);
        }
    }
}

bool FrmMain::MenuChecked(const std::string& itemName) {
    // mOntop is answered from the window's own state; every other item from the menu groups.
    if (itemName == "mOntop") return onTop_;
    return MenuCheckedByGroups(*this, itemName);
}

void FrmMain::BackToMain() { EditorMode(*this, true); }

std::vector<std::pair<std::string, bool>> FrmMain::CategoryItems() { return TheNewsMenus()->CategoryItems(); }

void FrmMain::AddCategoryItem(const std::string& caption, const std::string& category, bool checked) {
    TheNewsMenus()->AddCategoryItem(caption, category, checked);
}

void FrmMain::EnableMenuItem(const std::string& itemName, bool enabled) {
    TheNewsMenus()->EnableItem(itemName, enabled);
}

// Toggles and stores the setting, unlike the suspension in SuspendTopmost.
void FrmMain::mOntop_Click() { SetAlwaysOnTop(!onTop_, true); }

void FrmMain::SetAlwaysOnTop(bool on, bool store) {
    onTop_ = on;
    if (on) {
        SetOnTop(hwnd_);
    } else {
        ClearOnTop(hwnd_);
    }
    // Stored as "True" or "False", which Form_Load reads back as a bool.
    if (store) SaveSetting("General", "ontop", on ? "True" : "False");
    OnTopChanged(*this, on);
}

void FrmMain::ShowStatusBar(bool show) {
    // The view is not resized here; the layout changes only at the next Form_Resize.
    statusBarShown_ = show;
    ShowWindow(statusBar_, show ? SW_SHOWNA : SW_HIDE);
}

void FrmMain::Form_Resize() {
    // Nothing is laid out while switching_ is set or before the window exists.
    if (switching_ || !hwnd_) return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int w = client.right, h = client.bottom;
    int viewHeight = h;
    if (statusBarShown_) {
        // The status bar places itself at the bottom when it gets WM_SIZE.
        SendMessageA(statusBar_, WM_SIZE, 0, 0);
        RECT bar{};
        GetWindowRect(statusBar_, &bar);
        const int barHeight = bar.bottom - bar.top;
        // The last two panels are 64 pixels wide and the first takes the rest: at width 300 the
        // edges are 172, 236 and the end; at width 100 the first is clamped to 0.
        int parts[3] = {w - 2 * kPanelWidth, w - kPanelWidth, -1};
        if (parts[0] < 0) parts[0] = 0;
        if (parts[1] < 0) parts[1] = 0;
        SendMessageA(statusBar_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
        viewHeight = h - barHeight;
    }
    if (progressShown_) {
        viewHeight -= kProgressHeight;
        // The progress bar sits just above the status bar; the view gets what is left, never less
        // than 0.
        MoveWindow(progressBar_, 0, viewHeight < 0 ? 0 : viewHeight, w, kProgressHeight, TRUE);
    }
    if (viewHeight < 0) viewHeight = 0;
    if (view_) view_->Move(0, 0, w, viewHeight);
}

void FrmMain::EnableRefreshMenus(bool enabled) { RefreshMenusEnabled(*this, enabled); }

void FrmMain::SetTrayImage(HICON image) {
    // Changes nothing before the icon is added; a null image shows the main icon.
    if (trayAdded_) TrayModify(hwnd_, trayNumber_, image ? image : icon_, "Dravolin");
}

void FrmMain::Form_Terminate() {
    // Clearing trayAdded_ stops the destructor, or a second Form_Terminate, from deleting the icon
    // again.
    if (trayAdded_) {
        TrayDelete(trayNumber_);
        trayAdded_ = false;
    }
    // Removes the written page file and temp.txt from the program folder.
    DeleteFileA(PageFilePath().c_str());
    DeleteFileA(news::InProgramFolder("temp.txt").c_str());
}

}  // namespace dravolin
