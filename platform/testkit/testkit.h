// Helpers for Windows test programs that drive real windows and processes under Wine.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

// A measuring tool's run: each size on the command line (from `least` to `most`; `defaults` when
// none is given) is one round, in order. An argument "--name=value" goes to `option`, which says
// whether it knows the name; any other argument prints `usage` and gives 2. After the rounds it
// prints "done" or "FAILED" and gives 0 or 1.
int RunTimingRounds(int argc, char** argv, const char* usage, int least, int most, const std::vector<int>& defaults,
                    const std::function<bool(const std::string& name, const std::string& value)>& option,
                    const std::function<bool(int size)>& round);

// A timed step's line: what it was, the size in its unit, the seconds it took (negative: it did not
// end within limitSeconds) and the longest wait for an answer meanwhile.
void PrintStep(const char* what, int size, const char* unit, double seconds, double worstMs, double limitSeconds);

// Saves what the screen shows of the window (or the whole screen for nullptr) as a 24-bit BMP.
bool SaveScreenshot(HWND window, const std::string& bmpPath);

// The host's (Unix) name of a file or folder of the prefix, in UTF-8 as the host spells it; empty
// when Wine cannot tell.
std::string HostPath(const std::string& windowsPath);

// Text in single quotes for the host's shell, as one word whatever it holds.
std::string ShellQuoted(const std::string& text);

// Runs a script of the host's /bin/sh (Wine starts Unix programs too) and waits up to timeoutMs
// for it; true when it ended with status 0. Names of the host's files go in as HostPath gives them,
// through ShellQuoted. On a failure the script and what it printed go to the test's error output.
bool RunHostShell(const std::string& script, DWORD timeoutMs = 10000);

// A device that never answers: a FIFO of the host at a Windows path of the prefix, held open for
// writing and never written, so that whoever reads it waits for data that never comes, as from a
// serial port without a line. With a device name ("COM1") the prefix's link for that name leads to
// the FIFO meanwhile. At the end the prefix's own link comes back, and the FIFO is closed (a reader
// still waiting goes on) and removed.
class BlockingDevice {
public:
    explicit BlockingDevice(const std::string& path, const std::string& deviceName = "");
    ~BlockingDevice();
    BlockingDevice(const BlockingDevice&) = delete;
    BlockingDevice& operator=(const BlockingDevice&) = delete;
    // The FIFO is there and held open.
    bool ok() const;
    // The device name opens the FIFO.
    bool linked() const;

private:
    std::string hostPath_, deviceName_, link_;
    HANDLE writer_ = INVALID_HANDLE_VALUE;
};

}  // namespace testkit
