// The message pump of the GUI thread: the program's main loop, and the yields that let windows,
// timers and input run while a long step (a download, a wait) is in progress.
#pragma once
#include <windows.h>

namespace vbrt {

// A hook that sees every message before it is dispatched (keyboard shortcuts, modeless dialogs);
// it answers true when it handled the message, which is then not dispatched.
using MessageFilter = bool (*)(MSG& message);
void SetMessageFilter(MessageFilter filter);

// Dispatches every message now waiting for this thread, then returns. A WM_QUIT met here is
// posted again so that the main loop still ends.
void DoEvents();

// Sleeps in slices of 10 ms, letting the message loop run after each: milliseconds / 10 slices
// (25 ms is two slices; under 10 ms none).
void WaitWithEvents(long milliseconds);

// Runs the main message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

}  // namespace vbrt
