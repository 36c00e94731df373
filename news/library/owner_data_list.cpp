#include "owner_data_list.h"

namespace dravolin::library {

void ShowRows(HWND list, size_t count) {
    // Selection and focus belong to positions, not to rows: they are cleared with the old rows.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(list, static_cast<int>(count), 0);
    if (count > 0) ListView_EnsureVisible(list, 0, FALSE);
    InvalidateRect(list, nullptr, TRUE);
}

void SelectRow(HWND list, int row) {
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, row, FALSE);
}

int SelectedRow(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }

void AnswerText(NMLVDISPINFOA& request, const std::string& text) {
    if (!(request.item.mask & LVIF_TEXT) || !request.item.pszText || request.item.cchTextMax <= 0) return;
    lstrcpynA(request.item.pszText, text.c_str(), request.item.cchTextMax);
}

}  // namespace dravolin::library
