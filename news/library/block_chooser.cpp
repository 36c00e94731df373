#include "block_chooser.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "files.h"
#include "form_builder.h"
#include "library_exchange.h"
#include "library_records.h"
#include "main_window.h"
#include "options.h"
#include "owner_data_list.h"
#include "records.h"
#include "store.h"
#include "text_helpers.h"
#include "window_placement.h"

namespace dravolin::library {
namespace {

using news::WatchEntry;

constexpr char kCaption[] = "Pridať / blokovať";
constexpr int kDefaultWidthTwips = 3345, kDefaultHeightTwips = 4380;
constexpr int kColumnShortTwips = 400;  // the column is this much narrower than the list

struct Chooser {
    bool plain = false;
    // Row i shows records[i]: the user's own records (the first `own`), then the library's sound ones.
    std::vector<WatchEntry> records;
    size_t own = 0;
    // Row i's check mark. The list asks for the rows' texts and marks.
    std::vector<bool> checked;
};

std::string Plain(const Chooser& c, const std::string& text) { return c.plain ? news::StripDiacritics(text) : text; }

HWND List(HWND dialog) { return GetDlgItem(dialog, kChooserList); }

void Vyplnchk(HWND dialog, Chooser& c) {
    c.checked.assign(c.records.size(), false);
    for (size_t i = 0; i < c.own; ++i) c.checked[i] = c.records[i].enabled;
    ShowRows(List(dialog), c.records.size());
}

// Reverses the row's mark.
void Toggle(HWND dialog, Chooser& c, int row) {
    if (row < 0 || static_cast<size_t>(row) >= c.records.size()) return;
    c.checked[static_cast<size_t>(row)] = !c.checked[static_cast<size_t>(row)];
    ListView_RedrawItems(List(dialog), row, row);
}

// A click on a row, on its box or its text: the mark is reversed and a library row's comment shown
// under the list.
void ClickRow(HWND dialog, Chooser& c, int row) {
    if (row < 0 || static_cast<size_t>(row) >= c.records.size()) return;
    Toggle(dialog, c, row);
    std::string comment;
    if (static_cast<size_t>(row) >= c.own) comment = Plain(c, c.records[static_cast<size_t>(row)].prefix);
    calendar::SetText(GetDlgItem(dialog, kChooserComment), comment);
}

void AnswerRow(const Chooser& c, NMLVDISPINFOA& request) {
    const int row = request.item.iItem;
    if (row < 0 || static_cast<size_t>(row) >= c.records.size()) return;
    AnswerText(request, Plain(c, c.records[static_cast<size_t>(row)].nazov));
    if (request.item.mask & LVIF_STATE) {
        request.item.state = INDEXTOSTATEIMAGEMASK(c.checked[static_cast<size_t>(row)] ? 2 : 1);
        request.item.stateMask = LVIS_STATEIMAGEMASK;
    }
}

void Layout(HWND dialog) {
    RECT client;
    GetClientRect(dialog, &client);
    const int W = client.right, H = client.bottom;
    auto rect = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const RECT list = rect(kChooserList), label = rect(kChooserComment);
    const int listWidth = W - 2 * list.left;
    const int listHeight = H - 2 * list.top - (label.bottom - label.top);
    const int labelWidth = W - 2 * label.left;
    if (listWidth < 0 || listHeight < 0 || labelWidth < 0) return;  // a window shrunk below its margins
    MoveWindow(GetDlgItem(dialog, kChooserList), list.left, list.top, listWidth, listHeight, TRUE);
    const int column = listWidth - kColumnShortTwips / std::max(1, TwipsPerPixelX());
    if (column >= 0) ListView_SetColumnWidth(List(dialog), 0, column);
    MoveWindow(GetDlgItem(dialog, kChooserComment), label.left, list.top + listHeight, labelWidth, label.bottom - label.top, TRUE);
}

bool Changed(const Chooser& c) {
    for (size_t i = 0; i < c.records.size(); ++i)
        if (i < c.own ? c.checked[i] != c.records[i].enabled : c.checked[i]) return true;
    return false;
}

// Closing: nothing is written unless something changed and the user confirms. A failed write
// keeps the window open with the marks as they are.
void OnClose(HWND dialog, const Chooser& c) {
    SaveFormPlacement(dialog);
    if (c.records.empty() || !Changed(c)) return (void)EndDialog(dialog, 0);
    if (calendar::Message(OptionalStripDiacritics("Uložiť zmeny?"), MB_YESNO) == IDNO) return (void)EndDialog(dialog, 0);
    // The change goes into the file as it is now: the refresh may have written upload counters
    // since the chooser read it. A damaged file is kept beside it (and the user told) before it is
    // rewritten without its damaged bytes.
    const std::vector<WatchEntry> shown(c.records.begin(), c.records.begin() + static_cast<std::ptrdiff_t>(c.own));
    const std::vector<bool> enabled(c.checked.begin(), c.checked.begin() + static_cast<std::ptrdiff_t>(c.own));
    std::vector<WatchEntry> chosen;
    for (size_t i = c.own; i < c.records.size(); ++i)
        if (c.checked[i]) chosen.push_back(c.records[i]);
    std::vector<WatchEntry> current;
    if (!news::ReadEntryFileForRewrite(news::EntryFilePath(true), current) ||
        !news::WriteEntryFile(news::EntryFilePath(true),
                              news::library::ApplyChooserChange(std::move(current), shown, enabled, chosen))) {
        calendar::Message(OptionalStripDiacritics("Zmeny sa nepodarilo zapísať."));
        return;
    }
    ShowWindow(dialog, SW_HIDE);
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* c = reinterpret_cast<Chooser*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        c = reinterpret_cast<Chooser*>(lParam);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);  // DWLP_USER holds the shared dialog procedure
        SetWindowTextA(dialog, kCaption);
        calendar::FormBuilder form(dialog);
        HWND list = form.Add(WC_LISTVIEWA, "",
                             WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_OWNERDATA,
                             kChooserList, 8, 8, 200, 200);
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        // The marks are the chooser's: the list asks for them with the texts.
        ListView_SetCallbackMask(list, LVIS_STATEIMAGEMASK);
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>("Názov");
        column.cx = 180;
        ListView_InsertColumn(list, 0, &column);
        form.Label("", 8, 208, 200, 32, kChooserComment);
        int left = ScreenWidthTwips() * 2 / 3, top = ScreenHeightTwips() / 2;
        int width = kDefaultWidthTwips, height = kDefaultHeightTwips;
        LoadFormPlacement(dialog, left, top, width, height);
        Layout(dialog);
        Vyplnchk(dialog, *c);
        SetFocus(list);
        return FALSE;
    }
    case WM_SIZE:
        if (c) Layout(dialog);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Every answer is set anew: a search's row left as the result would be read as the answer to
        // the next notification (as drawing instructions, or a refused change).
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        if (!c || header->idFrom != static_cast<UINT_PTR>(kChooserList)) return TRUE;
        if (header->code == LVN_GETDISPINFOA) {
            AnswerRow(*c, *reinterpret_cast<NMLVDISPINFOA*>(lParam));
        } else if (header->code == NM_CLICK) {
            // A list that asks for its marks leaves them alone: every click on a row, on its box
            // or its text, reverses the mark here, once.
            LVHITTESTINFO hit{};
            hit.pt = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->ptAction;
            ClickRow(dialog, *c, ListView_SubItemHitTest(header->hwndFrom, &hit));
        } else if (LRESULT found = -1;
                   AnswerFindRow(*header, c->records.size(), [&](size_t row) { return Plain(*c, c->records[row].nazov); }, found)) {
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, found);
        } else if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_SPACE) {
            Toggle(dialog, *c, ListView_GetNextItem(header->hwndFrom, -1, LVNI_FOCUSED));
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (c && LOWORD(wParam) == IDCANCEL) OnClose(dialog, *c);  // the close box and Esc
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void ShowBlockChooser() {
    Chooser c;
    const std::string ownPath = news::EntryFilePath(true);
    std::string bytes;
    if (!news::ReadFileIfPresent(ownPath, bytes)) {
        // Rewriting a file that could not be read would lose the user's blocks.
        calendar::Message(OptionalStripDiacritics("Súbor blokov sa nepodarilo prečítať."));
        return;
    }
    c.records = news::DecodeWatchEntries(bytes);
    c.own = c.records.size();
    // Library records come from the network: only the sound ones are offered.
    DropUnsoundLibrary();
    for (WatchEntry& r : news::ReadEntryFile(news::InProgramFolder("dv.bin.pat")))
        if (news::library::IsOfferableRecord(r)) c.records.push_back(std::move(r));
    c.plain = GetSetting("Options", "niediakritika") == "1";
    const int tpx = std::max(1, TwipsPerPixelX()), tpy = std::max(1, TwipsPerPixelY());
    if (calendar::ShowModalForm(Procedure, reinterpret_cast<LPARAM>(&c), kDefaultWidthTwips / tpx, kDefaultHeightTwips / tpy) == 1)
        if (MainWindow* main = CurrentMainWindow()) main->Obnov("menu");
}

}  // namespace dravolin::library
