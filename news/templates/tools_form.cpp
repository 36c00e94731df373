#include "tools_form.h"

#include <vector>

#include "app.h"
#include "dialogs.h"
#include "dravolin_settings.h"
#include "htmlview_control.h"
#include "main_window.h"
#include "options.h"
#include "pump.h"
#include "text_helpers.h"

namespace dravolin::tools {

namespace {
constexpr char kFormClass[] = "DravolinToolsForm";
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->hwnd_ = hwnd;
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!form) return DefWindowProcA(hwnd, msg, wParam, lParam);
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
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = FormProc;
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
    HWND control = CreateWindowExA(exStyle, className, Shown(text).c_str(), WS_CHILD | style, x, y, w, h, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

std::string ControlText(HWND control) {
    const int length = GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(control, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

void SetControlText(HWND control, const std::string& text) { SetWindowTextA(control, text.c_str()); }

int TwipsPerPixelX() {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? 1440 / dpi : 15;
}

int TwipsPerPixelY() {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? 1440 / dpi : 15;
}

namespace {

std::string PlacementKey(HWND window) {
    char caption[256] = {};
    GetWindowTextA(window, caption, sizeof caption);
    return news::StripDiacritics(caption);
}

int StoredTwips(const std::string& key, int fallback) {
    const std::string text = GetSetting("General", key, std::to_string(fallback));
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        return used == text.size() ? value : fallback;
    } catch (...) {
        return fallback;
    }
}

}  // namespace

void LoadFormPlacement(HWND window, int left, int top, int width, int height) {
    RECT r{};
    GetWindowRect(window, &r);
    const int tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    if (left == 0) {
        left = r.left * tx;
        if (top == 0) top = r.top * ty;
    }
    if (width == 0) {
        width = (r.right - r.left) * tx;
        if (height == 0) height = (r.bottom - r.top) * ty;
    }
    const std::string key = PlacementKey(window);
    left = StoredTwips(key + ".left", left);
    top = StoredTwips(key + ".top", top);
    width = StoredTwips(key + ".width", width);
    height = StoredTwips(key + ".height", height);
    MoveWindow(window, left / tx, top / ty, width / tx, height / ty, TRUE);
}

void SaveFormPlacement(HWND window) {
    if (!window || IsIconic(window) || IsZoomed(window)) return;
    RECT r{};
    if (!GetWindowRect(window, &r)) return;
    const int tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    const std::string key = PlacementKey(window);
    SaveSetting("General", key + ".left", std::to_string(r.left * tx));
    SaveSetting("General", key + ".top", std::to_string(r.top * ty));
    SaveSetting("General", key + ".height", std::to_string((r.bottom - r.top) * ty));
    SaveSetting("General", key + ".width", std::to_string((r.right - r.left) * tx));
}

void ShowHtml(htmlview::HtmlView* view, const std::string& html) {
    const std::string path = vbrt::app::Path() + "\\temp.htm";
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) break;
        ToolsWait(10);
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, html.data(), static_cast<DWORD>(html.size()), &written, nullptr);
        CloseHandle(file);
    }
    if (!view) return;
    view->setOffline(true);
    view->Navigate(path);
}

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
