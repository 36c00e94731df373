// Driving Dravolin.exe from outside for the end-to-end tests: a scratch installation with a copy
// of the program whose home address points at the loopback home server, the watched pages served
// by the test's loopback server, the news window and its view found and read through window
// messages and the view's driving requests, message boxes read and answered.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records.h"
#include "testkit.h"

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

// A measuring tool of Dravolin.exe: testkit::RunTimingRounds with one more option,
// --program=FOLDER (a Unix path): the folder of the Dravolin.exe and dv.bin measured instead of the
// build's `builtFolder` (an earlier build, for figures before and after a change, measured back to
// back). `option` takes the tool's other options (none when empty).
int RunDravolinTiming(int argc, char** argv, const char* usage, int least, int most, const std::vector<int>& defaults,
                      const std::string& builtFolder, const std::function<bool(int size)>& round,
                      const std::function<bool(const std::string& name, const std::string& value)>& option = {});
// The measured folder as a Windows path, while RunDravolinTiming runs.
std::string MeasuredProgramFolder();

// A scratch installation: its own folder with a copy of the program and dv.bin. The folder, its
// files and the files of its subfolders are removed on destruction (and left-overs of an earlier
// run before the copy is made). Its "skins" folder holds the test skin "Test" (skins\test.ini, whose
// fragments are empty: pages as without a skin), since the program tells at start when it has no
// skins; a copy of the built skins ("skins\...") takes its place.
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
// Fixes the program's one-in-five draws (store compaction, upload) to a digit "0" to "4" through
// the settings key that only the tests' prefix holds; nullptr leaves the draws to chance again.
void FixDraw(const char* draw);
// Shortens the program's download limits ("wait,transfer" in milliseconds) through the same tests'
// key; nullptr restores the real limits.
void FixHttpLimits(const char* limits);
// Whether Dravolin's settings key exists at all (a first start before any setting, Vortel's removal).
bool SettingsKeyExists();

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

// One round of a measuring tool: Dravolin's settings as the fixture's (offline) and a scratch
// installation of the measured program (MeasuredProgramFolder) with Dravolin.exe and dv.bin; the
// round's end ends the program and removes every setting.
class MeasuredRound {
public:
    explicit MeasuredRound(const std::string& name);
    ~MeasuredRound();
    MeasuredRound(const MeasuredRound&) = delete;
    MeasuredRound& operator=(const MeasuredRound&) = delete;
    // Runs the program until its news window and view show (`news`); false, with a line saying
    // what failed, when the installation or the window did not come.
    bool Start();
    DWORD process() const { return program_ ? program_->id() : 0; }
    Installation install;
    NewsWindow news;

private:
    std::unique_ptr<testkit::ChildProcess> program_;
};

// How long one step of a test may take on a loaded machine (the test suite runs many Wine tests at
// once) before the test gives up on it.
inline constexpr DWORD kPatience = 30000;

// A visible message box of the process titled "Dravolin".
HWND WaitForMessageBox(DWORD processId, DWORD timeoutMs);
std::string MessageBoxText(HWND box);
bool MessageBoxHasIcon(HWND box);
void PressButton(HWND box, int id);
// The open message box of the process (a visible dialog box) answered with the button given (OK
// when it has no such button): its text, "(box)" when it shows none, "" when no box is open.
// Returns once the box is gone, so that what the test does next is not lost with it.
std::string AnswerMessageBox(DWORD processId, int button);
// Presses the button and waits until the box is gone; the press is given again while the box is
// still up and shown (a press sent while the box was still settling can be lost).
bool CloseMessageBox(HWND box, HWND button, DWORD timeoutMs = kPatience);

// The view's answer to "get <what>" ("" when it did not answer).
std::string ViewGet(HWND view, const std::string& what);
// The view has handled all the input of the requests sent to it.
bool WaitForViewIdle(HWND view, DWORD timeoutMs = kPatience);
// An action request on a link or a field of the page ("click-link\t...", "fill\t..."), as the
// user acts only on what is shown: while the program is still building the page that has the
// target, the view refuses the request ("no ...", "... not shown"), and it is asked again. Then
// the input it posted is waited for. False, with the view's answer, when refused for good.
bool ActOnPage(HWND view, const std::string& request, std::string* refusal = nullptr, DWORD timeoutMs = kPatience);
// Clicks a link of the page; when the click asks, answers the program's message box with the
// button (OK when it has no such button) and returns its text once the box is gone; "" when the
// click asked nothing, "(no end)" or "(box stays)" when the program did not get there in time.
std::string ClickLink(DWORD processId, HWND view, const std::string& address, int button = IDOK,
                      DWORD timeoutMs = kPatience);
// A menu command of the window, given again until done() holds (a command refused while a
// refresh runs, as for a user). Each one is followed by a request the view posts to itself behind
// it: once the view has handled that, the command was taken or refused, so no command is left
// queued to be taken a second time later.
bool GiveCommand(HWND window, HWND view, unsigned id, const std::function<bool()>& done, DWORD timeoutMs = kPatience);
// "Editovať..." of the settings menu, given until the window is in the editor.
bool OpenEditor(HWND window, HWND view, DWORD timeoutMs = kPatience);

// Polls until pred is true; false on time-out.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs);
// A status bar panel's text (1 to 3) of a window of another process.
std::string StatusPanelText(HWND statusBar, DWORD processId, int panel);

}  // namespace e2e
