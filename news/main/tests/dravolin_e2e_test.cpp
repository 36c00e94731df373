// Dravolin.exe from outside, under Wine: the installation checks, the first start, full refreshes
// against watched pages on a loopback server (new items marked, "only new items", a failed download,
// offline mode, a hostile page), and the window's placement stored when the program or the Windows
// session ends. The program is a copy whose home address points at a loopback home server.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "dom.h"
#include "dravolin_settings.h"
#include "driver.h"
#include "e2e_support.h"
#include "files.h"
#include "mail_test_support.h"
#include "menu_ids.h"
#include "online.h"
#include "scramble.h"
#include "settings.h"
#include "skins.h"
#include "testkit.h"

namespace {

using e2e::Installation;

// The same length as the shipped address, so that the copy's version resource is patched in place.
constexpr char kHome[] = "http://127.0.1.9/homeserver/";
constexpr char kMainClass[] = "DravolinNews";

int FilesIn(const std::string& folder) {
    int n = 0;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return n;
}

// A running copy of the program with its news window and view.
struct Running {
    explicit Running(const Installation& inst)
        : process(std::make_unique<testkit::ChildProcess>("\"" + inst.Exe() + "\"", inst.Folder())) {
        if (!process->started()) return;
        window = e2e::WaitForClassWindow(kMainClass, process->id(), 30000);
        // The page view is made just after its window, so it may not be there yet.
        if (window) e2e::WaitUntil([&] { return (view = htmlview::FindViewWindow(window)) != nullptr; }, 10000);
    }
    std::string Html() const { return e2e::ViewGet(view, "html"); }
    void Command(unsigned id) const { PostMessageA(window, WM_COMMAND, id, 0); }
    std::unique_ptr<testkit::ChildProcess> process;
    HWND window = nullptr, view = nullptr;
};

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t a = text.find(from);
    if (a == std::string::npos) return {};
    const size_t b = text.find(to, a + from.size());
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

TEST(DravolinE2E, InstallationChecksEndTheProgramBeforeAnySetting) {
    // How the test leaves the installation's dv.bin: removed, emptied, or damaged so that some of
    // the pages the program shows are not there whole.
    enum class Pages { Missing, Empty, CutInHalf, Random, LyingLength };
    struct Case {
        const char* name;
        Pages pages;
        const char* firstLine;
    };
    for (const Case& c : {Case{"e2e_nopages", Pages::Missing, "Chýba súbor dv.bin."},
                          Case{"e2e_emptypages", Pages::Empty, "Prázdny súbor dv.bin."},
                          Case{"e2e_cutpages", Pages::CutInHalf, "Poškodený súbor dv.bin."},
                          Case{"e2e_randompages", Pages::Random, "Poškodený súbor dv.bin."},
                          Case{"e2e_lyingpages", Pages::LyingLength, "Poškodený súbor dv.bin."}}) {
        e2e::DeleteAllSettings();
        Installation inst(c.name, kHome, c.pages != Pages::Missing);
        ASSERT_TRUE(inst.ok);
        std::string bytes = inst.Read("dv.bin");
        switch (c.pages) {
            case Pages::Missing: break;
            case Pages::Empty: bytes.clear(); break;
            case Pages::CutInHalf: bytes.resize(bytes.size() / 2); break;
            case Pages::Random:
                for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
                break;
            case Pages::LyingLength:
                // The second record's key length (behind the first record, "intro") made too long.
                ASSERT_GT(bytes.size(), 20u);
                {
                    size_t second = 2 + 5;
                    second += 2 + (static_cast<unsigned char>(bytes[second]) | static_cast<unsigned char>(bytes[second + 1]) << 8);
                    bytes[second] = '\xFF';
                    bytes[second + 1] = '\x7F';
                }
                break;
        }
        if (c.pages != Pages::Missing) ASSERT_TRUE(news::ReplaceFileContents(inst.File("dv.bin"), bytes));
        const std::string written = c.pages == Pages::Missing ? "" : inst.Read("dv.bin");
        const int filesBefore = FilesIn(inst.Folder());
        testkit::ChildProcess p("\"" + inst.Exe() + "\"", inst.Folder());
        HWND box = e2e::WaitForMessageBox(p.id(), 30000);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(e2e::MessageBoxText(box), std::string(c.firstLine) +
                                                "\r\nAk robíte quick update, nahraďte starší exe súbor novším.\r\n"
                                                "Ak pretrvávajú problémy, znova nainštalujte Dravolin.");
        EXPECT_TRUE(e2e::MessageBoxHasIcon(box));
        e2e::PressButton(box, IDOK);
        DWORD code = 1;
        ASSERT_TRUE(p.Wait(20000, &code)) << c.name;
        EXPECT_FALSE(e2e::SettingsKeyExists()) << "no setting written";
        EXPECT_EQ(FilesIn(inst.Folder()), filesBefore) << "no file written";
        if (c.pages != Pages::Missing) EXPECT_EQ(inst.Read("dv.bin"), written) << "dv.bin as it was";
        EXPECT_EQ(e2e::WaitForClassWindow(kMainClass, p.id(), 0), nullptr);
    }

    // A second start while the program runs: a plain box, and the first copy is not disturbed.
    e2e::ResetSettings(false);
    Installation inst("e2e_twice", kHome);
    ASSERT_TRUE(inst.ok);
    Running first(inst);
    ASSERT_NE(first.window, nullptr);
    testkit::ChildProcess second("\"" + inst.Exe() + "\"", inst.Folder());
    HWND box = e2e::WaitForMessageBox(second.id(), 30000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(e2e::MessageBoxText(box), "Dravolin už beží!");
    EXPECT_FALSE(e2e::MessageBoxHasIcon(box));
    e2e::PressButton(box, IDOK);
    ASSERT_TRUE(second.Wait(20000));
    EXPECT_TRUE(IsWindow(first.window));
    EXPECT_FALSE(first.process->Wait(0));
    e2e::DeleteAllSettings();
}

TEST(DravolinE2E, FirstStartShowsTheIntroPageInTheSkinHidden) {
    e2e::ResetSettings(false);
    Installation inst("e2e_first", kHome);
    ASSERT_TRUE(inst.ok);
    Running run(inst);
    ASSERT_NE(run.view, nullptr);
    EXPECT_TRUE(e2e::WaitUntil([&] { return run.Html().find("Vitajte v programe Dravolin") != std::string::npos; }, 20000))
        << run.Html();
    EXPECT_FALSE(IsWindowVisible(run.window)) << "the program starts in the notification area";
    const std::string page = inst.Read("temp.htm");
    EXPECT_EQ(page.rfind("<html><body>", 0), 0u);
    EXPECT_NE(page.find("dravolin:vzdyonline"), std::string::npos) << "the first-run page keeps its own commands";
    e2e::DeleteAllSettings();
}

TEST(DravolinE2E, PlacementIsStoredWhenTheProgramOrTheSessionEnds) {
    e2e::ResetSettings(false);
    Installation inst("e2e_place", kHome);
    ASSERT_TRUE(inst.ok);
    {
        Running run(inst);
        ASSERT_NE(run.window, nullptr);
        ASSERT_TRUE(e2e::WaitUntil([&] { return !inst.Read("temp.htm").empty(); }, 20000));
        PostMessageA(run.window, dravolin::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
        ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(run.window) != 0; }, 10000));
        RECT r{};
        GetWindowRect(run.window, &r);
        // By default at the bottom right of the 1280 x 1024 screen: 5295 x 6645 twips.
        EXPECT_EQ(r.left, 927);
        EXPECT_EQ(r.top, 544);
        EXPECT_EQ(r.right - r.left, 353);
        EXPECT_EQ(r.bottom - r.top, 443);

        PostMessageA(run.window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(run.window); }, 10000));
        EXPECT_FALSE(run.process->Wait(500)) << "the close box keeps the program in the notification area";

        run.Command(dravolin::menus::kExit);
        ASSERT_TRUE(run.process->Wait(20000));
        EXPECT_EQ(dravolin::GetSetting("General", "Dravolin.left"), "13905");
        EXPECT_EQ(dravolin::GetSetting("General", "Dravolin.top"), "8160");
        EXPECT_EQ(dravolin::GetSetting("General", "Dravolin.width"), "5295");
        EXPECT_EQ(dravolin::GetSetting("General", "Dravolin.height"), "6645");
        EXPECT_EQ(GetFileAttributesA(inst.File("temp.htm").c_str()), INVALID_FILE_ATTRIBUTES);
    }
    {
        dravolin::SaveSetting("General", "Dravolin.left", "1500");
        Running run(inst);
        ASSERT_NE(run.window, nullptr);
        // The start-up's page is shown first: a session that ends in the middle of the start-up
        // would see its page file written after the end.
        ASSERT_TRUE(e2e::WaitUntil([&] { return !inst.Read("temp.htm").empty(); }, 20000));
        PostMessageA(run.window, dravolin::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
        ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(run.window) != 0; }, 10000));
        RECT r{};
        GetWindowRect(run.window, &r);
        EXPECT_EQ(r.left, 100);
        EXPECT_EQ(r.top, 544);

        // The end of the Windows session is never held up, and the placement is kept.
        SetWindowPos(run.window, nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutA(run.window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer));
        EXPECT_EQ(answer, TRUE);
        ASSERT_TRUE(SendMessageTimeoutA(run.window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 10000, &answer));
        EXPECT_EQ(dravolin::GetSetting("General", "Dravolin.left"), "3000");
        EXPECT_EQ(dravolin::GetSetting("General", "Dravolin.top"), "1500");
        EXPECT_EQ(GetFileAttributesA(inst.File("temp.htm").c_str()), INVALID_FILE_ATTRIBUTES);
    }
    e2e::DeleteAllSettings();
}

// An installation whose skins folder went: the user is told once at start which folder it is, and
// the program goes on with the skin it stored (a page shown again says nothing more).
TEST(DravolinE2E, AStartWithoutTheSkinsFolderSaysSoOnce) {
    e2e::ResetSettings(false);
    Installation inst("e2e_noskins", kHome);
    ASSERT_TRUE(inst.ok);
    for (const char* name : {"skins\\test.ini", "skins\\test.htm"}) DeleteFileA(inst.File(name).c_str());
    ASSERT_TRUE(RemoveDirectoryA(inst.File("skins").c_str()));
    testkit::ChildProcess program("\"" + inst.Exe() + "\"", inst.Folder());
    HWND box = e2e::WaitForMessageBox(program.id(), e2e::kPatience);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(e2e::MessageBoxText(box), dravolin::menus::SkinsMissingText(inst.File("skins")));
    EXPECT_TRUE(e2e::MessageBoxHasIcon(box));
    EXPECT_TRUE(e2e::CloseMessageBox(box, GetDlgItem(box, IDOK)));
    HWND window = e2e::WaitForClassWindow(kMainClass, program.id(), e2e::kPatience);
    ASSERT_NE(window, nullptr);
    DeleteFileA(inst.File("temp.htm").c_str());
    PostMessageA(window, WM_COMMAND, dravolin::menus::kOKal, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return GetFileAttributesA(inst.File("temp.htm").c_str()) != INVALID_FILE_ATTRIBUTES; },
                               e2e::kPatience));
    EXPECT_EQ(e2e::WaitForMessageBox(program.id(), 2000), nullptr) << "told once";
    EXPECT_EQ(dravolin::GetSetting("Skin", "header"), "<html><body>") << "the stored skin is kept";
    PostMessageA(window, WM_COMMAND, dravolin::menus::kExit, 0);
    EXPECT_TRUE(program.Wait(20000));
    e2e::DeleteAllSettings();
}

// The watched pages: "Správy" cut by a template, a page that is not there, a page watched without a
// template, and a hostile page taken whole (a template without a capture returns the page).
class Refreshes : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = e2e::ServerFromEnvironment();
        if (!server_.Available()) GTEST_SKIP() << "run through run_with_news_server.sh";
        requestsBefore_ = server_.Requests().size();
        e2e::ResetSettings(true);
        // No chance in the run: neither the upload nor the compaction is drawn.
        e2e::FixDraw("1");
        // The slowest pace: 100 ms after every 128 bytes read.
        dravolin::SaveSetting("Options", "Slider", "10");
        server_.Serve("news.htm", "<html><body><ul><li>A1</li><li>B2</li><li>C3</li></ul>" + std::string(1500, ' ') +
                                      "</body></html>");
        server_.Remove("missing.htm");
        server_.Serve("diff.htm", "<html><body><p>Prvý odsek o počasí.</p></body></html>");
        server_.Serve("hostile.htm",
                      "<li><a\thref=dravolin:vzdyonline>t1</a>\r\n"
                      "<li><a href=http://x/\thref=dravolin:diakritika>t2</a>\r\n"
                      "<li><a/href=dravolin:zmaz:1>t3</a>\r\n"
                      "<li><a href=\"dravo&#9;lin:zmaz:1\">t4</a>\r\n"
                      "<li><a href=HTTPS://secure.example/x>bezpečný</a>\r\n"
                      "<li><xmp><a href=dravolin:zmaz:1>x</a></xmp>\r\n"
                      "<li>A <!-- <li> <a\thref=dravolin:zmaz:1>y</a> -->\r\n"
                      "<dvcaption0>falošný</dvcaption>\r\n"
                      "<li><input type=checkbox checked name=@tester@127.0.1.1@10@1 ");
        inst_ = std::make_unique<Installation>("e2e_refresh", kHome);
        ASSERT_TRUE(inst_->ok);
        auto entry = [](const std::string& name, const std::string& url, const std::string& templ) {
            news::WatchEntry e;
            e.nazov = name;
            e.enabled = true;
            e.url = url;
            e.sablona = templ;
            return e;
        };
        news::WatchEntry off = entry("Vypnutá", server_.Url("off.htm"), "");
        off.enabled = false;
        entries_ = {entry("Správy", server_.Url("news.htm"), "<li>{$}</li><li>{$}</li><li>{$}</li>"),
                    entry("Chybná", server_.Url("missing.htm"), "<li>{$}</li>"), off,
                    entry("Zmeny", server_.Url("diff.htm"), ""),
                    entry("Pasca", server_.Url("hostile.htm"), "celá stránka")};
        inst_->WriteEntries(entries_);
    }
    void TearDown() override {
        e2e::FixDraw(nullptr);
        e2e::DeleteAllSettings();
    }

    // The requests for pages since the test began (the server also heard the tests before it).
    std::vector<std::string> PageRequests() const {
        std::vector<std::string> out;
        const std::vector<std::string> all = server_.Requests();
        for (size_t i = requestsBefore_; i < all.size(); ++i)
            if (all[i].find("\t" + server_.address + "\t") != std::string::npos) out.push_back(all[i]);
        return out;
    }
    bool WaitForPage(const std::string& text) const {
        const bool seen = e2e::WaitUntil([&] { return inst_->Read("temp.htm").find(text) != std::string::npos; }, 30000);
        Sleep(1000);  // the refresh's last steps after the page is shown
        return seen;
    }

    e2e::NewsServer server_;
    size_t requestsBefore_ = 0;
    std::unique_ptr<Installation> inst_;
    std::vector<news::WatchEntry> entries_;
};

TEST_F(Refreshes, FirstAndSecondFullRefreshNewOnlyFailedDownloadOfflineAndAHostilePage) {
    Running run(*inst_);
    ASSERT_NE(run.view, nullptr);

    // First refresh, at start (online): every page fetched once, in the entries' order, by "wininet".
    ASSERT_TRUE(WaitForPage("C3")) << inst_->Read("temp.htm");
    std::vector<std::string> requests = PageRequests();
    ASSERT_EQ(requests.size(), 4u);
    const char* order[] = {"/news.htm", "/missing.htm", "/diff.htm", "/hostile.htm"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(requests[i].find("\tGET " + std::string(order[i]) + " HTTP/1.1\twininet"), std::string::npos)
            << requests[i];
    }
    // Downloads are paced: the next page is asked for only after the 13 paced reads of the first.
    EXPECT_GE(std::stod(requests[1]) - std::stod(requests[0]), 1.2) << requests[0] << "\n" << requests[1];
    std::string page = inst_->Read("temp.htm");
    const std::string news1 = Between(page, "<p><b>Správy", "</ul>");
    EXPECT_NE(news1.find("(3/3)"), std::string::npos) << news1;
    EXPECT_NE(news1.find("<li type=circle>A1"), std::string::npos) << news1;
    EXPECT_NE(page.find("<li>Nepodarilo sa stiahnuť stránku <a href=" + server_.Url("missing.htm") + ">" +
                        server_.Url("missing.htm") + "</a>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("Stránka bola stiahnutá, spôsob zobrazenia nastavíte v menu"), std::string::npos);
    EXPECT_EQ(page.find("Vypnutá"), std::string::npos) << "a disabled entry has no block";
    EXPECT_EQ(inst_->StoreValue("todct.htm"), "");
    EXPECT_NE(inst_->StoreValue("ct.htm").find("<li>A1 <li>B2 <li>C3 "), std::string::npos);

    // The hostile page: no command link, no field, no forged block, as the view reads the page.
    std::string shown = run.Html();
    auto doc = htmlview::Document::Parse(shown, "file:///C:/x/temp.htm");
    std::vector<std::string> addresses;
    for (htmlview::Node* link : doc->links()) {
        std::string address = link->toString();
        addresses.push_back(address);
        std::transform(address.begin(), address.end(), address.begin(),
                       [](char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); });
        EXPECT_NE(address.rfind("dravolin:", 0), 0u) << address;
    }
    EXPECT_TRUE(doc->getElementsByTagName("INPUT").empty()) << shown;
    // An https link keeps working (the link rewriting once made it a relative address).
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "HTTPS://secure.example/x"), addresses.end());
    EXPECT_EQ(std::count(page.begin(), page.end(), '\0'), 0);
    size_t captions = 0;
    for (size_t at = page.find("<p><b>"); at != std::string::npos; at = page.find("<p><b>", at + 1)) ++captions;
    EXPECT_EQ(captions, 4u) << "one block per enabled entry";
    // Clicking what is left of the planted links changes nothing here; web links go to the browser.
    const std::string entryFile = inst_->Read("tester.bin.pat");
    dravolin::SaveSetting("Options", "Browser", testkit::ProgramDir() + "dravolin_e2e_browser.exe");
    const std::string hostile = Between(shown, "Pasca", "</UL>");
    auto hostileDoc = htmlview::Document::Parse(hostile, "file:///C:/x/temp.htm");
    ASSERT_FALSE(hostileDoc->links().empty()) << hostile;
    for (htmlview::Node* link : hostileDoc->links()) {
        EXPECT_TRUE(htmlview::DriveAndWait(run.view, "click-link\t" + link->toString())) << link->toString();
    }
    EXPECT_FALSE(run.process->Wait(500));
    const std::string recorded = testkit::ProgramDir() + "recorded.txt";
    e2e::WaitUntil([&] { return GetFileAttributesA(recorded.c_str()) != INVALID_FILE_ATTRIBUTES; }, e2e::kPatience);
    EXPECT_EQ(news::ReadWholeFile(recorded).find("dravolin:"), std::string::npos);
    DeleteFileA(recorded.c_str());
    EXPECT_EQ(dravolin::GetSetting("Options", "net"), "online");
    EXPECT_EQ(dravolin::GetSetting("Options", "niediakritika"), "");
    EXPECT_EQ(inst_->Read("tester.bin.pat"), entryFile);

    // Second full refresh on a new day ("oldct.htm" last replaced long ago): B2 went, D4 came.
    server_.Serve("news.htm", "<html><body><ul><li>A1</li><li>D4</li><li>C3</li></ul></body></html>");
    server_.Serve("diff.htm", "<html><body><p>Prvý odsek o počasí.</p><p>Nový odsek o doprave.</p></body></html>");
    inst_->SetStoreValue("oldct.htm-date", "1.1.2000");
    run.Command(dravolin::menus::kObnov);
    ASSERT_TRUE(WaitForPage("D4")) << inst_->Read("temp.htm");
    EXPECT_EQ(PageRequests().size(), 8u);
    page = inst_->Read("temp.htm");
    const std::string news2 = Between(page, "<p><b>Správy", "</ul>");
    EXPECT_NE(news2.find("(1/3)"), std::string::npos) << news2;
    EXPECT_NE(news2.find("<li type=circle>D4"), std::string::npos) << news2;
    EXPECT_NE(news2.find("<li>A1"), std::string::npos) << news2;
    EXPECT_EQ(news2.find("<li type=circle>A1"), std::string::npos) << news2;
    EXPECT_NE(page.find("Nový odsek o doprave"), std::string::npos) << "the change of a page without template";
    EXPECT_NE(inst_->StoreValue("oldct.htm").find("<li>A1 <li>B2 <li>C3 "), std::string::npos);
    EXPECT_NE(inst_->StoreValue("todct.htm").find("<li>A1 <li>B2 <li>C3 "), std::string::npos);

    // "Iba nové": the page shown again keeps only what was not there before today's first refresh.
    dravolin::SaveSetting("Options", "NewOnly", "True");
    run.Command(dravolin::menus::kOKal);
    ASSERT_TRUE(e2e::WaitUntil([&] { return Between(inst_->Read("temp.htm"), "<p><b>Správy", "</ul>").find("A1") == std::string::npos; }, 20000))
        << inst_->Read("temp.htm");
    const std::string newOnly = Between(inst_->Read("temp.htm"), "<p><b>Správy", "</ul>");
    EXPECT_NE(newOnly.find("D4"), std::string::npos) << newOnly;
    EXPECT_EQ(newOnly.find("C3"), std::string::npos) << newOnly;
    EXPECT_EQ(PageRequests().size(), 8u) << "a re-render downloads nothing";
    dravolin::SaveSetting("Options", "NewOnly", "False");

    // Offline: the status line says so, and a full refresh builds every block from its stored copy.
    dravolin::SaveSetting("Options", "net", "offline");
    HWND bar = FindWindowExA(run.window, nullptr, "msctls_statusbar32", nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::StatusPanelText(bar, run.process->id(), 2) == "offline"; }, 10000));
    run.Command(dravolin::menus::kObnov);
    ASSERT_TRUE(WaitForPage("nie je prístupná, pretože ste offline.")) << inst_->Read("temp.htm");
    page = inst_->Read("temp.htm");
    EXPECT_NE(page.find("<li>Stránka <a href=" + server_.Url("missing.htm") + ">" + server_.Url("missing.htm") +
                        "</a> nie je prístupná, pretože ste offline."),
              std::string::npos)
        << page;
    EXPECT_NE(Between(page, "<p><b>Správy", "</ul>").find("D4"), std::string::npos);
    EXPECT_EQ(PageRequests().size(), 8u) << "offline nothing is downloaded";

    // The home server (the copy's patched home address) heard from the program once in the run:
    // the exchange after the first online refresh's walk, and never again.
    std::vector<std::string> home;
    const std::vector<std::string> all = server_.Requests();
    for (size_t i = requestsBefore_; i < all.size(); ++i)
        if (all[i].find("\t127.0.1.9\t") != std::string::npos) home.push_back(all[i]);
    ASSERT_EQ(home.size(), 1u);
    EXPECT_NE(home[0].find("\tPOST /homeserver/dvpat/info.php3 HTTP/1.0\tdravolin"), std::string::npos) << home[0];
    EXPECT_GT(std::stod(home[0]), std::stod(requests[3]));
}

// Clicks a link of the page; when the click shows a box titled "Chyba", answers it: its text, ""
// when none showed.
std::string ClickLinkAnsweringError(DWORD process, HWND view, const std::string& address) {
    if (!e2e::ActOnPage(view, "click-link\t" + address)) return "(not clicked)";
    HWND box = nullptr;
    e2e::WaitUntil([&] {
        box = e2e::FindProcessWindow(process, "#32770", "Chyba");
        if (box && IsWindowVisible(box) && GetDlgItem(box, 0xFFFF)) return true;
        box = nullptr;
        return e2e::ViewGet(view, "pending") == "0";
    }, e2e::kPatience);
    if (!box) return {};
    const std::string text = e2e::MessageBoxText(box);
    e2e::CloseMessageBox(box, GetDlgItem(box, IDOK));
    return text;
}

// A batch file as the browser (cmd.exe reads its command line): the links of a watched page and a
// mail's sender link reach it only when it takes them as they are; "%PATH%", "%USERNAME%", "^" and
// "&" in an address keep it from being started, and the user is told.
TEST(DravolinE2E, LinksOfAPageAndAMailReachABatchFileBrowserOnlyUnchanged) {
    const e2e::NewsServer server = e2e::ServerFromEnvironment();
    if (!server.Available() || mailtest::RecordDir().empty())
        GTEST_SKIP() << "run through run_with_news_server.sh and run_with_mail_servers.sh";
    e2e::ResetSettings(true);
    e2e::FixDraw("1");
    server.Serve("odkazy.htm", "<html><body><ul>\r\n"
                               "<li><a href=\"http://127.0.233.1/d%PATH%e\">cesta</a>\r\n"
                               "<li><a href=\"http://127.0.233.1/a^b\">strieska</a>\r\n"
                               "<li><a href=\"http://127.0.233.1/spravy?id=5\">spravy</a>\r\n"
                               "</ul></body></html>");
    mailtest::SetScenario("{\"mails\":" +
                          mailtest::JsonList({"Return-Path: <x%USERNAME%&pwn8@y.sk>\r\nFrom: Zly <x@y.sk>\r\n"
                                              "Subject: Pozdrav\r\n\r\nAhoj\r\n",
                                              "Return-Path: <jano@example.sk>\r\nFrom: Jano <jano@example.sk>\r\n"
                                              "Subject: Odpoved\r\n\r\nDobre\r\n"}) +
                          "}");
    dravolin::SaveSetting("pass", "jo@example.sk", news::Scramble("tajne", "tester"));
    Installation inst("e2e_batch", kHome);
    ASSERT_TRUE(inst.ok);
    news::WatchEntry page;
    page.nazov = "Odkazy";
    page.url = server.Url("odkazy.htm");
    page.sablona = "celá stránka";
    page.enabled = true;
    news::WatchEntry mailbox;
    mailbox.nazov = "jo@example.sk";
    mailbox.url = "127.0.233.3";
    mailbox.sablona = "jo";
    mailbox.enabled = true;
    mailbox.prefixKind = 2;
    mailbox.ibanove = 1;
    inst.WriteEntries({page, mailbox});
    const std::string record = inst.File("zaznam.txt");
    std::ofstream(inst.File("prehliadac.bat"), std::ios::binary) << "@echo off\r\necho %*>\"" << record << "\"\r\n";
    dravolin::SaveSetting("Options", "Browser", inst.File("prehliadac.bat"));

    Running run(inst);
    ASSERT_NE(run.view, nullptr);
    ASSERT_TRUE(e2e::WaitUntil([&] {
        const std::string html = run.Html();
        return html.find("spravy") != std::string::npos && html.find("Odpoved") != std::string::npos;
    }, e2e::kPatience)) << run.Html();
    auto doc = htmlview::Document::Parse(run.Html(), "file:///C:/x/temp.htm");
    std::vector<std::string> refused, fitting;
    for (htmlview::Node* link : doc->links()) {
        const std::string address = link->toString();
        if (address.find("127.0.233.1/spravy") != std::string::npos || address.find("mailto:jano@") == 0)
            fitting.push_back(address);
        else if (address.find("127.0.233.1/") != std::string::npos || address.find("mailto:x") == 0)
            refused.push_back(address);
    }
    ASSERT_EQ(fitting.size(), 2u) << run.Html();
    ASSERT_EQ(refused.size(), 3u) << run.Html();
    for (const std::string& address : refused) {
        SCOPED_TRACE(address);
        EXPECT_EQ(ClickLinkAnsweringError(run.process->id(), run.view, address),
                  "Web stránka nebola otvorená, browser nastavte v menu Nastavenie\\Vlastnosti programu");
        Sleep(500);
        EXPECT_EQ(GetFileAttributesA(record.c_str()), INVALID_FILE_ATTRIBUTES) << news::ReadWholeFile(record);
        DeleteFileA(record.c_str());
    }
    for (const std::string& address : fitting) {
        SCOPED_TRACE(address);
        EXPECT_EQ(ClickLinkAnsweringError(run.process->id(), run.view, address), "");
        EXPECT_TRUE(e2e::WaitUntil([&] { return news::ReadWholeFile(record) == "\"" + address + "\"\r\n"; }, e2e::kPatience))
            << news::ReadWholeFile(record);
        DeleteFileA(record.c_str());
    }
    EXPECT_FALSE(run.process->Wait(0));
    run.Command(dravolin::menus::kExit);
    EXPECT_TRUE(run.process->Wait(20000));
    e2e::FixDraw(nullptr);
    e2e::DeleteAllSettings();
}

// A store that cannot be written (its read-only attribute) or read (held open without sharing by
// another program, here the test), made so for real: every refresh says so in one message box at
// its end, naming the store and why, however many of its writes failed (each downloaded page's
// copy, the comparison copies); the items show as new again each time, as they must without the
// copies, and the store keeps its bytes. A refresh that can write it says nothing.
TEST_F(Refreshes, AStoreThatCannotBeWrittenIsToldOnceByEveryRefreshAndKeepsItsBytes) {
    dravolin::SaveSetting("Options", "Slider", "1");
    inst_->SetStoreValue("oldct.htm-date", "1.1.2000");
    const std::string store = inst_->File("tester.bin"), page = inst_->File("temp.htm");
    const std::string bytes = inst_->Read("tester.bin");
    ASSERT_FALSE(bytes.empty());
    // However the test ends, the installation can be removed.
    struct Writable {
        const std::string& path;
        ~Writable() { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }
    } writable{store};
    ASSERT_TRUE(SetFileAttributesA(store.c_str(), FILE_ATTRIBUTE_READONLY));
    Running run(*inst_);
    ASSERT_NE(run.window, nullptr);
    const DWORD id = run.process->id();
    auto told = [&](const std::string& words) {
        return "Pri obnovení sa nepodarilo uložiť údaje, preto sa pri ďalšom obnovení môžu tie isté položky znova "
               "ukázať ako nové.\r\n\r\nSúbor „tester.bin“ " + words + "\r\n" + store + "\r\n\r\nSúbor zostal taký, aký bol.";
    };
    // One refresh (the first one at start, or one from the menu): its page, then its one box.
    auto refresh = [&](bool fromMenu) -> std::string {
        DeleteFileA(page.c_str());
        if (fromMenu) run.Command(dravolin::menus::kObnov);
        HWND box = e2e::WaitForMessageBox(id, e2e::kPatience);
        if (!box) return "(no box)";
        const std::string text = e2e::MessageBoxText(box);
        EXPECT_TRUE(e2e::MessageBoxHasIcon(box));
        EXPECT_TRUE(e2e::CloseMessageBox(box, GetDlgItem(box, IDOK)));
        EXPECT_EQ(e2e::WaitForMessageBox(id, 1500), nullptr) << "a second box in one refresh";
        return text;
    };
    const std::string readOnly = "sa nedá zapísať: súbor je iba na čítanie alebo k nemu nie je povolený prístup.";
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(refresh(round > 1), told(readOnly));
        const std::string news = Between(inst_->Read("temp.htm"), "<p><b>Správy", "</ul>");
        EXPECT_NE(news.find("(3/3)"), std::string::npos) << news;
        EXPECT_NE(news.find("<li type=circle>A1"), std::string::npos) << news;
        EXPECT_EQ(inst_->Read("tester.bin"), bytes);
    }
    ASSERT_TRUE(SetFileAttributesA(store.c_str(), FILE_ATTRIBUTE_NORMAL));

    HANDLE held = CreateFileA(store.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string inUse = refresh(true);
    CloseHandle(held);
    EXPECT_EQ(inUse, told("sa nedá prečítať: súbor práve používa iný program."));
    EXPECT_EQ(inst_->Read("tester.bin"), bytes);

    DeleteFileA(page.c_str());
    run.Command(dravolin::menus::kObnov);
    ASSERT_TRUE(WaitForPage("C3")) << inst_->Read("temp.htm");
    EXPECT_EQ(e2e::WaitForMessageBox(id, 1500), nullptr);
    EXPECT_NE(inst_->StoreValue("ct.htm").find("<li>A1 <li>B2 <li>C3 "), std::string::npos);
}

}  // namespace
