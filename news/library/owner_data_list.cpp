/*
 * Helpers for an owner-data list view: resetting its row count, selecting a row, and answering its
 * requests for cell text and for finding a row. One FindRow serves both the ANSI and the wide find
 * notification; the wide text is first converted to the ANSI code page.
 */
#include "owner_data_list.h"

#include "cp1250.h"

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
    // Requests that ask for no text, give no buffer or give a size of zero or less are left
    // unanswered.
    if (!(request.item.mask & LVIF_TEXT) || !request.item.pszText || request.item.cchTextMax <= 0) return;
    // lstrcpynA copies at most cchTextMax - 1 characters and always ends the buffer with a
    // terminator.
    lstrcpynA(request.item.pszText, text.c_str(), request.item.cchTextMax);
}

namespace {

int FindRow(UINT flags, std::string_view wanted, int from, size_t count, const std::function<std::string(size_t row)>& label) {
    // Searches by neither string nor prefix (by item data or by position, for example) find
    // nothing.
    if (!(flags & (LVFI_STRING | LVFI_PARTIAL)) || count == 0) return -1;
    const bool whole = !(flags & LVFI_PARTIAL);
    // A start outside the rows, such as -1, begins at row 0.
    const size_t start = from >= 0 && static_cast<size_t>(from) < count ? static_cast<size_t>(from) : 0;
    // With count 10 and start 7, rows 7 to 9 are searched; with wrap, rows 7 to 9 and then 0 to 6.
    const size_t rows = flags & LVFI_WRAP ? count : count - start;
    for (size_t n = 0; n < rows; ++n) {
        const size_t row = (start + n) % count;
        const std::string text = label(row);
        // A prefix search compares the row's first wanted.size() bytes; a row shorter than the
        // searched text matches only if it equals that text.
        const std::string_view compared = whole ? std::string_view(text) : std::string_view(text).substr(0, wanted.size());
        if (text1250::EqualsNoCase(compared, wanted)) return static_cast<int>(row);
    }
    return -1;
}

}  // namespace

bool AnswerFindRow(const NMHDR& notification, size_t count, const std::function<std::string(size_t row)>& label,
                   LRESULT& found) {
    if (notification.code == LVN_ODFINDITEMA) {
        const auto& request = reinterpret_cast<const NMLVFINDITEMA&>(notification);
        const char* text = request.lvfi.psz;
        found = FindRow(request.lvfi.flags, text ? text : "", request.iStart, count, label);
        return true;
    }
    if (notification.code == LVN_ODFINDITEMW) {
        // Sent in this form to the program's windows too: the text in the ANSI code page, as the rows are.
        const auto& request = reinterpret_cast<const NMLVFINDITEMW&>(notification);
        std::string text;
        if (request.lvfi.psz) {
            // The size includes the terminator, which is dropped after the conversion.
            const int size = WideCharToMultiByte(CP_ACP, 0, request.lvfi.psz, -1, nullptr, 0, nullptr, nullptr);
            // If the conversion fails the text stays empty, and a prefix search then matches the
            // first row searched.
            if (size > 0) {
                text.resize(static_cast<size_t>(size));
                WideCharToMultiByte(CP_ACP, 0, request.lvfi.psz, -1, text.data(), size, nullptr, nullptr);
                text.resize(static_cast<size_t>(size) - 1);
            }
        }
        found = FindRow(request.lvfi.flags, text, request.iStart, count, label);
        return true;
    }
    return false;
}

}  // namespace dravolin::library
