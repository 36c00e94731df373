/*
 * The tester window for templates. ShowTest reads the url, template and format fields from the
 * news window's editor page, downloads that page while its progress text goes to the tester's own
 * status bar, then hides the news window and runs a first test. The buttons apply the template to
 * the downloaded source and show the result, toggle the HTML side window, switch to the wizard, or
 * hand the source to Notepad. The downloading_ flag keeps the buttons and a second ShowTest out
 * while GetPageCached runs, and it turns a close during the download into a deferred one. Close
 * writes the pair back to the editor page unless the wizard is still open, then shows the news
 * window again; Tools() holds the tester, wizard and HTML window these paths share.
 */
#include <windows.h>

#include <commctrl.h>

#include "app.h"
#include "host.h"
#include "htmlview_control.h"
#include "main_window.h"
#include "neutralise.h"
#include "page_cache.h"
#include "pump.h"
#include "template_engine.h"
#include "template_tools.h"
#include "tools_group.h"
#include "tools_ids.h"
#include "../services/url.h"  // UpravURL (the HTML view has a url.h of its own)

namespace dravolin {

namespace tools {
namespace {

// Client pixels: the boxes start at y 22 and are 64 high, so they end at 86 and the buttons at 92
// sit 6 below them; the view at 124 is 92 + 24 + a margin of 8.
constexpr int kMargin = 8, kBoxTop = 22, kBoxHeight = 64, kButtonTop = 92, kButtonHeight = 24, kViewTop = 124;

// Put in front of every test result so the HTML view reads the bytes as windows-1250.
const char kResultHead[] = "<html><head><META http-equiv=Content-Type content=\"text/html; charset=windows-1250\"></head>";

// While the tester downloads, the progress texts go to its own status bar; everything else
// stays with the host the program installed.
class StatusBarHost : public Host {
public:
    // Installs itself as the current host on construction and restores the previous one on
    // destruction, so leaving the scope, even by an exception, gives the program its host back.
    StatusBarHost(HWND statusBar) : status_(statusBar), previous_(&CurrentHost()) { SetHost(this); }
    ~StatusBarHost() override { SetHost(previous_); }
    void Cakaj(long ms) override { previous_->Cakaj(ms); }
    // The text passes through Shown and goes to part 0 of the tester's status bar; the second
    // argument is ignored.
    void SetStatus1(std::string& text, int) override {
        const std::string shown = Shown(text);
        SendMessageA(status_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    void SetProgress(int position) override { previous_->SetProgress(position); }
    int Msg(std::string& text, unsigned buttons) override { return previous_->Msg(text, buttons); }
    int MsgVerbatim(const std::string& text, unsigned buttons) override { return previous_->MsgVerbatim(text, buttons); }
    bool DatvIntervale(const std::string& d, int days, int hours, int minutes) override {
        return previous_->DatvIntervale(d, days, hours, minutes);
    }
    news::DayNumber Now() override { return previous_->Now(); }

private:
    HWND status_;
    Host* previous_;
};

// Null when there is no news window, no view in it, or no document in the view.
htmlview::Document* EditorPage() {
    MainWindow* main = CurrentMainWindow();
    htmlview::HtmlView* view = main ? main->View() : nullptr;
    return view ? view->document() : nullptr;
}

}  // namespace

// A function-local static, built on the first call, so every caller gets the same tester, wizard
// and HTML window.
Group& Tools() {
    static Group group;
    return group;
}

// The controls are made only on the first call; every later call only goes offline, restores the
// placement, lays out and shows. Common controls are initialised once per process.
void TesterWindow::Load() {
    if (!Created()) {
        static bool commonControls = false;
        if (!commonControls) {
            INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
            InitCommonControlsEx(&icc);
            commonControls = true;
        }
        CreateForm(kTesterCaption, WS_OVERLAPPEDWINDOW, 640, 480);
        const DWORD box = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
        AddControl("STATIC", "Šablóna:", WS_VISIBLE, 0, kMargin, 6, 300, 16);
        HWND templ = AddControl("EDIT", "", box, kTesterTemplate, kMargin, kBoxTop, 360, kBoxHeight, WS_EX_CLIENTEDGE);
        AddControl("STATIC", "Zobrazenie (nepovinne) :", WS_VISIBLE, 0, 376, 6, 240, 16);
        HWND format = AddControl("EDIT", "", box, kTesterFormat, 376, kBoxTop, 240, kBoxHeight, WS_EX_CLIENTEDGE);
        // Templates are long: no limit below the edit control's own.
        SendMessageA(templ, EM_SETLIMITTEXT, 0, 0);
        SendMessageA(format, EM_SETLIMITTEXT, 0, 0);
        const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        AddControl("BUTTON", "Testuj !", button, kTesterTest, kMargin, kButtonTop, 80, kButtonHeight);
        AddControl("BUTTON", "Automaticky vytvoriť šablónu", button, kTesterAuto, 96, kButtonTop, 190, kButtonHeight);
        AddControl("BUTTON", "Zobraziť HTML stránku", button, kTesterHtml, 294, kButtonTop, 160, kButtonHeight);
        AddControl("BUTTON", "Zobraziť zdroj", button, kTesterSource, 462, kButtonTop, 110, kButtonHeight);
        view_ = htmlview::HtmlView::Create(hwnd_, kTesterView, kMargin, kViewTop, 600, 300);
        BindToolPage(view_.get());
        // Created without WS_VISIBLE: the status bar stays hidden until ShowTest shows it for the
        // download.
        status_ = AddControl(STATUSCLASSNAMEA, "", 0, kTesterStatus, 0, 0, 0, 0);
    }
    view_->setOffline(true);
    int left = 0, top = 0, width = 0, height = 0;  // the design place and size
    LoadFormPlacement(hwnd_, left, top, width, height);
    Layout();
    ShowWindow(hwnd_, SW_SHOW);
}

// Example with a client width of 640: boxes = 640 - 24 = 616, the template box gets 616*3/5 = 369,
// and the format box starts at 16 + 369 = 385 with a width of 247.
void TesterWindow::Layout() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int width = client.right, height = client.bottom;
    const int boxes = width - 3 * kMargin;
    const int templWidth = boxes * 3 / 5;
    MoveWindow(Item(kTesterTemplate), kMargin, kBoxTop, templWidth, kBoxHeight, TRUE);
    MoveWindow(Item(kTesterFormat), 2 * kMargin + templWidth, kBoxTop, boxes - templWidth, kBoxHeight, TRUE);
    // The window before the format box in z-order is the label created just before it, which moves
    // along with the box.
    if (HWND label = GetWindow(Item(kTesterFormat), GW_HWNDPREV)) MoveWindow(label, 2 * kMargin + templWidth, 6, 240, 16, TRUE);
    // std::max keeps the view's size at zero when the client area is shorter than 124 + 8.
    if (view_) view_->Move(kMargin, kViewTop, std::max(0, width - 2 * kMargin), std::max(0, height - kViewTop - kMargin));
    // Tells the status bar to fit itself to the new bottom edge.
    SendMessageA(status_, WM_SIZE, 0, 0);
}

// Both getters give empty text before the window exists.
std::string TesterWindow::Template() const { return Created() ? ControlText(Item(kTesterTemplate)) : ""; }
std::string TesterWindow::Format() const { return Created() ? ControlText(Item(kTesterFormat)) : ""; }

void TesterWindow::SetPair(const std::string& templ, const std::string& format) {
    SetControlText(Item(kTesterTemplate), templ);
    SetControlText(Item(kTesterFormat), format);
}

void TesterWindow::ShowTest() {
    // A second "sabtest" while the page downloads would start over on the same state.
    if (downloading_) return;
    MainWindow* main = CurrentMainWindow();
    htmlview::Document* editor = EditorPage();
    if (!main || !editor) return;
    // Cleared first, so even a refused address leaves the tester with no page source.
    pageSource.clear();
    std::string url, templ, format;
    // With several fields of the same name, the last one wins.
    for (htmlview::Node* e : editor->getElementsByTagName("INPUT"))
        if (e->name() == "url") url = e->value();
    for (htmlview::Node* e : editor->getElementsByTagName("TEXTAREA")) {
        if (e->name() == "sablona") templ = e->value();
        if (e->name() == "zobrazenie") format = e->value();
    }
    // A refused address leaves the editor's pair alone: the tester never held it.
    if (!UpravURL(url)) {
        ToolsMsg("Nesprávne URL");
        return;
    }
    pageUrl = url;
    // Load only when hidden, so an open tester keeps its place and size.
    if (!Visible()) Load();
    SetPair(templ, format);
    // Marks the pair as coming from the editor; only then does Close write it back.
    filled_ = true;

    // The buttons act on the page: they rest until it is in (and a click that reaches them all the
    // same is dropped from here on, the yield below included).
    downloading_ = true;
    closedWhileDownloading_ = false;
    EnableActions(false);
    ShowWindow(status_, SW_SHOW);
    ShowWindow(view_->hwnd(), SW_HIDE);
    SendMessageA(status_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(""));
    // Lets the hidden view and the shown status bar paint before the download blocks.
    vbrt::DoEvents();
    {
        StatusBarHost statusHost(status_);
        std::string empty;
        CurrentHost().SetStatus1(empty, 1);
        try {
            pageSource = GetPageCached(pageUrl, "", 0, 0);
        } catch (...) {
            // The buttons work again for the page as it was; the failure goes on to the guard.
            downloading_ = false;
            if (hwnd_) EnableActions(true);
            throw;
        }
    }
    downloading_ = false;
    // The window can be gone after the download; then nothing more is touched.
    if (!hwnd_) return;
    EnableActions(true);
    ShowWindow(status_, SW_HIDE);
    if (closedWhileDownloading_) {
        // Closed while the page came: finish the closing now, without a test.
        Close();
        return;
    }
    // An empty download counts as an unreachable page.
    if (pageSource.empty()) {
        ToolsMsg("Stránka je neprístupná. Pripojte sa na internet a skontrulujte URL");
        Close();
        return;
    }
    view_->Navigate("about:blank");
    ShowWindow(view_->hwnd(), SW_SHOW);
    // Stays hidden until Close shows it again.
    ShowWindow(main->Handle(), SW_HIDE);
    vbrt::DoEvents();
    // While set, WM_SETCURSOR keeps the wait cursor over the window during the first test.
    hourglass_ = true;
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // Disabled until Close enables it again.
    main->EnableMenuItem("mZobraz", false);
    vbrt::DoEvents();
    cmdTest_Click();
    hourglass_ = false;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    vbrt::DoEvents();
}

void TesterWindow::EnableActions(bool enable) {
    for (const int id : {kTesterTest, kTesterAuto, kTesterHtml, kTesterSource}) EnableWindow(Item(id), enable);
}

void TesterWindow::cmdTest_Click() {
    if (!Created()) return;
    // The Test button rests during the test; an empty template leaves the previous result in the
    // view.
    EnableWindow(Item(kTesterTest), FALSE);
    std::string format = Format();
    std::string templ = Template();
    if (!templ.empty()) {
        // The captured items are shown as the news page shows them: made inert, links absolute.
        const std::string result = news::OsetriLinky(news::ApplyTemplate(pageSource, templ, format), pageUrl);
        ShowHtml(view_.get(), kResultHead + result + "</html>");
    }
    if (!format.empty()) SetControlText(Item(kTesterFormat), format);
    EnableWindow(Item(kTesterTest), TRUE);
}

// Toggles the HTML side window, which shows the downloaded source.
void TesterWindow::cmdHTML_Click() {
    HtmlWindow& html = Tools().html;
    if (html.Visible())
        html.Close();
    else
        html.ShowPage(pageSource);
}

// The wizard opens first, so Close sees it visible and not closing: it returns before the
// write-back and keeps the news window hidden. Close has also closed the HTML window, so the check
// below reopens it.
void TesterWindow::cmdAuto_Click() {
    Tools().wizard.Open();
    Close();
    if (!Tools().html.Visible()) cmdHTML_Click();
}

void TesterWindow::cmdZdroj_Click() {
    const std::string path = vbrt::app::Path() + "\\temp.txt";
    // Deleted first, so a failed create cannot leave an earlier file for Notepad.
    DeleteFileA(path.c_str());
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;  // no stale file for Notepad
    DWORD written = 0;
    // A short write counts as a failure.
    const bool ok = WriteFile(file, pageSource.data(), static_cast<DWORD>(pageSource.size()), &written, nullptr) &&
                    written == pageSource.size();
    CloseHandle(file);
    if (!ok) return;
    // Notepad from the system folder, the file one quoted argument.
    char system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(system, MAX_PATH);
    // A length of MAX_PATH or more means the folder name did not fit the buffer.
    if (length == 0 || length >= MAX_PATH) return;
    const std::string notepad = std::string(system) + "\\notepad.exe";
    std::string command = "\"" + notepad + "\" \"" + path + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    // Both handles are closed at once; Notepad runs on without being waited for.
    if (CreateProcessA(notepad.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

// Copies both boxes into the editor's "sablona" and "zobrazenie" fields, but only after ShowTest
// has filled them from there.
void TesterWindow::WriteBack() {
    if (!filled_) return;
    htmlview::Document* editor = EditorPage();
    if (!editor) return;
    const std::string templ = Template(), format = Format();
    for (htmlview::Node* e : editor->getElementsByTagName("TEXTAREA")) {
        if (e->name() == "sablona") e->setValue(templ);
        if (e->name() == "zobrazenie") e->setValue(format);
    }
}

void TesterWindow::Close() {
    if (!Created()) return;
    // During the download the window is only hidden and flagged; ShowTest finishes the close when
    // the page has come.
    if (downloading_) {
        closedWhileDownloading_ = true;
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    // The placement is saved only while the window is shown.
    if (Visible()) SaveFormPlacement(hwnd_);
    Tools().html.Close();
    ShowWindow(hwnd_, SW_HIDE);
    const WizardWindow& wizard = Tools().wizard;
    if (wizard.Visible() && !wizard.Closing()) return;  // the wizard shows the tester again
    WriteBack();
    // Reset so that a second Close does not write the pair again.
    filled_ = false;
    if (MainWindow* main = CurrentMainWindow()) {
        ShowWindow(main->Handle(), SW_SHOW);
        main->EnableMenuItem("mZobraz", true);
    }
}

LRESULT TesterWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Handled without the default processing, so the window is hidden rather than destroyed and
    // can be shown again.
    case WM_CLOSE:
        Close();
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_SETCURSOR:
        if (hourglass_) {
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            // Returning TRUE stops the default cursor from replacing the hourglass.
            return TRUE;
        }
        break;
    case WM_COMMAND:
        // A click that reached a resting button all the same (a message sent to it) waits too.
        if (HIWORD(wParam) == BN_CLICKED && !downloading_) {
            switch (LOWORD(wParam)) {
            case kTesterTest: cmdTest_Click(); return 0;
            case kTesterAuto: cmdAuto_Click(); return 0;
            case kTesterHtml: cmdHTML_Click(); return 0;
            case kTesterSource: cmdZdroj_Click(); return 0;
            }
        }
        break;
    }
    return Form::OnMessage(msg, wParam, lParam);
}

}  // namespace tools

// The page command's entry point: it runs ShowTest on the shared tester.
void OpenTemplateTester() { tools::Tools().tester.ShowTest(); }

}  // namespace dravolin
