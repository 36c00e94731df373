// The boundary between Win32 and the program's own code: a C++ failure (an exception of any kind)
// inside anything the system calls back (a window, dialog or subclass procedure, a hook, a timer
// procedure, an enumeration callback) or at the top of a thread never unwinds into the system's
// frames, which on this toolchain ends the program without a word. It is written to a small
// failure log and the program goes on. Wrap a procedure where it is handed to Win32:
//     wc.lpfnWndProc = vbrt::GuardedWindowProc<WindowProc>;
//     DialogBoxIndirectParamA(..., vbrt::GuardedDialogProc<DialogProc>, ...);
//     SetWindowSubclass(w, vbrt::GuardedSubclassProc<FieldProc>, ...);
//     SetWindowsHookExA(WH_CBT, vbrt::GuardedHookProc<CbtHook>, ...);
//     CreateThread(..., vbrt::GuardedThreadProc<Run>, ...);  std::thread(vbrt::GuardedThreadBody("name", f));
//     vbrt::GuardedEnumChildWindows(parent, [&](HWND child) { ...; return true; });
// tests/callback_guard_check.py fails the build's tests when a registration bypasses these.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <exception>
#include <string>
#include <utility>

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
// The same for a failure outside any window procedure: the line names where it happened.
void NoteFailure(const char* where) noexcept;

// Runs body; a failure of any kind is noted under where and gives false.
template <typename F>
bool RunGuarded(const char* where, F&& body) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        NoteFailure(where);
    }
    return false;
}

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

// A hook procedure: after a failure the hook chain goes on as if the hook had not been there.
template <HOOKPROC Procedure>
LRESULT CALLBACK GuardedHookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        return Procedure(code, wParam, lParam);
    } catch (...) {
        NoteFailure("hook procedure");
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

template <TIMERPROC Procedure>
VOID CALLBACK GuardedTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time) noexcept {
    try {
        Procedure(window, message, id, time);
    } catch (...) {
        NoteDispatchFailure(window, message);
    }
}

// A thread's entry: a failure ends the thread (exit code 1), never the program.
template <LPTHREAD_START_ROUTINE Procedure>
DWORD WINAPI GuardedThreadProc(void* parameter) noexcept {
    try {
        return Procedure(parameter);
    } catch (...) {
        NoteFailure("thread");
    }
    return 1;
}

// The body of a std::thread, guarded the same way.
template <typename F>
auto GuardedThreadBody(const char* where, F body) {
    return [where, body = std::move(body)]() mutable noexcept { RunGuarded(where, body); };
}

// Window enumerations whose callback is a C++ callable (true: go on). A failure inside it ends the
// enumeration and continues in the caller, as if the system's frames were not between them.
namespace detail {
template <typename F>
struct Enumeration {
    F& visit;
    std::exception_ptr failure;
};
template <typename F>
BOOL CALLBACK VisitWindow(HWND window, LPARAM state) noexcept {
    auto& e = *reinterpret_cast<Enumeration<F>*>(state);
    try {
        return e.visit(window) ? TRUE : FALSE;
    } catch (...) {
        e.failure = std::current_exception();
    }
    return FALSE;
}
template <typename F, typename Call>
void Enumerate(F& visit, Call enumerate) {
    Enumeration<F> e{visit, nullptr};
    enumerate(&VisitWindow<F>, reinterpret_cast<LPARAM>(&e));
    if (e.failure) std::rethrow_exception(e.failure);
}
}  // namespace detail

template <typename F>
void GuardedEnumChildWindows(HWND parent, F visit) {
    detail::Enumerate(visit, [parent](WNDENUMPROC proc, LPARAM state) { EnumChildWindows(parent, proc, state); });
}
template <typename F>
void GuardedEnumThreadWindows(DWORD thread, F visit) {
    detail::Enumerate(visit, [thread](WNDENUMPROC proc, LPARAM state) { EnumThreadWindows(thread, proc, state); });
}
template <typename F>
void GuardedEnumWindows(F visit) {
    detail::Enumerate(visit, [](WNDENUMPROC proc, LPARAM state) { EnumWindows(proc, state); });
}

}  // namespace vbrt
