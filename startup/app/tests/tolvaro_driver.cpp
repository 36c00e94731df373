/*
 * Drives a running Tolvaro window from a second process for end-to-end tests. TolvaroWindow starts
 * the program, waits for its main window, and takes its one tab control, its one list view and its
 * two edits, ordered left to right. Clicks and keys reach the controls as mouse and keyboard
 * messages, either sent or posted, at computed client points. Tab rectangles and item images are
 * read through a 4096-byte block allocated inside the target process, because pointers passed in
 * these messages are read in the receiving process. Free functions wait for a process's windows or
 * dialogs, read message-box and clipboard text, and find or end processes.
 */
#include "tolvaro_driver.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <functional>

namespace e2e {

namespace {

// GetClassNameA fails into the preset empty buffer, so an unknown window yields "".
std::string ClassOf(HWND window) {
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    return cls;
}

// accept is a reference, valid only while WaitForProcessWindow's EnumWindows call runs; found
// stays null until a window matches.
struct ProcessWindowSearch {
    DWORD processId;
    const std::function<bool(HWND)>& accept;
    HWND found = nullptr;
};

// Returning FALSE stops EnumWindows at the first match; TRUE moves on to the next top-level
// window.
BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<ProcessWindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != s->processId || !IsWindowVisible(window) || !s->accept(window)) return TRUE;
    s->found = window;
    return FALSE;
}

// The first visible top-level window of the process that accept takes, looked for every 100 ms;
// nullptr after timeoutMs.
HWND WaitForProcessWindow(DWORD processId, const std::function<bool(HWND)>& accept, DWORD timeoutMs) {
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap. The timeout is
    // checked after a search, so even a zero timeout searches once.
    const DWORD start = GetTickCount();
    for (;;) {
        ProcessWindowSearch s{processId, accept};
        EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&s));
        if (s.found) return s.found;
        if (GetTickCount() - start > timeoutMs) return nullptr;
        Sleep(100);
    }
}

// The class name is compared case-insensitively; an empty title accepts any text.
HWND WaitForTopLevel(DWORD processId, const char* className, const std::string& title, DWORD timeoutMs) {
    return WaitForProcessWindow(
        processId,
        [&](HWND window) {
            return lstrcmpiA(ClassOf(window).c_str(), className) == 0 &&
                   (title.empty() || testkit::WindowText(window) == title);
        },
        timeoutMs);
}

struct ChildSearch {
    std::string className;
    std::vector<HWND> found;
};

// EnumChildWindows visits children of children too, and TRUE keeps it going, so every match in the
// tree is collected.
BOOL CALLBACK CollectChildren(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<ChildSearch*>(param);
    if (lstrcmpiA(ClassOf(window).c_str(), s->className.c_str()) == 0) s->found.push_back(window);
    return TRUE;
}

std::vector<HWND> Descendants(HWND parent, const std::string& className) {
    ChildSearch s{className, {}};
    EnumChildWindows(parent, CollectChildren, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// MAKELPARAM puts x in the low word and y in the high word, in the receiving window's client
// coordinates.
LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace

// SMTO_ABORTIFHUNG gives up early on a window that is not responding; the result is discarded
// either way.
void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &ignored);
}

TolvaroWindow::TolvaroWindow(const std::string& program, const std::string& currentDir)
    : process_("\"" + program + "\"", currentDir) {
    if (!process_.started()) return;
    // Waits up to 30 s for a visible window of the main class titled exactly "Tolvaro".
    main_ = WaitForTopLevel(process_.id(), "Twnd_lx_Main", "Tolvaro", 30000);
    if (!main_) return;
    auto tabs = Descendants(main_, "TswTabControl");
    auto lists = Descendants(main_, WC_LISTVIEWA);
    auto edits = Descendants(main_, "Edit");
    // Any other layout returns here with tab_, list_ and the reader left unset.
    if (tabs.size() != 1 || lists.size() != 1 || edits.size() != 2) return;
    tab_ = tabs[0];
    list_ = lists[0];
    RECT a, b;
    GetWindowRect(edits[0], &a);
    GetWindowRect(edits[1], &b);
    // The edit with the smaller left screen coordinate becomes sb0_.
    sb0_ = a.left < b.left ? edits[0] : edits[1];
    sb1_ = a.left < b.left ? edits[1] : edits[0];
    reader_ = std::make_unique<RemoteList>(list_);
    // These rights are the ones VirtualAllocEx, ReadProcessMemory and WriteProcessMemory need.
    target_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_.id());
    // Without this block, TabRect gives an empty rectangle and ImageOf gives -2.
    if (target_)
        memory_ = static_cast<char*>(VirtualAllocEx(target_, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

// The reader is released before the remote block and the process handle.
TolvaroWindow::~TolvaroWindow() {
    reader_.reset();
    if (memory_) VirtualFreeEx(target_, memory_, 0, MEM_RELEASE);
    if (target_) CloseHandle(target_);
}

// TCM_GETITEMRECT writes the rectangle into the target's block, which is then copied back; with no
// block the rectangle stays all zero.
static RECT TabRect(HANDLE target, char* memory, HWND tab, int index) {
    RECT r{};
    if (!memory) return r;
    SendMessageA(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(memory));
    ReadProcessMemory(target, memory, &r, sizeof r, nullptr);
    return r;
}

// The window under the tab's centre (the strip that draws the tabs) and the point in it.
static HWND TabTarget(HANDLE target, char* memory, HWND tab, int index, POINT& at) {
    const RECT r = TabRect(target, memory, tab, index);
    at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // A visible child under the point (the strip that draws the tabs) takes the click; with none,
    // the tab control itself does.
    HWND window = ChildWindowFromPointEx(tab, at, CWP_SKIPINVISIBLE);
    if (!window) window = tab;
    // Converts the centre from the tab control's client coordinates into the chosen window's.
    MapWindowPoints(tab, window, &at, 1);
    return window;
}

// Both messages are sent, so this returns only once the window has handled them or timeoutMs has
// run out. That is what makes the click timeable.
void TolvaroWindow::ClickTab(int index, DWORD timeoutMs) {
    POINT at;
    HWND window = TabTarget(target_, memory_, tab_, index, at);
    Send(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(at.x, at.y), timeoutMs);
    Send(window, WM_LBUTTONUP, 0, Point(at.x, at.y), timeoutMs);
}

// Posted rather than sent, so this returns at once and the caller can go on while the window
// handles the click.
void TolvaroWindow::PostClickTab(int index) {
    POINT at;
    HWND window = TabTarget(target_, memory_, tab_, index, at);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(at.x, at.y));
    PostMessageA(window, WM_LBUTTONUP, 0, Point(at.x, at.y));
}

// -1 when the window does not answer within 20 s: a test that asks a hung window fails, never waits.
int TolvaroWindow::TabIndex() const {
    // Preset to -1, so a timeout never returns an unwritten value.
    DWORD_PTR index = static_cast<DWORD_PTR>(-1);
    if (!SendMessageTimeoutA(tab_, TCM_GETCURSEL, 0, 0, SMTO_NORMAL, 20000, &index)) return -1;
    return static_cast<int>(index);
}

std::vector<Row> TolvaroWindow::Rows() const {
    std::vector<Row> rows;
    const int n = reader_->Count();
    // Each row holds the indent, the text of column 0 and the text of column 1.
    for (int i = 0; i < n; ++i) rows.push_back({reader_->Indent(i), reader_->Text(i, 0), reader_->Text(i, 1)});
    return rows;
}

// Only indent-0 rows are matched, and the first match wins; -1 when none.
int TolvaroWindow::TopLevelRow(const std::string& name) const {
    const int n = reader_->Count();
    for (int i = 0; i < n; ++i)
        if (reader_->Indent(i) == 0 && reader_->Text(i, 0) == name) return i;
    return -1;
}

// The item is written into the target, filled there by LVM_GETITEMA (image only, subitem 0) and
// read back.
int TolvaroWindow::ImageOf(int row) const {
    if (!memory_) return -2;
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    WriteProcessMemory(target_, memory_, &item, sizeof item, nullptr);
    SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(memory_));
    ReadProcessMemory(target_, memory_, &item, sizeof item, nullptr);
    return item.iImage;
}

// Scrolled into view first so that ItemRect lies inside the list. The click goes at x 90, on the
// row's vertical centre.
void TolvaroWindow::ClickRow(int row) {
    Send(list_, LVM_ENSUREVISIBLE, row, FALSE);
    const RECT r = reader_->ItemRect(row);
    const int y = (r.top + r.bottom) / 2;
    Send(list_, WM_LBUTTONDOWN, MK_LBUTTON, Point(90, y));
    Send(list_, WM_LBUTTONUP, 0, Point(90, y));
}

// Down, up, double-click, up: the order in which a real double click arrives.
void TolvaroWindow::DoubleClickRow(int row) {
    ClickRow(row);  // also scrolls it into view
    const RECT r = reader_->ItemRect(row);
    const int y = (r.top + r.bottom) / 2;
    Send(list_, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(90, y));
    Send(list_, WM_LBUTTONUP, 0, Point(90, y));
}

// Selects the top-level row, then sends a Right-arrow key down; returns the row, or -1 when the
// name is absent.
int TolvaroWindow::Expand(const std::string& name) {
    const int row = TopLevelRow(name);
    if (row < 0) return -1;
    ClickRow(row);
    Send(list_, WM_KEYDOWN, VK_RIGHT, 0);
    return row;
}

std::vector<Row> TolvaroWindow::DetailsOf(int row) const {
    std::vector<Row> details;
    const int n = reader_->Count();
    // Details are the rows right after the given one with indent above 0; they stop at the next
    // top-level row or the end.
    for (int i = row + 1; i < n && reader_->Indent(i) > 0; ++i)
        details.push_back({reader_->Indent(i), reader_->Text(i, 0), reader_->Text(i, 1)});
    return details;
}

void TolvaroWindow::ClickHeader(int column) {
    // The centre of column 0, or of column 1 when column is 1; any other number clicks column 0. y
    // is fixed at 5.
    int x = reader_->ColumnWidth(0) / 2;
    if (column == 1) x = reader_->ColumnWidth(0) + reader_->ColumnWidth(1) / 2;
    Send(reader_->header(), WM_LBUTTONDOWN, MK_LBUTTON, Point(x, 5));
    Send(reader_->header(), WM_LBUTTONUP, 0, Point(x, 5));
}

int TolvaroWindow::HeaderFormat(int column) const {
    // Stays 0 when HeaderText leaves it unset.
    int format = 0;
    reader_->HeaderText(column, &format);
    return format;
}

HWND TolvaroWindow::Button(const std::string& caption) const {
    // The first button whose text equals caption; nullptr when none does.
    for (HWND b : Descendants(main_, "TswButton"))
        if (testkit::WindowText(b) == caption) return b;
    return nullptr;
}

HWND TolvaroWindow::Label(const std::string& caption) const {
    for (HWND l : Descendants(main_, "TLabel"))
        if (testkit::WindowText(l) == caption) return l;
    return nullptr;
}

void TolvaroWindow::ClickButton(const std::string& caption) {
    HWND b = Button(caption);
    // Client point (10, 10) of the button.
    Send(b, WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
    Send(b, WM_LBUTTONUP, 0, Point(10, 10));
}

void TolvaroWindow::PostClickButton(const std::string& caption) {
    HWND b = Button(caption);
    PostMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
    PostMessageA(b, WM_LBUTTONUP, 0, Point(10, 10));
}

HWND TolvaroWindow::WaitForMessageBox(const std::string& caption, DWORD timeoutMs) const {
    // "#32770" is the dialog class that message boxes use.
    return WaitForTopLevel(process_.id(), "#32770", caption, timeoutMs);
}

HWND WaitForTopLevelOf(DWORD processId, DWORD timeoutMs) {
    // Any visible top-level window of the process with a non-empty title.
    return WaitForProcessWindow(
        processId, [](HWND window) { return GetWindowTextLengthA(window) > 0; }, timeoutMs);
}

HWND WaitForDialog(DWORD processId, HWND except, DWORD timeoutMs) {
    return WaitForProcessWindow(
        processId, [&](HWND window) { return window != except && ClassOf(window) == "#32770"; }, timeoutMs);
}

std::string ProcessImagePath(DWORD processId) {
    // Newer than the Windows version the programs are built for: looked up at run time.
    using QueryImageName = BOOL(WINAPI*)(HANDLE, DWORD, LPSTR, PDWORD);
    const auto query = reinterpret_cast<QueryImageName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryFullProcessImageNameA")));
    std::string path;
    if (!query) return path;
    if (HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId)) {
        char buffer[MAX_PATH * 2] = "";
        DWORD size = sizeof buffer;
        if (query(process, 0, buffer, &size)) path.assign(buffer, size);
        CloseHandle(process);
    }
    return path;
}

void EndProcess(DWORD processId) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId)) {
        // Waits up to 5 s for the process to end before closing the handle.
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

std::string MessageBoxText(HWND box) {
    // Statics without text are skipped; the first one with text is taken as the message.
    for (HWND s : Descendants(box, "Static")) {
        std::string text = testkit::WindowText(s);
        if (!text.empty()) return text;
    }
    return "";
}

std::string ClipboardText() {
    std::string text;
    // Up to 20 tries, 50 ms apart (about one second), while another process holds the clipboard.
    for (int attempt = 0; attempt < 20 && !OpenClipboard(nullptr); ++attempt) Sleep(50);
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::vector<DWORD> ChildProcesses(DWORD parentId, const std::string& exeName) {
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    // Walks a snapshot of all processes. szExeFile is compared case-insensitively and must match
    // exeName as a whole.
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID == parentId && lstrcmpiA(entry.szExeFile, exeName.c_str()) == 0)
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace e2e
