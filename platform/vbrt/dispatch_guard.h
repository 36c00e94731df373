// The boundary between Win32 and a window's own message handling: a C++ failure (an exception of
// any kind) inside a window, dialog or subclass procedure never unwinds into the system, which
// would end the program without a word. It is written to a small failure log and the message
// counts as handled; the program goes on. Wrap a procedure where it is handed to Win32:
//     wc.lpfnWndProc = vbrt::GuardedWindowProc<WindowProc>;
//     DialogBoxIndirectParamA(..., vbrt::GuardedDialogProc<DialogProc>, ...);
//     SetWindowSubclass(w, vbrt::GuardedSubclassProc<FieldProc>, ...);
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace vbrt {

// The failure log: by default "errlog.txt" in the running program's folder. Tests set their own.
void SetFailureLogPath(const std::string& path);
std::string FailureLogPath();
// Bytes the log keeps: when a new line would pass it, the older half of the log is dropped.
inline constexpr size_t kFailureLogLimit = 64 * 1024;

// Called inside a catch block: writes one line (time, the window's class, the message and the
// failure's text) to the failure log. A failed WM_PAINT validates the window, so that a paint
// that keeps failing does not come back without end. Never throws.
void NoteDispatchFailure(HWND window, UINT message) noexcept;

template <WNDPROC Procedure>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        return Procedure(window, message, wParam, lParam);
    } catch (...) {
        NoteDispatchFailure(window, message);
    }
    return 0;
}

template <DLGPROC Procedure>
INT_PTR CALLBACK GuardedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        return Procedure(dialog, message, wParam, lParam);
    } catch (...) {
        NoteDispatchFailure(dialog, message);
    }
    return FALSE;
}

template <SUBCLASSPROC Procedure>
LRESULT CALLBACK GuardedSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR data) noexcept {
    try {
        return Procedure(window, message, wParam, lParam, id, data);
    } catch (...) {
        NoteDispatchFailure(window, message);
    }
    return 0;
}

}  // namespace vbrt
