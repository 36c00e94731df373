/*
 * Runs the library window. DVSablony reads the library, keeps the positions of the offerable
 * records and opens a modal dialog whose state lives on its stack. The list is owner-data: `rows`
 * maps each list row to a record position, and CellText answers the list's requests for cell text.
 * A search rebuilds `rows` from `offered`. OK then acts by mode: it adds the record to the entry
 * file, fills the editor's fields, or only closes. g_dialog lets ShowLibraryComment reach the
 * window while it is open, and Close stores the column widths and the placement.
 */
#include "library_window.h"

#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "dom.h"
#include "dravolin_settings.h"
#include "files.h"
#include "form_builder.h"
#include "htmlview_control.h"
#include "library_exchange.h"
#include "library_records.h"
#include "main_window.h"
#include "options.h"
#include "owner_data_list.h"
#include "records.h"
#include "store.h"
#include "text_helpers.h"
#include "upload_logic.h"
#include "window_placement.h"

namespace dravolin::library {
namespace {

using news::WatchEntry;

constexpr char kCaption[] = "Hľadanie šablón na internete";
constexpr int kSearchEdit = 101, kSearch = 102, kList = 103, kComment = 104, kOk = 105;
constexpr int kDesignWidthTwips = 7200, kDesignHeightTwips = 4200;
// Where the window opens until the user has placed it.
constexpr int kDefaultLeftTwips = 8805, kDefaultTopTwips = 4200;
// Column widths in twips, used when the stored "sync2N" setting is missing or negative.
constexpr int kDefaultColumns[4] = {345, 1410, 2580, 2580};

// The library window while it is open.
HWND g_dialog = nullptr;

struct LibraryWindow {
    // The mode given to DVSablony: 1 adds to the entries, 2 fills the editor page, any other value
    // only shows the library.
    int mode = 0;
    bool plain = false;
    std::string search;
    // The library as read when the window opened, and the positions of the records that may be
    // offered.
    std::vector<WatchEntry> records;
    std::vector<size_t> offered;
    // The list's rows: the position of the record each one shows. The list asks for their texts.
    std::vector<size_t> rows;
};

// Null when there is no main window, view or document; every caller checks for this.
htmlview::Document* ShownDocument() {
    MainWindow* main = CurrentMainWindow();
    htmlview::HtmlView* view = main ? main->View() : nullptr;
    return view ? view->document() : nullptr;
}

std::string Plain(const LibraryWindow& w, const std::string& text) { return w.plain ? news::StripDiacritics(text) : text; }

// The divisor is at least 1; for example, 1410 twips at 15 twips per pixel gives 94 pixels.
int TwipsToX(int twips) { return twips / std::max(1, TwipsPerPixelX()); }

std::string CellText(const LibraryWindow& w, size_t row, int column) {
    // The ID column shows the record's 1-based position in the library, not the row number, so IDs
    // stay the same across searches.
    const size_t index = w.rows[row];
    const WatchEntry& r = w.records[index];
    switch (column) {
    case 0: return std::to_string(index + 1);
    case 1: return Plain(w, r.nazov);
    // The address is shown as stored, even when plain names are asked for.
    case 2: return r.url;
    default: return Plain(w, r.prefix);
    }
}

void ShowComment(HWND dialog, LibraryWindow& w) {
    const int row = SelectedRow(GetDlgItem(dialog, kList));
    std::string comment;
    // With no selection or an out-of-range row, the label is cleared.
    if (row >= 0 && static_cast<size_t>(row) < w.rows.size()) comment = Plain(w, w.records[w.rows[static_cast<size_t>(row)]].prefix);
    calendar::SetText(GetDlgItem(dialog, kComment), comment);
}

// Lists the offered records that match the search, in one pass over them; the first row is
// selected.
void HladajList(HWND dialog, LibraryWindow& w) {
    HWND list = GetDlgItem(dialog, kList);
    const std::string search = news::library::PrepareSearch(calendar::TextOf(GetDlgItem(dialog, kSearchEdit)));
    w.rows.clear();
    for (size_t i : w.offered)
        if (news::library::SearchMatches(w.records[i], search)) w.rows.push_back(i);
    ShowRows(list, w.rows.size());
    // With no rows nothing is selected, yet OK stays enabled; OnOk then closes the window with
    // result 0.
    if (!w.rows.empty()) SelectRow(list, 0);
    ShowComment(dialog, w);
    EnableWindow(GetDlgItem(dialog, kOk), TRUE);
}

// The entry file is read again when writing, so entries written since the window opened are kept;
// if the read fails, nothing is written.
bool AddToEntries(const WatchEntry& record) {
    const std::string path = news::EntryFilePath(true);
    std::vector<WatchEntry> entries;
    if (!news::ReadEntryFileForRewrite(path, entries)) return false;
    std::vector<std::string> taken;
    for (const WatchEntry& e : entries) taken.push_back(e.nazov);
    entries.push_back(news::library::ImportedRecord(record, news::library::FreeName(record.nazov, taken)));
    return news::WriteEntryFile(path, entries);
}

// Fields are found by name attribute: every input and textarea with a matching name gets the
// value, and the other fields stay as they are.
void FillEditorFields(const WatchEntry& record) {
    htmlview::Document* doc = ShownDocument();
    if (!doc) return;
    for (htmlview::Node* input : doc->getElementsByTagName("input")) {
        if (input->name() == "nazov") input->setValue(record.nazov);
        if (input->name() == "url") input->setValue(record.url);
    }
    for (htmlview::Node* area : doc->getElementsByTagName("textarea")) {
        if (area->name() == "sablona") area->setValue(record.sablona);
        if (area->name() == "zobrazenie") area->setValue(record.zobrazenie);
    }
}

void StoreColumns(HWND dialog) {
    HWND list = GetDlgItem(dialog, kList);
    // Widths are stored in twips (pixels times twips per pixel); WM_INITDIALOG turns them back
    // into pixels with TwipsToX.
    for (int c = 0; c < 4; ++c)
        SaveSetting("General", "sync2" + std::to_string(c + 1), std::to_string(ListView_GetColumnWidth(list, c) * TwipsPerPixelX()));
}

void Close(HWND dialog, INT_PTR result) {
    // Cleared first, so ShowLibraryComment no longer reaches a closing window.
    if (g_dialog == dialog) g_dialog = nullptr;
    StoreColumns(dialog);
    SaveFormPlacement(dialog);
    EndDialog(dialog, result);
}

void OnOk(HWND dialog, LibraryWindow& w) {
    const int row = SelectedRow(GetDlgItem(dialog, kList));
    // With no rows, OK closes the window like Zrušiť does (result 0).
    if (w.rows.empty()) return Close(dialog, 0);
    if (row < 0 || static_cast<size_t>(row) >= w.rows.size()) return;  // rows but none chosen
    const WatchEntry record = w.records[w.rows[static_cast<size_t>(row)]];
    if (w.mode == 1) {
        if (!AddToEntries(record)) {
            calendar::Message(OptionalStripDiacritics("Šablónu sa nepodarilo zapísať."));
            return;
        }
        Close(dialog, 1);
        if (MainWindow* main = CurrentMainWindow()) main->FillEditPage();
        return;
    }
    // Any mode other than 1 and 2 only closes the window with result 1.
    if (w.mode == 2) FillEditorFields(record);
    Close(dialog, 1);
}

// Keeps each control's size and moves the controls by the client size. The search button sits at
// the right and the edit stretches up to it. The buttons sit at the bottom right, the comment
// above them, and the list fills the rest.
void Layout(HWND dialog) {
    RECT client;
    GetClientRect(dialog, &client);
    // The gaps are 120 and 240 twips, in pixels.
    const int W = client.right, H = client.bottom, gap = TwipsToX(120), gap2 = TwipsToX(240);
    auto rect = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        // Turns the control's screen rectangle (two points) into dialog client coordinates.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    auto place = [&](int id, int x, int y, int w, int h) {
        // Negative values come up when the window is smaller than its controls; the control then
        // stays where it was.
        if (x < 0 || y < 0 || w < 0 || h < 0) return;
        MoveWindow(GetDlgItem(dialog, id), x, y, w, h, TRUE);
    };
    RECT search = rect(kSearch), edit = rect(kSearchEdit), list = rect(kList), ok = rect(kOk), cancel = rect(IDCANCEL),
         comment = rect(kComment);
    const int searchLeft = W - (search.right - search.left) - gap;
    place(kSearch, searchLeft, search.top, search.right - search.left, search.bottom - search.top);
    place(kSearchEdit, edit.left, edit.top, searchLeft - gap2, edit.bottom - edit.top);
    const int buttonsTop = H - (ok.bottom - ok.top) - gap;
    const int cancelLeft = W - (cancel.right - cancel.left) - gap2;
    place(IDCANCEL, cancelLeft, buttonsTop, cancel.right - cancel.left, cancel.bottom - cancel.top);
    place(kOk, cancelLeft - gap - (ok.right - ok.left), buttonsTop, ok.right - ok.left, ok.bottom - ok.top);
    const int commentTop = buttonsTop - (comment.bottom - comment.top) - gap;
    place(kComment, comment.left, commentTop, W - gap2, comment.bottom - comment.top);
    place(kList, list.left, list.top, W - gap2, commentTop - list.top - gap);
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the pointer, which is why the other handlers check w first.
    auto* w = reinterpret_cast<LibraryWindow*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        w = reinterpret_cast<LibraryWindow*>(lParam);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);  // DWLP_USER holds the shared dialog procedure
        SetWindowTextA(dialog, kCaption);
        g_dialog = dialog;
        calendar::FormBuilder form(dialog);
        form.Edit(kSearchEdit, 8, 8, 360);
        form.Button("Hľadať", kSearch, 384, 7, 80);
        HWND list = form.Add(WC_LISTVIEWA, "",
                             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS |
                                 LVS_SINGLESEL | LVS_OWNERDATA,
                             kList, 8, 38, 464, 150);
        ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
        const char* headers[4] = {"ID", "Názov", "URL", "Komentár"};
        for (int c = 0; c < 4; ++c) {
            const std::optional<int> stored = StoredPlacementValue("sync2" + std::to_string(c + 1));
            LVCOLUMNA column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = const_cast<char*>(headers[c]);
            column.cx = TwipsToX(stored && *stored >= 0 ? *stored : kDefaultColumns[c]);
            ListView_InsertColumn(list, c, &column);
        }
        form.Label("", 8, 194, 464, 16, kComment);
        form.Button("OK", kOk, 296, 216, 80);
        form.Button("Zrušiť", IDCANCEL, 384, 216, 80);
        calendar::SetText(GetDlgItem(dialog, kSearchEdit), w->search);
        // These defaults hold until LoadFormPlacement puts the user's stored placement over them.
        int left = kDefaultLeftTwips, top = kDefaultTopTwips, width = kDesignWidthTwips, height = kDesignHeightTwips;
        LoadFormPlacement(dialog, left, top, width, height);
        Layout(dialog);
        HladajList(dialog, *w);
        SetFocus(GetDlgItem(dialog, kSearchEdit));
        // FALSE because the focus was already set to the search box.
        return FALSE;
    }
    case WM_SIZE:
        if (w) Layout(dialog);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Every answer is set anew: a search's row left as the result would be read as the answer to
        // the next notification (as drawing instructions, or a refused change).
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        if (!w || header->idFrom != kList) return TRUE;
        if (header->code == LVN_GETDISPINFOA) {
            auto* request = reinterpret_cast<NMLVDISPINFOA*>(lParam);
            // Requests for rows outside `rows` get no text.
            if (request->item.iItem >= 0 && static_cast<size_t>(request->item.iItem) < w->rows.size())
                AnswerText(*request, CellText(*w, static_cast<size_t>(request->item.iItem), request->item.iSubItem));
        } else if (LRESULT found = -1;
                   AnswerFindRow(*header, w->rows.size(), [&](size_t row) { return CellText(*w, row, 0); }, found)) {
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, found);
        } else if (header->code == LVN_ITEMCHANGED || header->code == LVN_ODSTATECHANGED) {
            ShowComment(dialog, *w);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (!w) return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:  // Enter: a search from the search box, never a choice
            // Enter pressed anywhere other than the search box does nothing.
            if (GetFocus() == GetDlgItem(dialog, kSearchEdit)) HladajList(dialog, *w);
            return TRUE;
        case kSearch: HladajList(dialog, *w); return TRUE;
        case kOk: OnOk(dialog, *w); return TRUE;
        case IDCANCEL: Close(dialog, 0); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // namespace

void ShowLibraryComment(const std::string& text) {
    // IsWindow guards against a handle that no longer names a window.
    if (g_dialog && IsWindow(g_dialog)) calendar::SetText(GetDlgItem(g_dialog, kComment), text);
}

void DVSablony(int mode) {
    // A library of five or fewer whole records is deleted before reading, so it is never offered.
    DropUnsoundLibrary();
    LibraryWindow w;
    w.mode = mode;
    w.plain = GetSetting("Options", "niediakritika") == "1";
    w.records = news::ReadEntryFile(news::InProgramFolder("dv.bin.pat"));
    for (size_t i = 0; i < w.records.size(); ++i)
        if (news::library::IsOfferableRecord(w.records[i])) w.offered.push_back(i);
    if (mode == 2) {
        if (htmlview::Document* doc = ShownDocument()) {
            for (htmlview::Node* input : doc->getElementsByTagName("input")) {
                if (input->name() == "url") {
                    // Only the first input named "url" counts; the search starts with the site
                    // root that SiteRootUrl makes of its value.
                    w.search = news::library::SiteRootUrl(input->value());
                    break;
                }
            }
        }
    }
    // The pointer to the stack state arrives as WM_INITDIALOG's lParam; w outlives the modal loop.
    calendar::ShowModalForm(Procedure, reinterpret_cast<LPARAM>(&w), 488, 290);
    // Also cleared here, however the dialog ended.
    g_dialog = nullptr;
}

}  // namespace dravolin::library
