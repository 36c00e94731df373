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
};

std::string Plain(const Chooser& c, const std::string& text) { return c.plain ? news::StripDiacritics(text) : text; }

HWND List(HWND dialog) { return GetDlgItem(dialog, kChooserList); }

bool RowChecked(HWND list, int row) { return ListView_GetCheckState(list, row) != 0; }

void AddList(HWND list, const Chooser& c, const std::string& name, bool checked) {
    const std::string text = Plain(c, name);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<char*>(text.c_str());
    const int row = ListView_InsertItem(list, &item);
    if (row >= 0) ListView_SetCheckState(list, row, checked ? TRUE : FALSE);
}

void Vyplnchk(HWND dialog, const Chooser& c) {
    HWND list = List(dialog);
    for (size_t i = 0; i < c.records.size(); ++i) AddList(list, c, c.records[i].nazov, i < c.own && c.records[i].enabled);
}

// Reverses the row's mark and shows a library row's comment under the list.
void ClickRow(HWND dialog, const Chooser& c, int row, bool toggle) {
    HWND list = List(dialog);
    if (row < 0 || static_cast<size_t>(row) >= c.records.size()) return;
    if (toggle) ListView_SetCheckState(list, row, RowChecked(list, row) ? FALSE : TRUE);
    std::string comment;
    if (static_cast<size_t>(row) >= c.own) comment = Plain(c, c.records[static_cast<size_t>(row)].prefix);
    calendar::SetText(GetDlgItem(dialog, kChooserComment), comment);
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

// The user's new entry list from the check marks: own records with their enabled state, then the
// checked library records as the user's copies. Every copy gets a name that no own record and no
// copy before it bears, so that two library records of one name stay apart.
std::vector<WatchEntry> NewEntries(HWND list, const Chooser& c) {
    std::vector<WatchEntry> out;
    std::vector<std::string> taken;
    for (size_t i = 0; i < c.own; ++i) {
        WatchEntry e = c.records[i];
        e.enabled = RowChecked(list, static_cast<int>(i));
        taken.push_back(e.nazov);
        out.push_back(std::move(e));
    }
    for (size_t i = c.own; i < c.records.size(); ++i) {
        if (!RowChecked(list, static_cast<int>(i))) continue;
        const std::string name = news::library::FreeName(c.records[i].nazov, taken);
        taken.push_back(name);
        out.push_back(news::library::ImportedRecord(c.records[i], name));
    }
    return out;
}

bool Changed(HWND list, const Chooser& c) {
    for (size_t i = 0; i < c.records.size(); ++i) {
        const bool checked = RowChecked(list, static_cast<int>(i));
        if (i < c.own ? checked != c.records[i].enabled : checked) return true;
    }
    return false;
}

// Closing: nothing is written unless something changed and the user confirms. A failed write
// keeps the window open with the marks as they are.
void OnClose(HWND dialog, const Chooser& c) {
    SaveFormPlacement(dialog);
    HWND list = List(dialog);
    if (c.records.empty() || !Changed(list, c)) return (void)EndDialog(dialog, 0);
    if (calendar::Message(OptionalStripDiacritics("Uložiť zmeny?"), MB_YESNO) == IDNO) return (void)EndDialog(dialog, 0);
    // The own blocks shown are the whole ones of the file as it was read; a damaged file is kept
    // beside it (and the user told) before it is rewritten without its damaged bytes.
    std::vector<WatchEntry> current;
    if (!news::ReadEntryFileForRewrite(news::EntryFilePath(true), current) ||
        !news::WriteEntryFile(news::EntryFilePath(true), NewEntries(list, c))) {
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
        HWND list = form.Add(WC_LISTVIEWA, "", WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                             kChooserList, 8, 8, 200, 200);
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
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
        if (c && header->idFrom == static_cast<UINT_PTR>(kChooserList) && header->code == NM_CLICK) {
            // A click on the check box itself is toggled by the control; any other click on a row
            // reverses the mark here, so that every click reverses it once.
            LVHITTESTINFO hit{};
            hit.pt = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->ptAction;
            const int row = ListView_SubItemHitTest(header->hwndFrom, &hit);
            ClickRow(dialog, *c, row, (hit.flags & LVHT_ONITEMSTATEICON) == 0);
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
