// The program's own active form. The platform's active window is empty whenever another program
// is in front, and the main window of a notification-area program is hidden most of the time, so
// timers that ask "is my main window the one in front of the user?" cannot use it. Instead every
// activation of a top-level window of the GUI thread (forms, dialogs, message boxes) is noted by a
// thread hook, and the active form is:
//   1. the most recently activated of the thread's windows that is still visible, else
//   2. the main form (set by the program), while it exists, else
//   3. the most recently activated window that still exists.
// So the answer stays the main window while the program sits hidden in the notification area, and
// becomes a dialog or message box while one is open.
#pragma once
#include <windows.h>

namespace vbrt {

// Installs the hook for the calling thread (once; later calls do nothing). Call it before the
// first window is created.
void StartActiveFormTracking();
void SetMainForm(HWND form);
HWND MainForm();
// Nullptr when no window of the program has been activated yet.
HWND ActiveForm();
// Notes an activation by hand (for windows activated before tracking started).
void NoteFormActivated(HWND form);

}  // namespace vbrt
