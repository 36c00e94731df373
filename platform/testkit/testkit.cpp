/*
 * Implements the testkit helpers: timing on the performance counter, a probe thread that times a
 * window's answers to WM_NULL, a driver for measuring rounds, child processes, window lookup by
 * title, and BMP screenshots. The host side rests on HostPath and RunHostShell: a script is
 * written into the temporary folder, started as Z:\bin\sh, and its status is read back from a file
 * that the script renames into place. BlockingDevice builds on both to make a FIFO, hold it open
 * and point a dosdevices link at it, and its destructor undoes these in reverse order.
 */
#include "testkit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace testkit {

// Raw ticks over frequency give seconds since an arbitrary start, so only differences between two
// calls mean anything.
double Seconds() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// thread_ is the last member declared, so window_, limitMs_, stop_ and worst_ are all initialized
// before Run starts on the new thread.
AnswerProbe::AnswerProbe(HWND window, DWORD limitMs) : window_(window), limitMs_(limitMs), thread_([this] { Run(); }) {}

AnswerProbe::~AnswerProbe() { Stop(); }

// Joining before reading worst_ makes the value final; a second call finds the thread not joinable
// and returns the same number, which is why the destructor can call Stop again.
double AnswerProbe::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return worst_ * 1000.0;
}

// stop_ is checked only between asks, so Stop can wait up to limitMs for a window that does not
// answer. A wait that is given up still counts, at about limitMs.
void AnswerProbe::Run() {
    while (!stop_) {
        const double start = Seconds();
        DWORD_PTR result = 0;
        SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, limitMs_, &result);
        const double waited = Seconds() - start;
        // worst_ is written only on this thread and read by Stop only after the join.
        if (waited > worst_) worst_ = waited;
        Sleep(20);
    }
}

// Options and sizes may be mixed in any order. For example, "--rows=5" goes to option with name
// "rows" and value "5"; an option that option does not know falls through and is read as a size.
int RunTimingRounds(int argc, char** argv, const char* usage, int least, int most, const std::vector<int>& defaults,
                    const std::function<bool(const std::string& name, const std::string& value)>& option,
                    const std::function<bool(int size)>& round) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t equals = argument.find('=');
        // rfind with position 0 is a prefix test for "--".
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos &&
            option(argument.substr(2, equals - 2), argument.substr(equals + 1)))
            continue;
        const int size = std::atoi(argument.c_str());
        if (size < least || size > most) {
            std::printf("usage: %s\n", usage);
            return 2;
        }
        sizes.push_back(size);
    }
    if (sizes.empty()) sizes = defaults;
    bool ok = true;
    // round(size) comes before && so that every size runs even after one has failed.
    for (int size : sizes) ok = round(size) && ok;
    std::printf("%s\n", ok ? "done" : "FAILED");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

// A negative seconds value marks a step that timed out; in that case limitSeconds is printed
// instead of the timings.
void PrintStep(const char* what, int size, const char* unit, double seconds, double worstMs, double limitSeconds) {
    if (seconds < 0)
        std::printf("  %-44s %6d %s: did not end within %.0f s\n", what, size, unit, limitSeconds);
    else
        std::printf("  %-44s %6d %s: %8.3f s, longest wait for an answer %8.1f ms\n", what, size, unit, seconds, worstMs);
    std::fflush(stdout);
}

std::string ProgramDir() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    size_t slash = s.find_last_of("\\/");
    // The trailing separator is kept, so a file name can be appended directly; a path with no
    // separator gives "".
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

ChildProcess::ChildProcess(const std::string& commandLine, const std::string& currentDir) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA needs a writable command line, so the text is copied into a null-terminated
    // buffer.
    std::vector<char> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back('\0');
    if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       currentDir.empty() ? nullptr : currentDir.c_str(), &si, &pi)) {
        // Only the process handle is kept; if the start fails, process_ stays null and started()
        // is false.
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        id_ = pi.dwProcessId;
    }
}

// A process still running is killed before its handle is closed.
ChildProcess::~ChildProcess() {
    Terminate();
    if (process_) CloseHandle(process_);
}

bool ChildProcess::Wait(DWORD timeoutMs, DWORD* exitCode) {
    // Gives false both on a timeout and when the process never started.
    if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
    if (exitCode) GetExitCodeProcess(process_, exitCode);
    return true;
}

void ChildProcess::Terminate() {
    // A zero wait that returns WAIT_TIMEOUT means the process is still running; it is then ended
    // with exit code 1, and the wait of up to 5 s lets it finish dying.
    if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
}

namespace {

// Passed through EnumWindows' LPARAM; found stays null until a window matches.
struct FindRequest {
    const std::string* title;
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* request = reinterpret_cast<FindRequest*>(param);
    // Returning TRUE continues the enumeration; the FALSE below stops it at the first match. A
    // processId of 0 accepts any process.
    if (!IsWindowVisible(window)) return TRUE;
    if (request->processId) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid != request->processId) return TRUE;
    }
    if (WindowText(window) != *request->title) return TRUE;
    request->found = window;
    return FALSE;
}

}  // namespace

HWND WaitForWindow(const std::string& title, DWORD timeoutMs, DWORD processId) {
    const DWORD start = GetTickCount();
    for (;;) {
        FindRequest request{&title, processId, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&request));
        if (request.found) return request.found;
        // A fresh request is built on each pass and the search repeats every 50 ms. The unsigned
        // subtraction stays correct across a GetTickCount wrap, and a timeoutMs of 0 allows one
        // search.
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(50);
    }
}

std::string WindowText(HWND window) {
    DWORD_PTR length = 0;
    // The timeout keeps a hung window from stalling the caller for more than 5 s per message; a
    // failure gives "", the same as an empty title.
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    // One extra byte holds the terminator; copied excludes it, and text that grew between the two
    // messages is cut to the buffer.
    std::vector<char> buffer(length + 1);
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        return {};
    return std::string(buffer.data(), copied);
}

bool SaveScreenshot(HWND window, const std::string& bmpPath) {
    RECT r{};
    if (window) {
        if (!GetWindowRect(window, &r)) return false;
    } else {
        r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;

    // Copying from the screen DC captures whatever covers the window's rectangle, not the window's
    // own drawing.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;  // bottom-up, as BMP files store rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (dib) {
        HGDIOBJ old = SelectObject(memory, dib);
        ok = BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY) != 0;
        // Makes sure the BitBlt has finished writing the DIB bits before they are read below.
        GdiFlush();
        SelectObject(memory, old);
        // Each BMP row is padded to a multiple of 4 bytes; for example, w = 101 gives 303 bytes,
        // rounded up to 304.
        const DWORD stride = ((w * 3) + 3) & ~3;
        const DWORD imageSize = stride * h;
        BITMAPFILEHEADER fh{};
        fh.bfType = 0x4D42;
        // At 24 bits there is no colour table, so the pixels follow the two headers directly.
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + imageSize;
        // The file is opened only when the copy succeeded; a failed close also counts as a
        // failure.
        FILE* f = ok ? std::fopen(bmpPath.c_str(), "wb") : nullptr;
        ok = f && std::fwrite(&fh, sizeof fh, 1, f) == 1 && std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
             std::fwrite(bits, imageSize, 1, f) == 1;
        if (f && std::fclose(f) != 0) ok = false;
        DeleteObject(dib);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}


namespace {

std::wstring Wide(const std::string& text, UINT codePage) {
    // The first call only measures the converted length; empty input gives n = 0 and an empty
    // string.
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

std::string TempFolder() {
    char path[MAX_PATH] = {};
    const DWORD n = GetTempPathA(MAX_PATH, path);
    // A result of MAX_PATH or more means the buffer was too small, so the folder becomes "".
    std::string folder(path, n < MAX_PATH ? n : 0);
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WriteBytes(const std::string& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file, and no sharing is allowed while it is written.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string ReadBytes(const std::string& path) {
    // The wide sharing lets it read a file that the host's shell may still hold open; a missing
    // file gives "", the same as an empty file.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

}  // namespace

std::string HostPath(const std::string& windowsPath) {
    using UnixFileName = char*(CDECL*)(const WCHAR*);
    // The export is looked up at run time, so outside Wine the result is "". The returned buffer
    // is copied and then released on the process heap.
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixFileName) return {};
    char* path = unixFileName(Wide(windowsPath, CP_ACP).c_str());
    if (!path) return {};
    std::string result = path;
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    // Each quote becomes '\'': it closes the quoted text, adds an escaped quote, and reopens it;
    // for example, it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool RunHostShell(const std::string& script, DWORD timeoutMs) {
    // Process ids come round again in a prefix's later runs; the performance counter keeps runs apart.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const std::string base = TempFolder() + "testkit_host_" + std::to_string(GetCurrentProcessId()) + "_" +
                             std::to_string(now.QuadPart);
    const std::string file = base + ".sh", output = base + ".out", done = base + ".done";
    const std::string hostFile = HostPath(file), hostOutput = HostPath(output), hostDone = HostPath(done);
    std::string failure;
    // The script goes in a file, not on the command line: Wine would read a command line in the
    // ANSI code page, and the host's names are UTF-8. It reads no input and prints into a file of
    // its own, so that nothing of it holds the test's output open after the test. Its status is
    // left only while its file is there: one that ends after it was given up leaves nothing.
    const std::string part = ShellQuoted(hostDone + ".part");
    if (hostFile.empty() || hostOutput.empty() || hostDone.empty())
        failure = "had no host name for the temporary folder";
    else if (!WriteBytes(file, "exec </dev/null >" + ShellQuoted(hostOutput) + " 2>&1\n(\n" + script +
                                   "\n)\nstatus=$?\nif [ -e " + ShellQuoted(hostFile) + " ]; then echo $status >" +
                                   part + " && mv -f " + part + " " + ShellQuoted(hostDone) + "; fi\n"))
        failure = "could not be written";
    if (failure.empty()) {
        std::wstring command = L"Z:\\bin\\sh \"" + Wide(hostFile, CP_UTF8) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        // Wine gives no handles for a Unix program: what comes back in their place is whatever
        // its stack held, at times a handle of the test's own, so they are never closed. Nothing
        // tells the program's end or exit code either: the script leaves its status in a file
        // (whole, by a rename), and that file is waited for.
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            const DWORD start = GetTickCount();
            while (!Exists(done) && GetTickCount() - start < timeoutMs) Sleep(10);
            if (!Exists(done))
                failure = "did not end within " + std::to_string(timeoutMs) + " ms";
            else if (const std::string status = ReadBytes(done); status != "0\n")
                failure = "ended with status " + status.substr(0, status.find('\n'));
        } else {
            failure = "did not start (error " + std::to_string(GetLastError()) + ")";
        }
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "The host's shell script %s:\n%s\nIt printed:\n%s\n", failure.c_str(), script.c_str(),
                     ReadBytes(output).c_str());
        std::fflush(stderr);
    }
    // All three files are removed on every path. Deleting the .sh file is what stops a script that
    // was given up on from leaving a status behind later.
    for (const std::string& path : {file, output, done}) DeleteFileA(path.c_str());
    return failure.empty();
}

namespace {

// Whether there is anything at a host path, a link that leads nowhere included.
std::string HostPathTaken(const std::string& quoted) { return "{ [ -L " + quoted + " ] || [ -e " + quoted + " ]; }"; }

}  // namespace

// Each early return leaves writer_ invalid, so ok() is false; link_ is set only once the FIFO is
// open and a device name and WINEPREFIX are known.
BlockingDevice::BlockingDevice(const std::string& path, const std::string& deviceName)
    : hostPath_(HostPath(path)), deviceName_(deviceName) {
    if (hostPath_.empty()) {
        std::fprintf(stderr, "No host name for %s\n", path.c_str());
        return;
    }
    const std::string fifo = ShellQuoted(hostPath_);
    // Removing first replaces a file or FIFO left at the path by an earlier run.
    if (!RunHostShell("rm -f " + fifo + " && mkfifo " + fifo)) return;
    // Read and write access: the FIFO's one writer, opened without waiting for a reader.
    writer_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    if (writer_ == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "The FIFO %s did not open (error %lu)\n", path.c_str(), GetLastError());
        return;
    }
    if (deviceName.empty()) return;

    wchar_t prefix[MAX_PATH] = L"";
    const DWORD n = GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    std::string lower = deviceName;
    // The link is named in lower case, so COM1 becomes dosdevices/com1.
    CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
    link_ = Utf8(prefix) + "/dosdevices/" + lower;
    const std::string link = ShellQuoted(link_), saved = ShellQuoted(link_ + ".testkit-saved");
    // A link saved by an earlier run that did not end is the prefix's own: it is kept.
    RunHostShell("if ! " + HostPathTaken(saved) + " && " + HostPathTaken(link) + "; then mv -fT " + link + " " + saved +
                 "; else rm -f " + link + "; fi && ln -s " + fifo + " " + link);
}

// The order is: give the prefix its link back, then close the writer so that a waiting reader goes
// on, then remove the FIFO.
BlockingDevice::~BlockingDevice() {
    if (!link_.empty()) {
        const std::string link = ShellQuoted(link_), saved = ShellQuoted(link_ + ".testkit-saved");
        RunHostShell("rm -f " + link + "; if " + HostPathTaken(saved) + "; then mv -fT " + saved + " " + link + "; fi");
    }
    if (writer_ != INVALID_HANDLE_VALUE) CloseHandle(writer_);
    if (!hostPath_.empty()) RunHostShell("rm -f " + ShellQuoted(hostPath_));
}

// The pipe type shows that the path opened the FIFO, not a plain file that happened to be there.
bool BlockingDevice::ok() const { return writer_ != INVALID_HANDLE_VALUE && GetFileType(writer_) == FILE_TYPE_PIPE; }

bool BlockingDevice::linked() const {
    if (link_.empty() || !ok()) return false;
    // Access 0 opens the device only to ask its type; nothing is read, so the check cannot block.
    HANDLE device = CreateFileA(("\\\\.\\" + deviceName_).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) return false;
    const bool pipe = GetFileType(device) == FILE_TYPE_PIPE;
    CloseHandle(device);
    return pipe;
}

}  // namespace testkit
