// The control in this process: its API, mouse and keys sent as window messages, the events.
#include "tree_list.h"

#include <windowsx.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace treelist;

namespace {

// The count returned by LVM_GETITEMTEXTA, not the terminator, sets the string's length.
std::string ItemText(HWND list, int row, int column) {
    char buffer[512] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    const int length = static_cast<int>(SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item)));
    return std::string(buffer, length);
}

// Joins the texts in column 0 of the rows now in the list with single spaces, so one string shows
// the visible order.
std::string Column0(HWND list) {
    std::string out;
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        if (row) out += ' ';
        out += ItemText(list, row, 0);
    }
    return out;
}

RECT RowRect(HWND list, int row) {
    // LVM_GETITEMRECT reads the kind of rectangle from left, so LVIR_BOUNDS asks for the whole
    // row.
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// With twice set it adds a double click and a button-up after the first click, the order the
// system delivers for a real double click.
void Click(HWND list, int x, int y, bool twice = false) {
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    if (twice) {
        SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
}

class TreeListTest : public testing::Test {
protected:
    void SetUp() override {
        // A plain STATIC class serves as the top-level parent. It is never shown; the tests drive
        // the list only by sent messages.
        host_ = CreateWindowA("STATIC", "tree list test", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(host_, nullptr);
        tree_ = std::make_unique<TreeList>(host_, 0, 0, 400, 200, 7);
        ASSERT_NE(tree_->Handle(), nullptr);
        // The list view inside the control receives the mouse and key messages below.
        list_ = tree_->ListView();
        tree_->SetColumn(0, "Name", 120);
        tree_->SetColumn(1, "Location / Value", 200);
        tree_->OnFocusChanged = [this](Node* node) { focusEvents_.push_back(node ? node->texts[0] : "<none>"); };
    }
    void TearDown() override {
        // Resets the tree before destroying the host, so the control goes while its parent still
        // exists.
        tree_.reset();
        if (host_) DestroyWindow(host_);
    }
    // b (children b2, b1) and a (child a1), added in that order.
    void Fill() {
        tree_->BeginUpdate();
        // b is added before a, so an unsorted list shows b first and a sort by column 0 has
        // something to change.
        b_ = tree_->AddChild(nullptr, "b", "2");
        tree_->AddChild(b_, "b2", "x");
        tree_->AddChild(b_, "b1", "y");
        a_ = tree_->AddChild(nullptr, "a", "1");
        tree_->AddChild(a_, "a1", "z");
        tree_->EndUpdate();
    }

    HWND host_ = nullptr;
    HWND list_ = nullptr;
    std::unique_ptr<TreeList> tree_;
    Node* a_ = nullptr;
    Node* b_ = nullptr;
    std::vector<std::string> focusEvents_;
};

}  // namespace

TEST_F(TreeListTest, RowsFollowTheModelAndUpdatesWait) {
    tree_->BeginUpdate();
    Node* first = tree_->AddChild(nullptr, "first", "C:\\first.exe", 3);
    tree_->AddChild(first, "Command line", "first.exe /x");
    EXPECT_EQ(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0), 0) << "nothing shows before EndUpdate";
    tree_->EndUpdate();
    EXPECT_EQ(Column0(list_), "first");
    EXPECT_EQ(ItemText(list_, 0, 1), "C:\\first.exe");
    LVITEMA item{};
    item.mask = LVIF_IMAGE | LVIF_INDENT;
    SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iImage, 3);
    EXPECT_EQ(item.iIndent, 0);

    // Outside an update a new row shows at once; an expanded node shows its children, indented.
    tree_->AddChild(nullptr, "second");
    // Expanding inserts the child directly under its parent. second was already at the end, so the
    // order becomes first, Command line, second.
    tree_->SetExpanded(first, true);
    EXPECT_EQ(Column0(list_), "first Command line second");
    item = {};
    item.mask = LVIF_INDENT;
    item.iItem = 1;
    SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iIndent, 1);
    EXPECT_EQ(tree_->TotalCount(), 3u);

    // Clear takes the rows off at once, even during an update (they would name freed nodes).
    tree_->SetFocusedNode(first);
    tree_->BeginUpdate();
    tree_->Clear();
    EXPECT_EQ(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(tree_->FocusedNode(), nullptr);
    tree_->EndUpdate();
    EXPECT_EQ(focusEvents_, (std::vector<std::string>{"first", "<none>"}));
}

TEST_F(TreeListTest, MouseExpandsFocusesAndDoubleClicks) {
    Fill();
    int doubleClicks = 0;
    std::string doubleClicked;
    tree_->OnDoubleClick = [&] {
        ++doubleClicks;
        doubleClicked = tree_->FocusedNode() ? tree_->FocusedNode()->texts[1] : "";
    };
    RECT row = RowRect(list_, 1);  // "a"
    const int y = (row.top + row.bottom) / 2;
    // Level 0 with the default metrics gives the positions within a top-level row, so buttonLeft +
    // 4 lands inside the expand mark.
    const Column0Layout layout = LayOutColumn0(row.left, 0, RowMetrics{});

    // The expand mark toggles the node and focuses it; the list never sees that click.
    Click(list_, layout.buttonLeft + 4, y);
    EXPECT_EQ(Column0(list_), "b a a1");
    EXPECT_EQ(tree_->FocusedNode(), a_);
    EXPECT_EQ(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);

    // A click on the text of another row focuses it; a double click reports the focused row.
    row = RowRect(list_, 2);
    // Row 2 is now a1. At level 1 the text starts 16 pixels right of the level-0 textLeft, so
    // textLeft + 20 still lands on the text.
    Click(list_, layout.textLeft + 20, (row.top + row.bottom) / 2, true);
    EXPECT_EQ(tree_->FocusedNode(), a_->FirstChild());
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(doubleClicked, "z");

    // A double click on an expand mark only toggles.
    row = RowRect(list_, 1);
    Click(list_, layout.buttonLeft + 4, (row.top + row.bottom) / 2, true);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(Column0(list_), "b a a1") << "down collapses, the second down expands again";
    EXPECT_EQ(focusEvents_, (std::vector<std::string>{"a", "a1", "a"}));
}

TEST_F(TreeListTest, KeysMoveAndExpand) {
    Fill();
    // Keys go straight to the list view, as keyboard focus would deliver them.
    const auto key = [&](WPARAM vk) { SendMessageA(list_, WM_KEYDOWN, vk, 0); };
    key(VK_DOWN);
    EXPECT_EQ(tree_->FocusedNode(), b_);
    // Right on a collapsed node expands it; a second Right on the now expanded node moves to its
    // first child, b2.
    key(VK_RIGHT);
    EXPECT_EQ(Column0(list_), "b b2 b1 a");
    key(VK_RIGHT);
    EXPECT_EQ(tree_->FocusedNode()->texts[0], "b2");
    // End focuses a, the last row, and '+' expands it; Home then focuses b and '-' collapses it.
    key(VK_END);
    SendMessageA(list_, WM_CHAR, '+', 0);
    EXPECT_EQ(Column0(list_), "b b2 b1 a a1");
    key(VK_HOME);
    SendMessageA(list_, WM_CHAR, '-', 0);
    EXPECT_EQ(Column0(list_), "b a a1");
    // Page Down from b lands on the last row, a1, at index 2, because all three rows fit in the
    // 200-pixel list.
    key(VK_NEXT);
    EXPECT_EQ(tree_->FocusedNode()->texts[0], "a1");
    EXPECT_EQ(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    key(VK_LEFT);
    EXPECT_EQ(tree_->FocusedNode(), a_);
    EXPECT_EQ(focusEvents_, (std::vector<std::string>{"b", "b2", "a", "b", "a1", "a"}));
}

TEST_F(TreeListTest, HeaderClicksSortWithMark) {
    Fill();
    // b is expanded so that sorting can be seen to reorder the children under their parent too.
    tree_->SetExpanded(b_, true);
    HWND header = reinterpret_cast<HWND>(SendMessageA(list_, LVM_GETHEADER, 0, 0));
    const auto clickHeader = [&](int column) {
        RECT rect{};
        SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rect));
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(header, WM_LBUTTONUP, 0, at);
    };
    const auto format = [&](int column) {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        SendMessageA(header, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    };

    // Without a handler a header click sorts: ascending first, a second click flips.
    clickHeader(0);
    EXPECT_EQ(Column0(list_), "a b b1 b2");
    EXPECT_EQ(format(0), HDF_SORTUP);
    clickHeader(0);
    EXPECT_EQ(Column0(list_), "b b2 b1 a");
    EXPECT_EQ(format(0), HDF_SORTDOWN);
    // Column 1 holds 1 for a, 2 for b, x for b2 and y for b1, so ascending gives a b b2 b1, and
    // column 0 loses its mark.
    clickHeader(1);
    EXPECT_EQ(Column0(list_), "a b b2 b1") << "another column starts ascending";
    EXPECT_EQ(format(0), 0);
    EXPECT_EQ(format(1), HDF_SORTUP);
    EXPECT_EQ(tree_->SortColumn(), 1);

    // A handler takes the click over; the compare event decides the order.
    std::vector<int> clicked;
    // From here on, header clicks reach only the handler and the list keeps its last order.
    tree_->OnHeaderClick = [&](int column) { clicked.push_back(column); };
    clickHeader(0);
    EXPECT_EQ(clicked, std::vector<int>{0});
    EXPECT_EQ(Column0(list_), "a b b2 b1");
    // This comparison is reversed, so ascending by it puts b before a and b2 before b1 while the
    // mark still shows ascending.
    tree_->OnCompare = [](const Node& x, const Node& y, int column) { return y.texts[column].compare(x.texts[column]); };
    tree_->Sort(0, SortDirection::Ascending);
    EXPECT_EQ(Column0(list_), "b b2 b1 a");
    EXPECT_EQ(format(0), HDF_SORTUP);
}

TEST_F(TreeListTest, HandlerExceptionsStayInsideTheControl) {
    Fill();
    std::vector<std::string> caught;
    // Each exception thrown by a handler arrives here as an exception_ptr and is rethrown to read
    // its message.
    tree_->OnException = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            caught.push_back(e.what());
        }
    };
    tree_->OnDoubleClick = [] { throw std::runtime_error("double click failed"); };
    tree_->OnCompare = [](const Node&, const Node&, int) -> int { throw std::runtime_error("compare failed"); };
    const RECT row = RowRect(list_, 0);
    // x 80 on row 0 (b) lies past the expand mark and image, so the double click reaches
    // OnDoubleClick instead of toggling b.
    Click(list_, row.left + 80, (row.top + row.bottom) / 2, true);
    HWND header = reinterpret_cast<HWND>(SendMessageA(list_, LVM_GETHEADER, 0, 0));
    // x 10 lies inside header item 0, which is 120 wide. With no OnHeaderClick the click sorts and
    // so calls the throwing OnCompare.
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    EXPECT_EQ(caught, (std::vector<std::string>{"double click failed", "compare failed"}));
    EXPECT_EQ(Column0(list_), "b a") << "a failed sort changes nothing";
    EXPECT_EQ(tree_->SortColumn(), -1);
}

TEST_F(TreeListTest, ToolTipShowsOnlyClippedCells) {
    // Sixty 'w' characters are far wider than column 1's 200 pixels, while "short" fits in column
    // 0.
    const std::string longText(60, 'w');  // within the 80 characters a tip returns
    tree_->AddChild(nullptr, "short", longText);
    HWND tip = tree_->ToolTip();
    ASSERT_NE(tip, nullptr);
    const auto tipText = [&] {
        char buffer[512] = "";
        TOOLINFOA ti{};
        ti.cbSize = TTTOOLINFOA_V1_SIZE;
        ti.hwnd = list_;
        ti.uId = 1;
        ti.lpszText = buffer;
        SendMessageA(tip, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&ti));
        return std::string(buffer);
    };
    const RECT row = RowRect(list_, 0);
    const int y = (row.top + row.bottom) / 2;
    // 200 pixels from the row's left is past column 0's 120 pixels, over the clipped value in
    // column 1.
    SendMessageA(list_, WM_MOUSEMOVE, 0, MAKELPARAM(row.left + 200, y));
    EXPECT_EQ(tipText(), longText);
    // 60 pixels is over the short name in column 0, which fits, so the tip text is empty.
    SendMessageA(list_, WM_MOUSEMOVE, 0, MAKELPARAM(row.left + 60, y));
    EXPECT_EQ(tipText(), "");
}

TEST_F(TreeListTest, HotRowHasTheHandCursor) {
    Fill();
    const RECT row = RowRect(list_, 1);
    // WM_SETCURSOR's lParam carries the hit-test code in the low word and the mouse message in the
    // high word.
    const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    SendMessageA(list_, WM_MOUSEMOVE, 0, MAKELPARAM(row.left + 60, (row.top + row.bottom) / 2));
    // A nonzero return means the list set the cursor itself, here the hand over the hot row.
    EXPECT_TRUE(SendMessageA(list_, WM_SETCURSOR, reinterpret_cast<WPARAM>(list_), overClient));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    // With only two rows, 100 pixels below row 1 leaves no row under the pointer.
    SendMessageA(list_, WM_MOUSEMOVE, 0, MAKELPARAM(row.left + 60, row.bottom + 100));  // below the rows
    SendMessageA(list_, WM_SETCURSOR, reinterpret_cast<WPARAM>(list_), overClient);
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_HAND));
}

TEST_F(TreeListTest, RowsGrowWithTheFont) {
    Fill();
    const int before = RowRect(list_, 0).bottom - RowRect(list_, 0).top;
    EXPECT_GE(before, 18) << "room for a 16 x 16 image";
    // A negative height asks for a character height of 30 pixels, so each row must grow to at
    // least 30.
    HFONT big = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    SendMessageA(tree_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    EXPECT_GE(RowRect(list_, 0).bottom - RowRect(list_, 0).top, 30);
    // The control goes first, so the font is not deleted while it is still set on the control.
    tree_.reset();
    DeleteObject(big);
}

TEST_F(TreeListTest, AutoSizeColumnTakesTheRest) {
    tree_->SetAutoSizeColumn(1);
    // Resizing the control makes it recompute column 1 as the client width minus column 0's fixed
    // 120.
    MoveWindow(tree_->Handle(), 0, 0, 450, 200, TRUE);
    RECT client{};
    GetClientRect(list_, &client);
    EXPECT_EQ(tree_->ColumnWidth(0), 120);
    EXPECT_EQ(tree_->ColumnWidth(1), client.right - 120);

    // Rows enough for a vertical scroll bar: the column gives up its width, no horizontal bar.
    for (int i = 0; i < 40; ++i) tree_->AddChild(nullptr, "row " + std::to_string(i), "value", -1);
    ASSERT_TRUE(GetWindowLongA(list_, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(list_, &client);
    EXPECT_EQ(tree_->ColumnWidth(1), client.right - 120);
    EXPECT_FALSE(GetWindowLongA(list_, GWL_STYLE) & WS_HSCROLL);
    // Gone again with the rows.
    tree_->Clear();
    GetClientRect(list_, &client);
    EXPECT_EQ(tree_->ColumnWidth(1), client.right - 120);
}
