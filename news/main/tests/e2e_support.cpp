/*
 * Drives the program from outside for the end-to-end tests. It builds scratch installation folders
 * with copies of the built files, optionally patching the home address inside the copy's version
 * resource, and seeds or clears the program's registry settings. It then finds the process's
 * windows by process id, reads and answers its message boxes, and sends text requests to the page
 * view. Nearly every wait is built on WaitUntil, which polls every 50 ms. RunDravolinTiming sets
 * g_measuredFolder, MeasuredProgramFolder reads it, and MeasuredRound builds its installation from
 * it.
 */
#include "e2e_support.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app.h"
#include "dravolin_settings.h"
#include "driver.h"
#include "files.h"
#include "menu_ids.h"
#include "settings.h"
#include "testkit.h"

namespace e2e {

std::string NewsServer::Url(const std::string& page) const {
    return "http://" + address + ":" + std::to_string(port) + "/" + page;
}

void NewsServer::Serve(const std::string& page, const std::string& bytes) const {
    // The temporary stream is flushed and closed at the end of this statement, so the page only
    // takes its real name below once every byte is written.
    std::ofstream(dir + "\\pages\\" + page + ".tmp", std::ios::binary) << bytes;
    MoveFileExA((dir + "\\pages\\" + page + ".tmp").c_str(), (dir + "\\pages\\" + page).c_str(),
                MOVEFILE_REPLACE_EXISTING);
}

// A page that is not there makes DeleteFileA fail, and that result is ignored.
void NewsServer::Remove(const std::string& page) const { DeleteFileA((dir + "\\pages\\" + page).c_str()); }

// The whole log is read on each call, so the lines hold every request recorded so far, not only
// the new ones; a CR before a newline stays in its line.
std::vector<std::string> NewsServer::Requests() const {
    std::vector<std::string> lines;
    std::istringstream in(news::ReadWholeFile(dir + "\\requests.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each unset variable keeps the field's default; an unset or non-numeric NEWS_PORT leaves port 0,
// so Available() is false.
NewsServer ServerFromEnvironment() {
    NewsServer s;
    if (const char* p = std::getenv("NEWS_PORT")) s.port = std::atoi(p);
    if (const char* d = std::getenv("NEWS_DIR")) s.dir = d;
    if (const char* a = std::getenv("NEWS_ADDRESS")) s.address = a;
    return s;
}

namespace {

BOOL CALLBACK FirstLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR out) {
    *reinterpret_cast<WORD*>(out) = language;
    // Returning FALSE stops the enumeration after the first language, so `out` holds the first one
    // listed.
    return FALSE;
}

// The version resource of the copy with its home address replaced (the text is UTF-16 inside).
bool PatchHomeAddress(const std::string& exe, const std::string& from, const std::string& to) {
    // The replacement must keep the block's length so nothing after it in the resource moves: the
    // 28-character default address needs a 28-character replacement.
    if (from.size() != to.size()) return false;
    HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return false;
    std::string block;
    WORD language = 0;
    if (HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16))) {
        const DWORD size = SizeofResource(module, res);
        // block is a copy, so it stays valid after FreeLibrary releases the module's memory below.
        if (HGLOBAL data = LoadResource(module, res)) block.assign(static_cast<const char*>(LockResource(data)), size);
    }
    // UpdateResourceA must be given the existing language to replace that resource rather than add
    // a second one; language stays 0 if none is listed.
    EnumResourceLanguagesA(module, MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1), FirstLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
    FreeLibrary(module);
    // Widens each byte to a UTF-16 unit with a zero high byte, e.g. "ab" becomes "a\0b\0"; this
    // matches only ASCII text.
    auto wide = [](const std::string& s) {
        std::string w;
        for (char c : s) {
            w += c;
            w += '\0';
        }
        return w;
    };
    const size_t at = block.find(wide(from));
    // Without the old address the file is left untouched.
    if (at == std::string::npos) return false;
    block.replace(at, from.size() * 2, wide(to));
    // FALSE keeps the file's other resources in place.
    HANDLE update = BeginUpdateResourceA(exe.c_str(), FALSE);
    if (!update) return false;
    const bool put = UpdateResourceA(update, MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1), language, block.data(),
                                     static_cast<DWORD>(block.size()));
    // When the update failed, the pending change is discarded; true only when both calls succeed.
    return EndUpdateResourceA(update, !put) && put;
}

}  // namespace

// For example "/tmp/b/x" becomes "Z:\tmp\b\x".
std::string WindowsPath(std::string unixPath) {
    std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
    return "Z:" + unixPath;
}

namespace {
std::string g_measuredFolder;  // a Unix path
}  // namespace

int RunDravolinTiming(int argc, char** argv, const char* usage, int least, int most, const std::vector<int>& defaults,
                      const std::string& builtFolder, const std::function<bool(int size)>& round,
                      const std::function<bool(const std::string& name, const std::string& value)>& option) {
    // Set first, so the build's folder is measured unless a "program" option replaces it.
    g_measuredFolder = builtFolder;
    return testkit::RunTimingRounds(
        argc, argv, usage, least, most, defaults,
        [&](const std::string& name, const std::string& value) {
            // Any other option goes to `option`; with no callback it counts as not taken.
            if (name != "program") return option && option(name, value);
            g_measuredFolder = value;
            return true;
        },
        round);
}

std::string MeasuredProgramFolder() { return WindowsPath(g_measuredFolder); }

// The settings are the fixture's before the installation is made.
MeasuredRound::MeasuredRound(const std::string& name)
    : install((ResetSettings(false), name), MeasuredProgramFolder(), {"Dravolin.exe", "dv.bin"}) {}

// The body runs before the members are destroyed, so install removes the folder only after the
// program has ended and the settings are gone.
MeasuredRound::~MeasuredRound() {
    program_.reset();  // ended before its folder and settings go
    DeleteAllSettings();
}

bool MeasuredRound::Start() {
    // The comma expression prints the reason, then yields false.
    if (!install.ok) return std::printf("no installation\n"), false;
    // The path is quoted so a space in the folder survives the command line; the program runs
    // inside its own folder.
    program_ = std::make_unique<testkit::ChildProcess>("\"" + install.Exe() + "\"", install.Folder());
    news = WaitForNewsWindow(program_->id(), kPatience);
    if (!news.window) return std::printf("no news window\n"), false;
    return true;
}

// Each step runs only while the previous one succeeded; an empty homeAddress keeps the built
// address.
Installation::Installation(const std::string& name, const std::string& homeAddress, bool withPages) {
    MakeFolder(name);
    ok = CopyBuilt(testkit::ProgramDir(), "Dravolin.exe");
    if (ok && !homeAddress.empty()) ok = PatchHomeAddress(Exe(), "http://www.dravolin.example/", homeAddress);
    if (ok && withPages) ok = CopyBuilt(testkit::ProgramDir(), "dv.bin");
}

Installation::Installation(const std::string& name, const std::string& builtDir, const std::vector<std::string>& files) {
    MakeFolder(name);
    ok = true;
    // CopyBuilt is evaluated before `&& ok`, so every file is still tried after a failure, and ok
    // ends false if any copy failed.
    for (const std::string& file : files) ok = CopyBuilt(builtDir, file) && ok;
}

Installation::~Installation() { Remove(); }

void Installation::MakeFolder(const std::string& name) {
    folder_ = testkit::ProgramDir() + name;
    // Clears what an earlier run left before the folder is made again; the failure of
    // CreateDirectoryA on an existing folder is ignored.
    Remove();
    CreateDirectoryA(folder_.c_str(), nullptr);
    CreateDirectoryA(File("skins").c_str(), nullptr);
    std::ofstream(File("skins\\test.ini"), std::ios::binary) << "[Test]\r\nheader=test.htm\r\ncaption=test.htm\r\nli=test.htm\r\n";
    std::ofstream(File("skins\\test.htm"), std::ios::binary) << "";
}

bool Installation::CopyBuilt(const std::string& builtDir, const std::string& file) const {
    // Any built skin deletes the test skin first, so that skin never stays beside the built ones.
    if (file.rfind("skins\\", 0) == 0)
        for (const char* name : {"skins\\test.ini", "skins\\test.htm"}) DeleteFileA(File(name).c_str());
    std::string from = builtDir;
    // Adds the missing separator: "C:\b" with "x.exe" gives "C:\b\x.exe".
    if (!from.empty() && from.back() != '\\') from += '\\';
    const size_t slash = file.rfind('\\');
    if (slash != std::string::npos) CreateDirectoryA(File(file.substr(0, slash)).c_str(), nullptr);
    // Only a name ending in "\*" is a pattern: "skins\a.ini" is copied alone, while "skins\*"
    // takes the loop below.
    if (slash == std::string::npos || file.substr(slash + 1) != "*")
        return CopyFileA((from + file).c_str(), File(file).c_str(), FALSE) != 0;
    // sub keeps its backslash: "skins\*" gives "skins\".
    const std::string sub = file.substr(0, slash + 1);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((from + file).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool copied = true;
    do {
        // Folders, "." and ".." included, are skipped; one failed copy makes the result false, but
        // the rest are still copied.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            copied = CopyFileA((from + sub + found.cFileName).c_str(), File(sub + found.cFileName).c_str(), FALSE) && copied;
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return copied;
}

namespace {
// The files of a folder and of its subfolders, then the folders.
void RemoveTree(const std::string& folder, int depth) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Files go at every level; folders are entered only while depth stays above zero, so
            // Remove's depth 1 reaches the immediate subfolders.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((folder + "\\" + name).c_str());
            else if (depth > 0 && name != "." && name != "..")
                RemoveTree(folder + "\\" + name, depth - 1);
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    // Last, since RemoveDirectoryA removes only an empty folder.
    RemoveDirectoryA(folder.c_str());
}
}  // namespace

void Installation::Remove() const { RemoveTree(folder_, 1); }

std::string Installation::Read(const std::string& name) const { return news::ReadWholeFile(File(name)); }

void Installation::WriteEntries(const std::vector<news::WatchEntry>& entries) const {
    news::WriteEntryFile(File("tester.bin.pat"), entries);
}

// The first record with the key wins; a missing key gives "".
std::string Installation::StoreValue(const std::string& key) const {
    for (const news::StoreRecord& r : news::ReadStoreFile(File("tester.bin")))
        if (r.key == key) return r.value;
    return {};
}

void Installation::SetStoreValue(const std::string& key, const std::string& value) const {
    // Read, change, then write the whole file: every record with the key gets the value, and an
    // absent key is appended at the end.
    std::vector<news::StoreRecord> records = news::ReadStoreFile(File("tester.bin"));
    bool found = false;
    for (news::StoreRecord& r : records)
        if (r.key == key) r.value = value, found = true;
    if (!found) records.push_back({key, value});
    news::WriteStoreFile(File("tester.bin"), records);
}

void DeleteAllSettings() { vbrt::DeleteApplicationSettings(dravolin::kApplicationName); }

// The key the program reads the fixed draw from (news/main's DrawOneInFive).
void FixDraw(const char* draw) {
    // nullptr deletes the whole tests' application, which also drops the limits FixHttpLimits
    // saved.
    if (draw)
        vbrt::SaveSetting("Dravolin tests", "Draw", "fixed", draw);
    else
        vbrt::DeleteApplicationSettings("Dravolin tests");
}

// The key the program reads shortened download limits from (news/services' http.cpp).
void FixHttpLimits(const char* limits) {
    // nullptr deletes only the "Http" section, so a fixed draw stays.
    if (limits)
        vbrt::SaveSetting("Dravolin tests", "Http", "limits", limits);
    else
        vbrt::DeleteSection("Dravolin tests", "Http");
}

bool SettingsKeyExists() {
    HKEY key = nullptr;
    // Only read access is asked for, and the key is closed at once, so nothing is changed.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, dravolin::kDravolinSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void ResetSettings(bool online) {
    // Everything is deleted first, so no setting of an earlier test survives into the fixture.
    DeleteAllSettings();
    using dravolin::SaveSetting;
    SaveSetting("Options", "UserName", "tester");
    SaveSetting("Options", "net", online ? "online" : "offline");
    SaveSetting("Options", "EveryMins", "0");
    SaveSetting("Options", "skrat300", "0");
    SaveSetting("Options", "Animate", "0");
    SaveSetting("Options", "SyncPages", "-1");
    SaveSetting("Options", "SyncEmail", "-1");
    SaveSetting("Skin", "Active", "Test");
    SaveSetting("Skin", "header", "<html><body>");
    SaveSetting("Skin", "footer", "</body></html>");
    SaveSetting("Skin", "caption", "<p><b><dravolin-caption></b> (<dravolin-nove>/<dravolin-spolu>)<ul>");
    SaveSetting("Skin", "caption-ft", "</ul>");
    SaveSetting("Skin", "li", "<li><dravolin-li>");
    SaveSetting("Skin", "semili", "");
}

namespace {
// The first top-level window of the process with that class (and title, when given).
HWND FindWindowOf(DWORD processId, const char* className, const char* title, bool visibleOnly) {
    // With a null parent this walks top-level windows matching class and title (a null title
    // matches any), resuming after the last window found.
    for (HWND w = FindWindowExA(nullptr, nullptr, className, title); w; w = FindWindowExA(nullptr, w, className, title)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == processId && (!visibleOnly || IsWindowVisible(w))) return w;
    }
    return nullptr;
}
}  // namespace

HWND FindProcessWindow(DWORD processId, const char* className, const char* title) {
    return FindWindowOf(processId, className, title, false);
}

HWND WaitForClassWindow(const char* className, DWORD processId, DWORD timeoutMs) {
    HWND found = nullptr;
    // found keeps the last lookup, so it is nullptr on time-out.
    WaitUntil([&] { return (found = FindProcessWindow(processId, className)) != nullptr; }, timeoutMs);
    return found;
}

NewsWindow WaitForNewsWindow(DWORD processId, DWORD timeoutMs) {
    NewsWindow found;
    WaitUntil(
        [&] {
            found.window = FindProcessWindow(processId, "DravolinNews");
            // The window alone is not enough: the wait goes on until its view is found, so on
            // time-out window may be set while view is nullptr.
            found.view = found.window ? htmlview::FindViewWindow(found.window) : nullptr;
            return found.view != nullptr;
        },
        timeoutMs);
    return found;
}

HWND WaitForMessageBox(DWORD processId, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindWindowOf(processId, "#32770", "Dravolin", true)) != nullptr; }, timeoutMs);
    return found;
}

namespace {
// text keeps the last non-empty static text in enumeration order; icon is set by any visible icon
// static that holds an icon.
struct StaticsSeen {
    std::string text;
    bool icon = false;
};
BOOL CALLBACK CollectStatic(HWND child, LPARAM param) {
    auto* seen = reinterpret_cast<StaticsSeen*>(param);
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    // Returning TRUE keeps the enumeration going past non-static children.
    if (lstrcmpiA(cls, "Static") != 0) return TRUE;
    // Icon statics are never taken as text.
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        if (IsWindowVisible(child) && SendMessageA(child, STM_GETICON, 0, 0)) seen->icon = true;
        return TRUE;
    }
    const std::string text = testkit::WindowText(child);
    if (!text.empty()) seen->text = text;
    return TRUE;
}
}  // namespace

std::string MessageBoxText(HWND box) {
    StaticsSeen seen;
    EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&seen));
    return seen.text;
}

bool MessageBoxHasIcon(HWND box) {
    StaticsSeen seen;
    EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&seen));
    return seen.icon;
}

void PressButton(HWND box, int id) {
    HWND button = GetDlgItem(box, id);
    if (button) {
        // Posted, so this returns without waiting for the click to be handled.
        PostMessageA(button, BM_CLICK, 0, 0);
    } else {
        // Without a control of that id, the box gets the command a click would send.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
}

std::string AnswerMessageBox(DWORD processId, int button) {
    // Unlike WaitForMessageBox, any visible dialog of the process is taken, whatever its title.
    HWND box = FindWindowOf(processId, "#32770", nullptr, true);
    if (!box) return {};
    std::string text;
    if (HWND label = GetDlgItem(box, 0xFFFF)) text = testkit::WindowText(label);
    HWND b = GetDlgItem(box, button);
    if (!b) b = GetDlgItem(box, IDOK);
    // With neither button the box is left open and only its text is returned; CloseMessageBox's
    // result is ignored.
    if (b) CloseMessageBox(box, b);
    return text.empty() ? "(box)" : text;
}

bool CloseMessageBox(HWND box, HWND button, DWORD timeoutMs) {
    // The first press is sent and handled before polling starts; later presses go only to a box
    // still shown.
    SendMessageA(button, BM_CLICK, 0, 0);
    return WaitUntil(
        [&] {
            if (!IsWindow(box)) return true;
            if (IsWindowVisible(box)) SendMessageA(button, BM_CLICK, 0, 0);
            return false;
        },
        timeoutMs);
}

std::string ViewGet(HWND view, const std::string& what) {
    std::string answer;
    // For example ViewGet(view, "pending") sends "get\tpending"; a failed request gives "".
    if (!htmlview::DriveView(view, "get\t" + what, &answer)) return {};
    return answer;
}

bool WaitForViewIdle(HWND view, DWORD timeoutMs) {
    // Only the exact answer "0" counts as idle, so "" (no answer) keeps the wait going.
    return WaitUntil([&] { return ViewGet(view, "pending") == "0"; }, timeoutMs);
}

bool ActOnPage(HWND view, const std::string& request, std::string* refusal, DWORD timeoutMs) {
    std::string answer;
    const bool taken = WaitUntil(
        [&] {
            if (htmlview::DriveView(view, request, &answer)) return true;
            // Only refusals starting "error: no " or containing "not shown" are retried; any other
            // answer, such as "error: bad request", ends the wait with taken true, and the check
            // below then refuses.
            return answer.rfind("error: no ", 0) != 0 && answer.find("not shown") == std::string::npos;
        },
        timeoutMs);
    if (!taken || answer != "ok") {
        // On time-out this is the last answer the view gave.
        if (refusal) *refusal = answer.empty() ? "(no answer)" : answer;
        return false;
    }
    return WaitForViewIdle(view, timeoutMs);
}

std::string ClickLink(DWORD processId, HWND view, const std::string& address, int button, DWORD timeoutMs) {
    std::string refusal;
    // For example a refusal "error: no link" returns "(not clicked: error: no link)".
    if (!ActOnPage(view, "click-link\t" + address, &refusal, timeoutMs)) return "(not clicked: " + refusal + ")";
    // The click's own work asks at once, so its box is up before the view has handled the
    // click's input; no box is coming when the view is idle and the program shows no dialog.
    HWND box = nullptr, pressed = nullptr;
    const bool ended = WaitUntil(
        [&] {
            // A time-out of 0 still checks: WaitUntil runs the predicate at least once.
            box = WaitForMessageBox(processId, 0);
            pressed = box ? GetDlgItem(box, button) : nullptr;
            if (box && !pressed) pressed = GetDlgItem(box, IDOK);
            if (box && pressed && GetDlgItem(box, 0xFFFF)) return true;  // its controls are made
            box = nullptr;
            // A box is made hidden and shown once its loop first finds no message to handle.
            return !FindProcessWindow(processId, "#32770", "Dravolin") && ViewGet(view, "pending") == "0";
        },
        timeoutMs);
    if (!ended) return "(no end)";
    if (!box) return {};
    const std::string text = MessageBoxText(box);
    // The text is read first, since the box's controls go with it.
    if (!CloseMessageBox(box, pressed, timeoutMs)) return "(box stays)";
    WaitForViewIdle(view, timeoutMs);
    return text;
}

bool GiveCommand(HWND window, HWND view, unsigned id, const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        // Unsigned subtraction keeps the elapsed time right across the tick counter's wrap-around.
        if (GetTickCount() - start > timeoutMs) return false;
        // The id goes in the low word with a zero high word, as from a menu.
        PostMessageA(window, WM_COMMAND, id, 0);
        // Scrolled to where it is: a request that changes nothing.
        const std::string where = ViewGet(view, "scroll");
        // An answer "120\t0" gives top "120", hence "scroll\t120"; no answer scrolls to "0".
        const std::string top = where.substr(0, where.find('\t'));
        htmlview::DriveAndWait(view, "scroll\t" + (top.empty() ? "0" : top), nullptr, timeoutMs);
        // A command taken shows soon after it was handled (a dialog once its loop first idles).
        if (WaitUntil(done, 3000)) return true;
    }
}

bool OpenEditor(HWND window, HWND view, DWORD timeoutMs) {
    const bool opened = GiveCommand(
        window, view, dravolin::menus::kEdit, [&] { return testkit::WindowText(window) == "Dravolin - Editovať"; },
        timeoutMs);
    return opened && WaitForViewIdle(view, timeoutMs);
}

bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (pred()) return true;
        // Unsigned subtraction survives the counter's wrap; with time-out 0 and no tick passed,
        // pred runs again after the sleep.
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(50);
    }
}

std::string StatusPanelText(HWND statusBar, DWORD processId, int panel) {
    // The status bar copies its text into memory of its own process, so the buffer must be
    // allocated and read there.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process) return {};
    std::string text;
    if (void* remote = VirtualAllocEx(process, nullptr, 1024, MEM_COMMIT, PAGE_READWRITE)) {
        // Panels are numbered from 1 here and from 0 by the message; the low word of the result is
        // the text's length.
        const LRESULT info = SendMessageA(statusBar, SB_GETTEXTA, static_cast<WPARAM>(panel - 1),
                                          reinterpret_cast<LPARAM>(remote));
        char buffer[1024] = {};
        SIZE_T read = 0;
        // One byte less than the buffer is read, so its last byte stays zero; a length of 1024 or
        // more gives an empty text.
        if (ReadProcessMemory(process, remote, buffer, sizeof buffer - 1, &read))
            text.assign(buffer, LOWORD(info) < sizeof buffer ? LOWORD(info) : 0);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return text;
}

}  // namespace e2e
