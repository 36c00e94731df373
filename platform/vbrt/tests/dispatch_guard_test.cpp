// The dispatch guard: a window, dialog, subclass, hook or timer procedure, an enumeration callback
// or a thread that throws leaves the program running and one line in the failure log (a window's
// message counted as handled), which stays bounded.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dispatch_guard.h"
#include "pump.h"

namespace {

// WM_APP is 0x8000, so these messages are 0x8001 to 0x8005, the numbers the log lines below
// expect.
constexpr UINT kThrowLength = WM_APP + 1;  // std::length_error
constexpr UINT kThrowMemory = WM_APP + 2;  // std::bad_alloc
constexpr UINT kThrowOther = WM_APP + 3;   // not a std::exception
constexpr UINT kCount = WM_APP + 4;        // handled normally
constexpr UINT kEnd = WM_APP + 5;          // the dialog ends
// Counts kCount messages; the returned count shows the window still works after earlier throws.
int g_counted = 0;
// Counts WM_PAINT calls, to show that a failed paint is not delivered again.
int g_paints = 0;

// Shared by the procedures below: throws for the three failing message kinds and returns for every
// other message, so the caller goes on to its normal handling.
void Throw(UINT message) {
    // The text carries CR and LF; the log test expects each replaced by a space ("hostile length
    // second line"), so the entry stays on one line.
    if (message == kThrowLength) throw std::length_error("hostile length\r\nsecond line");
    if (message == kThrowMemory) throw std::bad_alloc();
    // An int, not a std::exception, which the guard logs as "unknown failure".
    if (message == kThrowOther) throw 42;
}

LRESULT CALLBACK ThrowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Throw(message);
    // Returns the new count, so SendMessage's result shows the message reached the procedure.
    if (message == kCount) return ++g_counted;
    if (message == WM_PAINT) {
        ++g_paints;
        // Throws after counting; the test expects the update region to be validated anyway, so
        // WM_PAINT is not generated again on each loop pass.
        throw std::runtime_error("paint failed");
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR CALLBACK ThrowingDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        // Both are posted in this order, so the dialog's loop handles the throw first and then
        // ends the dialog with 7.
        PostMessageA(dialog, kThrowLength, 0, 0);
        PostMessageA(dialog, kEnd, 0, 0);
        return TRUE;
    }
    Throw(message);
    if (message == kEnd) {
        EndDialog(dialog, 7);
        return TRUE;
    }
    // FALSE lets the default dialog handling run.
    return FALSE;
}

LRESULT CALLBACK ThrowingSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    Throw(message);
    // DefSubclassProc hands the message to the next procedure in the subclass chain and finally to
    // the window procedure.
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK ThrowingHook(int code, WPARAM, LPARAM) {
    // Throws when a window is about to be created.
    if (code == HCBT_CREATEWND) throw std::runtime_error("hook failed");
    return 0;
}

int g_chainedCreations = 0;
LRESULT CALLBACK CountingHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) ++g_chainedCreations;
    // Passes the call on; g_chainedCreations shows whether this hook still saw a creation that a
    // failing hook saw first.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

int g_timerCalls = 0;
VOID CALLBACK ThrowingTimer(HWND window, UINT, UINT_PTR id, DWORD) {
    ++g_timerCalls;
    // The timer is killed before the throw, so it fires at most once; the test expects exactly one
    // call.
    KillTimer(window, id);
    throw std::bad_alloc();
}

// A thread entry that always throws; wrapped by GuardedThreadProc it is expected to end with exit
// code 1.
DWORD WINAPI ThrowingThread(void*) { throw std::length_error("thread failed"); }

// Binary mode keeps CR LF as written, so the checks can look for the "\r" at the end of each
// entry.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline splits only at LF, so each line keeps its trailing CR.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class DispatchGuard : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        log_ = std::string(temp) + "vbrt-guard-test-errlog.txt";
        // Removes a log left by an earlier run, so each test's line count starts from zero.
        DeleteFileA(log_.c_str());
        vbrt::SetFailureLogPath(log_);
        // A function-local static runs the registration once per process; a second RegisterClassA
        // for the same class name would fail.
        static bool registered = [] {
            WNDCLASSA wc{};
            // The class's procedure is the guarded wrapper around ThrowingProc, so every window of
            // this class is guarded.
            wc.lpfnWndProc = vbrt::GuardedWindowProc<ThrowingProc>;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "VbrtGuardTest";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // Each test gets a fresh hidden popup, destroyed in TearDown.
        window_ = CreateWindowExA(0, "VbrtGuardTest", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, window_);
    }
    void TearDown() override {
        DestroyWindow(window_);
        DeleteFileA(log_.c_str());
    }
    std::string log_;
    HWND window_ = nullptr;
};

TEST_F(DispatchGuard, ThrowingWindowProcedureIsLoggedAndTheProgramGoesOn) {
    // Sent, and posted through the message loop.
    EXPECT_EQ(0, SendMessageA(window_, kThrowLength, 0, 0));
    EXPECT_EQ(0, SendMessageA(window_, kThrowMemory, 0, 0));
    PostMessageA(window_, kThrowOther, 0, 0);
    // Dispatches the posted kThrowOther through the loop.
    vbrt::DoEvents();
    // The window still works.
    EXPECT_EQ(1, SendMessageA(window_, kCount, 0, 0));

    const std::vector<std::string> lines = Lines(ReadAll(log_));
    // Three throws, three lines.
    ASSERT_EQ(3u, lines.size()) << ReadAll(log_);
    // "YYYY-MM-DD HH:MM:SS class message 0xNNNN: text" CR LF, the text on one line.
    EXPECT_NE(std::string::npos, lines[0].find(" VbrtGuardTest message 0x8001: hostile length  second line\r"))
        << lines[0];
    // Index 4 is the dash after the year, so the line begins with the date.
    EXPECT_EQ('-', lines[0][4]);
    EXPECT_NE(std::string::npos, lines[1].find("message 0x8002: std::bad_alloc\r")) << lines[1];
    EXPECT_NE(std::string::npos, lines[2].find("message 0x8003: unknown failure\r")) << lines[2];
}

TEST_F(DispatchGuard, LogIsBesideTheProgramUnlessSetOtherwise) {
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string folder = module;
    // Cutting after the last backslash keeps the folder with its trailing backslash.
    folder.erase(folder.rfind('\\') + 1);
    // An empty path puts the log back to its default place.
    vbrt::SetFailureLogPath("");
    EXPECT_EQ(folder + "errlog.txt", vbrt::FailureLogPath());
    vbrt::SetFailureLogPath(log_);
    EXPECT_EQ(log_, vbrt::FailureLogPath());
}

TEST_F(DispatchGuard, FailedPaintDoesNotComeBackWithoutEnd) {
    ShowWindow(window_, SW_SHOWNA);
    // Marks the whole client area invalid so a WM_PAINT is generated.
    InvalidateRect(window_, nullptr, FALSE);
    g_paints = 0;
    // Twenty passes with short sleeps give the system repeated chances to send WM_PAINT again; one
    // paint in all means the guard validated the region.
    for (int i = 0; i < 20; ++i) {
        vbrt::DoEvents();
        Sleep(5);
    }
    EXPECT_EQ(1, g_paints);
    // False means nothing is left to paint.
    EXPECT_FALSE(GetUpdateRect(window_, nullptr, FALSE));
    EXPECT_NE(std::string::npos, ReadAll(log_).find("message 0x000F: paint failed"));
}

TEST_F(DispatchGuard, DialogAndSubclassProceduresAreGuardedToo) {
    // An empty modal dialog whose procedure throws on a message posted to it, then ends.
    std::vector<WORD> buffer(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* dlg = reinterpret_cast<DLGTEMPLATE*>(buffer.data());
    dlg->style = WS_POPUP | WS_CAPTION;
    dlg->cx = 50;
    dlg->cy = 20;
    // 7 is the value ThrowingDialog passes to EndDialog, so the dialog ran to its end after the
    // throw.
    EXPECT_EQ(7, DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dlg, nullptr,
                                         vbrt::GuardedDialogProc<ThrowingDialog>, 0));

    // Subclass ID 1; the subclass procedure throws before the window procedure sees kThrowMemory.
    ASSERT_TRUE(SetWindowSubclass(window_, vbrt::GuardedSubclassProc<ThrowingSubclass>, 1, 0));
    EXPECT_EQ(0, SendMessageA(window_, kThrowMemory, 0, 0));
    RemoveWindowSubclass(window_, vbrt::GuardedSubclassProc<ThrowingSubclass>, 1);

    const std::vector<std::string> lines = Lines(ReadAll(log_));
    ASSERT_EQ(2u, lines.size()) << ReadAll(log_);
    // #32770 is the system's dialog class name; each entry names the window class of the failing
    // procedure.
    EXPECT_NE(std::string::npos, lines[0].find(" #32770 message 0x8001: hostile length")) << lines[0];
    EXPECT_NE(std::string::npos, lines[1].find(" VbrtGuardTest message 0x8002: std::bad_alloc")) << lines[1];
}

// Everything else the system calls back, and threads: the failure stays on this side of the
// system's frames.
TEST_F(DispatchGuard, HooksTimersEnumerationsAndThreadsAreGuardedToo) {
    // A hook that fails: the window is still made and the hook installed before it still sees it,
    // as if the failing hook had not been there.
    HHOOK earlier = SetWindowsHookExA(WH_CBT, CountingHook, nullptr, GetCurrentThreadId());
    // A hook installed later is called first, so ThrowingHook sees the creation before
    // CountingHook; g_chainedCreations reaching 1 shows the guard still called the next hook after
    // catching.
    HHOOK hook = SetWindowsHookExA(WH_CBT, vbrt::GuardedHookProc<ThrowingHook>, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    g_chainedCreations = 0;
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, window_, nullptr, nullptr, nullptr);
    UnhookWindowsHookEx(hook);
    UnhookWindowsHookEx(earlier);
    EXPECT_NE(nullptr, child);
    EXPECT_EQ(1, g_chainedCreations);
    // With both hooks removed this creation logs nothing; it gives window_ a second child for the
    // enumeration below.
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, window_, nullptr, nullptr, nullptr);

    // A timer procedure that fails, through the message loop.
    g_timerCalls = 0;
    // A thread timer with no window: its log entry shows "?" for the class and 0x0113, which is
    // WM_TIMER.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, vbrt::GuardedTimerProc<ThrowingTimer>);
    // Waits up to 200 passes of about 5 ms each for the first call.
    for (int i = 0; i < 200 && g_timerCalls == 0; ++i) {
        vbrt::DoEvents();
        Sleep(5);
    }
    // Also covers the case where the timer never fired.
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_timerCalls, 1);

    // An enumeration whose callback fails stops there and hands the failure to its caller.
    int visited = 0;
    // The callback throws on the first child; the enumeration stops there and the exception
    // reaches this caller. It adds no log line, as the five-line count below shows.
    EXPECT_THROW(vbrt::GuardedEnumChildWindows(window_,
                                               [&](HWND) -> bool {
                                                   ++visited;
                                                   throw std::runtime_error("enumeration failed");
                                               }),
                 std::runtime_error);
    EXPECT_EQ(1, visited);
    visited = 0;
    // The callback keeps returning true while visited is under 5, so the enumeration runs over
    // both children and stops at 2.
    vbrt::GuardedEnumChildWindows(window_, [&](HWND) { return ++visited < 5; });
    EXPECT_EQ(2, visited) << "both children, without a failure";

    // Threads: a Win32 entry ends with exit code 1, a std::thread body ends; the program goes on.
    HANDLE thread = CreateThread(nullptr, 0, vbrt::GuardedThreadProc<ThrowingThread>, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 10000));
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    EXPECT_EQ(1u, code);
    // The name "worker" appears in the log, with throw 42 written as "unknown failure".
    std::thread(vbrt::GuardedThreadBody("worker", [] { throw 42; })).join();
    // RunGuarded returns true when the body completes and false when it threw, logging the
    // failure.
    EXPECT_TRUE(vbrt::RunGuarded("step", [] {}));
    EXPECT_FALSE(vbrt::RunGuarded("step", [] { throw std::bad_alloc(); }));

    const std::string log = ReadAll(log_);
    const std::vector<std::string> lines = Lines(log);
    // One line each for the hook, the timer, the Win32 thread, the std::thread body and the failed
    // RunGuarded step, in that order.
    ASSERT_EQ(5u, lines.size()) << log;
    EXPECT_NE(std::string::npos, lines[0].find(" hook procedure: hook failed\r")) << lines[0];
    EXPECT_NE(std::string::npos, lines[1].find(" ? message 0x0113: std::bad_alloc\r")) << lines[1];
    EXPECT_NE(std::string::npos, lines[2].find(" thread: thread failed\r")) << lines[2];
    EXPECT_NE(std::string::npos, lines[3].find(" worker: unknown failure\r")) << lines[3];
    EXPECT_NE(std::string::npos, lines[4].find(" step: std::bad_alloc\r")) << lines[4];
}

TEST_F(DispatchGuard, LogKeepsItsNewerPartWithinTheLimit) {
    // Writes enough long entries that the log must be cut to stay within kFailureLogLimit.
    for (int i = 0; i < 1200; ++i) SendMessageA(window_, kThrowLength, 0, 0);
    SendMessageA(window_, kThrowMemory, 0, 0);
    const std::string log = ReadAll(log_);
    EXPECT_LE(log.size(), vbrt::kFailureLogLimit);
    // After cutting, more than about half the limit remains, so only the older part is dropped,
    // not the whole file.
    EXPECT_GT(log.size(), vbrt::kFailureLogLimit / 2 - 200);
    const std::vector<std::string> lines = Lines(log);
    ASSERT_FALSE(lines.empty());
    // The cut falls at a line boundary, so the first remaining line still starts with a date.
    EXPECT_EQ('-', lines.front()[4]) << "the log starts at a line";
    // The newest entry survives the cut.
    EXPECT_NE(std::string::npos, lines.back().find("std::bad_alloc"));
}

}  // namespace
