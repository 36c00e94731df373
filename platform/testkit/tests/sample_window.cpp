// A plain Win32 window for the window test: its title and its edit child's text come from the
// command line, so the test can tell that it found the window of this very run.
#include <windows.h>

#include <string>

// The C runtime's WinMain argument treats bytes above 127 as blanks when they lead the
// arguments, so take the arguments from the full command line instead.
static const char* Arguments() {
    const char* p = GetCommandLineA();
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    const char* commandLine = Arguments();
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "TestkitSampleWindow";
    RegisterClassA(&wc);
    const std::string title = std::string("Sample window ") + commandLine;
    HWND window = CreateWindowA(wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 360, 160,
                                nullptr, nullptr, instance, nullptr);
    CreateWindowA("EDIT", commandLine, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 320, 24, window,
                  reinterpret_cast<HMENU>(100), instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
