#include "testkit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace testkit {

double Seconds() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

AnswerProbe::AnswerProbe(HWND window, DWORD limitMs) : window_(window), limitMs_(limitMs), thread_([this] { Run(); }) {}

AnswerProbe::~AnswerProbe() { Stop(); }

double AnswerProbe::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return worst_ * 1000.0;
}

void AnswerProbe::Run() {
    while (!stop_) {
        const double start = Seconds();
        DWORD_PTR result = 0;
        SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, limitMs_, &result);
        const double waited = Seconds() - start;
        if (waited > worst_) worst_ = waited;
        Sleep(20);
    }
}

int RunTimingRounds(int argc, char** argv, const char* usage, int least, int most, const std::vector<int>& defaults,
                    const std::function<bool(const std::string& name, const std::string& value)>& option,
                    const std::function<bool(int size)>& round) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t equals = argument.find('=');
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
    for (int size : sizes) ok = round(size) && ok;
    std::printf("%s\n", ok ? "done" : "FAILED");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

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
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

ChildProcess::ChildProcess(const std::string& commandLine, const std::string& currentDir) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<char> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back('\0');
    if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       currentDir.empty() ? nullptr : currentDir.c_str(), &si, &pi)) {
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        id_ = pi.dwProcessId;
    }
}

ChildProcess::~ChildProcess() {
    Terminate();
    if (process_) CloseHandle(process_);
}

bool ChildProcess::Wait(DWORD timeoutMs, DWORD* exitCode) {
    if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
    if (exitCode) GetExitCodeProcess(process_, exitCode);
    return true;
}

void ChildProcess::Terminate() {
    if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
}

namespace {

struct FindRequest {
    const std::string* title;
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* request = reinterpret_cast<FindRequest*>(param);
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
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(50);
    }
}

std::string WindowText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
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
        GdiFlush();
        SelectObject(memory, old);
        const DWORD stride = ((w * 3) + 3) & ~3;
        const DWORD imageSize = stride * h;
        BITMAPFILEHEADER fh{};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + imageSize;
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

}  // namespace testkit
