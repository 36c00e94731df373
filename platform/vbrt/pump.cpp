/*
 * Sends every message taken from the queue, by the main loop or by the yields, through the one
 * optional filter before translating and dispatching it.
 */
#include "pump.h"

namespace vbrt {
namespace {
MessageFilter g_filter = nullptr;

void Dispatch(MSG& message) {
    if (g_filter && g_filter(message)) return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}
}  // namespace

void SetMessageFilter(MessageFilter filter) { g_filter = filter; }

void DoEvents() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Dispatch(message);
    }
}

void WaitWithEvents(long milliseconds) {
    for (long slice = 1; slice * 10 <= milliseconds; ++slice) {
        Sleep(10);
        DoEvents();
    }
}

int RunMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) Dispatch(message);
    return static_cast<int>(message.wParam);
}

}  // namespace vbrt
