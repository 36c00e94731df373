/*
 * Starts the help viewer and Notepad by their full paths, and watches a started help viewer
 * through a thread timer. OpenHelp first checks the file through HelpFileProblem, which reads up
 * to 16 MiB of it and hands the bytes to CheckHelpFile. It then starts the viewer and fills the
 * single global g_watch, which WatchTick polls every 200 ms until a visible window appears, the
 * viewer ends or a minute passes. Because the watch is one global, starting a new viewer drops the
 * previous watch and its callback.
 */
#include "launch.h"

#include <windows.h>

#include <algorithm>

#include "app.h"
#include "dispatch_guard.h"
#include "files.h"

namespace dravolin::menus {
namespace {

std::string WindowsFolder() {
    char path[MAX_PATH] = "";
    const UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    // A failed call returns 0, and a path longer than the buffer returns the size it would need;
    // the first gives an empty string, and so does the second because its length is not below
    // MAX_PATH.
    return std::string(path, length < MAX_PATH ? length : 0);
}

std::string SystemFolder() {
    char path[MAX_PATH] = "";
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The started process, or nullptr.
HANDLE Start(const std::string& commandLine, DWORD* processId = nullptr) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into the command-line buffer, so it gets a writable copy.
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    // The thread handle is closed at once; the caller owns the returned process handle and must
    // close it.
    CloseHandle(process.hThread);
    if (processId) *processId = process.dwProcessId;
    return process.hProcess;
}

// The viewer being watched: from its start until it shows a window, ends, or a minute went by.
struct HelpWatch {
    HANDLE process = nullptr;
    DWORD processId = 0;
    DWORD started = 0;
    UINT_PTR timer = 0;
    std::function<void(HelpProblem)> tell;
};
HelpWatch g_watch;

void CALLBACK WatchTick(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_watch.process) return;
    bool shown = false;
    // Returning false ends the enumeration at the first visible window of the viewer's process.
    vbrt::GuardedEnumWindows([&shown](HWND window) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        shown = process == g_watch.processId && IsWindowVisible(window);
        return !shown;
    });
    const bool ended = WaitForSingleObject(g_watch.process, 0) == WAIT_OBJECT_0;
    // The unsigned tick difference stays right when the tick count wraps. A timeout with no window
    // and no end tells nothing.
    if (!shown && !ended && GetTickCount() - g_watch.started < 60000) return;
    // tell is moved out first because StopWatchingHelp resets g_watch, which would otherwise
    // destroy it before the call.
    const auto tell = std::move(g_watch.tell);
    StopWatchingHelp();
    // The viewer's own end with no window: it could not show the file.
    if (ended && !shown && tell) tell(HelpProblem::NotShown);
}

}  // namespace

std::string HelpViewer() { return WindowsFolder() + "\\hh.exe"; }

std::string HelpCommandLine(const std::string& helpFile) { return Quoted(HelpViewer()) + " " + Quoted(helpFile); }

std::string NotepadCommandLine(const std::string& file) {
    return Quoted(SystemFolder() + "\\notepad.exe") + " " + Quoted(file);
}

HelpProblem HelpFileProblem(const std::string& file) {
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return HelpProblem::Missing;
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return HelpProblem::Missing;
    LARGE_INTEGER size{};
    std::string head;
    // Only disk files are read; anything else counts as Missing.
    bool read = GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size);
    if (read) {
        // The header and directory come first; the rest of a large file counts by its size.
        head.resize(static_cast<size_t>(std::min<LONGLONG>(size.QuadPart, 16 << 20)));
        DWORD got = 0;
        for (size_t at = 0; read && at < head.size(); at += got)
            read = ReadFile(handle, head.data() + at, static_cast<DWORD>(head.size() - at), &got, nullptr) && got > 0;
    }
    CloseHandle(handle);
    if (!read) return HelpProblem::Missing;
    return CheckHelpFile(head, static_cast<uint64_t>(size.QuadPart));
}

void OpenHelp(const std::function<void(HelpProblem)>& tell) {
    const std::string file = vbrt::app::HelpFile();
    if (file.empty()) return;
    if (const HelpProblem problem = HelpFileProblem(file); problem != HelpProblem::None) {
        tell(problem);
        return;
    }
    // Any viewer still being watched is dropped, and its tell is never called.
    StopWatchingHelp();
    DWORD processId = 0;
    HANDLE process = Start(HelpCommandLine(file), &processId);
    if (!process) {
        tell(HelpProblem::NoViewer);
        return;
    }
    g_watch.process = process;
    g_watch.processId = processId;
    g_watch.started = GetTickCount();
    g_watch.tell = tell;
    // With no window handle, the timer fires through this thread's message loop.
    g_watch.timer = SetTimer(nullptr, 0, 200, vbrt::GuardedTimerProc<WatchTick>);
}

void StopWatchingHelp() {
    if (g_watch.timer) KillTimer(nullptr, g_watch.timer);
    if (g_watch.process) CloseHandle(g_watch.process);
    // The reset leaves process null, so a tick that is still pending returns at once.
    g_watch = HelpWatch{};
}

bool OpenLog(const std::string& name) {
    const std::string path = news::InProgramFolder(name);
    // A missing or empty log starts nothing and returns false.
    if (news::FileSizeIfExists(path) <= 0) return false;
    HANDLE process = Start(NotepadCommandLine(path));
    if (!process) return false;
    // Notepad is not watched, so its handle is closed at once.
    CloseHandle(process);
    return true;
}

}  // namespace dravolin::menus
