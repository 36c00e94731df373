// A list view that asks for its rows (LVS_OWNERDATA): the window keeps the rows in its own vector
// and the list holds only their count, so that filling it costs the same for ten rows as for
// 32,767. Windows.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

namespace dravolin::library {

// Shows `count` rows from the top, none selected; every row is drawn anew.
void ShowRows(HWND list, size_t count);

// Selects and focuses the row and scrolls it into view.
void SelectRow(HWND list, int row);

// The first selected row, -1 when none is.
int SelectedRow(HWND list);

// Puts a cell's text into the list's request (cut to its buffer).
void AnswerText(NMLVDISPINFOA& request, const std::string& text);

// Answers the list's search for a row (LVN_ODFINDITEM, in either character form: a name typed in
// the list, LVM_FINDITEM): the first row from the request's start whose text (`label` of the row)
// begins with the searched text, or equals it when the request asks for a whole text, ignoring
// case, going on from the top when the request asks to wrap; -1 when none does. The dialog gives
// it back as the notification's result. False when the notification is no such request.
bool AnswerFindRow(const NMHDR& notification, size_t count, const std::function<std::string(size_t row)>& label,
                   LRESULT& found);

}  // namespace dravolin::library
