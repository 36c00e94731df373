/*
 * Turns the exception being handled into one dated log line and appends it to the failure log,
 * using only fixed buffers and Win32 file calls. The path is the one given to SetFailureLogPath.
 * While that is empty, it is errlog.txt beside the program, worked out again for each line.
 */
#include "dispatch_guard.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace vbrt {
namespace {

// Everything here works without the heap: the failure may well be that memory ran out.
char g_path[MAX_PATH * 2] = "";

void DefaultPath(char* out, size_t size) {
    char module[MAX_PATH * 2] = "";
    DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
    // A zero result is a failure and a full buffer may hold a cut path, so both fall back to the
    // bare name, relative to the current folder.
    if (n == 0 || n >= sizeof module) {
        snprintf(out, size, "errlog.txt");
        return;
    }
    // Keeps the path up to its last backslash: C:\App\prog.exe gives C:\App\errlog.txt.
    char* slash = std::strrchr(module, '\\');
    if (slash) slash[1] = '\0';
    else module[0] = '\0';
    snprintf(out, size, "%serrlog.txt", module);
}

// The failure's own text, control characters made blanks, cut to fit.
void FailureText(char* out, size_t size) {
    const char* what = "unknown failure";
    try {
        // Rethrows the exception now being handled in order to read it, so this must run inside a
        // catch block; a non-standard exception keeps the generic text.
        throw;
    } catch (const std::exception& e) {
        what = e.what() ? e.what() : "";
    } catch (...) {
    }
    snprintf(out, size, "%s", what);
    for (char* c = out; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20) *c = ' ';
}

// Appends the line; a log that would pass the limit first keeps only its newer half, from a line
// start.
void AppendBounded(const char* path, const char* line, DWORD length) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const DWORD size = GetFileSize(file, nullptr);
    if (size != INVALID_FILE_SIZE && size + length > kFailureLogLimit) {
        static char tail[kFailureLogLimit / 2];
        // With 65000 bytes logged and a 600-byte line, 65600 passes 65536, so the last 32768 bytes
        // are read back.
        const DWORD keep = static_cast<DWORD>(sizeof tail) < size ? static_cast<DWORD>(sizeof tail) : size;
        DWORD got = 0;
        SetFilePointer(file, static_cast<LONG>(size - keep), nullptr, FILE_BEGIN);
        if (!ReadFile(file, tail, keep, &got, nullptr)) got = 0;
        DWORD from = 0;
        while (from < got && tail[from] != '\n') ++from;
        // The kept text starts after its first newline; with none in it, nothing is kept.
        from = from < got ? from + 1 : got;
        DWORD written = 0;
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        WriteFile(file, tail + from, got - from, &written, nullptr);
        // Truncates the file to the rewritten tail before the new line is appended at the end.
        SetEndOfFile(file);
    }
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(file, line, length, &written, nullptr);
    CloseHandle(file);
}

}  // namespace

void SetFailureLogPath(const std::string& path) { snprintf(g_path, sizeof g_path, "%s", path.c_str()); }

std::string FailureLogPath() {
    if (g_path[0]) return g_path;
    char path[MAX_PATH * 2];
    DefaultPath(path, sizeof path);
    return path;
}

namespace {

// One line: time, where, the failure's text.
void WriteFailureLine(const char* where) {
    char text[512];
    FailureText(text, sizeof text);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char line[768];
    int n = snprintf(line, sizeof line, "%04u-%02u-%02u %02u:%02u:%02u %s: %s\r\n", now.wYear, now.wMonth, now.wDay,
                     now.wHour, now.wMinute, now.wSecond, where, text);
    if (n < 0) return;
    // snprintf returns the length it wanted. On a cut, the line is trimmed to 767 bytes and its
    // last two are made CRLF so it still ends a line.
    if (static_cast<size_t>(n) >= sizeof line) {
        n = sizeof line - 1;
        line[n - 2] = '\r';
        line[n - 1] = '\n';
    }
    char defaultPath[MAX_PATH * 2];
    const char* path = g_path;
    if (!path[0]) {
        DefaultPath(defaultPath, sizeof defaultPath);
        path = defaultPath;
    }
    AppendBounded(path, line, static_cast<DWORD>(n));
}

}  // namespace

void NoteDispatchFailure(HWND window, UINT message) noexcept {
    if (message == WM_PAINT && window) ValidateRect(window, nullptr);
    char className[64] = "?";
    if (!window || !GetClassNameA(window, className, sizeof className)) std::strcpy(className, "?");
    char where[96];
    snprintf(where, sizeof where, "%s message 0x%04X", className, message);
    WriteFailureLine(where);
}

void NoteFailure(const char* where) noexcept { WriteFailureLine(where && *where ? where : "?"); }

}  // namespace vbrt
