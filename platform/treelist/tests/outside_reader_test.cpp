// The tree list as another process sees it: a standard list view with the rows on screen.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "remote_list.h"
#include "testkit.h"

namespace {

std::string EventLog(HWND host) { return testkit::WindowText(GetDlgItem(host, 200)); }

// Sent, not posted: the call returns once the host has handled the message, and a sent message
// would overtake posted ones.
void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &ignored);
}

void ClickHeader(HWND header, int x) {
    Send(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
    Send(header, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
}

struct TipSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchTip(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TipSearch*>(param);
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->processId && IsWindowVisible(window) && lstrcmpiA(className, TOOLTIPS_CLASSA) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND VisibleToolTip(DWORD processId) {
    TipSearch search{processId, nullptr};
    EnumWindows(MatchTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

TEST(OutsideReader, ReadsRowsSortsByHeaderAndFollowsKeys) {
    const std::string tag = std::to_string(GetCurrentProcessId());
    const std::string program = testkit::ProgramDir() + "treelist_host.exe";
    testkit::ChildProcess child("\"" + program + "\" " + tag);
    ASSERT_TRUE(child.started());
    HWND host = testkit::WaitForWindow("Tree list host " + tag, 20000, child.id());
    ASSERT_NE(host, nullptr);
    HWND control = FindWindowExA(host, nullptr, "TreeListWindow", nullptr);
    ASSERT_NE(control, nullptr);
    HWND list = FindWindowExA(control, nullptr, WC_LISTVIEWA, nullptr);
    ASSERT_NE(list, nullptr);
    RemoteList reader(list);
    ASSERT_TRUE(reader.ok());

    // Top-level rows only, in the order they were added; windows-1250 text arrives unchanged.
    EXPECT_EQ(reader.Dump(),
              "0:Zeta tool|HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\n"
              "0:alpha|C:\\Startup\n"
              "0:Čierny program s veľmi dlhým menom, ktoré sa nezmestí|WIN.INI\n");
    EXPECT_EQ(reader.HeaderText(0), "             Name");
    EXPECT_EQ(reader.HeaderText(1), "Location / Value");
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ(reader.ColumnWidth(0) + reader.ColumnWidth(1), client.right) << "column 1 takes what is left";

    // Keys reach the list: Down focuses the first row, Right shows its children, indented.
    Send(list, WM_KEYDOWN, VK_DOWN, 0);
    Send(list, WM_KEYDOWN, VK_RIGHT, 0);
    ASSERT_EQ(reader.Count(), 7);
    EXPECT_EQ(reader.FocusedRow(), 0);
    EXPECT_EQ(reader.State(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(reader.Indent(1), 1);
    EXPECT_EQ(reader.Text(1, 0), "Command line");
    EXPECT_EQ(reader.Text(1, 1), "\"C:\\Program Files\\Zeta\\zeta.exe\" /quiet");
    EXPECT_EQ(reader.Text(3, 1), "1.2.3.4");

    // Two clicks on the first header item: ascending, then descending, with the sort mark; the
    // expanded entry keeps its children under it.
    HWND header = reader.header();
    ClickHeader(header, reader.ColumnWidth(0) / 2);
    EXPECT_EQ(reader.Text(0, 0), "alpha");
    EXPECT_EQ(reader.Text(1, 0), "Čierny program s veľmi dlhým menom, ktoré sa nezmestí");
    EXPECT_EQ(reader.Text(2, 0), "Zeta tool");
    EXPECT_EQ(reader.Text(3, 0), "Command line");
    EXPECT_EQ(reader.Text(4, 0), "Copyright") << "detail rows are sorted too";
    int format = 0;
    reader.HeaderText(0, &format);
    EXPECT_TRUE(format & HDF_SORTUP);
    ClickHeader(header, reader.ColumnWidth(0) / 2);
    EXPECT_EQ(reader.Text(0, 0), "Zeta tool");
    EXPECT_EQ(reader.Text(1, 0), "Version");
    EXPECT_EQ(reader.Text(6, 0), "alpha");
    reader.HeaderText(0, &format);
    EXPECT_TRUE(format & HDF_SORTDOWN);
    EXPECT_FALSE(format & HDF_SORTUP);
    EXPECT_NE(EventLog(host).find("header 0\nheader 0\n"), std::string::npos) << EventLog(host);

    // A double click on a detail row focuses it and reports its value.
    const RECT description = reader.ItemRect(2);
    const int y = (description.top + description.bottom) / 2;
    Send(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, y));
    Send(list, WM_LBUTTONUP, 0, MAKELPARAM(80, y));
    Send(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(80, y));
    Send(list, WM_LBUTTONUP, 0, MAKELPARAM(80, y));
    EXPECT_EQ(reader.FocusedRow(), 2);
    EXPECT_NE(EventLog(host).find("focus Description\ndouble click Zeta background helper\n"), std::string::npos)
        << EventLog(host);

    // The real pointer over the cut-off name: the row is hot and a tip shows the whole name.
    const std::string longName = "Čierny program s veľmi dlhým menom, ktoré sa nezmestí";
    ASSERT_EQ(reader.Text(5, 0), longName);
    const RECT longRow = reader.ItemRect(5);
    POINT at{reader.ColumnWidth(0) - 20, (longRow.top + longRow.bottom) / 2};
    ClientToScreen(list, &at);
    SetCursorPos(at.x - 5, at.y);
    Sleep(100);
    SetCursorPos(at.x, at.y);
    HWND tip = nullptr;
    for (int i = 0; i < 50 && !tip; ++i) {
        Sleep(100);
        tip = VisibleToolTip(child.id());
    }
    ASSERT_NE(tip, nullptr) << "no tip for the clipped name";
    EXPECT_EQ(testkit::WindowText(tip), longName);

    EXPECT_TRUE(testkit::SaveScreenshot(host, testkit::ProgramDir() + "treelist_host.bmp"));
    // Over a row whose texts fit: no tip, the row is underlined (a picture for people to look at).
    const RECT shortRow = reader.ItemRect(6);
    POINT over{40, (shortRow.top + shortRow.bottom) / 2};
    ClientToScreen(list, &over);
    SetCursorPos(over.x, over.y);
    Sleep(1500);
    EXPECT_EQ(VisibleToolTip(child.id()), nullptr);
    EXPECT_TRUE(testkit::SaveScreenshot(host, testkit::ProgramDir() + "treelist_hot.bmp"));
    PostMessageA(host, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(child.Wait(10000, &code));
    EXPECT_EQ(code, 0u);
}
