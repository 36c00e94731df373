// A two-column tree list over a report-mode list view: the rows on screen are real list-view items
// (texts, indent by level, image index, focus and selection), so a screen reader or a test driver in
// another process reads them like any standard list. The rows are owner-drawn: expand marks, images
// from an image list, grey child rows, the hot row underlined under a hand cursor.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "row_layout.h"
#include "tree_model.h"

namespace treelist {

class TreeList {
public:
    // Creates the control as a child window of parent; Handle() is null when that failed.
    TreeList(HWND parent, int x, int y, int width, int height, int id = 0);
    ~TreeList();
    TreeList(const TreeList&) = delete;
    TreeList& operator=(const TreeList&) = delete;

    HWND Handle() const { return window_; }      // the child window to move and size
    HWND ListView() const { return list_; }      // the list that holds the rows on screen
    HWND ToolTip() const { return tip_; }        // shows the whole text of a clipped cell

    void SetColumn(int column, const std::string& caption, int width);
    int ColumnWidth(int column) const;
    // The column that takes the width the others leave whenever the control is resized; -1: none.
    void SetAutoSizeColumn(int column);
    void SetImageList(HIMAGELIST images);  // not owned; images are drawn 16 x 16
    void SetBackgroundColor(COLORREF color);
    void SetChildTextColor(COLORREF color);  // the text of rows below the top level (default grey)

    // Between BeginUpdate and the matching EndUpdate the rows on screen stay as they were.
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    // Appends a collapsed node to parent's children; nullptr adds a top-level node.
    Node* AddChild(Node* parent, std::string text0, std::string text1 = {}, int imageIndex = -1,
                   void* data = nullptr);
    // Rewrites every row on screen from its node, after node texts or images were changed.
    void Refresh();

    Node* FirstTopLevel() const { return model_.FirstTopLevel(); }
    size_t TopLevelCount() const { return model_.TopLevelCount(); }
    size_t TotalCount() const { return model_.TotalCount(); }
    const TreeModel& Model() const { return model_; }

    Node* FocusedNode() const { return model_.Focused(); }
    void SetFocusedNode(Node* node);  // expands its ancestors and scrolls it into view
    void SetExpanded(Node* node, bool expanded);

    // Sorts every sibling list through OnCompare (stable) and shows the sort mark on the header.
    void Sort(int column, SortDirection direction);
    // What a header click does without an OnHeaderClick handler: the sort column flips its
    // direction, another column becomes the sort column, ascending; then the tree is sorted.
    void SortByHeaderClick(int column);
    int SortColumn() const { return sort_.column; }
    SortDirection SortDir() const { return sort_.direction; }

    // Events. An exception thrown by one never unwinds through the window procedure: it goes to
    // OnException, or without one it is shown in a message box.
    std::function<void()> OnDoubleClick;
    std::function<void(int column)> OnHeaderClick;
    CompareFn OnCompare;
    std::function<void(Node* focused)> OnFocusChanged;
    std::function<void(std::exception_ptr)> OnException;

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT DefaultList(HWND list, UINT message, WPARAM wParam, LPARAM lParam) const;
    void UnhookList(HWND list);
    LRESULT HandleWindow(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleList(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleListNotify(NMHDR* header);
    void HandleException();

    void Sync();
    void WriteRow(int row, const Node& node, bool insert);
    void ShowFocus();
    void ReportFocus();
    void ApplyAutoSize();
    void UpdateSortMark();
    void SetFont(HFONT font);

    void DrawRow(const DRAWITEMSTRUCT& item);
    void DrawButton(HDC dc, int left, const RECT& row, bool expanded) const;
    RECT CellRect(int row, int column) const;
    int RowAt(POINT point, int* column) const;
    int CellTextLeft(int row, int column) const;
    void SetHot(int row, int column);
    void InvalidateRow(int row) const;
    bool ClickButton(POINT point);

    HWND window_ = nullptr;
    HWND list_ = nullptr;
    WNDPROC listPrevious_ = nullptr;  // the list's own window procedure
    HWND tip_ = nullptr;
    HIMAGELIST images_ = nullptr;
    HFONT font_ = nullptr;
    struct FontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };
    std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> hotFont_;
    COLORREF background_;
    COLORREF childText_ = RGB(0x80, 0x80, 0x80);
    int rowHeight_ = 18;
    int autoSizeColumn_ = -1;
    RowMetrics metrics_;

    TreeModel model_;
    std::vector<Node*> shown_;  // what the list view holds, row by row
    int updateCount_ = 0;
    bool syncing_ = false;  // the list's own change notifications are ours to ignore
    Node* reportedFocus_ = nullptr;
    SortState sort_;
    int hotRow_ = -1, hotColumn_ = -1;
    bool trackingLeave_ = false;
    bool sizingColumns_ = false;  // a column width change can show or hide a scroll bar: no loop
    std::string tipText_;
};

}  // namespace treelist
