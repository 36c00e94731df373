// The library window in Dravolin.exe, driven from outside: the editor page's "vybrat" opens it
// over a library holding hostile records; only the sound records are listed, a search narrows the
// list, and OK adds the chosen record to the user's entries under a free name. An entry's page
// opens it with "sabinet", searching the site being edited, and OK fills the page's fields. The
// block chooser ("Pridať / blokovať") is driven the same way from the news window's menu command,
// also while another program holds its files.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "driver.h"
#include "e2e_fixture.h"
#include "e2e_support.h"
#include "files.h"
#include "menu_ids.h"
#include "records.h"
#include "remote_list.h"
#include "settings.h"
#include "testkit.h"

namespace {

using e2e::FindProcessWindow;

news::WatchEntry Record(const std::string& name, const std::string& url, const std::string& comment = "") {
    news::WatchEntry e;
    e.nazov = name;
    e.enabled = true;
    e.url = url;
    e.sablona = "<td>{$}</td>";
    e.zobrazenie = "<li>{$}";
    e.prefix = comment;
    return e;
}

news::WatchEntry Off(news::WatchEntry e) {
    e.enabled = false;
    return e;
}

// Holds a file open the way another program may: exclusive (no one reads it) or shared for
// reading only (no one replaces it).
class HeldFile {
public:
    HeldFile(const std::string& path, DWORD share)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldFile() { Release(); }
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (ok()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// Clicks a row of a list view of the program: on its check box or on its text.
void ClickRow(HWND list, int row, bool onCheckBox) {
    const RECT r = RemoteList(list).ItemRect(row);
    const LPARAM at = MAKELPARAM(r.left + (onCheckBox ? 8 : 60), (r.top + r.bottom) / 2);
    DWORD_PTR result = 0;
    SendMessageTimeoutA(list, WM_LBUTTONDOWN, MK_LBUTTON, at, SMTO_NORMAL, 5000, &result);
    SendMessageTimeoutA(list, WM_LBUTTONUP, 0, at, SMTO_NORMAL, 5000, &result);
}

// LVM_FINDITEM in the list's process: the first row whose text begins with `text`.
int FindRow(HWND list, const std::string& text) {
    DWORD process = 0;
    GetWindowThreadProcessId(list, &process);
    HANDLE target = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (!target) return -2;
    char* memory = static_cast<char*>(VirtualAllocEx(target, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
    LVFINDINFOA find{};
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    find.psz = memory + sizeof find;
    WriteProcessMemory(target, memory, &find, sizeof find, nullptr);
    WriteProcessMemory(target, memory + sizeof find, text.c_str(), text.size() + 1, nullptr);
    DWORD_PTR found = static_cast<DWORD_PTR>(-2);
    SendMessageTimeoutA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(memory), SMTO_NORMAL, 5000,
                        &found);
    VirtualFreeEx(target, memory, 0, MEM_RELEASE);
    CloseHandle(target);
    return static_cast<int>(found);
}

class LibraryWindow : public e2e::ProgramTest {
protected:
    void SetUp() override {
        Install("library_window_e2e");
        dravolin::SaveSetting("Options", "net", "offline");
        dravolin::SaveSetting("Options", "Animate", "0");
    }
    void Launch() {
        RunToNewsWindow(10000);
        ASSERT_NE(view_, nullptr);
    }
    void Start() {
        Launch();
        if (!view_) return;
        // The editor: the command is taken once start-up's refresh is over.
        ASSERT_TRUE(e2e::OpenEditor(main_, view_)) << testkit::WindowText(main_);
    }
    // "vybrat" on the editor page, "sabinet" on an entry's page.
    HWND OpenLibrary(const std::string& command = "vybrat") {
        std::string refusal;
        EXPECT_TRUE(e2e::ActOnPage(view_, "click-link\tdravolin:" + command, &refusal)) << refusal;
        return testkit::WaitForWindow("Hľadanie šablón na internete", 10000, program_->id());
    }
    std::string Html() {
        std::string html;
        htmlview::DriveView(view_, "get\thtml", &html);
        return html;
    }
    std::string Value(const std::string& field) {
        std::string value;
        EXPECT_TRUE(htmlview::DriveView(view_, "get\tvalue\t" + field, &value)) << field << ": " << value;
        return value;
    }
    // Presses a button of the program's message box when one is up; gives its text.
    bool TryAnswer(int button, std::string& text) {
        HWND box = FindProcessWindow(program_->id(), "#32770", "Dravolin");
        HWND label = box ? GetDlgItem(box, 0xFFFF) : nullptr;
        HWND b = box ? GetDlgItem(box, button) : nullptr;
        if (!label || !b) return false;
        text = testkit::WindowText(label);
        SendMessageA(b, BM_CLICK, 0, 0);
        for (int k = 0; k < 100 && IsWindow(box); ++k) Sleep(20);
        return true;
    }
    // Waits for the program's message box and answers it; "" when none came.
    std::string AnswerMessage(int button) {
        std::string text;
        for (int i = 0; i < 100 && !TryAnswer(button, text); ++i) Sleep(50);
        return text;
    }
    // A library of six sound records: "Šport", "Kultúra", "Odkaz", "Počasie", "Správy", "Auto".
    void WriteSixRecordLibrary() {
        ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\dv.bin.pat",
            {Record("Šport", "http://sport.sk/"), Record("Kultúra", "http://www.kultura.sk/"), Record("Odkaz", "http://www.odkaz.sk/"),
             Record("Počasie", "http://www.shmu.sk/"), Record("Správy", "http://www.a.sk/"), Record("Auto", "http://www.auto.sk/")}));
    }
    HWND OpenChooser() {
        HWND dialog = nullptr;
        // The command is taken once start-up's refresh is over; it is given again until it is.
        e2e::GiveCommand(main_, view_, dravolin::menus::kPridBlok, [&] {
            dialog = testkit::WaitForWindow("Pridať / blokovať", 0, program_->id());
            return dialog != nullptr;
        });
        return dialog;
    }
    // Closes the chooser and answers its question; gives the question ("" when none was asked).
    std::string CloseChooser(HWND dialog, int button) {
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        std::string asked;
        for (int i = 0; i < 100 && IsWindow(dialog); ++i) {
            if (asked.empty()) TryAnswer(button, asked);
            Sleep(50);
        }
        EXPECT_FALSE(IsWindow(dialog));
        return asked;
    }
};

TEST_F(LibraryWindow, ListsSoundRecordsSearchesAndAddsTheChosenOneUnderAFreeName) {
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat", {Record("počasie", "http://www.iny.sk/")}));
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\dv.bin.pat",
        {Record("Správy SME", "http://www.sme.sk/", "Denník"), Record("x@evil.example", "http://pop.evil.example/"),
         Off(Record("Počasie", "http://www.shmu.sk/", "Predpoveď na 3 dni")),
         Record("<a href=dravolin:vzdyonline>Hi</a>", "http://www.a.sk/"), Record("Šport", "http://sport.sk/"),
         Record("Kultúra", "http://www.kultura.sk/"),
         Record("Odkaz", "http://www.b.sk/", ""), }));
    Start();
    HWND dialog = OpenLibrary();
    ASSERT_NE(dialog, nullptr);
    // Never placed by the user: it opens at its default place (8805 and 4200 twips).
    RECT placed{};
    GetWindowRect(dialog, &placed);
    EXPECT_EQ(placed.left, 587);
    EXPECT_EQ(placed.top, 280);
    HWND listWindow = GetDlgItem(dialog, 103);
    {
        RemoteList list(listWindow);
        ASSERT_TRUE(list.ok());
        std::vector<std::string> ids;
        for (int r = 0; r < list.Count(); ++r) ids.push_back(list.Text(r, 0) + ":" + list.Text(r, 1));
        EXPECT_EQ(ids, (std::vector<std::string>{"1:Správy SME", "3:Počasie", "5:Šport", "6:Kultúra", "7:Odkaz"}));
    }
    EXPECT_EQ(FindRow(listWindow, "5"), 2);  // a number typed in the list finds its row
    SendMessageA(GetDlgItem(dialog, 101), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("POCASIE"));
    SendMessageA(GetDlgItem(dialog, 102), BM_CLICK, 0, 0);
    {
        RemoteList list(listWindow);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Text(0, 0), "3");
        EXPECT_EQ(list.Text(0, 3), "Predpoveď na 3 dni");
        EXPECT_NE(list.State(0, LVIS_SELECTED), 0u);
    }
    EXPECT_EQ(testkit::WindowText(GetDlgItem(dialog, 104)), "Predpoveď na 3 dni");
    EXPECT_EQ(testkit::WindowText(GetDlgItem(dialog, 101)), "POCASIE");  // what the user typed stays

    // While another program keeps the entry file from being replaced, OK says so and the window
    // stays with the choice; the file is as it was.
    const std::string before = *news::ReadFileBytes(folder_ + "\\tester.bin.pat");
    {
        HeldFile held(folder_ + "\\tester.bin.pat", FILE_SHARE_READ);
        ASSERT_TRUE(held.ok());
        PostMessageA(GetDlgItem(dialog, 105), BM_CLICK, 0, 0);
        EXPECT_EQ(AnswerMessage(IDOK), "Šablónu sa nepodarilo zapísať.");
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_NE(RemoteList(listWindow).State(0, LVIS_SELECTED), 0u);
    }
    EXPECT_EQ(news::ReadFileBytes(folder_ + "\\tester.bin.pat"), before);
    PostMessageA(GetDlgItem(dialog, 105), BM_CLICK, 0, 0);
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
    EXPECT_FALSE(IsWindow(dialog));
    const auto entries = news::ReadEntryFile(folder_ + "\\tester.bin.pat");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].nazov, "Počasie1");
    EXPECT_EQ(entries[1].url, "http://www.shmu.sk/");
    EXPECT_EQ(entries[1].prefix, "");
    EXPECT_TRUE(entries[1].poslane);
    EXPECT_FALSE(entries[1].enabled);  // as in the library
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) shown = Html().find("Počasie1") != std::string::npos, Sleep(shown ? 0 : 50);
    EXPECT_TRUE(shown) << Html();
}

TEST_F(LibraryWindow, SabinetSearchesTheEditedSiteAndFillsOnlyTheFourFields) {
    news::WatchEntry mine = Record("počasie", "http://www.iny.sk/");
    mine.prefix = "<b>";
    mine.prefixKind = 2;  // shown on the page as the item's own HTML
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat", {mine}));
    news::WatchEntry radar = Off(Record("Radar", "http://www.shmu.sk/radar/", "Zrážky teraz"));
    radar.sablona = "<pre>{$}</pre>";
    radar.zobrazenie = "<li><b>{$}</b>";
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\dv.bin.pat",
        {Record("Správy SME", "http://www.sme.sk/"), Record("Počasie", "http://www.shmu.sk/meteo/", "Predpoveď"),
         Record("Šport", "http://sport.sk/"), radar, Record("Kultúra", "http://www.kultura.sk/"),
         Record("Úvod SHMU", "http://www.shmu.sk/")}));
    const std::string entriesBefore = *news::ReadFileBytes(folder_ + "\\tester.bin.pat");
    const std::string libraryBefore = *news::ReadFileBytes(folder_ + "\\dv.bin.pat");
    Start();
    std::string answer;
    ASSERT_TRUE(e2e::ActOnPage(view_, "click-link\tdravolin:edituj:1", &answer)) << answer;
    ASSERT_TRUE(e2e::WaitUntil([&] { return Value("url") == "http://www.iny.sk/"; }, e2e::kPatience));
    // The search takes the address as the field shows it, saved or not.
    ASSERT_TRUE(e2e::ActOnPage(view_, "fill\turl\thttp://www.shmu.sk/radar/index.htm", &answer)) << answer;

    HWND dialog = OpenLibrary("sabinet");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(testkit::WindowText(GetDlgItem(dialog, 101)), "http://www.shmu.sk/");
    HWND listWindow = GetDlgItem(dialog, 103);
    auto rows = [&] {
        RemoteList list(listWindow);
        std::vector<std::string> ids;
        for (int r = 0; r < list.Count(); ++r) ids.push_back(list.Text(r, 0) + ":" + list.Text(r, 1) + ":" + list.Text(r, 2));
        return ids;
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"2:Počasie:http://www.shmu.sk/meteo/", "4:Radar:http://www.shmu.sk/radar/",
                                                "6:Úvod SHMU:http://www.shmu.sk/"}));
    // "Zrušiť" changes nothing on the page.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(Value("nazov"), "počasie");
    EXPECT_EQ(Value("url"), "http://www.shmu.sk/radar/index.htm");

    dialog = OpenLibrary("sabinet");
    ASSERT_NE(dialog, nullptr);
    listWindow = GetDlgItem(dialog, 103);
    ClickRow(listWindow, 1, false);
    EXPECT_EQ(testkit::WindowText(GetDlgItem(dialog, 104)), "Zrážky teraz");
    PostMessageA(GetDlgItem(dialog, 105), BM_CLICK, 0, 0);
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(Value("nazov"), "Radar");
    EXPECT_EQ(Value("url"), "http://www.shmu.sk/radar/");
    EXPECT_EQ(Value("sablona"), "<pre>{$}</pre>");
    EXPECT_EQ(Value("zobrazenie"), "<li><b>{$}</b>");
    // The rest of the page is the entry's own: its prefix, its state; the comment is not taken.
    EXPECT_EQ(Value("prefix"), "<b>");
    std::string shown;
    EXPECT_TRUE(htmlview::DriveView(view_, "get\tselectedIndex\tenabled", &shown));
    EXPECT_EQ(shown, "0");
    // Nothing is written: the user saves the page as any other edit.
    EXPECT_EQ(*news::ReadFileBytes(folder_ + "\\tester.bin.pat"), entriesBefore);
    EXPECT_EQ(*news::ReadFileBytes(folder_ + "\\dv.bin.pat"), libraryBefore);
    EXPECT_EQ(testkit::WindowText(main_), "Dravolin - Editovať");
}

TEST_F(LibraryWindow, AMissingOrFiveRecordLibraryOpensEmpty) {
    std::vector<news::WatchEntry> five;
    for (int i = 0; i < 5; ++i) five.push_back(Record("R" + std::to_string(i), "http://www.r.sk/"));
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\dv.bin.pat", five));
    Start();
    HWND dialog = OpenLibrary();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 103), LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(GetFileAttributesA((folder_ + "\\dv.bin.pat").c_str()), INVALID_FILE_ATTRIBUTES);  // removed as unsound
    PostMessageA(GetDlgItem(dialog, 105), BM_CLICK, 0, 0);
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
    EXPECT_FALSE(IsWindow(dialog));
    // Opened again with no library file at all.
    dialog = OpenLibrary();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 103), LVM_GETITEMCOUNT, 0, 0), 0);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
    DWORD code = 0;
    EXPECT_FALSE(program_->Wait(0, &code));  // still running
}

std::vector<std::string> RowsWithMarks(HWND list) {
    RemoteList remote(list);
    std::vector<std::string> rows;
    for (int r = 0; r < remote.Count(); ++r)
        rows.push_back((remote.State(r, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? "[x] " : "[ ] ") + remote.Text(r, 0));
    return rows;
}

TEST_F(LibraryWindow, TheBlockChooserSwitchesOwnBlocksAndAddsSoundLibraryRecords) {
    news::WatchEntry old = Record("Staré", "http://www.stare.sk/");
    old.enabled = false;
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat",
        {Record("správy", "http://www.spravy.sk/"), Record("šport", "http://www.sport.sk/"), old}));
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\dv.bin.pat",
        {Record("Šport", "http://sport.sk/", "Výsledky zápasov"), Record("x@evil.example", "http://pop.evil.example/"),
         Record("Správy", "http://www.a.sk/", "Prvé"), Off(Record("Správy", "http://www.b.sk/", "Druhé")),
         Record("Kultúra", "http://www.kultura.sk/"), Record("Odkaz", "http://www.odkaz.sk/"),
         Record("Počasie", "http://www.shmu.sk/")}));
    Launch();
    const std::string before = *news::ReadFileBytes(folder_ + "\\tester.bin.pat");
    HWND dialog = OpenChooser();
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, 101), comment = GetDlgItem(dialog, 102);
    EXPECT_EQ(RemoteList(list).HeaderText(0), "Názov");
    // Own blocks with their state, then the sound library records, none ticked.
    EXPECT_EQ(RowsWithMarks(list), (std::vector<std::string>{"[x] správy", "[x] šport", "[ ] Staré", "[ ] Šport", "[ ] Správy",
                                                             "[ ] Správy", "[ ] Kultúra", "[ ] Odkaz", "[ ] Počasie"}));
    // The list finds a row by the beginning of its name, as a name typed in the list does.
    EXPECT_EQ(FindRow(list, "o"), 7);
    EXPECT_EQ(FindRow(list, "KULT"), 6);
    EXPECT_EQ(FindRow(list, "x"), -1);
    // Closing unchanged asks nothing and writes nothing.
    EXPECT_EQ(CloseChooser(dialog, IDYES), "");

    dialog = OpenChooser();
    ASSERT_NE(dialog, nullptr);
    list = GetDlgItem(dialog, 101), comment = GetDlgItem(dialog, 102);
    ClickRow(list, 3, false);  // library "Šport": ticked, its comment shown
    EXPECT_EQ(testkit::WindowText(comment), "Výsledky zápasov");
    ClickRow(list, 1, false);  // own "šport": switched off, no comment
    EXPECT_EQ(testkit::WindowText(comment), "");
    ClickRow(list, 4, true);   // on the check box itself: ticked once
    ClickRow(list, 5, false);
    EXPECT_EQ(testkit::WindowText(comment), "Druhé");
    EXPECT_EQ(RowsWithMarks(list), (std::vector<std::string>{"[x] správy", "[ ] šport", "[ ] Staré", "[x] Šport", "[x] Správy",
                                                             "[x] Správy", "[ ] Kultúra", "[ ] Odkaz", "[ ] Počasie"}));
    // Space reverses the focused row's mark, once for each press.
    auto space = [&] {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(list, WM_KEYDOWN, VK_SPACE, 0, SMTO_NORMAL, 5000, &result);
        SendMessageTimeoutA(list, WM_KEYUP, VK_SPACE, 0, SMTO_NORMAL, 5000, &result);
        return RowsWithMarks(list)[5];
    };
    EXPECT_EQ(space(), "[ ] Správy");
    EXPECT_EQ(space(), "[x] Správy");
    // "No" leaves the file as it was (and so did closing unchanged).
    EXPECT_EQ(CloseChooser(dialog, IDNO), "Uložiť zmeny?");
    EXPECT_EQ(*news::ReadFileBytes(folder_ + "\\tester.bin.pat"), before);

    dialog = OpenChooser();
    ASSERT_NE(dialog, nullptr);
    list = GetDlgItem(dialog, 101);
    for (int row : {1, 3, 4, 5}) ClickRow(list, row, false);
    EXPECT_EQ(CloseChooser(dialog, IDYES), "Uložiť zmeny?");
    const auto entries = news::ReadEntryFile(folder_ + "\\tester.bin.pat");
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.nazov + (e.enabled ? "" : " (off)") + (e.prefix.empty() ? "" : " " + e.prefix) + (e.poslane ? " sent" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"správy", "šport (off)", "Staré (off)", "Šport1 sent", "Správy1 sent",
                                               "Správy2 (off) sent"}));  // switched off as in the library
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[3].url, "http://sport.sk/");
    EXPECT_EQ(entries[5].url, "http://www.b.sk/");
    // The news page is refreshed with the new blocks (offline, each says its address is unreachable).
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) shown = Html().find("http://www.a.sk/") != std::string::npos, Sleep(shown ? 0 : 50);
    EXPECT_TRUE(shown) << Html();
}

TEST_F(LibraryWindow, TheBlockChooserLosesNothingWhileAnotherProgramHoldsItsFiles) {
    const std::string own = folder_ + "\\tester.bin.pat", library = folder_ + "\\dv.bin.pat";
    ASSERT_TRUE(news::WriteEntryFile(own, {Record("správy", "http://www.spravy.sk/"), Record("šport", "http://www.sport.sk/")}));
    WriteSixRecordLibrary();
    const std::string libraryBytes = *news::ReadFileBytes(library);
    Launch();

    // A library that cannot be read offers nothing and is kept; the own blocks work as ever.
    HeldFile heldLibrary(library, 0);
    ASSERT_TRUE(heldLibrary.ok());
    HWND dialog = OpenChooser();
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, 101);
    EXPECT_EQ(RowsWithMarks(list), (std::vector<std::string>{"[x] správy", "[x] šport"}));
    ClickRow(list, 0, false);
    EXPECT_EQ(CloseChooser(dialog, IDYES), "Uložiť zmeny?");
    heldLibrary.Release();
    EXPECT_EQ(news::ReadFileBytes(library), libraryBytes);
    auto entries = news::ReadEntryFile(own);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_TRUE(entries[1].enabled);
    const std::string ownBytes = *news::ReadFileBytes(own);

    // The entry file can be read but not replaced: the user is told, the window stays with its
    // marks, and the file is as it was; once it is free again the same choice is saved.
    {
        HeldFile heldOwn(own, FILE_SHARE_READ);
        ASSERT_TRUE(heldOwn.ok());
        dialog = OpenChooser();
        ASSERT_NE(dialog, nullptr);
        list = GetDlgItem(dialog, 101);
        ClickRow(list, 0, false);  // "správy" on again
        ClickRow(list, 2, false);  // library "Šport" added
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        EXPECT_EQ(AnswerMessage(IDYES), "Uložiť zmeny?");
        EXPECT_EQ(AnswerMessage(IDOK), "Zmeny sa nepodarilo zapísať.");
        Sleep(200);
        ASSERT_TRUE(IsWindow(dialog));
        EXPECT_EQ(RowsWithMarks(list)[0], "[x] správy");
        EXPECT_EQ(RowsWithMarks(list)[2], "[x] Šport");
        EXPECT_EQ(news::ReadFileBytes(own), ownBytes);
        EXPECT_EQ(GetFileAttributesA((own + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_EQ(CloseChooser(dialog, IDYES), "Uložiť zmeny?");
    std::vector<std::string> names;
    for (const auto& e : news::ReadEntryFile(own)) names.push_back(e.nazov + (e.enabled ? "" : " (off)"));
    EXPECT_EQ(names, (std::vector<std::string>{"správy", "šport", "Šport1"}));

    // An entry file that cannot be read is not offered for a rewrite: the user is told and no
    // window opens.
    const std::string saved = *news::ReadFileBytes(own);
    {
        HeldFile heldOwn(own, 0);
        ASSERT_TRUE(heldOwn.ok());
        // The command is taken once the refresh after the last save is over.
        std::string told;
        for (int i = 0; i < 20 && told.empty(); ++i) {
            PostMessageA(main_, WM_COMMAND, dravolin::menus::kPridBlok, 0);
            for (int k = 0; k < 30 && !TryAnswer(IDOK, told); ++k) Sleep(50);
        }
        EXPECT_EQ(told, "Súbor blokov sa nepodarilo prečítať.");
        EXPECT_EQ(testkit::WaitForWindow("Pridať / blokovať", 500, program_->id()), nullptr);
    }
    EXPECT_EQ(news::ReadFileBytes(own), saved);
    DWORD code = 0;
    EXPECT_FALSE(program_->Wait(0, &code));  // still running
}

// The refresh may write the upload counters while the chooser is open: the chooser's change goes
// into the file as it is when the user saves, and loses none of them.
TEST_F(LibraryWindow, TheBlockChooserSavesItsChangeIntoTheEntryFileAsItIsThen) {
    const std::string own = folder_ + "\\tester.bin.pat";
    ASSERT_TRUE(news::WriteEntryFile(own, {Record("správy", "http://www.spravy.sk/"), Record("šport", "http://www.sport.sk/")}));
    WriteSixRecordLibrary();
    Launch();
    HWND dialog = OpenChooser();
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, 101);
    ClickRow(list, 0, false);  // "správy" off
    ClickRow(list, 2, false);  // library "Šport" added

    // Meanwhile an upload pass counts both entries and gives "šport" up after its refusals.
    auto counted = news::ReadEntryFile(own);
    ASSERT_EQ(counted.size(), 2u);
    counted[0].pocetzob = 12;
    counted[1].pocetzob = 21;
    counted[1].trytopost = 5;
    counted[1].poslane = true;
    ASSERT_TRUE(news::WriteEntryFile(own, counted));

    EXPECT_EQ(CloseChooser(dialog, IDYES), "Uložiť zmeny?");
    const auto entries = news::ReadEntryFile(own);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].nazov, "správy");
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_EQ(entries[0].pocetzob, 12);
    EXPECT_EQ(entries[1].nazov, "šport");
    EXPECT_TRUE(entries[1].enabled);
    EXPECT_EQ(entries[1].pocetzob, 21);
    EXPECT_EQ(entries[1].trytopost, 5);
    EXPECT_TRUE(entries[1].poslane);
    EXPECT_EQ(entries[2].nazov, "Šport1");
}

// A damaged entry file: the chooser and the library's "add" keep the whole blocks before the
// damage, keep the damaged file beside it before their first rewrite and say so in a message box.
TEST_F(LibraryWindow, ADamagedEntryFileIsKeptBeforeTheChooserOrTheLibraryRewritesIt) {
    const std::string own = folder_ + "\\tester.bin.pat";
    std::string four;
    std::vector<size_t> starts;
    for (const char* name : {"A", "B", "C", "D"}) {
        starts.push_back(four.size());
        news::AppendWatchEntry(four, Record(name, std::string("http://www.") + name + ".sk/"));
    }
    std::string lying = four;
    lying[starts[2]] = '\xFF';  // record 3's name length 0x7FFF
    lying[starts[2] + 1] = '\x7F';
    ASSERT_TRUE(news::ReplaceFileContents(own, lying));
    WriteSixRecordLibrary();
    Launch();

    HWND dialog = OpenChooser();
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, 101);
    EXPECT_EQ(RowsWithMarks(list)[0], "[x] A");
    EXPECT_EQ(RowsWithMarks(list)[1], "[x] B");
    EXPECT_EQ(RowsWithMarks(list)[2], "[ ] Šport");
    ClickRow(list, 0, false);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(AnswerMessage(IDYES), "Uložiť zmeny?");
    const std::string told = AnswerMessage(IDOK);
    EXPECT_NE(told.find("„tester.bin.pat“ je poškodený"), std::string::npos) << told;
    EXPECT_NE(told.find(own + ".poskodeny"), std::string::npos) << told;
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(news::ReadFileBytes(own + ".poskodeny"), lying);
    std::vector<std::string> names;
    for (const auto& e : news::ReadEntryFile(own)) names.push_back(e.nazov + (e.enabled ? "" : " (off)"));
    EXPECT_EQ(names, (std::vector<std::string>{"A (off)", "B"}));

    // Later: four whole blocks and 16 MB of zeros behind them. The library's "add" keeps the file
    // (the first copy is not overwritten) and adds after the four.
    ASSERT_TRUE(e2e::OpenEditor(main_, view_)) << testkit::WindowText(main_);
    const std::string zeros = four + std::string(16 << 20, '\0');
    ASSERT_TRUE(news::ReplaceFileContents(own, zeros));
    dialog = OpenLibrary();
    ASSERT_NE(dialog, nullptr);
    ClickRow(GetDlgItem(dialog, 103), 1, false);  // "Kultúra"
    PostMessageA(GetDlgItem(dialog, 105), BM_CLICK, 0, 0);
    const std::string toldAgain = AnswerMessage(IDOK);
    EXPECT_NE(toldAgain.find(own + ".poskodeny2"), std::string::npos) << toldAgain;
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
    EXPECT_FALSE(IsWindow(dialog));
    names.clear();
    for (const auto& e : news::ReadEntryFile(own)) names.push_back(e.nazov);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "Kultúra"}));
    EXPECT_EQ(news::ReadFileBytes(own + ".poskodeny"), lying);
    EXPECT_TRUE(news::ReadFileBytes(own + ".poskodeny2") == zeros);  // 16 MB: not printed
    DWORD code = 0;
    EXPECT_FALSE(program_->Wait(0, &code));  // still running
}

}  // namespace
