// Drives a running Tolvaro.exe from another process, the way a screen reader or a user would:
// finds its window and controls, clicks through window messages and reads the list, the counters
// and the buttons back through standard messages.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "remote_list.h"
#include "testkit.h"

namespace e2e {

struct Row {
    int indent;
    std::string name;
    std::string value;
};

class TolvaroWindow {
public:
    // Starts the program (in currentDir when given) and waits for its window; ok() tells whether
    // it appeared.
    explicit TolvaroWindow(const std::string& program, const std::string& currentDir = "");
    bool ok() const { return main_ && list_ && tab_ && reader_ && reader_->ok(); }
    DWORD processId() const { return process_.id(); }
    testkit::ChildProcess& process() { return process_; }
    HWND main() const { return main_; }
    HWND list() const { return list_; }
    RemoteList& reader() { return *reader_; }

    // A click on the tab, waited for up to timeoutMs (the list is rebuilt by the time it returns,
    // unless the wait ran out first).
    void ClickTab(int index, DWORD timeoutMs = 5000);
    // The same click, posted: the program may stay busy with a message box.
    void PostClickTab(int index);
    int TabIndex() const;

    std::vector<Row> Rows() const;
    int TopLevelRow(const std::string& name) const;  // -1 when no top-level row has that name
    int ImageOf(int row) const;
    void ClickRow(int row);
    void DoubleClickRow(int row);
    // Focuses the top-level row and shows its detail rows; the row's index or -1.
    int Expand(const std::string& name);
    // The detail rows shown under a top-level row.
    std::vector<Row> DetailsOf(int row) const;
    void ClickHeader(int column);
    int HeaderFormat(int column) const;

    std::string Count() const { return testkit::WindowText(sb0_); }
    std::string Total() const { return testkit::WindowText(sb1_); }
    HWND Button(const std::string& caption) const;
    HWND Label(const std::string& caption) const;
    void ClickButton(const std::string& caption);
    void PostClickButton(const std::string& caption);

    // A message box of the program (dialog class) with this caption; nullptr after timeoutMs.
    HWND WaitForMessageBox(const std::string& caption, DWORD timeoutMs) const;

private:
    testkit::ChildProcess process_;
    HWND main_ = nullptr, list_ = nullptr, tab_ = nullptr, sb0_ = nullptr, sb1_ = nullptr;
    std::unique_ptr<RemoteList> reader_;
    HANDLE target_ = nullptr;
    char* memory_ = nullptr;  // a scratch page in the program, for messages that fill a structure
public:
    ~TolvaroWindow();
    TolvaroWindow(const TolvaroWindow&) = delete;
    TolvaroWindow& operator=(const TolvaroWindow&) = delete;
};

// A visible top-level window of the process; nullptr after timeoutMs.
HWND WaitForTopLevelOf(DWORD processId, DWORD timeoutMs);

// A visible top-level dialog window of the process other than `except`; nullptr after timeoutMs.
HWND WaitForDialog(DWORD processId, HWND except, DWORD timeoutMs);

// The text the message box shows (its static text that is not empty).
std::string MessageBoxText(HWND box);

std::string ClipboardText();

// Processes whose parent is this process id and whose program file has this name (no folder).
std::vector<DWORD> ChildProcesses(DWORD parentId, const std::string& exeName);

// The full path of a running process's program file; empty when it cannot be read.
std::string ProcessImagePath(DWORD processId);

// Ends one process by its id and waits for it to be gone.
void EndProcess(DWORD processId);

// Sent, waited for up to timeoutMs (five seconds unless told).
void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs = 5000);

}  // namespace e2e
