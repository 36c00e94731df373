// Dravolin.exe against the loopback home server (home_server.py): a copy of the program whose
// version resource names the server as its home address runs its start-up refresh, which
// exchanges with the home server; the test checks the requests, the files and the settings left.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "e2e_fixture.h"
#include "e2e_support.h"
#include "files.h"
#include "records.h"
#include "settings.h"
#include "sync_log.h"
#include "testkit.h"

namespace {

using e2e::WaitUntil;

const std::string kHolder = e2e::WindowsPath(HOLDER_EXE);

std::string Today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return std::to_string(now.wDay) + "." + std::to_string(now.wMonth) + "." + std::to_string(now.wYear);
}

// The test version resource taken from the holder program into the copy of Dravolin.exe.
bool PutHomeVersion(const std::string& exe) {
    HMODULE holder = LoadLibraryExA(kHolder.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!holder) return false;
    HRSRC found = FindResourceA(holder, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
    const DWORD size = found ? SizeofResource(holder, found) : 0;
    HGLOBAL loaded = found ? LoadResource(holder, found) : nullptr;
    std::string bytes = loaded ? std::string(static_cast<const char*>(LockResource(loaded)), size) : std::string();
    FreeLibrary(holder);
    if (bytes.empty()) return false;
    HANDLE update = BeginUpdateResourceA(exe.c_str(), FALSE);
    if (!update) return false;
    // The program's own version resource goes first, whatever its language.
    for (WORD lang : {WORD(0), WORD(0x409), WORD(0x41B), WORD(0x800)})
        UpdateResourceA(update, MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1), lang, nullptr, 0);
    const bool ok = UpdateResourceA(update, MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                    bytes.data(), static_cast<DWORD>(bytes.size()));
    return EndUpdateResourceA(update, !ok) && ok;
}

news::WatchEntry Record(const std::string& name, const std::string& url, size_t padding = 1100) {
    news::WatchEntry e;
    e.nazov = name;
    e.enabled = true;
    e.url = url;
    e.sablona = "<b>{$}</b>" + std::string(padding, ' ');
    e.zobrazenie = "<li>{$}";
    e.prefix = "Komentár k " + name;
    e.date = 46000;
    return e;
}

std::string Library(int records) {
    std::string bytes;
    for (int i = 0; i < records; ++i) news::AppendWatchEntry(bytes, Record("Šablóna " + std::to_string(i), "http://www.a" + std::to_string(i) + ".sk/"));
    return bytes;
}

class HomeExchange : public e2e::ProgramTest {
protected:
    void SetUp() override {
        const char* log = std::getenv("HTTP_TEST_LOG");
        ASSERT_NE(log, nullptr);
        server_ = log;
        DeleteFileA((server_ + "\\requests.jsonl").c_str());
        DeleteFileA((server_ + "\\upload.replies").c_str());
        CreateDirectoryA((server_ + "\\lib").c_str(), nullptr);
        Install("library_e2e");
        dravolin::SaveSetting("Options", "net", "online");
        dravolin::SaveSetting("Options", "Slider", "1");
        dravolin::SaveSetting("General", "id", "77");
        ASSERT_TRUE(PutHomeVersion(install_->Exe()));
    }
    void TearDown() override {
        e2e::FixDraw(nullptr);
        e2e::ProgramTest::TearDown();
    }

    void PrepareUpload();
    void Serve(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(news::ReplaceFileContents(server_ + "\\" + name, bytes));
    }
    // Runs the program until its log holds the text (or its start-up refresh surely ended).
    void RunUntilLogged(const std::string& text, const char* draw = "1") {
        Start(draw);
        EXPECT_TRUE(WaitUntil([&] { return Log().find(text) != std::string::npos; }, 30000)) << Log();
        Stop();
    }
    // Runs the program until its first page is out and a little after (what follows the page).
    void RunSettled(const char* draw = "1") {
        Start(draw);
        EXPECT_TRUE(WaitUntil([&] { return !File("temp.htm").empty(); }, 30000));
        Sleep(2500);
        Stop();
    }
    void Start(const char* draw) {
        DeleteFileA((folder_ + "\\temp.htm").c_str());
        e2e::FixDraw(draw);
        Run();
    }
    void Stop() {
        if (program_) program_->Terminate();
        program_.reset();
    }
    std::string Log() {
        return news::library::DecodeSyncLog(news::ReadWholeFile(folder_ + "\\synclog.txt")).value_or("");
    }
    std::string Requests() { return news::ReadWholeFile(server_ + "\\requests.jsonl"); }
    std::string File(const char* name) { return news::ReadWholeFile(folder_ + "\\" + name); }

    std::string server_;
};

TEST_F(HomeExchange, FirstExchangeInstallsTheLibraryAndTakesMessagesOnce) {
    // Line ends of every kind; the second message plants a command link after a TAB.
    Serve("info.body", "1.12.2026\nlib1.pat\r\nVitajte\r\rPozri http://x/\thref=dravolin:vzdyonline\n");
    const std::string library = Library(6);
    ASSERT_GE(library.size(), 5000u);
    Serve("lib\\lib1.pat", library);
    RunUntilLogged("...OK");
    EXPECT_EQ(File("dv.bin.pat"), library);
    EXPECT_EQ(GetFileAttributesA((folder_ + "\\tmpdv.bin.pat").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(dravolin::GetSetting("Options", "minSync"), Today());
    EXPECT_EQ(dravolin::GetSetting("Options", "Sync"), Today());
    EXPECT_EQ(dravolin::GetSetting("PoznB", "Vitajte"), "1");
    auto notes = dravolin::GetAllSettings("Pozn");
    std::vector<std::string> texts;
    for (const auto& [key, value] : notes) texts.push_back(value);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Pozri http://x/ href=dravolin:vzdyonline", "Vitajte"}));

    const std::string requests = Requests();
    EXPECT_NE(requests.find(R"("method": "POST", "path": "/dvpat/info.php3", "agent": "dravolin", "body": "vermaj=2&vermin=3&verrev=4&id=77")"),
              std::string::npos) << requests;
    EXPECT_NE(requests.find(R"("method": "GET", "path": "/dvpat/lib1.pat", "agent": "wininet")"), std::string::npos) << requests;
    const std::string log = Log();
    EXPECT_NE(log.find("najnovšie šablóny na internete:1.12.2026\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nminisynchronizácia..\r\n\r\n-\r\n"), std::string::npos) << log;
    EXPECT_LT(log.find("...OK"), log.find("minisynchroniz"));  // newest first

    // A second run the same day asks nothing and leaves the log as it was.
    const std::string before = File("synclog.txt");
    DeleteFileA((server_ + "\\requests.jsonl").c_str());
    RunSettled();
    EXPECT_EQ(Requests(), "");
    EXPECT_EQ(File("synclog.txt"), before);
}

TEST_F(HomeExchange, ShortAndFewRecordLibrariesAreRefusedAndTheOldOneStays) {
    const std::string old = Library(7);
    ASSERT_TRUE(news::ReplaceFileContents(folder_ + "\\dv.bin.pat", old));
    dravolin::SaveSetting("Options", "Sync", "1.1.2020");
    Serve("info.body", "1.12.2026\r\nlib5.pat\r\n");
    Serve("lib\\lib5.pat", Library(5));
    RunUntilLogged("chyba (2) pri sťahovaní šablón");
    EXPECT_EQ(File("dv.bin.pat"), old);
    EXPECT_EQ(dravolin::GetSetting("Options", "Sync"), "1.1.2020");
    EXPECT_EQ(GetFileAttributesA((folder_ + "\\tmpdv.bin.pat").c_str()), INVALID_FILE_ATTRIBUTES)
        << "a refused download leaves no file behind";

    dravolin::SaveSetting("Options", "minSync", "");
    Serve("info.body", "1.12.2026\r\nshort.pat\r\n");
    Serve("lib\\short.pat", std::string(4999, 'x'));
    RunUntilLogged("chyba (1) pri sťahovaní šablón");
    EXPECT_EQ(File("dv.bin.pat"), old);

    // A library cut off after six whole records (a chunked reply without its last chunk) is no
    // library: the old one stays.
    dravolin::SaveSetting("Options", "minSync", "");
    DeleteFileA((folder_ + "\\synclog.txt").c_str());
    const std::string cut = Library(8);
    Serve("info.body", "1.12.2026\r\ncut.pat\r\n");
    Serve("lib\\cut.pat", cut);
    Serve("lib\\cut.pat.cut", std::to_string(Library(6).size() + 10));
    RunUntilLogged("chyba (1) pri sťahovaní šablón");
    EXPECT_TRUE(File("dv.bin.pat") == old) << "the cut library replaced the old one";
    EXPECT_EQ(dravolin::GetSetting("Options", "Sync"), "1.1.2020");
    EXPECT_EQ(GetFileAttributesA((folder_ + "\\tmpdv.bin.pat").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HomeExchange, APortalPageIsNoReply) {
    Serve("info.body", "<html>\r\n<body>Prihláste sa do siete</body>\r\n</html>\r\n");
    RunUntilLogged("Err(1):");
    // The light stage fails on the reply; the full stage then fails at its first step, the kept
    // (empty) reply behind its entry.
    const std::string log = Log();
    EXPECT_NE(log.find("minisynchronizácia..\r\n\r\nErr(0):Invalid procedure call or argument\"\r\n<html>"),
              std::string::npos) << log;
    EXPECT_NE(log.find("\r\nErr(1):Invalid procedure call or argument\"\r\n\r\n\"\r\n"), std::string::npos) << log;
    EXPECT_LT(log.find("Err(1)"), log.find("Err(0)")) << "newest first";
    EXPECT_EQ(dravolin::GetSetting("Options", "minSync"), "");
    EXPECT_TRUE(dravolin::GetAllSettings("Pozn").empty());
    EXPECT_TRUE(dravolin::GetAllSettings("PoznB").empty());
    EXPECT_EQ(Requests().find("\"GET\""), std::string::npos);
}

news::WatchEntry OwnTemplate() {
    news::WatchEntry e = Record("Správy & spol. SME, ktoré sú dlhšie ako tridsať znakov", "http://www.sme.sk/spravy/?a=1&b=2", 0);
    e.prefix.clear();
    e.sablona = "<td>{$}&nbsp;100%+</td>";
    e.pocetzob = 20;
    return e;
}

// One own template to upload, a sound library, the light exchange done today, and a server that
// takes the upload.
void HomeExchange::PrepareUpload() {
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat", {OwnTemplate()}));
    ASSERT_TRUE(news::ReplaceFileContents(folder_ + "\\dv.bin.pat", Library(7)));
    dravolin::SaveSetting("Options", "minSync", Today());
    Serve("upload.replies", "OK");
}

TEST_F(HomeExchange, TheUploadSendsEncodedValuesWhenTheDrawFallsAndTheUserAllows) {
    PrepareUpload();
    RunUntilLogged("..ok", "0");
    const std::string requests = Requests();
    EXPECT_NE(requests.find(R"("form": {"nazov": ["Správy & spol. SME, ktoré sú d"], "url": ["http://www.sme.sk/spravy/?a=1&b=2"], )"
                            R"("patt": ["<td>{$}&nbsp;100%+</td>"], "zobraz": ["<li>{$}"], "date": ["2025-12-09"], "domena": ["http://www.sme.sk/"]})"),
              std::string::npos) << requests;
    const auto entries = news::ReadEntryFile(folder_ + "\\tester.bin.pat");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].poslane);
    EXPECT_EQ(entries[0].pocetzob, 21);
}

TEST_F(HomeExchange, OnlyTheTestsOwnSettingFixesTheDraw) {
    // An environment variable of the user's (or of an old test order) changes no draw.
    PrepareUpload();
    SetEnvironmentVariableA("DRAVOLIN_DRAW", "0");
    RunSettled("1");
    SetEnvironmentVariableA("DRAVOLIN_DRAW", nullptr);
    EXPECT_EQ(Requests().find("/sync/input.php3"), std::string::npos) << Requests();
    EXPECT_FALSE(news::ReadEntryFile(folder_ + "\\tester.bin.pat")[0].poslane);
}

TEST_F(HomeExchange, NothingIsUploadedWhenTheUserForbidsTheExchange) {
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat", {OwnTemplate()}));
    dravolin::SaveSetting("Options", "Sync", "0");
    Serve("info.body", "1.12.2026\r\nlib1.pat\r\n");
    RunSettled("0");
    EXPECT_NE(Log().find("minisynchroniz"), std::string::npos);
    EXPECT_EQ(Requests().find("/sync/input.php3"), std::string::npos) << Requests();
    EXPECT_EQ(Requests().find("\"GET\""), std::string::npos);
    EXPECT_EQ(news::ReadEntryFile(folder_ + "\\tester.bin.pat")[0].pocetzob, 20);
}

// Stray bytes behind the own template: the counters written back after the upload keep the whole
// entry, the damaged file is kept beside it first, and the user is told.
TEST_F(HomeExchange, TheUploadCountersKeepADamagedEntryFileBesideIt) {
    std::string damaged;
    news::AppendWatchEntry(damaged, OwnTemplate());
    damaged += std::string("\x05\x00" "Dr", 4);  // a record cut short
    ASSERT_TRUE(news::ReplaceFileContents(folder_ + "\\tester.bin.pat", damaged));
    ASSERT_TRUE(news::ReplaceFileContents(folder_ + "\\dv.bin.pat", Library(7)));
    dravolin::SaveSetting("Options", "minSync", Today());
    Serve("upload.replies", "OK");
    Start("0");
    std::string told;
    EXPECT_TRUE(WaitUntil([&] {
        HWND box = e2e::FindProcessWindow(program_->id(), "#32770", "Dravolin");
        HWND label = box ? GetDlgItem(box, 0xFFFF) : nullptr;
        if (!label) return false;
        told = testkit::WindowText(label);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    }, 30000));
    EXPECT_NE(told.find("„tester.bin.pat“ je poškodený"), std::string::npos) << told;
    EXPECT_NE(told.find(folder_ + "\\tester.bin.pat.poskodeny"), std::string::npos) << told;
    EXPECT_TRUE(WaitUntil([&] { return Log().find("..ok") != std::string::npos; }, 30000)) << Log();
    Stop();
    EXPECT_EQ(File("tester.bin.pat.poskodeny"), damaged);
    const auto entries = news::ReadEntryFile(folder_ + "\\tester.bin.pat");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].nazov, OwnTemplate().nazov);
    EXPECT_TRUE(entries[0].poslane);
    EXPECT_EQ(entries[0].pocetzob, 21);
}

}  // namespace
