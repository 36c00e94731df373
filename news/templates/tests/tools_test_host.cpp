// Stands in for the news window while the template tools are tested: a window "Dravolin -
// Editovať" whose view shows an entry editor page (fields "url", "sablona", "zobrazenie") with the
// page command "dravolin:sabtest", which opens the tester as the editor's command does. The
// state of the tray item "Zobraziť" is shown in the child with id kShowItemState ("1"/"0").
#include <windows.h>

#include <memory>
#include <string>

#include "active_form.h"
#include "app.h"
#include "dialogs.h"
#include "host.h"
#include "htmlview_control.h"
#include "main_window.h"
#include "pump.h"
#include "services.h"
#include "template_tools.h"

namespace {

// The child control that mirrors the tray item; the tests read its text, "1" or "0".
constexpr int kShowItemState = 900;
// The editor page offers the three fields the tests fill and read, and the command link they
// click.
constexpr char kEditorPage[] =
    "<html><body><form>Adresa: <input name=url size=40><br>Šablóna:<br><textarea name=sablona rows=3 cols=50></textarea>"
    "<br>Zobrazenie:<br><textarea name=zobrazenie rows=2 cols=50></textarea><br><a href=\"dravolin:sabtest\">Testovať "
    "šablónu</a></form></body></html>";

// Implements the main window interface with inert methods, except for message boxes, waiting and
// the tray item state.
class TestMainWindow : public dravolin::MainWindow {
public:
    HWND hwnd = nullptr;
    std::unique_ptr<htmlview::HtmlView> view;

    HWND Handle() override { return hwnd; }
    htmlview::HtmlView* View() override { return view.get(); }
    std::string Caption() override { return "Dravolin - Editovať"; }
    void SetStatus(std::string&, int) override {}
    // Message boxes always add OK and carry the title that the tests' message reader waits for.
    int Msg(std::string& text, unsigned buttons) override { return vbrt::MsgBox(text, buttons | MB_OK, "Dravolin"); }
    void Cakaj(long ms) override { vbrt::WaitWithEvents(ms); }
    void Obnov(const std::string&) override {}
    bool RefreshBusy() override { return false; }
    void Output(const std::string&) override {}
    void SuspendTopmost(int) override {}
    // Only "mZobraz" is mirrored: enabled writes "1", disabled "0".
    void EnableMenuItem(const std::string& item, bool enabled) override {
        if (item == "mZobraz") SetWindowTextA(GetDlgItem(hwnd, kShowItemState), enabled ? "1" : "0");
    }
};

TestMainWindow g_main;

// The click handler belongs to a document, so it is bound again after every load as well as once
// after the first LoadHtml. It returns whether the active element is an INPUT.
void BindEditor() {
    htmlview::Document* doc = g_main.view->document();
    if (!doc) return;
    doc->onclick = [doc] {
        htmlview::Node* active = doc->activeElement();
        // Only the link whose text form equals the command opens the tester; other links just fall
        // through.
        if (active->is("A") && active->toString() == "dravolin:sabtest") dravolin::OpenTemplateTester();
        return active->is("INPUT");
    };
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        // The view always fills the client area.
        if (g_main.view) g_main.view->Move(0, 0, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_DESTROY:
        // Closing the window ends the message loop and so WinMain.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    vbrt::StartActiveFormTracking();
    vbrt::app::SetTitle("Dravolin");
    dravolin::ConnectCoreServices();
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "DravolinToolsTestMain";
    RegisterClassA(&wc);
    g_main.hwnd = CreateWindowExA(0, wc.lpszClassName, "Dravolin - Editovať", WS_OVERLAPPEDWINDOW, 20, 20, 500, 400, nullptr,
                                  nullptr, instance, nullptr);
    // The state child starts at "1" and is created without WS_VISIBLE, so the tests read it while
    // it stays hidden.
    CreateWindowExA(0, "STATIC", "1", WS_CHILD, 0, 0, 10, 10, g_main.hwnd,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kShowItemState)), instance, nullptr);
    RECT client{};
    GetClientRect(g_main.hwnd, &client);
    g_main.view = htmlview::HtmlView::Create(g_main.hwnd, 1, 0, 0, client.right, client.bottom);
    g_main.view->onDocumentComplete = [](const std::string&) { BindEditor(); };
    g_main.view->LoadHtml(kEditorPage);
    BindEditor();
    // The main form and main window are registered before the window shows; the pointer is cleared
    // once the loop ends.
    vbrt::SetMainForm(g_main.hwnd);
    dravolin::SetMainWindow(&g_main);
    ShowWindow(g_main.hwnd, SW_SHOW);
    const int rc = vbrt::RunMessageLoop();
    dravolin::SetMainWindow(nullptr);
    return rc;
}
