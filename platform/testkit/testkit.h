// Helpers for Windows test programs that drive real windows and processes under Wine.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace testkit {

// The folder of the running program, with a trailing backslash.
std::string ProgramDir();

// A process started with CreateProcessA; ended (TerminateProcess) on destruction if still running.
class ChildProcess {
public:
    explicit ChildProcess(const std::string& commandLine, const std::string& currentDir = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return process_ != nullptr; }
    DWORD id() const { return id_; }
    HANDLE handle() const { return process_; }
    // Waits up to timeoutMs; true and the exit code when the process has ended.
    bool Wait(DWORD timeoutMs, DWORD* exitCode = nullptr);
    void Terminate();

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// A visible top-level window with exactly this title (and of this process, when processId is not
// 0), waited for up to timeoutMs; nullptr if none appeared.
HWND WaitForWindow(const std::string& title, DWORD timeoutMs, DWORD processId = 0);

// The window's text as WM_GETTEXT returns it (works across processes).
std::string WindowText(HWND window);

// Seconds on the performance counter, for timing steps.
double Seconds();

// For measuring how long a window's thread leaves the user waiting: a thread of its own asks the
// window for WM_NULL every 20 ms while the probe lives, and keeps the longest wait for an answer
// (each wait given up after limitMs).
class AnswerProbe {
public:
    explicit AnswerProbe(HWND window, DWORD limitMs = 10 * 60 * 1000);
    ~AnswerProbe();
    AnswerProbe(const AnswerProbe&) = delete;
    AnswerProbe& operator=(const AnswerProbe&) = delete;
    // Ends the asking; the longest wait in milliseconds.
    double Stop();

private:
    void Run();
    HWND window_;
    DWORD limitMs_;
    std::atomic<bool> stop_{false};
    double worst_ = 0;
    std::thread thread_;
};

// Saves what the screen shows of the window (or the whole screen for nullptr) as a 24-bit BMP.
bool SaveScreenshot(HWND window, const std::string& bmpPath);

}  // namespace testkit
