// The program's own active form follows the program's windows, not the platform's foreground.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "active_form.h"
#include "testkit.h"

namespace {

HWND MakeWindow(const char* title) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "VbrtActiveFormTest";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "VbrtActiveFormTest", title, WS_OVERLAPPEDWINDOW, 10, 10, 200, 120, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

void Activate(HWND window) {
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

HWND g_seenDuringBox = nullptr;
char g_boxTitle[32] = "";

void CALLBACK LookAndClose(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_seenDuringBox = vbrt::ActiveForm();
    GetWindowTextA(g_seenDuringBox, g_boxTitle, sizeof g_boxTitle);
    PostMessageA(g_seenDuringBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

TEST(ActiveForm, StaysTheHiddenMainWindowAndFollowsDialogs) {
    vbrt::StartActiveFormTracking();
    HWND main = MakeWindow("Dravolin");
    vbrt::SetMainForm(main);
    EXPECT_EQ(vbrt::ActiveForm(), main);  // hidden in the notification area from the start

    Activate(main);
    HWND options = MakeWindow("Možnosti");
    Activate(options);
    EXPECT_EQ(vbrt::ActiveForm(), options);

    // Hiding the dialog, even with the main window hidden too, gives the main window back.
    ShowWindow(main, SW_HIDE);
    ShowWindow(options, SW_HIDE);
    EXPECT_EQ(vbrt::ActiveForm(), main);

    // A window of another thread (like another program) in front changes nothing.
    std::thread other([] {
        HWND foreign = MakeWindow("Cudzie okno");
        Activate(foreign);
        DestroyWindow(foreign);
    });
    other.join();
    EXPECT_EQ(vbrt::ActiveForm(), main);

    // A message box is the active form while it is open, and is forgotten when it closes.
    Activate(main);
    SetTimer(nullptr, 0, 200, LookAndClose);
    MessageBoxA(main, "Správa", "Box", MB_OK);
    ASSERT_NE(g_seenDuringBox, nullptr);
    EXPECT_NE(g_seenDuringBox, main);
    EXPECT_STREQ(g_boxTitle, "Box");
    EXPECT_EQ(vbrt::ActiveForm(), main);

    DestroyWindow(options);
    DestroyWindow(main);
    EXPECT_EQ(vbrt::MainForm(), nullptr);
}
