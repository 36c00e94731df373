// A list view that asks for its rows (LVS_OWNERDATA): the window keeps the rows in its own vector
// and the list holds only their count, so that filling it costs the same for ten rows as for
// 32,767. Windows.
#pragma once
#include <windows.h>

#include <commctrl.h>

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

}  // namespace dravolin::library
