// The library window in Dravolin.exe, driven from outside: the editor page's "vybrat" opens it
// over a library holding hostile records; only the sound records are listed, a search narrows the
// list, and OK adds the chosen record to the user's entries under a free name. The block chooser
// ("Pridať / blokovať") is driven the same way from the news window's menu command.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "driver.h"
#include "files.h"
#include "menu_ids.h"
#include "records.h"
#include "remote_list.h"
#include "settings.h"
#include "testkit.h"

namespace {

std::string WindowsPath(std::string unixPath) {
    std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
    return "Z:" + unixPath;
}
const std::string kBuilt = WindowsPath(DRAVOLIN_DIR);

HWND FindProcessWindow(DWORD pid, const char* className, const char* title = nullptr) {
    for (HWND w = FindWindowExA(nullptr, nullptr, className, title); w; w = FindWindowExA(nullptr, w, className, title)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid) return w;
    }
    return nullptr;
}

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

class LibraryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        dravolin::SaveSetting("Options", "UserName", "tester");
        dravolin::SaveSetting("Options", "net", "offline");
        dravolin::SaveSetting("Options", "Animate", "0");
        folder_ = testkit::ProgramDir() + "library_window_e2e";
        CreateDirectoryA(folder_.c_str(), nullptr);
        for (const char* name : {"Dravolin.exe", "dv.bin"})
            ASSERT_TRUE(CopyFileA((kBuilt + "\\" + name).c_str(), (folder_ + "\\" + name).c_str(), FALSE)) << name;
    }
    void TearDown() override {
        if (program_) program_->Terminate();
        program_.reset();
        for (const char* name : {"Dravolin.exe", "dv.bin", "temp.htm", "tester.bin", "tester.bin.pat", "maillog.txt", "dv.bin.pat"})
            DeleteFileA((folder_ + "\\" + name).c_str());
        RemoveDirectoryA(folder_.c_str());
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
    }
    void Launch() {
        program_ = std::make_unique<testkit::ChildProcess>("\"" + folder_ + "\\Dravolin.exe\"", folder_);
        ASSERT_TRUE(program_->started());
        for (int i = 0; i < 200 && !view_; ++i) {
            main_ = FindProcessWindow(program_->id(), "DravolinNews");
            view_ = main_ ? htmlview::FindViewWindow(main_) : nullptr;
            if (!view_) Sleep(50);
        }
        ASSERT_NE(view_, nullptr);
    }
    void Start() {
        Launch();
        if (!view_) return;
        // The editor: the command is taken once start-up's refresh is over.
        for (int i = 0; i < 50 && testkit::WindowText(main_) != "Dravolin - Editovať"; ++i) {
            PostMessageA(main_, WM_COMMAND, dravolin::menus::kEdit, 0);
            for (int k = 0; k < 10 && testkit::WindowText(main_) != "Dravolin - Editovať"; ++k) Sleep(20);
        }
        ASSERT_EQ(testkit::WindowText(main_), "Dravolin - Editovať");
    }
    HWND OpenLibrary() {
        std::string answer;
        for (int i = 0; i < 100; ++i) {
            if (htmlview::DriveView(view_, "get\thtml", &answer) && answer.find("dravolin:vybrat") != std::string::npos) break;
            Sleep(50);
        }
        htmlview::DriveView(view_, "click-link\tdravolin:vybrat", &answer);
        return testkit::WaitForWindow("Hľadanie šablón na internete", 10000, program_->id());
    }
    std::string Html() {
        std::string html;
        htmlview::DriveView(view_, "get\thtml", &html);
        return html;
    }

    std::string folder_;
    std::unique_ptr<testkit::ChildProcess> program_;
    HWND main_ = nullptr, view_ = nullptr;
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
    HWND listWindow = GetDlgItem(dialog, 103);
    {
        RemoteList list(listWindow);
        ASSERT_TRUE(list.ok());
        std::vector<std::string> ids;
        for (int r = 0; r < list.Count(); ++r) ids.push_back(list.Text(r, 0) + ":" + list.Text(r, 1));
        EXPECT_EQ(ids, (std::vector<std::string>{"1:Správy SME", "3:Počasie", "5:Šport", "6:Kultúra", "7:Odkaz"}));
    }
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

// Clicks a row of a list view of the program: on its check box or on its text.
void ClickRow(HWND list, int row, bool onCheckBox) {
    const RECT r = RemoteList(list).ItemRect(row);
    const LPARAM at = MAKELPARAM(r.left + (onCheckBox ? 8 : 60), (r.top + r.bottom) / 2);
    DWORD_PTR result = 0;
    SendMessageTimeoutA(list, WM_LBUTTONDOWN, MK_LBUTTON, at, SMTO_NORMAL, 5000, &result);
    SendMessageTimeoutA(list, WM_LBUTTONUP, 0, at, SMTO_NORMAL, 5000, &result);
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
    auto open = [&] {
        HWND dialog = nullptr;
        // The command is taken once start-up's refresh is over; it is posted again until it is.
        for (int i = 0; i < 40 && !dialog; ++i) {
            PostMessageA(main_, WM_COMMAND, dravolin::menus::kPridBlok, 0);
            dialog = testkit::WaitForWindow("Pridať / blokovať", 500, program_->id());
        }
        return dialog;
    };
    auto closeAnswering = [&](HWND dialog, int button) {
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        std::string asked;
        for (int i = 0; i < 100 && IsWindow(dialog); ++i) {
            HWND box = FindProcessWindow(program_->id(), "#32770", "Dravolin");
            HWND label = box ? GetDlgItem(box, 0xFFFF) : nullptr;
            HWND b = box ? GetDlgItem(box, button) : nullptr;
            if (label && b) {
                asked = testkit::WindowText(label);
                SendMessageA(b, BM_CLICK, 0, 0);
            }
            Sleep(50);
        }
        EXPECT_FALSE(IsWindow(dialog));
        return asked;
    };

    HWND dialog = open();
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, 101), comment = GetDlgItem(dialog, 102);
    EXPECT_EQ(RemoteList(list).HeaderText(0), "Názov");
    // Own blocks with their state, then the sound library records, none ticked.
    EXPECT_EQ(RowsWithMarks(list), (std::vector<std::string>{"[x] správy", "[x] šport", "[ ] Staré", "[ ] Šport", "[ ] Správy",
                                                             "[ ] Správy", "[ ] Kultúra", "[ ] Odkaz", "[ ] Počasie"}));
    // Closing unchanged asks nothing and writes nothing.
    EXPECT_EQ(closeAnswering(dialog, IDYES), "");

    dialog = open();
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
    // "No" leaves the file as it was (and so did closing unchanged).
    EXPECT_EQ(closeAnswering(dialog, IDNO), "Uložiť zmeny?");
    EXPECT_EQ(*news::ReadFileBytes(folder_ + "\\tester.bin.pat"), before);

    dialog = open();
    ASSERT_NE(dialog, nullptr);
    list = GetDlgItem(dialog, 101);
    for (int row : {1, 3, 4, 5}) ClickRow(list, row, false);
    EXPECT_EQ(closeAnswering(dialog, IDYES), "Uložiť zmeny?");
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

}  // namespace
