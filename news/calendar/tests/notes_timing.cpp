// Measures how long Dravolin builds its news page and stores a confirmed note when the notes fill
// many categories. Not a test: it prints times and judges none; it fails only when the page does
// not show what it should.
//
//   build-win/wine-run build-win/news/calendar/newscalendar_notes_timing.exe [--program=FOLDER]
//       [categories ...]
//
// For each count (default 300 and 3,000) the settings hold that many notes, each in a category of
// its own, and Dravolin.exe runs offline with one watched page. Timed: three page builds ("Obnoviť
// kalendár", from the command until the page file holds the page again) and one new note confirmed
// in the note dialog (from the dialog's end until the page file shows the note). Meanwhile a
// second thread asks the program's window thread for WM_NULL every 20 ms and records the longest
// wait for an answer.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "e2e_support.h"
#include "files.h"
#include "form_ids.h"
#include "menu_ids.h"
#include "records.h"
#include "testkit.h"

namespace {

constexpr double kStepLimit = 600;  // seconds

double Now() { return testkit::Seconds(); }

FILETIME WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool Same(FILETIME a, FILETIME b) { return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime; }

// Waits until the page file is written after `before` and holds `text`, then until the window's
// thread answers; the time since `start`, negative when that did not come.
double WaitForPage(const std::string& page, FILETIME before, const std::string& text, HWND window, double start) {
    for (;;) {
        if (!Same(WriteTime(page), before)) {
            const auto bytes = news::ReadFileBytes(page);
            if (bytes && bytes->find(text) != std::string::npos) break;
        }
        if (Now() - start > kStepLimit) return -1;
        Sleep(2);
    }
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(kStepLimit * 1000), &result);
    return Now() - start;
}

void Print(const char* what, int categories, double seconds, double worstMs) {
    testkit::PrintStep(what, categories, "categories", seconds, worstMs, kStepLimit);
}

std::string Numbered(const char* text, int i) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %04d", text, i);
    return buffer;
}

bool Round(int categories) {
    e2e::MeasuredRound measured("notes_timing");
    for (int i = 1; i <= categories; ++i)
        dravolin::SaveSetting("Pozn", "1" + Numbered("Kategória", i), Numbered("Poznámka", i));
    news::WatchEntry page;
    page.nazov = "Správy";
    page.enabled = true;
    page.url = "http://127.0.0.1:9/spravy/";
    page.sablona = "<li>{$}</li>";
    page.zobrazenie = "<li>{$}";
    measured.install.WriteEntries({page});
    const std::string pageFile = measured.install.File("temp.htm");
    const std::string last = Numbered("Poznámka", categories);

    if (!measured.Start()) return false;
    const e2e::NewsWindow& news = measured.news;
    // Start-up's page, with every note.
    if (WaitForPage(pageFile, FILETIME{}, last, news.window, Now()) < 0)
        return std::printf("  the notes never reached the page\n"), false;

    bool ok = true;
    for (int round = 1; round <= 3; ++round) {
        testkit::AnswerProbe probe(news.window);
        const FILETIME before = WriteTime(pageFile);
        const double start = Now();
        PostMessageA(news.window, WM_COMMAND, dravolin::menus::kOKal, 0);
        const double took = WaitForPage(pageFile, before, last, news.window, start);
        Print("page build", categories, took, probe.Stop());
        ok = ok && took >= 0;
    }

    // A new note, confirmed in the note dialog.
    std::string refusal;
    if (!e2e::ActOnPage(news.view, "click-link\tdravolin:poznnova", &refusal))
        return std::printf("  no note dialog: %s\n", refusal.c_str()), false;
    HWND dialog = testkit::WaitForWindow("Odkaz", 60000, measured.process());
    if (!dialog) return std::printf("  no note dialog\n"), false;
    const char* text = "Nová poznámka z merania";
    SendMessageA(GetDlgItem(dialog, dravolin::calendar::ids::kNoteText), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    const FILETIME before = WriteTime(pageFile);
    PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    // Hiding a window takes Wine 2 s under Xvfb without a window manager: the time runs from the
    // dialog's end.
    while (IsWindow(dialog)) Sleep(1);
    testkit::AnswerProbe probe(news.window);
    const double start = Now();
    const double took = WaitForPage(pageFile, before, text, news.window, start);
    Print("confirming a new note", categories, took, probe.Stop());
    return ok && took >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    return e2e::RunDravolinTiming(argc, argv, "newscalendar_notes_timing [--program=FOLDER] [categories, 1 to 9999] ...", 1,
                                  9999, {300, 3000}, DRAVOLIN_DIR, Round);
}
