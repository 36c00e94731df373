// Driving Dravolin.exe from outside for the end-to-end tests: a scratch installation with a copy
// of the program whose home address points at the loopback home server, the watched pages served
// by the test's loopback server, the news window and its view found and read through window
// messages and the view's driving requests, message boxes read and answered.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "records.h"

namespace e2e {

// The loopback server started by the test's wrapper.
struct NewsServer {
    std::string address;  // "127.0.1.1"
    int port = 0;
    std::string dir;      // its folder, as a Windows path
    bool Available() const { return port > 0; }
    std::string Url(const std::string& page) const;
    void Serve(const std::string& page, const std::string& bytes) const;
    void Remove(const std::string& page) const;
    // The recorded requests: "time TAB address TAB request line TAB agent".
    std::vector<std::string> Requests() const;
};
NewsServer ServerFromEnvironment();

// A Unix path of the build (a folder the build names) as the test program sees it.
std::string WindowsPath(std::string unixPath);

// A scratch installation: its own folder with a copy of the program and dv.bin. The folder, its
// files and the files of its subfolders are removed on destruction (and left-overs of an earlier
// run before the copy is made).
class Installation {
public:
    // The program beside the test program; homeAddress replaces the program's home address in the
    // copy's version resource (same length).
    Installation(const std::string& name, const std::string& homeAddress, bool withPages = true);
    // Copies of files of the folder builtDir (a Windows path); "sub\name" is copied into the same
    // subfolder, "sub\*" copies every file of that subfolder.
    Installation(const std::string& name, const std::string& builtDir, const std::vector<std::string>& files);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
    const std::string& Folder() const { return folder_; }
    std::string Exe() const { return folder_ + "\\Dravolin.exe"; }
    std::string File(const std::string& name) const { return folder_ + "\\" + name; }
    std::string Read(const std::string& name) const;
    void WriteEntries(const std::vector<news::WatchEntry>& entries) const;
    std::string StoreValue(const std::string& key) const;  // of the user store "tester.bin"
    void SetStoreValue(const std::string& key, const std::string& value) const;
    // A file of the folder builtDir copied in, as the second constructor copies its files.
    bool CopyBuilt(const std::string& builtDir, const std::string& file) const;
    bool ok = false;

private:
    void MakeFolder(const std::string& name);
    void Remove() const;
    std::string folder_;
};

// Dravolin's settings: all of them removed, then the fixture's (user "tester", a plain test skin).
void ResetSettings(bool online);
void DeleteAllSettings();

// The first top-level window of the process with that class (and title, when given; visible or
// not), nullptr when there is none.
HWND FindProcessWindow(DWORD processId, const char* className, const char* title = nullptr);
// A window of the process with that class (visible or not), waited for.
HWND WaitForClassWindow(const char* className, DWORD processId, DWORD timeoutMs);
// The news window of the process and its page view (made just after the window), both waited for.
struct NewsWindow {
    HWND window = nullptr;
    HWND view = nullptr;
};
NewsWindow WaitForNewsWindow(DWORD processId, DWORD timeoutMs);
// A visible message box of the process titled "Dravolin".
HWND WaitForMessageBox(DWORD processId, DWORD timeoutMs);
std::string MessageBoxText(HWND box);
bool MessageBoxHasIcon(HWND box);
void PressButton(HWND box, int id);
// The open message box of the process (a visible dialog box) answered with the button given (OK
// when it has no such button): its text, "(box)" when it shows none, "" when no box is open.
std::string AnswerMessageBox(DWORD processId, int button);

// The view's answer to "get <what>" ("" when it did not answer).
std::string ViewGet(HWND view, const std::string& what);
// Polls until pred is true; false on time-out.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs);
// A status bar panel's text (1 to 3) of a window of another process.
std::string StatusPanelText(HWND statusBar, DWORD processId, int panel);

}  // namespace e2e
