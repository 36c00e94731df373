// The message pump: yields dispatch what waits, leave WM_QUIT for the main loop, honour the filter.
#include <windows.h>

#include <gtest/gtest.h>

#include "pump.h"

namespace {

int g_handled = 0;
int g_filtered = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 1) {
        ++g_handled;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool SwallowSecondKind(MSG& message) {
    if (message.message != WM_APP + 2) return false;
    ++g_filtered;
    return true;
}

HWND MakeCountingWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VbrtPumpTest";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "VbrtPumpTest", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
}

}  // namespace

TEST(Pump, DoEventsDispatchesAndKeepsQuitForTheMainLoop) {
    HWND window = MakeCountingWindow();
    PostMessageA(window, WM_APP + 1, 0, 0);
    PostMessageA(window, WM_APP + 1, 0, 0);
    vbrt::DoEvents();
    EXPECT_EQ(g_handled, 2);

    PostQuitMessage(7);
    PostMessageA(window, WM_APP + 1, 0, 0);
    vbrt::DoEvents();
    EXPECT_EQ(vbrt::RunMessageLoop(), 7);  // ends at once: the quit was not lost

    vbrt::SetMessageFilter(SwallowSecondKind);
    g_handled = 0;
    PostMessageA(window, WM_APP + 2, 0, 0);
    PostMessageA(window, WM_APP + 1, 0, 0);
    vbrt::WaitWithEvents(25);  // two slices of 10 ms
    vbrt::SetMessageFilter(nullptr);
    EXPECT_EQ(g_filtered, 1);
    EXPECT_EQ(g_handled, 1);
    DestroyWindow(window);
}

TEST(Pump, WaitSleepsItsSlices) {
    const DWORD start = GetTickCount();
    vbrt::WaitWithEvents(100);  // ten slices of 10 ms
    EXPECT_GE(GetTickCount() - start, 90u);
}
