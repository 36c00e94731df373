// A window with one HTML view and page handlers like those of the news window: links are
// cancelled and handled by the page code, form fields keep their default, keys are filtered.
// "dravolin:reload" navigates to the page given as the second argument while its click runs;
// "dravolin:fill" changes form fields from the page code and scrolls to the last element;
// "dravolin:edituj:N" fills an editor page as the entry editor does (fields by name, and every
// list whose text holds "Iba" set to its second option). A page with a "dravolin:backedit" link is
// an editor page: as in the entry editor, clicks and mouse moves outside the form fields empty
// the selection.
// Usage: htmlview_test_host.exe page.htm [second.htm]
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "htmlview_control.h"

namespace {

std::unique_ptr<htmlview::HtmlView> g_view;
std::string g_second;

std::vector<std::string> Arguments() {
    // Parsed here: the C runtime drops leading bytes above 127 of WinMain's line.
    std::string line = GetCommandLineA();
    std::vector<std::string> args;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        std::string arg;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            arg = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            size_t end = line.find(' ', i);
            arg = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? line.size() : end;
        }
        args.push_back(arg);
    }
    return args;
}

bool IsField(htmlview::Node* e) { return e->is("INPUT") || e->is("TEXTAREA") || e->is("SELECT"); }

void Bind() {
    htmlview::Document* doc = g_view->document();
    bool editor = false;
    for (htmlview::Node* l : doc->links()) editor = editor || l->toString() == "dravolin:backedit";
    doc->onclick = [doc, editor] {
        htmlview::Node* active = doc->activeElement();
        if (active->is("A") && active->toString() == "dravolin:reload" && !g_second.empty()) g_view->Navigate(g_second);
        if (active->is("A") && active->toString() == "dravolin:fill") {
            for (htmlview::Node* e : doc->all()) {
                if (e->name() == "nazov") e->setValue("Z kódu");
                if (e->name() == "enabled") e->setSelectedIndex(1);
                if (e->name() == "mail2") e->setChecked(false);
                if (e->name() == "sablona") e->setValue("riadok 1\r\nriadok 2");
            }
            doc->all().back()->scrollIntoView(true);
        }
        if (active->is("A") && active->toString().rfind("dravolin:edituj:", 0) == 0) {
            std::string n = active->toString().substr(16);
            for (htmlview::Node* e : doc->getElementsByTagName("INPUT")) {
                if (e->name() == "nazov") e->setValue("SME správy");
                if (e->name() == "url") e->setValue("http://www.sme.sk/");
                if (e->name() == "pozicia") e->setValue(n);
            }
            for (htmlview::Node* e : doc->getElementsByTagName("TEXTAREA"))
                if (e->name() == "sablona") e->setValue("<h2>[*]</h2>");
            for (htmlview::Node* e : doc->getElementsByTagName("SELECT"))
                if (e->innerText().find("Iba") != std::string::npos) e->setSelectedIndex(1);
        }
        if (editor && !(active->is("INPUT") || active->is("TEXTAREA"))) doc->emptySelection();
        return active->is("INPUT");
    };
    if (editor)
        doc->onmousemove = [doc] {
            if (!IsField(doc->activeElement())) doc->emptySelection();
        };
    doc->oncontextmenu = [doc] { return IsField(doc->activeElement()); };
    doc->onkeydown = [doc] {
        htmlview::Event* e = doc->event();
        bool cancel = false;
        if (e->ctrlKey && !e->altKey) cancel = !(e->keyCode == 88 || e->keyCode == 67 || e->keyCode == 86 || e->keyCode == 45);
        else if (e->keyCode == 8 && !(doc->activeElement()->is("INPUT") || doc->activeElement()->is("TEXTAREA"))) cancel = true;
        if (cancel) {
            e->returnValue = false;
            e->keyCode = 0;
        }
        if (e->keyCode == 116) e->keyCode = 0;
    };
    doc->onerror = [](const std::string&, const std::string&, long) {};
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        if (g_view) g_view->Move(0, 0, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    std::vector<std::string> args = Arguments();
    if (args.size() < 2) return 2;
    if (args.size() >= 3) g_second = args[2];
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "HtmlViewTestHost";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, "HtmlViewTestHost", "HtmlView test host", WS_OVERLAPPEDWINDOW, 20, 20, 460, 520, nullptr,
                               nullptr, instance, nullptr);
    if (!top) return 3;
    RECT rc;
    GetClientRect(top, &rc);
    g_view = htmlview::HtmlView::Create(top, 1, 0, 0, rc.right, rc.bottom);
    if (!g_view) return 4;
    g_view->onDocumentComplete = [](const std::string&) { Bind(); };
    g_view->setOffline(true);
    g_view->Navigate(args[1]);
    ShowWindow(top, SW_SHOW);
    UpdateWindow(top);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    g_view.reset();
    return 0;
}
