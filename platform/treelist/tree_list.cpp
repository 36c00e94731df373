/*
 * Shows a TreeModel's visible rows as the items of an owner-drawn report list view held inside a
 * container window, with each item indented by its node's level. Public calls change the model and
 * then run Sync, which compares the model's rows with shown_ and inserts, rewrites or deletes only
 * the middle part that differs; BeginUpdate and EndUpdate put that off until the outermost
 * EndUpdate. ShowFocus pushes the model's focus into the list's item state, and LVN_ITEMCHANGED
 * pulls a focus the user chose back into the model, with syncing_ keeping the two from echoing
 * each other. WindowProc serves the container, and ListProc replaces the list's own window
 * procedure for keys, expand-button clicks, hot-row underlining and a tooltip for clipped text;
 * exceptions from either go to OnException or to a message box.
 */
#include "tree_list.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace treelist {

namespace {

const char kClassName[] = "TreeListWindow";
constexpr UINT_PTR kToolId = 1;
constexpr int kCellPadding = 4;

// Returns true when the class already exists, so every TreeList in the module shares one
// registration and WindowProc.
bool RegisterWindowClass(WNDPROC proc) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExA(GetModuleHandleA(nullptr), kClassName, &wc)) return true;
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // The system-colour index plus one is the Win32 convention for using a system colour as a
    // class brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc) != 0;
}

// A GDI object selected into a DC for one scope.
class Selected {
public:
    // Keeps the object that was selected before and puts it back in the destructor, so the DC
    // never keeps a GDI object after it is deleted.
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(dc_, old_); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Lets unique_ptr own GDI handles and call DeleteObject when it goes out of scope.
struct GdiDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiDeleter>;

// Creates a new brush for each fill and deletes it when the call returns.
void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    GdiObject brush(CreateSolidBrush(color));
    FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
}

}  // namespace

// Any failed step returns early and leaves the window handles null; the public methods check list_
// before they use it. WindowProc stores this in the container on WM_NCCREATE, before
// CreateWindowExA returns.
TreeList::TreeList(HWND parent, int x, int y, int width, int height, int id)
    : background_(GetSysColor(COLOR_WINDOW)) {
    // ICC_TAB_CLASSES also loads the tooltip class that is created below.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    if (!RegisterWindowClass(WindowProc)) return;
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    // A control parent, so that dialog keys reach the list inside as a tab stop of its own.
    window_ = CreateWindowExA(WS_EX_CONTROLPARENT, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height,
                              parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), this);
    if (!window_) return;
    // The row height is asked for (WM_MEASUREITEM) while the list is created.
    list_ = CreateWindowExA(0, WC_LISTVIEWA, "",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                LVS_OWNERDRAWFIXED | LVS_SHAREIMAGELISTS,
                            0, 0, width, height, window_, nullptr, GetModuleHandleA(nullptr), nullptr);
    // Without the list the container is useless, so it is destroyed and window_ is set back to
    // null.
    if (!list_) {
        DestroyWindow(window_);
        window_ = nullptr;
        return;
    }
    // Subclassed through its window procedure, not the common controls' subclass chain: that one
    // looks its data up in a window property for every message, a round trip to the window server
    // under Wine that made thousands of rows take seconds. Unicode, as the list itself is.
    SetWindowLongPtrW(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // listPrevious_ is what DefaultList forwards to and what UnhookList puts back.
    listPrevious_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TreeList::ListProc)));
    SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Each column starts with an empty caption and a width of 100; SetColumn sets the real caption
    // and width later.
    for (int column = 0; column < kColumns; ++column) {
        LVCOLUMNA lvc{};
        lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        lvc.fmt = LVCFMT_LEFT;
        lvc.cx = 100;
        lvc.pszText = const_cast<char*>("");
        SendMessageA(list_, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&lvc));
    }
    SetBackgroundColor(background_);
    // Run once the list exists: SetFont also builds the underlined hot font and makes the list
    // measure its row height again.
    SetFont(font_);

    tip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
    if (tip_) {
        TOOLINFOA ti{};
        ti.cbSize = TTTOOLINFOA_V1_SIZE;
        // TTF_TRANSPARENT lets mouse messages pass through the tip window to the list below it.
        ti.uFlags = TTF_TRANSPARENT;
        ti.hwnd = list_;
        ti.uId = kToolId;
        ti.lpszText = const_cast<char*>("");
        SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        // The tip starts inactive; SetHot turns it on only while the hot cell's text is clipped.
        SendMessageA(tip_, TTM_ACTIVATE, FALSE, 0);
    }
}

// The list is unhooked before the container is destroyed, so ListProc no longer reaches this
// object once it is gone; destroying the container also destroys its child list.
TreeList::~TreeList() {
    if (tip_) DestroyWindow(tip_);
    if (list_) UnhookList(list_);
    if (window_) DestroyWindow(window_);
}

// ---- Public operations -------------------------------------------------------------------

void TreeList::SetColumn(int column, const std::string& caption, int width) {
    // Columns out of range are ignored, and the other columns' widths may have changed, so the
    // auto-size column is fitted again.
    if (column < 0 || column >= kColumns || !list_) return;
    LVCOLUMNA lvc{};
    lvc.mask = LVCF_TEXT | LVCF_WIDTH;
    lvc.cx = width;
    lvc.pszText = const_cast<char*>(caption.c_str());
    SendMessageA(list_, LVM_SETCOLUMNA, column, reinterpret_cast<LPARAM>(&lvc));
    ApplyAutoSize();
}

int TreeList::ColumnWidth(int column) const {
    return list_ ? static_cast<int>(SendMessageA(list_, LVM_GETCOLUMNWIDTH, column, 0)) : 0;
}

void TreeList::SetAutoSizeColumn(int column) {
    // Any column out of range turns auto sizing off by storing -1.
    autoSizeColumn_ = column >= 0 && column < kColumns ? column : -1;
    ApplyAutoSize();
}

void TreeList::SetImageList(HIMAGELIST images) {
    images_ = images;
    if (list_) InvalidateRect(list_, nullptr, TRUE);
}

void TreeList::SetBackgroundColor(COLORREF color) {
    background_ = color;
    if (!list_) return;
    // Both the item background and the text background are set, so areas the list paints itself
    // match the owner-drawn rows.
    SendMessageA(list_, LVM_SETBKCOLOR, 0, color);
    SendMessageA(list_, LVM_SETTEXTBKCOLOR, 0, color);
    InvalidateRect(list_, nullptr, TRUE);
}

void TreeList::SetChildTextColor(COLORREF color) {
    childText_ = color;
    if (list_) InvalidateRect(list_, nullptr, TRUE);
}

void TreeList::BeginUpdate() {
    // Updates nest: only the first BeginUpdate turns off redrawing.
    if (updateCount_++ == 0 && list_) SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
}

void TreeList::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored. Only the outermost one syncs, turns
    // redrawing back on, repaints, and scrolls the focused row into view.
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    Sync();
    if (!list_) return;
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
    const int row = model_.RowOf(model_.Focused());
    if (row >= 0) SendMessageA(list_, LVM_ENSUREVISIBLE, row, FALSE);
}

void TreeList::Clear() {
    // The list forgets its rows at once, even during an update: they would point at freed nodes.
    syncing_ = true;
    if (list_) SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0);
    syncing_ = false;
    // shown_ is emptied to match the empty list, so the next Sync inserts every row from index 0.
    shown_.clear();
    model_.Clear();
    // Forgets the hot cell and reports the null focus that Clear leaves behind.
    SetHot(-1, -1);
    ReportFocus();
}

Node* TreeList::AddChild(Node* parent, std::string text0, std::string text1, int imageIndex, void* data) {
    Node* node = model_.AddChild(parent, std::move(text0), std::move(text1), imageIndex, data);
    // Each call syncs at once unless an update is open; adding many nodes inside BeginUpdate and
    // EndUpdate runs the comparison once.
    Sync();
    return node;
}

void TreeList::Refresh() {
    // A null entry never matches in Sync's head and tail loops, so every row is rewritten in
    // place. With unchanged rows of count n, head and tail are 0 and all n items go through
    // LVM_SETITEMA, with no inserts or deletes.
    std::fill(shown_.begin(), shown_.end(), nullptr);
    Sync();
}

void TreeList::SetFocusedNode(Node* node) {
    model_.SetFocused(node);
    // Focusing may expand ancestors, so the rows are synced before ShowFocus looks up the focused
    // row.
    Sync();
    ShowFocus();
    ReportFocus();
}

void TreeList::SetExpanded(Node* node, bool expanded) {
    // Only a real change needs a Sync, but collapsing can move the focus to the parent, so the
    // focus is always reported.
    if (model_.SetExpanded(node, expanded)) Sync();
    ReportFocus();
}

void TreeList::Sort(int column, SortDirection direction) {
    // sort_ and the header mark are updated only after the model's sort returns, so a comparer
    // that throws leaves them as they were.
    model_.Sort(column, direction, OnCompare);
    sort_.column = column;
    sort_.direction = direction;
    UpdateSortMark();
    Sync();
}

void TreeList::SortByHeaderClick(int column) {
    // Works on a copy, so sort_ itself changes only through Sort. Sorted by column 2 ascending, a
    // click on 2 sorts it descending and a click on 0 sorts column 0 ascending.
    SortState next = sort_;
    next.Click(column);
    Sort(next.column, next.direction);
}

// ---- Keeping the list view in step with the model ----------------------------------------

void TreeList::WriteRow(int row, const Node& node, bool insert) {
    // The main item carries column 0's text, the node's level as its indent, and its image;
    // inserting at row pushes the later items down by one.
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_INDENT | LVIF_IMAGE;
    item.iItem = row;
    item.pszText = const_cast<char*>(node.texts[0].c_str());
    item.iIndent = node.Level();
    item.iImage = node.imageIndex;
    SendMessageA(list_, insert ? LVM_INSERTITEMA : LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMA sub{};
    // Column 1's text is set with its own message after the main item exists.
    sub.iSubItem = 1;
    sub.pszText = const_cast<char*>(node.texts[1].c_str());
    SendMessageA(list_, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
}

// Brings the list view's items in line with the model's rows, touching only the rows between the
// unchanged head and tail, so that expanding or adding keeps the scroll position.
void TreeList::Sync() {
    // Does nothing during an update or without a list; the outermost EndUpdate calls it again.
    if (updateCount_ > 0 || !list_) return;
    const std::vector<Node*>& rows = model_.Rows();
    syncing_ = true;
    size_t head = 0;
    while (head < shown_.size() && head < rows.size() && shown_[head] && shown_[head] == rows[head]) ++head;
    size_t tail = 0;
    // Limiting tail to each size minus head keeps it from overlapping the head. For shown "a b c"
    // and rows "a a1 a2 b c", head is 1 and tail is 2; the old middle is empty, the new middle is
    // 2, and a1 and a2 are inserted at rows 1 and 2.
    while (tail < shown_.size() - head && tail < rows.size() - head &&
           shown_[shown_.size() - 1 - tail] && shown_[shown_.size() - 1 - tail] == rows[rows.size() - 1 - tail])
        ++tail;
    const size_t oldMiddle = shown_.size() - head - tail;
    const size_t newMiddle = rows.size() - head - tail;
    const size_t common = std::min(oldMiddle, newMiddle);
    for (size_t i = head; i < head + common; ++i) WriteRow(static_cast<int>(i), *rows[i], false);
    // Each delete moves the following items up, so every delete uses the same index, head +
    // common.
    for (size_t i = common; i < oldMiddle; ++i) SendMessageA(list_, LVM_DELETEITEM, head + common, 0);
    for (size_t i = head + common; i < head + newMiddle; ++i) WriteRow(static_cast<int>(i), *rows[i], true);
    shown_ = rows;
    // A hot row past the new end no longer exists.
    if (hotRow_ >= static_cast<int>(shown_.size())) hotRow_ = -1;
    syncing_ = false;
    // A row count that adds or removes the scroll bar changes the client width.
    ApplyAutoSize();
    ShowFocus();
}

void TreeList::ShowFocus() {
    if (!list_ || updateCount_ > 0) return;
    syncing_ = true;
    LVITEMA clear{};
    clear.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    // Index -1 clears the focused and selected state on every item; if the focused node is hidden
    // (row -1), no item stays selected.
    SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    const int row = model_.RowOf(model_.Focused());
    if (row >= 0) {
        LVITEMA set{};
        set.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        set.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageA(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&set));
        SendMessageA(list_, LVM_ENSUREVISIBLE, row, FALSE);
    }
    syncing_ = false;
}

void TreeList::ReportFocus() {
    // Fires only when the focus differs from the last one reported, so callers can call this
    // freely and each change is reported once.
    if (model_.Focused() == reportedFocus_) return;
    reportedFocus_ = model_.Focused();
    if (OnFocusChanged) OnFocusChanged(reportedFocus_);
}

// The column takes what the others leave of the list's client area, which shrinks while a
// scroll bar shows: also run when the rows change and when the list's client area changes.
void TreeList::ApplyAutoSize() {
    // Setting a column width can resize the list's client area and reach WM_SIZE in HandleList,
    // which calls this again. The flag stops that recursion, and Busy clears it even if a call
    // throws.
    if (autoSizeColumn_ < 0 || !list_ || sizingColumns_) return;
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(sizingColumns_);
    RECT client{};
    GetClientRect(list_, &client);
    int others = 0;
    for (int column = 0; column < kColumns; ++column)
        if (column != autoSizeColumn_) others += ColumnWidth(column);
    // With a client width of 500 and other columns of 100 and 150, the column gets 250; with a
    // client width of 200 it would get -50, so it gets the floor of 20.
    const int width = std::max<int>(client.right - others, 20);
    SendMessageA(list_, LVM_SETCOLUMNWIDTH, autoSizeColumn_, width);
}

void TreeList::UpdateSortMark() {
    HWND header = list_ ? reinterpret_cast<HWND>(SendMessageA(list_, LVM_GETHEADER, 0, 0)) : nullptr;
    if (!header) return;
    for (int column = 0; column < kColumns; ++column) {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        if (!SendMessageA(header, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item))) continue;
        // The arrow is cleared from every header item and set only on the sorted column; columns
        // whose format cannot be read are skipped.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (column == sort_.column)
            item.fmt |= sort_.direction == SortDirection::Ascending ? HDF_SORTUP : HDF_SORTDOWN;
        SendMessageA(header, HDM_SETITEMA, column, reinterpret_cast<LPARAM>(&item));
    }
}

void TreeList::SetFont(HFONT font) {
    // A null font falls back to the stock GUI font; the hot font is the same face with an
    // underline.
    font_ = font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA lf{};
    GetObjectA(font_, sizeof lf, &lf);
    lf.lfUnderline = TRUE;
    hotFont_.reset(CreateFontIndirectA(&lf));
    if (!list_) return;
    SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    // An owner-drawn list asks for its row height only when its place changes.
    RECT rect{};
    GetWindowRect(list_, &rect);
    // The list's current rectangle is converted into container coordinates, so the notice below
    // carries its unchanged place.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
    WINDOWPOS place{list_, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOOWNERZORDER};
    // Sending this notice directly makes the list measure its rows again (WM_MEASUREITEM) without
    // moving or resizing it.
    SendMessageA(list_, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&place));
}

// ---- Geometry ----------------------------------------------------------------------------

RECT TreeList::CellRect(int row, int column) const {
    // LVM_GETITEMRECT reads which rectangle is wanted from rect.left; a row the list rejects gives
    // an empty RECT.
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    if (!SendMessageA(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect))) return RECT{};
    // The row's bounds start where column 0 starts, scrolling included; columns stand in order.
    for (int c = 0; c < column; ++c) rect.left += ColumnWidth(c);
    rect.right = rect.left + ColumnWidth(column);
    return rect;
}

int TreeList::RowAt(POINT point, int* column) const {
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int row = static_cast<int>(SendMessageA(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Only a point on an item with an index inside shown_ counts; anything else returns -1 and
    // leaves column untouched.
    if (row < 0 || row >= static_cast<int>(shown_.size()) || !(hit.flags & LVHT_ONITEM)) return -1;
    if (column) {
        *column = -1;
        // Stays -1 when the point lies past the last column.
        for (int c = 0; c < kColumns; ++c) {
            const RECT cell = CellRect(row, c);
            if (point.x >= cell.left && point.x < cell.right) *column = c;
        }
    }
    return row;
}

int TreeList::CellTextLeft(int row, int column) const {
    const RECT cell = CellRect(row, column);
    // Column 0's text starts after the indent, button and image that LayOutColumn0 places; other
    // columns start after kCellPadding.
    if (column == 0) return LayOutColumn0(cell.left, shown_[row]->Level(), metrics_).textLeft;
    return cell.left + kCellPadding;
}

void TreeList::InvalidateRow(int row) const {
    // Rows out of range, -1 included, are ignored, so SetHot can pass a row that is not set.
    if (row < 0 || row >= static_cast<int>(shown_.size())) return;
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    if (SendMessageA(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect))) InvalidateRect(list_, &rect, FALSE);
}

// ---- Painting ----------------------------------------------------------------------------

void TreeList::DrawButton(HDC dc, int left, const RECT& row, bool expanded) const {
    const int size = 8;
    // The 8-pixel triangle is centred in a slot metrics_.button wide and centred vertically in the
    // row.
    const int cx = left + metrics_.button / 2, cy = (row.top + row.bottom) / 2;
    POINT points[3];
    if (expanded) {  // pointing down
        points[0] = {cx - size / 2, cy - size / 4};
        points[1] = {cx + size / 2, cy - size / 4};
        points[2] = {cx, cy + size / 4 + 1};
    } else {  // pointing right
        points[0] = {cx - size / 4, cy - size / 2};
        points[1] = {cx - size / 4, cy + size / 2};
        points[2] = {cx + size / 4 + 1, cy};
    }
    GdiObject pen(CreatePen(PS_SOLID, 1, expanded ? RGB(0x40, 0x40, 0x40) : RGB(0x70, 0x70, 0x70)));
    GdiObject brush(CreateSolidBrush(expanded ? RGB(0x60, 0x60, 0x60) : RGB(0xD8, 0xD8, 0xD8)));
    // Declared after pen and brush, so these are destroyed first and put back the DC's old objects
    // before the pen and brush are deleted.
    Selected p(dc, pen.get()), b(dc, brush.get());
    Polygon(dc, points, 3);
}

void TreeList::DrawRow(const DRAWITEMSTRUCT& item) {
    const int row = static_cast<int>(item.itemID);
    // Skips item ids outside shown_ and the null entries Refresh leaves, which Sync has not
    // rewritten yet.
    if (row < 0 || row >= static_cast<int>(shown_.size()) || !shown_[row]) return;
    const Node& node = *shown_[row];
    HDC dc = item.hDC;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool active = GetFocus() == list_;

    RECT full = item.rcItem;
    // Child rows use childText_ and top-level rows the window text colour; a selection uses
    // highlight colours only while the list has the keyboard focus, and button-face colours
    // otherwise.
    COLORREF back = background_, text = node.Level() > 0 ? childText_ : GetSysColor(COLOR_WINDOWTEXT);
    if (selected) {
        back = GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        text = GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
    FillSolid(dc, full, back);

    const bool hot = row == hotRow_;
    // The hot row is drawn in the underlined font when one was created.
    Selected font(dc, hot && hotFont_ ? static_cast<HGDIOBJ>(hotFont_.get()) : font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);

    for (int column = 0; column < kColumns; ++column) {
        RECT cell = CellRect(row, column);
        cell.top = full.top;
        cell.bottom = full.bottom;
        // Columns with zero width are not drawn.
        if (cell.right <= cell.left) continue;
        // Saving and restoring the DC around each cell stops the clip regions from building up
        // from one column to the next.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
        RECT textRect = cell;
        textRect.left = CellTextLeft(row, column);
        textRect.right -= kCellPadding;
        if (column == 0) {
            const Column0Layout layout = LayOutColumn0(cell.left, node.Level(), metrics_);
            if (node.HasChildren()) DrawButton(dc, layout.buttonLeft, full, node.Expanded());
            if (images_ && node.imageIndex >= 0) {
                // The image is centred vertically and blended at 25% when its row is selected in
                // the focused list.
                const int top = full.top + (full.bottom - full.top - metrics_.image) / 2;
                ImageList_Draw(images_, node.imageIndex, dc, layout.imageLeft, top,
                               ILD_TRANSPARENT | (selected && active ? ILD_BLEND25 : 0));
            }
        }
        const std::string& value = node.texts[column];
        DrawTextA(dc, value.data(), static_cast<int>(value.size()), &textRect,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        RestoreDC(dc, saved);
    }
    // The focus rectangle is drawn only while the list itself has the keyboard focus.
    if ((item.itemState & ODS_FOCUS) && active) DrawFocusRect(dc, &full);
}

// ---- Mouse -------------------------------------------------------------------------------

// A click on an expand mark toggles the node and focuses it, and the list never sees the click.
bool TreeList::ClickButton(POINT point) {
    int column = -1;
    const int row = RowAt(point, &column);
    // Only a hit in column 0 can be on the button; HitColumn0 then decides which part of the cell
    // was hit.
    if (row < 0 || column != 0) return false;
    Node* node = shown_[row];
    const RECT cell = CellRect(row, 0);
    if (HitColumn0(point.x, cell.left, cell.right - cell.left, node->Level(), node->HasChildren(), metrics_) !=
        RowPart::Button)
        return false;
    // The list gets the focus first, so the row that Sync and ShowFocus select is painted in
    // active colours.
    SetFocus(list_);
    model_.SetExpanded(node, !node->Expanded());
    model_.SetFocused(node);
    Sync();
    ReportFocus();
    return true;
}

void TreeList::SetHot(int row, int column) {
    // An unchanged hot cell returns at once, so mouse moves inside one cell cause no repaint and
    // no tooltip work.
    if (row == hotRow_ && column == hotColumn_) return;
    if (row != hotRow_) {
        // The old and the new row are both repainted, so the underline moves from one to the
        // other.
        InvalidateRow(hotRow_);
        InvalidateRow(row);
    }
    hotRow_ = row;
    hotColumn_ = column;
    if (!tip_) return;
    // The tip follows the hot cell: it shows the cell's whole text, only when the cell cuts it off.
    SendMessageA(tip_, TTM_POP, 0, 0);
    tipText_.clear();
    RECT cell{};
    if (row >= 0 && column >= 0) {
        const std::string& value = shown_[row]->texts[column];
        cell = CellRect(row, column);
        HDC dc = GetDC(list_);
        SIZE size{};
        {
            Selected font(dc, font_);
            // The width is measured with the normal font, not the underlined one.
            GetTextExtentPoint32A(dc, value.data(), static_cast<int>(value.size()), &size);
        }
        ReleaseDC(list_, dc);
        if (TextClipped(size.cx, CellTextLeft(row, column), cell.right)) tipText_ = value;
    }
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = list_;
    ti.uId = kToolId;
    // The tool rectangle follows the hot cell and is empty when there is none.
    ti.rect = cell;
    SendMessageA(tip_, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
    // tipText_ is a member, so the text stays alive after this call.
    ti.lpszText = const_cast<char*>(tipText_.c_str());
    SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageA(tip_, TTM_ACTIVATE, !tipText_.empty(), 0);
}

// ---- Window procedures -------------------------------------------------------------------

void TreeList::HandleException() {
    // Called only from catch blocks. If OnException itself throws, the catch below shows that
    // exception; with no handler, rethrowing reaches the same catch.
    std::exception_ptr error = std::current_exception();
    try {
        if (OnException) {
            OnException(error);
            return;
        }
        std::rethrow_exception(error);
    } catch (...) {
        // Shown as the window's other failures are; one that is no std::exception has no text.
        const char* text = "Unknown failure";
        try {
            // Rethrowing inside catch (...) is the way to find out whether the exception is a
            // std::exception and get its text.
            throw;
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {
        }
        // The message box uses the top-level window as its owner and that window's caption as its
        // title.
        HWND root = GetAncestor(window_, GA_ROOT);
        char title[256] = "";
        if (root) GetWindowTextA(root, title, sizeof title);
        MessageBoxA(root, text, title, MB_OK | MB_ICONERROR);
    }
}

LRESULT CALLBACK TreeList::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries lpCreateParams; earlier messages find no
    // pointer and go to DefWindowProcA.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TreeList*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<TreeList*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    // The last message: the pointer and both handles are cleared, so later calls on the object
    // skip the destroyed windows.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        self->list_ = nullptr;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Exceptions are caught here because they must not unwind through the system's message
    // dispatch.
    try {
        return self->HandleWindow(message, wParam, lParam);
    } catch (...) {
        self->HandleException();
        return 0;
    }
}

LRESULT TreeList::HandleWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        if (list_) {
            // The list always fills the container's client area.
            MoveWindow(list_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            ApplyAutoSize();
        }
        return 0;
    case WM_SETFOCUS:
        // The container passes the keyboard focus on to the list.
        if (list_) SetFocus(list_);
        return 0;
    case WM_SETFONT:
        SetFont(reinterpret_cast<HFONT>(wParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measure->CtlType != ODT_LISTVIEW) break;
        HDC dc = GetDC(window_);
        TEXTMETRICA tm{};
        {
            Selected font(dc, font_);
            GetTextMetricsA(dc, &tm);
        }
        ReleaseDC(window_, dc);
        // For an image of 16 and a text height of 13 this gives max(18, 17) = 18.
        rowHeight_ = std::max<int>(metrics_.image + 2, tm.tmHeight + 4);
        measure->itemHeight = rowHeight_;
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // Only draw requests from this container's own list are handled; others go to the default
        // procedure.
        if (draw->CtlType != ODT_LISTVIEW || draw->hwndItem != list_) break;
        DrawRow(*draw);
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == list_) return HandleListNotify(header);
        break;
    }
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

LRESULT TreeList::HandleListNotify(NMHDR* header) {
    switch (header->code) {
    case LVN_ITEMCHANGED: {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Changes made during syncing_, and changes that are not state changes, are ignored; only
        // an item that newly gains the focus flag moves the model's focus.
        if (syncing_ || !(change->uChanged & LVIF_STATE)) return 0;
        if ((change->uNewState & LVIS_FOCUSED) && !(change->uOldState & LVIS_FOCUSED) && change->iItem >= 0 &&
            change->iItem < static_cast<int>(shown_.size())) {
            model_.SetFocused(shown_[change->iItem]);
            ReportFocus();
        }
        return 0;
    }
    case LVN_COLUMNCLICK: {
        const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
        // A set OnHeaderClick replaces the built-in toggle-and-sort.
        if (OnHeaderClick) OnHeaderClick(column);
        else SortByHeaderClick(column);
        return 0;
    }
    case NM_DBLCLK:
        if (OnDoubleClick) OnDoubleClick();
        return 0;
    }
    return 0;
}

void TreeList::UnhookList(HWND list) {
    // After this the list's messages go straight to its original procedure, and ListProc no longer
    // finds this object.
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listPrevious_));
    SetWindowLongPtrW(list, GWLP_USERDATA, 0);
}

LRESULT TreeList::DefaultList(HWND list, UINT message, WPARAM wParam, LPARAM lParam) const {
    return CallWindowProcW(listPrevious_, list, message, wParam, lParam);
}

LRESULT CALLBACK TreeList::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TreeList*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);  // never: unhooked first
    // Unhooks on the list's last message, then lets the original procedure finish destroying it.
    if (message == WM_NCDESTROY) {
        self->UnhookList(window);
        self->list_ = nullptr;
        return self->DefaultList(window, message, wParam, lParam);
    }
    try {
        return self->HandleList(message, wParam, lParam);
    } catch (...) {
        self->HandleException();
        return 0;
    }
}

LRESULT TreeList::HandleList(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND list = list_;
    // The tip needs the mouse messages to time its showing; the position is taken from lParam in
    // list client coordinates.
    if (tip_ && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG relay{list, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
        relay.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SendMessageA(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
    }
    switch (message) {
    case WM_KEYDOWN: {
        NavKey key;
        switch (wParam) {
        case VK_UP: key = NavKey::Up; break;
        case VK_DOWN: key = NavKey::Down; break;
        case VK_HOME: key = NavKey::Home; break;
        case VK_END: key = NavKey::End; break;
        case VK_PRIOR: key = NavKey::PageUp; break;
        case VK_NEXT: key = NavKey::PageDown; break;
        case VK_LEFT: key = NavKey::Left; break;
        case VK_RIGHT: key = NavKey::Right; break;
        // Any other key, such as space or Tab, goes to the list unchanged.
        default: return DefaultList(list, message, wParam, lParam);
        }
        // The top row and page size let PageUp and PageDown stop at the edges of the screen first,
        // as in the navigation tests.
        const int top = static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
        const int page = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
        if (model_.ApplyKey(key, top, page)) {
            Sync();
            ReportFocus();
        }
        // Handled keys never reach the list: the model decides the move, and Sync and ShowFocus
        // set the list's selection.
        return 0;
    }
    case WM_CHAR:
        // '+' and '-' from either keyboard; the list's own type-ahead search gets the rest.
        if (wParam == '+' || wParam == '-') {
            // Expand and Collapse do not use the screen arguments.
            if (model_.ApplyKey(wParam == '+' ? NavKey::Expand : NavKey::Collapse, 0, 1)) {
                Sync();
                ReportFocus();
            }
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (ClickButton({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
        break;
    case WM_MOUSEMOVE: {
        // Leave tracking is asked for once per entry; WM_MOUSELEAVE clears the flag so the next
        // move asks again.
        if (!trackingLeave_) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, list, 0};
            trackingLeave_ = TrackMouseEvent(&track) != 0;
        }
        int column = -1;
        const int row = RowAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &column);
        SetHot(row, row >= 0 ? column : -1);
        break;
    }
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        SetHot(-1, -1);
        break;
    case WM_SETCURSOR:
        // The hand cursor shows only over the client area while a row is hot.
        if (LOWORD(lParam) == HTCLIENT && hotRow_ >= 0) {
            SetCursor(LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == tip_ && header->code == TTN_SHOW && hotRow_ >= 0 && hotColumn_ >= 0) {
            // Show the whole text right over the cut-off one.
            RECT rect = CellRect(hotRow_, hotColumn_);
            rect.left = CellTextLeft(hotRow_, hotColumn_);
            MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
            SendMessageA(tip_, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
            SetWindowPos(tip_, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        }
        break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(list, nullptr, FALSE);  // selection colours follow the focus
        break;
    case WM_SIZE: {
        // The default procedure runs first, so the list's client size is already updated when
        // ApplyAutoSize reads it.
        const LRESULT result = DefaultList(list, message, wParam, lParam);
        ApplyAutoSize();
        return result;
    }
    }
    return DefaultList(list, message, wParam, lParam);
}

}  // namespace treelist
