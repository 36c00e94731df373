// Measures how Dravolin's template library window and block chooser answer with a large library.
// Not a test: it prints times and judges none; it fails only when a window does not show the rows
// it should.
//
//   build-win/wine-run build-win/news/library/newslibrary_window_timing.exe [--program=FOLDER]
//       [--limit=SECONDS] [records ...]
//
// For each count (default 2,000 and 32,767) it writes a library "dv.bin.pat" of that many
// generated records (every name holds "Šablóna", every address its own number) beside four own
// blocks, starts Dravolin.exe offline and
// - opens the block chooser, ticks the last row and closes it, saving the change;
// - opens the library window from the editor page ("vybrat"), searches with a word every record
//   holds ("sablona": every row), then with one only a record holds, then with an empty search
//   text (every row again), and closes it.
// Each step's time runs from the command to the window showing its rows; meanwhile a second
// thread asks the program's window thread for WM_NULL every 20 ms and records the longest wait:
// how long the user would find the program not answering.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "menu_ids.h"
#include "records.h"
#include "remote_list.h"
#include "testkit.h"

namespace {

// A step that has not ended after this long is given up (the window then counts as hung).
DWORD g_stepLimitMs = 10 * 60 * 1000;

double Now() { return testkit::Seconds(); }

news::WatchEntry Record(int i) {
    char number[16];
    std::snprintf(number, sizeof number, "%05d", i);
    news::WatchEntry e;
    e.nazov = std::string("Šablóna ") + number + " správy";
    e.enabled = i % 3 != 0;
    e.url = std::string("http://www.stranka") + number + ".sk/spravy/";
    e.sablona = "<td class=titulok>{$}</td>";
    e.zobrazenie = "<li>{$}";
    e.prefix = std::string("Komentár k šablóne ") + number + ": najnovšie správy zo stránky";
    return e;
}

int ItemCount(HWND list) {
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, g_stepLimitMs, &count)) return -1;
    return static_cast<int>(count);
}

// Waits for the visible window of the process whose list (control id) shows `rows` rows; the time
// since `start`, or a negative time when it did not come within the limit.
double WaitForRows(const char* title, DWORD process, int listId, int rows, double start, HWND* found) {
    for (;;) {
        HWND window = e2e::FindProcessWindow(process, "#32770", title);
        if (window && IsWindowVisible(window) && ItemCount(GetDlgItem(window, listId)) == rows) {
            *found = window;
            return Now() - start;
        }
        if (Now() - start > g_stepLimitMs / 1000.0) return -1;
        Sleep(5);
    }
}

void Print(const char* what, int records, double seconds, double worstMs) {
    testkit::PrintStep(what, records, "records", seconds, worstMs, g_stepLimitMs / 1000.0);
}

constexpr int kSearchEdit = 101, kSearch = 102, kList = 103;
constexpr int kChooserList = 101;

// Sets the search text and clicks "Hľadať"; the time until the list shows `rows` rows.
double Search(HWND dialog, const char* text, int rows, double* worstMs) {
    SendMessageA(GetDlgItem(dialog, kSearchEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    testkit::AnswerProbe probe(dialog, g_stepLimitMs);
    const double start = Now();
    DWORD_PTR result = 0;
    const bool answered =
        SendMessageTimeoutA(GetDlgItem(dialog, kSearch), BM_CLICK, 0, 0, SMTO_NORMAL, g_stepLimitMs, &result) != 0;
    const double took = answered && ItemCount(GetDlgItem(dialog, kList)) == rows ? Now() - start : -1;
    *worstMs = probe.Stop();
    return took;
}

// Closes a window of the program as its close box does and waits until it is gone.
bool CloseAndWait(HWND window) {
    PostMessageA(window, WM_CLOSE, 0, 0);
    const double start = Now();
    while (IsWindow(window) && Now() - start < g_stepLimitMs / 1000.0) Sleep(5);
    return !IsWindow(window);
}

bool MeasureLibraryWindow(DWORD process, HWND main, HWND view, int records) {
    testkit::AnswerProbe probe(main, g_stepLimitMs);
    const double start = Now();
    std::string refusal;
    if (!e2e::ActOnPage(view, "click-link\tdravolin:vybrat", &refusal, g_stepLimitMs)) {
        std::printf("  the library window did not open: %s\n", refusal.c_str());
        return false;
    }
    HWND dialog = nullptr;
    const double opened = WaitForRows("Hľadanie šablón na internete", process, kList, records, start, &dialog);
    Print("library window: open", records, opened, probe.Stop());
    if (opened < 0) return false;

    double worst = 0;
    const double all = Search(dialog, "sablona", records, &worst);
    Print("library window: search matching every row", records, all, worst);
    char one[32];
    std::snprintf(one, sizeof one, "stranka%05d", records / 2);
    const double single = Search(dialog, one, 1, &worst);
    Print("library window: search matching one row", records, single, worst);
    const double again = Search(dialog, "", records, &worst);
    Print("library window: empty search (every row)", records, again, worst);

    if (!CloseAndWait(dialog)) std::printf("  the library window did not close\n");
    return all >= 0 && single >= 0 && again >= 0 && !IsWindow(dialog);
}

bool MeasureChooser(DWORD process, HWND main, HWND view, int records, int own) {
    const char* title = "Pridať / blokovať";
    // Start-up's refresh refuses the command: it is given until taken, and the window closed
    // unchanged again; the opening timed is the next one, taken at once.
    HWND dialog = nullptr;
    if (!e2e::GiveCommand(main, view, dravolin::menus::kPridBlok,
                          [&] { return (dialog = e2e::FindProcessWindow(process, "#32770", title)) != nullptr; },
                          g_stepLimitMs) ||
        WaitForRows(title, process, kChooserList, own + records, Now(), &dialog) < 0 || !CloseAndWait(dialog)) {
        std::printf("  the block chooser did not open and close\n");
        return false;
    }
    testkit::AnswerProbe probe(main, g_stepLimitMs);
    const double start = Now();
    PostMessageA(main, WM_COMMAND, dravolin::menus::kPridBlok, 0);
    const double opened = WaitForRows(title, process, kChooserList, own + records, start, &dialog);
    Print("block chooser: open", records, opened, probe.Stop());
    if (opened < 0) return false;

    // A click on the last row's text ticks it.
    HWND list = GetDlgItem(dialog, kChooserList);
    const int last = own + records - 1;
    SendMessageA(list, LVM_ENSUREVISIBLE, last, FALSE);
    const RECT r = RemoteList(list).ItemRect(last);
    const LPARAM at = MAKELPARAM(r.left + 60, (r.top + r.bottom) / 2);
    testkit::AnswerProbe clicking(dialog, g_stepLimitMs);
    const double clickStart = Now();
    DWORD_PTR result = 0;
    SendMessageTimeoutA(list, WM_LBUTTONDOWN, MK_LBUTTON, at, SMTO_NORMAL, g_stepLimitMs, &result);
    SendMessageTimeoutA(list, WM_LBUTTONUP, 0, at, SMTO_NORMAL, g_stepLimitMs, &result);
    const bool ticked = RemoteList(list).State(last, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    Print("block chooser: click on the last row", records, ticked ? Now() - clickStart : -1, clicking.Stop());
    if (!ticked) return false;

    // Closing asks "Uložiť zmeny?"; Yes saves and refreshes the news page.
    testkit::AnswerProbe closing(main, g_stepLimitMs);
    const double closeStart = Now();
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    bool asked = false;
    while (IsWindow(dialog) && Now() - closeStart < g_stepLimitMs / 1000.0) {
        if (!asked) {
            HWND box = e2e::FindProcessWindow(process, "#32770", "Dravolin");
            if (box && GetDlgItem(box, IDYES)) {
                SendMessageA(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
                asked = true;
            }
        }
        Sleep(5);
    }
    // Under Xvfb without a window manager, Wine takes 2 s to hide each window (the question's box
    // and the chooser): 4 s of this step are that.
    Print("block chooser: close, answer Yes and save", records, IsWindow(dialog) ? -1 : Now() - closeStart,
          closing.Stop());
    return asked && !IsWindow(dialog);
}

bool Round(int records) {
    e2e::MeasuredRound measured("library_timing");
    std::vector<news::WatchEntry> own;
    for (int i = 1; i <= 4; ++i) {
        news::WatchEntry e = Record(100000 + i);
        e.nazov = "Vlastný blok " + std::to_string(i);
        own.push_back(e);
    }
    measured.install.WriteEntries(own);
    std::vector<news::WatchEntry> library;
    for (int i = 1; i <= records; ++i) library.push_back(Record(i));
    if (!news::WriteEntryFile(measured.install.File("dv.bin.pat"), library)) {
        std::printf("the library of %d records could not be written\n", records);
        return false;
    }
    if (!measured.Start()) return false;
    const e2e::NewsWindow& news = measured.news;
    // The chooser opens from the news page, the library window from the editor page.
    if (!MeasureChooser(measured.process(), news.window, news.view, records, static_cast<int>(own.size()))) return false;
    if (!e2e::OpenEditor(news.window, news.view, g_stepLimitMs)) {
        std::printf("  the editor did not open\n");
        return false;
    }
    return MeasureLibraryWindow(measured.process(), news.window, news.view, records);
}

}  // namespace

int main(int argc, char** argv) {
    return e2e::RunDravolinTiming(
        argc, argv, "newslibrary_window_timing [--program=FOLDER] [--limit=SECONDS] [records, 6 to 32767] ...", 6, 32767,
        {2000, 32767}, DRAVOLIN_DIR, Round, [](const std::string& name, const std::string& value) {
            if (name != "limit") return false;
            g_stepLimitMs = static_cast<DWORD>(std::atoi(value.c_str())) * 1000;
            return true;
        });
}
