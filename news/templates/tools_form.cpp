/*
 * Sends each tools window's messages to its Form object and provides helpers for child controls,
 * control text, messages and waits. CreateForm registers the window class once and passes this to
 * CreateWindowExA. FormProc stores that pointer at WM_NCCREATE, forwards later messages to the
 * virtual OnMessage and drops the pointer at WM_NCDESTROY. ToolsMsg and ToolsWait go through the
 * news window whenever CurrentMainWindow returns one.
 */
#include "tools_form.h"

#include "dialogs.h"
#include "dispatch_guard.h"
#include "main_window.h"
#include "options.h"
#include "pump.h"

namespace dravolin::tools {

namespace {
constexpr char kFormClass[] = "DravolinToolsForm";
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no pointer, so the check below sends them to
    // DefWindowProcA.
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->hwnd_ = hwnd;
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!form) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Clearing the pointer and hwnd_ here stops the destructor from destroying the window a second
    // time and keeps late messages away from the object.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        form->hwnd_ = nullptr;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    return form->OnMessage(msg, wParam, lParam);
}

Form::~Form() {
    if (hwnd_) DestroyWindow(hwnd_);
}

void Form::CreateForm(const char* caption, DWORD style, int width, int height) {
    // The class is registered on the first call in the process, and every later form reuses it.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = vbrt::GuardedWindowProc<FormProc>;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hIcon = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kFormClass;
        RegisterClassA(&wc);
        registered = true;
    }
    CreateWindowExA(0, kFormClass, Shown(caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr,
                    nullptr, GetModuleHandleA(nullptr), this);
}

LRESULT Form::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd_, msg, wParam, lParam); }

HWND Form::AddControl(const char* className, const std::string& text, DWORD style, int id, int x, int y, int w, int h,
                      DWORD exStyle) {
    // The id is passed in the HMENU argument, which is what lets Item (GetDlgItem) find the
    // control later.
    HWND control = CreateWindowExA(exStyle, className, Shown(text).c_str(), WS_CHILD | style, x, y, w, h, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

std::string ControlText(HWND control) {
    const int length = GetWindowTextLengthA(control);
    // The extra byte holds the NUL that GetWindowTextA writes. The string is then cut to the count
    // actually copied, or to empty when the call fails.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(control, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

void SetControlText(HWND control, const std::string& text) { SetWindowTextA(control, text.c_str()); }

int ToolsMsg(const std::string& text) {
    std::string shown = text;
    if (MainWindow* main = CurrentMainWindow()) return main->Msg(shown);
    return vbrt::MsgBox(Shown(text), MB_OK, "Dravolin");
}

std::string Shown(const std::string& text) { return OptionalStripDiacritics(text); }

void ToolsWait(long milliseconds) {
    if (MainWindow* main = CurrentMainWindow())
        main->Cakaj(milliseconds);
    else
        vbrt::WaitWithEvents(milliseconds);
}

}  // namespace dravolin::tools
