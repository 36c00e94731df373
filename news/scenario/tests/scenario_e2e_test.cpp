// Dravolin.exe as a user meets it, from the first start without any setting to the removal of its
// settings by Vortel: two loopback watched pages that change during the test, a POP3 maildrop and a
// home server with a template library and a message (the wrappers of news/main, news/library and
// news/mail start them). Each step checks what the user sees (the page through the view's driving
// requests, message boxes, captions) and what is left behind (entry file, stores, registry,
// "maillog.txt", "synclog.txt", the servers' records), and saves a screenshot of the window into
// the build tree.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs.h"
#include "dravolin_settings.h"
#include "driver.h"
#include "e2e_support.h"
#include "files.h"
#include "form_ids.h"
#include "mail_test_support.h"
#include "menu_ids.h"
#include "online.h"
#include "records.h"
#include "remote_list.h"
#include "settings.h"
#include "sync_log.h"
#include "testkit.h"
#include "text_helpers.h"
#include "tools_ids.h"

namespace {

using namespace dravolin::menus;

// The same length as the shipped address, so that the copy's version resource is patched in place;
// the home server of the test's wrapper listens there (DRAVOLIN_HOME).
constexpr char kHome[] = "http://127.0.8.9/homeserver/";
// The editor takes addresses without a port: the watched pages are served on port 80.
constexpr char kSportUrl[] = "http://127.0.8.1/sport.htm";
constexpr char kCultureUrl[] = "http://127.0.8.1/kultura.htm";
// What the wizard makes of the first two and of all three items chosen on the sport page.
constexpr char kTwoItemTemplate[] = "{*}<table{*}>{*}<td>{$}</td>{*}</tr>{*}<td>{$}</td>";
constexpr char kWizardTemplate[] = "{*}<table{*}>{*}<td>{$}</td>{*}</tr>{*}<td>{$}</td>{*}</tr>{*}<td>{$}</td>";
constexpr char kThreeItems[] = "<li>{$}<li>{$}<li>{$}";
// The home server's message, taken once as a note.
constexpr char kMessage[] = "Vitajte! V knižnici sú nové šablóny.";
constexpr char kMainClass[] = "DravolinNews";
constexpr char kEditorCaption[] = "Dravolin - Editovať";

const std::string kMail1 = "From: Ana <ana@x.sk>\r\nSubject: Prvy mail\r\n\r\nAhoj\r\n";
const std::string kMail2 = "From: Jo <jo@x.sk>\r\nSubject: Druhy mail\r\n\r\ntelo\r\n";

// The start of the name of a mail's box (the server's id for the mail follows).
std::string MailBox(const std::string& mail, int number) {
    return "@jo@127.0.8.3@" + std::to_string(mail.size()) + "@" + std::to_string(number) + "@";
}

// The whole name of the box whose name starts so, as the page has it ("" when it has none).
std::string BoxName(const std::string& html, const std::string& start) {
    const size_t at = html.find(start);
    if (at == std::string::npos) return "";
    return html.substr(at, html.find_first_of("\" >", at) - at);
}

std::string NewsPage(const std::vector<std::string>& items) {
    std::string page = "<html><body><h1>Správy</h1><table>";
    for (const std::string& item : items) page += "<tr><td>" + item + "</td></tr>";
    return page + "</table></body></html>";
}

std::string CulturePage(const std::vector<std::string>& items) {
    std::string page = "<html><body><h2>Kultúra</h2>";
    for (const std::string& item : items) page += "<p>" + item + "</p>";
    return page + "</body></html>";
}

// The home server's library: the culture page's record among others (padded, as real records
// are long enough for the download's size check).
std::string Library() {
    std::vector<news::WatchEntry> records;
    for (const char* name : {"Počasie", "Kultúra", "Ekonomika", "Šach", "Film", "Auto"}) {
        news::WatchEntry e;
        e.nazov = name;
        e.enabled = true;
        e.url = "http://www." + news::StripDiacritics(name) + ".example/";
        e.sablona = "<b>{$}</b>" + std::string(1100, ' ');
        e.zobrazenie = "<li>{$}";
        e.prefix = std::string("Správy: ") + name;
        e.date = 46000;
        records.push_back(e);
    }
    records[1].url = kCultureUrl;
    records[1].sablona = "<p>{$}</p><p>{$}</p>";
    records[1].zobrazenie = "<li>{$}<li>{$}";
    records[1].prefix = "Divadlo a kino";
    std::string bytes;
    for (const news::WatchEntry& e : records) news::AppendWatchEntry(bytes, e);
    return bytes;
}

// The items of a block (its caption holds the name) marked new in the page file.
std::vector<std::string> MarkedItems(std::string page, const std::string& name) {
    const size_t caption = page.find("<b>" + name);
    if (caption == std::string::npos) return {};
    page = page.substr(caption, page.find("<table", caption) - caption);
    std::vector<std::string> items;
    const std::string mark = "<li type=circle>";
    for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1)) {
        const size_t from = at + mark.size();
        const size_t end = page.find_first_of("<\r\n", from);
        std::string item = page.substr(from, end == std::string::npos ? std::string::npos : end - from);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        items.push_back(item);
    }
    return items;
}

class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = e2e::ServerFromEnvironment();
        const char* home = std::getenv("HTTP_TEST_LOG");
        if (!server_.Available() || mailtest::RecordDir().empty() || !home)
            GTEST_SKIP() << "run through run_with_news_server.sh, run_with_server.sh and run_with_mail_servers.sh";
        home_ = home;
        e2e::DeleteAllSettings();
        inst_ = std::make_unique<e2e::Installation>("scenario", kHome);
        ASSERT_TRUE(inst_->ok);
        ASSERT_TRUE(inst_->CopyBuilt(testkit::ProgramDir(), "skins\\*")) << "the shipped skins beside the program";
        server_.Serve("sport.htm", NewsPage({"Futbal: remíza", "Hokej: výhra", "Tenis: finále"}));
        server_.Serve("kultura.htm", CulturePage({"Divadlo: premiéra", "Kino: festival"}));
        // The home server: its newest library and one message.
        ASSERT_TRUE(news::ReplaceFileContents(home_ + "\\info.body", "1.12.2026\r\ndravolin.pat\r\n" + std::string(kMessage) + "\r\n"));
        CreateDirectoryA((home_ + "\\lib").c_str(), nullptr);
        ASSERT_TRUE(news::ReplaceFileContents(home_ + "\\lib\\dravolin.pat", Library()));
        // No compaction of the store and no upload at this run's refreshes: the draw is fixed.
        e2e::FixDraw("1");
        mailtest::SetScenario("{\"mails\":" + mailtest::JsonList({kMail1, kMail2}) + "}");
        CreateDirectoryA(e2e::WindowsPath(SCREENSHOT_DIR).c_str(), nullptr);
        ClearScreenshots();
    }
    void TearDown() override {
        if (program_) {
            program_->Terminate();
            program_->Wait(5000);
        }
        inst_.reset();
        e2e::DeleteAllSettings();
        e2e::FixDraw(nullptr);
    }

    // The screenshots of an earlier run go, so that the folder shows this run's steps only.
    static void ClearScreenshots() {
        const std::string dir = e2e::WindowsPath(SCREENSHOT_DIR) + "\\";
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((dir + "*.bmp").c_str(), &found);
        for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found))
            DeleteFileA((dir + found.cFileName).c_str());
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
    }
    // Starts the program; a question for the user's name (asked when the prefix names nobody) is
    // answered with "tester".
    void Start() {
        program_ = std::make_unique<testkit::ChildProcess>("\"" + inst_->Exe() + "\"", inst_->Folder());
        ASSERT_TRUE(program_->started());
        ASSERT_TRUE(e2e::WaitUntil([&] {
            if (HWND edit = NameQuestion()) {
                SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("tester"));
                PostMessageA(GetParent(edit), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                askedName_ = true;
            }
            main_ = e2e::WaitForClassWindow(kMainClass, program_->id(), 0);
            view_ = main_ ? htmlview::FindViewWindow(main_) : nullptr;
            return view_ != nullptr && !Page().empty();
        }, 30000)) << "no page; a box: " << e2e::MessageBoxText(e2e::WaitForMessageBox(program_->id(), 0));
    }
    HWND NameQuestion() {
        for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid != program_->id() || !IsWindowVisible(w)) continue;
            if (HWND edit = GetDlgItem(w, 1001)) return edit;
        }
        return nullptr;
    }
    // The news window shown as a double click on the notification icon does.
    void Show() {
        PostMessageA(main_, dravolin::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
        ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(main_) != 0; }, 10000));
        SetForegroundWindow(main_);
    }
    void Shot(const std::string& step) {
        WaitIdle();
        testkit::SaveScreenshot(nullptr, e2e::WindowsPath(std::string(SCREENSHOT_DIR) + "/" + step + ".bmp"));
    }
    std::string Html() { return e2e::ViewGet(view_, "html"); }
    std::string Page() { return inst_->Read("temp.htm"); }
    bool WaitForHtml(const std::string& part, DWORD timeoutMs = 30000) {
        return e2e::WaitUntil([&] { return Html().find(part) != std::string::npos; }, timeoutMs);
    }
    void WaitIdle() {
        e2e::WaitUntil([&] { return e2e::ViewGet(view_, "pending") == "0"; }, 5000);
    }
    // Waits for a refresh to end: the page file holds the text and the progress is gone.
    bool WaitForRefresh(const std::string& text) {
        const bool seen = e2e::WaitUntil([&] { return Page().find(text) != std::string::npos; }, 60000);
        Sleep(1000);  // the refresh's last steps after the page is shown
        WaitIdle();
        return seen;
    }
    void Fill(const std::string& name, const std::string& text) {
        std::string refusal;
        ASSERT_TRUE(e2e::ActOnPage(view_, "fill\t" + name + "\t" + text, &refusal)) << name << " " << refusal;
    }
    // Clicks a link; when the click asks, answers with the button and returns the question.
    std::string Click(const std::string& address, int button = IDOK) {
        return e2e::ClickLink(program_->id(), view_, address, button);
    }
    // A menu command, given again until it took effect (the settings menu's items wait for the
    // running refresh, as for a user).
    bool Command(unsigned id, const std::function<bool()>& done) { return e2e::GiveCommand(main_, view_, id, done); }
    bool WaitForEntries(size_t count) {
        return e2e::WaitUntil([&] { return Entries().size() == count; }, e2e::kPatience);
    }
    // A dialog of the program with this caption, filled and confirmed by steps.
    bool InDialog(const std::string& caption, const std::function<void(HWND)>& steps) {
        HWND dialog = testkit::WaitForWindow(caption, 15000, program_->id());
        if (!dialog) {
            ADD_FAILURE() << "no dialog " << caption << "; windows: " << ProcessWindows();
            return false;
        }
        Sleep(200);  // the dialog fills its controls after it is shown
        steps(dialog);
        PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        return e2e::WaitUntil([&] { return !IsWindow(dialog); }, 10000);
    }
    std::string ProcessWindows() {
        std::string all;
        for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, nullptr); w; w = FindWindowExA(nullptr, w, nullptr, nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            char cls[64] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (pid == program_->id())
                all += std::string(cls) + " '" + testkit::WindowText(w) + "'" + (IsWindowVisible(w) ? " visible" : "") + "; ";
        }
        return all;
    }
    static void SetText(HWND dialog, int id, const std::string& text) {
        SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    std::string Requests() {
        std::string all;
        for (const std::string& r : server_.Requests()) all += r + "\n";
        return all;
    }
    std::vector<news::WatchEntry> Entries() { return news::ReadEntryFile(inst_->File("tester.bin.pat")); }
    // The home server's record of requests, one JSON object a line.
    std::string HomeRequests() { return news::ReadWholeFile(home_ + "\\requests.jsonl"); }
    std::string SyncLog() { return news::library::DecodeSyncLog(inst_->Read("synclog.txt")).value_or(""); }
    // A window of the program with the caption, as it is shown with or without diacritics.
    HWND ProgramWindow(const std::string& caption, DWORD timeoutMs = 15000) {
        HWND found = nullptr;
        e2e::WaitUntil([&] {
            found = testkit::WaitForWindow(caption, 0, program_->id());
            if (!found) found = testkit::WaitForWindow(news::StripDiacritics(caption), 0, program_->id());
            return found != nullptr && IsWindowVisible(found);
        }, timeoutMs);
        return found;
    }
    std::string Drive(HWND view, const std::string& request) {
        std::string answer;
        EXPECT_TRUE(htmlview::DriveView(view, request, &answer)) << request << ": " << answer;
        return answer;
    }
    std::vector<std::string> Pop3Commands(const std::string& verb) {
        std::vector<std::string> out;
        for (const std::string& line : mailtest::Transcript())
            if (line.rfind("C: " + verb, 0) == 0) out.push_back(line);
        return out;
    }

    e2e::NewsServer server_;
    std::string home_;
    std::unique_ptr<e2e::Installation> inst_;
    std::unique_ptr<testkit::ChildProcess> program_;
    HWND main_ = nullptr, view_ = nullptr;
    bool askedName_ = false;
};

TEST_F(Scenario, FromTheFirstStartToTheRemovalOfEverySetting) {
    ASSERT_FALSE(e2e::SettingsKeyExists());

    // First start without settings: the first-run page, in the first shipped skin.
    Start();
    ASSERT_TRUE(WaitForHtml("Vitajte v programe Dravolin")) << Html().substr(0, 400);
    if (askedName_) {
        EXPECT_EQ(dravolin::GetSetting("Options", "UserName"), "tester");
    }
    ASSERT_TRUE(e2e::WaitUntil([&] { return !dravolin::GetSetting("Skin", "Active").empty(); }, 10000));
    EXPECT_EQ(dravolin::GetSetting("Skin", "Active"), "Jednoduchý");
    EXPECT_FALSE(IsWindowVisible(main_)) << "the program starts in the notification area";
    Show();
    EXPECT_EQ(testkit::WindowText(main_), "Dravolin");
    Shot("01_first_run");

    // Online through the first-run page's link: the refresh it runs asks the home server for news
    // (its message becomes a note, once) and downloads the template library.
    EXPECT_EQ(Click("dravolin:vzdyonline"), "");
    EXPECT_EQ(dravolin::GetSetting("Options", "net"), "online");
    ASSERT_TRUE(WaitForHtml(kMessage)) << Html();
    ASSERT_TRUE(e2e::WaitUntil([&] { return inst_->Read("dv.bin.pat") == Library(); }, 30000)) << SyncLog() << HomeRequests();
    EXPECT_TRUE(e2e::WaitUntil([&] { return SyncLog().find("...OK") != std::string::npos; }, 10000)) << SyncLog();
    const std::string exchange = HomeRequests();
    EXPECT_NE(exchange.find(R"("method": "POST", "path": "/homeserver/dvpat/info.php3", "agent": "dravolin", "body": "vermaj=)"),
              std::string::npos) << exchange;
    EXPECT_NE(exchange.find(R"("method": "GET", "path": "/homeserver/dvpat/dravolin.pat")"), std::string::npos) << exchange;
    EXPECT_EQ(dravolin::GetSetting("PoznB", kMessage), "1");
    ASSERT_EQ(dravolin::GetAllSettings("Pozn").size(), 1u);
    EXPECT_NE(dravolin::GetAllSettings("Pozn")[0].second.find(kMessage), std::string::npos)
        << dravolin::GetAllSettings("Pozn")[0].second;
    // Diacritics off through the page's other link.
    EXPECT_EQ(Click("dravolin:diakritika"), "");
    EXPECT_EQ(dravolin::GetSetting("Options", "niediakritika"), "1");
    HWND bar = FindWindowExA(main_, nullptr, "msctls_statusbar32", nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::StatusPanelText(bar, program_->id(), 2) == "online"; }, 10000));
    Shot("02_online");
    // Pages fetched at every refresh rather than kept for half an hour (the options dialog's
    // choice, set here as the dialog stores it).
    dravolin::SaveSetting("Options", "EveryMins", "0");

    // The editor: a watched page added by its address.
    ASSERT_TRUE(Command(kEdit, [&] { return testkit::WindowText(main_) == kEditorCaption; }));
    ASSERT_TRUE(WaitForHtml("dravolin:pridajstranku"));
    Fill("nazov", "Šport");
    Fill("url", kSportUrl);
    EXPECT_EQ(Click("dravolin:pridajstranku"), "");
    ASSERT_TRUE(WaitForEntries(1));
    EXPECT_EQ(Entries()[0].url, kSportUrl);
    ASSERT_TRUE(WaitForHtml("dravolin:edituj:1"));

    // A second page picked from the template library: found by a word, taken with OK under its
    // name as the list shows it (without diacritics now), without the library's comment.
    std::string answer;
    ASSERT_TRUE(e2e::ActOnPage(view_, "click-link\tdravolin:vybrat", &answer)) << answer;
    HWND library = ProgramWindow("Hľadanie šablón na internete");
    ASSERT_NE(library, nullptr) << ProcessWindows();
    EXPECT_EQ(testkit::WindowText(library), "Hladanie sablon na internete");
    {
        RemoteList list(GetDlgItem(library, 103));
        ASSERT_TRUE(list.ok());
        EXPECT_EQ(list.Count(), 6) << list.Dump();  // every record at first
    }
    SetText(library, 101, "KULTÚRA");
    SendMessageA(GetDlgItem(library, 102), BM_CLICK, 0, 0);
    {
        RemoteList list(GetDlgItem(library, 103));
        ASSERT_EQ(list.Count(), 1) << list.Dump();
        EXPECT_EQ(list.Text(0, 1), "Kultura");
        EXPECT_EQ(list.Text(0, 2), kCultureUrl);
    }
    EXPECT_EQ(testkit::WindowText(GetDlgItem(library, 104)), "Divadlo a kino");
    Shot("03_library");
    PostMessageA(GetDlgItem(library, 105), BM_CLICK, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(library); }, 10000));
    ASSERT_TRUE(WaitForHtml("dravolin:edituj:2")) << Html();
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[1].nazov, "Kultúra");  // the record's own name (a suffix only when taken)
    EXPECT_EQ(Entries()[1].url, kCultureUrl);
    EXPECT_EQ(Entries()[1].sablona, "<p>{$}</p><p>{$}</p>");
    EXPECT_EQ(Entries()[1].prefix, "");
    EXPECT_TRUE(Entries()[1].poslane) << "a library copy is never uploaded";

    // The first page's template made in the tester with the wizard: two items marked in the page
    // beside it, the result tried, then the template's paragraphs edited in the wizard to take the
    // third item too. The wizard hands each pair to the tester, the tester the last to the edit page.
    EXPECT_EQ(Click("dravolin:edituj:1"), "");
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ViewGet(view_, "value\tnazov") == "Šport"; }, 10000));
    namespace tools = dravolin::tools;
    ASSERT_TRUE(e2e::ActOnPage(view_, "click-link\tdravolin:sabtest", &answer)) << answer;
    HWND tester = ProgramWindow(tools::kTesterCaption);
    ASSERT_NE(tester, nullptr) << ProcessWindows();
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(main_); }, 15000)) << "the page is downloaded";
    EXPECT_EQ(testkit::WindowText(GetDlgItem(tester, tools::kTesterTemplate)), "");
    PostMessageA(GetDlgItem(tester, tools::kTesterAuto), BM_CLICK, 0, 0);
    HWND wizard = ProgramWindow(tools::kWizardCaption);
    HWND side = ProgramWindow(tools::kHtmlCaption);
    ASSERT_TRUE(wizard && side) << ProcessWindows();
    HWND sideView = htmlview::FindViewWindow(side);
    HWND paragraphs = GetDlgItem(wizard, tools::kWizardParagraphs);
    auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(wizard, id)) != FALSE; };
    // A button of the wizard clicked until the click took effect: the wizard drops a click that
    // comes while it still works on the last one (its hourglass shows), as a user's would be. The
    // click is sent, so that a click taken has run its course when the condition is read.
    auto press = [&](int id, const std::function<bool()>& done) {
        return e2e::WaitUntil([&] {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(GetDlgItem(wizard, id), BM_CLICK, 0, 0, SMTO_NORMAL, 20000, &result);
            return done();
        }, 30000);
    };
    // A mode chosen and "Ďalej >": the paragraph list.
    auto toParagraphs = [&](int option) {
        return press(tools::kWizardOption1 + option - 1, [&] { return enabled(tools::kWizardNext); }) &&
               press(tools::kWizardNext, [&] { return IsWindowVisible(paragraphs) && enabled(tools::kWizardNext); });
    };
    auto listed = [&] {
        std::string text = Drive(paragraphs, "get\ttext");
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        return text;
    };
    // "Ďalej >" to the preview, then "Dokončiť": the tester shows the pair.
    auto finish = [&](const std::vector<std::string>& items) {
        ASSERT_TRUE(press(tools::kWizardNext, [&] {
            return news::StripDiacritics(testkit::WindowText(GetDlgItem(wizard, tools::kWizardNext))) == "Dokoncit";
        })) << ProcessWindows() << "; a box: " << e2e::MessageBoxText(e2e::WaitForMessageBox(program_->id(), 0));
        const std::string preview = Drive(GetDlgItem(wizard, tools::kWizardList), "get\ttext");
        for (const std::string& item : items) EXPECT_NE(preview.find(item), std::string::npos) << item << " in " << preview;
        ASSERT_TRUE(press(tools::kWizardNext, [&] { return IsWindowVisible(tester) && !IsWindowVisible(wizard); }));
        EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(side); }, 10000));
        std::string tried;
        EXPECT_TRUE(e2e::WaitUntil([&] {
            tried = Drive(GetDlgItem(tester, tools::kTesterView), "get\ttext");
            return tried.find(items.back()) != std::string::npos;
        }, 10000)) << tried;
        for (const std::string& item : items) EXPECT_NE(tried.find(item), std::string::npos) << item << " in " << tried;
    };

    EXPECT_FALSE(enabled(tools::kWizardOption1 + 2)) << "no template yet whose paragraphs could be edited";
    ASSERT_TRUE(toParagraphs(2));  // "Vytvoriť šablónu označením"
    int number = 0;
    for (const std::string item : {"Futbal: remíza", "Hokej: výhra"}) {
        ASSERT_TRUE(htmlview::DriveAndWait(sideView, "select-text\t" + item)) << item;
        const std::string shown = "(" + std::to_string(++number) + ")" + item;
        ASSERT_TRUE(press(tools::kWizardAdd, [&] { return listed().find(shown) != std::string::npos; })) << listed();
    }
    Shot("04_wizard");
    finish({"Futbal: remíza", "Hokej: výhra"});
    EXPECT_EQ(testkit::WindowText(GetDlgItem(tester, tools::kTesterTemplate)), kTwoItemTemplate);
    EXPECT_EQ(testkit::WindowText(GetDlgItem(tester, tools::kTesterFormat)), "<li>{$}<li>{$}");
    EXPECT_EQ(Drive(GetDlgItem(tester, tools::kTesterView), "get\ttext").find("Tenis"), std::string::npos);

    // The third item added to the template's paragraphs; they are not the page's text, so the
    // wizard asks where the new one goes.
    PostMessageA(GetDlgItem(tester, tools::kTesterAuto), BM_CLICK, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(wizard) && IsWindowVisible(side) && enabled(tools::kWizardOption1 + 2); },
                               15000));
    ASSERT_TRUE(toParagraphs(3));  // "Editovať niektoré odstavce (už existujúcej šablóny)"
    EXPECT_TRUE(e2e::WaitUntil([&] { return listed().find("(2)Hokej: výhra") != std::string::npos; }, 10000)) << listed();
    ASSERT_TRUE(htmlview::DriveAndWait(sideView, "select-text\tTenis: finále"));
    // Posted: the question holds the click until it is answered.
    HWND where = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        PostMessageA(GetDlgItem(wizard, tools::kWizardAdd), BM_CLICK, 0, 0);
        return (where = ProgramWindow("Pridávanie odstavcov", 2000)) != nullptr;
    }, 20000)) << ProcessWindows();
    EXPECT_EQ(testkit::WindowText(GetDlgItem(where, vbrt::kInputBoxEditId)), "1");
    SetText(where, vbrt::kInputBoxEditId, "3");
    PostMessageA(GetDlgItem(where, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return listed().find("(3)Tenis: finále") != std::string::npos; }, 10000)) << listed();
    Shot("05_wizard_edit");
    finish({"Futbal: remíza", "Hokej: výhra", "Tenis: finále"});
    EXPECT_EQ(testkit::WindowText(GetDlgItem(tester, tools::kTesterTemplate)), kWizardTemplate);
    EXPECT_EQ(testkit::WindowText(GetDlgItem(tester, tools::kTesterFormat)), kThreeItems);
    Shot("06_tester");
    PostMessageA(tester, WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(main_) != 0; }, 10000));
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ViewGet(view_, "value\tsablona") == kWizardTemplate; }, 10000));
    EXPECT_EQ(e2e::ViewGet(view_, "value\tzobrazenie"), kThreeItems);
    EXPECT_EQ(Click("dravolin:backedit", IDYES), "Chcete ulozit zmeny?");
    ASSERT_TRUE(e2e::WaitUntil([&] { return Entries().size() == 2u && Entries()[0].sablona == kWizardTemplate; },
                               e2e::kPatience));
    EXPECT_EQ(Entries()[0].sablona, kWizardTemplate);
    EXPECT_EQ(Entries()[0].zobrazenie, kThreeItems);

    // A mailbox.
    ASSERT_TRUE(WaitForHtml("dravolin:pridajemail"));
    Fill("email", "jo@example.sk");
    Fill("pop3", "127.0.8.3");
    Fill("meno", "jo");
    Fill("heslo", "tajne");
    EXPECT_EQ(Click("dravolin:pridajemail"), "");
    ASSERT_TRUE(WaitForEntries(3));
    EXPECT_EQ(Entries()[2].nazov, "jo@example.sk");
    EXPECT_NE(dravolin::GetSetting("pass", "jo@example.sk"), "");
    EXPECT_EQ(dravolin::GetSetting("pass", "jo@example.sk").find("tajne"), std::string::npos) << "no password in the clear";
    // A term for today with its alarm in the next minute of the program's clock (the runner placed
    // it just before 9:00), five minutes before the term.
    SYSTEMTIME local;
    GetLocalTime(&local);
    const int ring = local.wHour * 60 + local.wMinute + (local.wSecond < 48 ? 1 : 2);
    auto clock = [](int minute) {
        return std::to_string(minute / 60 % 24) + ":" + (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60);
    };
    const std::string termAt = clock(ring + 5);
    ASSERT_LT(ring + 5, 24 * 60) << "run through run_before_nine.sh";
    ASSERT_TRUE(e2e::ActOnPage(view_, "click-link\tdravolin:pridajkalendar", &answer)) << answer;
    // Its caption, as every text the program shows from now on, without diacritics.
    ASSERT_TRUE(InDialog("Termin", [&](HWND d) {
        namespace ids = dravolin::calendar::ids;
        SetText(d, ids::kTermText, "Porada");
        SendMessageA(GetDlgItem(d, ids::kAlarm), BM_CLICK, 0, 0);
        SetText(d, ids::kAlarmTime, termAt);
        SetText(d, ids::kAlarmAhead, "5");
    }));
    ASSERT_TRUE(WaitForHtml("Porada")) << Html();
    const auto terms = dravolin::GetAllSettings("Kalendar");
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_NE(terms[0].second.find(termAt + "\rPorada\r"), std::string::npos) << terms[0].second;
    Shot("07_editor");
    EXPECT_EQ(Click("dravolin:backmain"), "");
    ASSERT_TRUE(e2e::WaitUntil([&] { return testkit::WindowText(main_) == "Dravolin"; }, 10000));

    // The first full refresh: both pages' blocks with every item new, the mails and the note.
    PostMessageA(main_, WM_COMMAND, kObnov, 0);
    ASSERT_TRUE(WaitForRefresh("Druhy mail")) << Page();
    std::string page = Page();
    EXPECT_NE(page.find("Prvy mail"), std::string::npos) << page;
    EXPECT_NE(page.find(kMessage), std::string::npos) << page;
    EXPECT_EQ(MarkedItems(page, "Šport"), (std::vector<std::string>{"Futbal: remíza", "Hokej: výhra", "Tenis: finále"})) << page;
    EXPECT_EQ(MarkedItems(page, "Kultúra"), (std::vector<std::string>{"Divadlo: premiéra", "Kino: festival"})) << page;
    EXPECT_NE(inst_->StoreValue("ct.htm").find("Hokej: výhra"), std::string::npos);
    EXPECT_FALSE(Pop3Commands("pass").empty());
    const std::string log = inst_->Read("maillog.txt");
    EXPECT_NE(log.find("pass ***"), std::string::npos) << log;
    EXPECT_EQ(log.find("tajne"), std::string::npos) << "no password in the mail log";
    Shot("08_first_refresh");
    EXPECT_NE(page.find("dnes o " + termAt + " - Porada"), std::string::npos) << page;

    // The term's alarm rings once its minute comes.
    HWND alarm = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] { return (alarm = e2e::WaitForMessageBox(program_->id(), 0)) != nullptr; }, 90000))
        << "no alarm";
    Sleep(200);
    EXPECT_EQ(e2e::MessageBoxText(alarm), termAt + " -\r\nPorada");
    Shot("09_alarm");
    e2e::PressButton(alarm, IDOK);
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::WaitForMessageBox(program_->id(), 0) == nullptr; }, 10000));

    // One page changes; the refresh the timer runs when the program goes online again marks
    // exactly the new item.
    server_.Serve("sport.htm", NewsPage({"Lyžovanie: slalom", "Futbal: remíza", "Hokej: výhra"}));
    ASSERT_TRUE(Command(kmOffline, [&] { return dravolin::GetSetting("Options", "net") == "offline"; }));
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::StatusPanelText(bar, program_->id(), 2) == "offline"; }, 10000));
    ASSERT_TRUE(Command(kmOnline, [&] { return dravolin::GetSetting("Options", "net") == "online"; }));
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::StatusPanelText(bar, program_->id(), 2) == "online"; }, 10000))
        << e2e::StatusPanelText(bar, program_->id(), 1) << "|" << e2e::StatusPanelText(bar, program_->id(), 2) << "|"
        << testkit::WindowText(main_);
    ASSERT_TRUE(WaitForRefresh("Lyžovanie")) << Page() << Requests();
    page = Page();
    EXPECT_EQ(MarkedItems(page, "Šport"), (std::vector<std::string>{"Lyžovanie: slalom"})) << page;
    EXPECT_EQ(MarkedItems(page, "Kultúra"), std::vector<std::string>{}) << page;
    EXPECT_NE(page.find("Kino: festival"), std::string::npos) << page;
    Shot("10_timer_refresh");

    // One ticked mail deleted after the question.
    mailtest::WriteFile(mailtest::RecordDir() + "\\transcript.txt", "");
    ASSERT_TRUE(WaitForHtml(MailBox(kMail1, 1))) << Html();
    ASSERT_TRUE(htmlview::DriveAndWait(view_, "click-field\t" + BoxName(Html(), MailBox(kMail1, 1))));
    EXPECT_EQ(Click("dravolin:zmazoznmaily", IDYES), "Naozaj zmazat :1 e-mailov?\r\nStahuje sa len prvych 30 riadkov!");
    ASSERT_TRUE(e2e::WaitUntil([&] { return Html().find("Prvy mail") == std::string::npos; }, 60000)) << Html();
    EXPECT_NE(Html().find("Druhy mail"), std::string::npos);
    EXPECT_EQ(Pop3Commands("dele"), (std::vector<std::string>{"C: dele 1\\r\\n"}));
    const std::string box2 = BoxName(Html(), MailBox(kMail2, 1));
    ASSERT_NE(box2, "") << Html();
    Shot("11_mail_deleted");

    // A note from the settings menu: on the page, and stored.
    PostMessageA(main_, WM_COMMAND, kNPridPozn, 0);
    ASSERT_TRUE(InDialog("Odkaz", [&](HWND d) { SetText(d, dravolin::calendar::ids::kNoteText, "Kúpiť chlieb"); }));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Page().find("Kúpiť chlieb") != std::string::npos; }, 10000)) << Page();
    EXPECT_EQ(dravolin::GetAllSettings("Pozn").size(), 2u) << "the home server's message and the user's note";
    // The page shown again with the note still has the mail and its box.
    EXPECT_NE(Page().find("Druhy mail"), std::string::npos) << Page();
    EXPECT_NE(Html().find(box2), std::string::npos) << Html();
    Shot("12_note");

    // Another skin from the menu: the page is rendered in it.
    ASSERT_TRUE(Command(kSkinsBase + 2, [&] { return dravolin::GetSetting("Skin", "Active") == "Tmavý"; }));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Page().find("<body bgcolor=#1e1e24") != std::string::npos; }, 10000));
    EXPECT_NE(Page().find("Druhy mail"), std::string::npos) << Page();
    EXPECT_NE(Html().find(box2), std::string::npos) << Html();
    Shot("13_skin");

    // Closed to the notification area, ended from its menu.
    RECT placed{};
    GetWindowRect(main_, &placed);
    PostMessageA(main_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(main_); }, 10000));
    EXPECT_FALSE(program_->Wait(500)) << "the close box keeps the program in the notification area";
    std::vector<news::WatchEntry> entries = Entries();
    PostMessageA(main_, WM_COMMAND, kExit1, 0);
    DWORD code = 1;
    ASSERT_TRUE(program_->Wait(20000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(GetFileAttributesA(inst_->File("temp.htm").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(dravolin::GetSetting("General", "Dravolin.left"), std::to_string(placed.left * 15));
    EXPECT_EQ(dravolin::GetSetting("General", "Dravolin.width"), std::to_string((placed.right - placed.left) * 15));

    // Started again: placement, skin, entries and settings as left.
    Start();
    EXPECT_FALSE(askedName_ && NameQuestion()) << "the name is asked only once";
    ASSERT_TRUE(WaitForRefresh("Lyžovanie")) << Page();
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(dravolin::GetSetting("Skin", "Active"), "Tmavý");
    EXPECT_NE(Page().find("<body bgcolor=#1e1e24"), std::string::npos);
    EXPECT_EQ(dravolin::GetSetting("Options", "niediakritika"), "1");
    EXPECT_NE(Page().find(" - Porada"), std::string::npos) << "the term as left";
    EXPECT_NE(Page().find("Kúpiť chlieb"), std::string::npos) << "the note as left";
    EXPECT_NE(Page().find(kMessage), std::string::npos) << "the home server's message as left";
    EXPECT_EQ(dravolin::GetAllSettings("Pozn").size(), 2u);
    EXPECT_EQ(HomeRequests(), exchange) << "the home server is asked once a day";
    Show();
    RECT shown{};
    GetWindowRect(main_, &shown);
    EXPECT_EQ(shown.left, placed.left);
    EXPECT_EQ(shown.top, placed.top);
    EXPECT_EQ(shown.right - shown.left, placed.right - placed.left);
    Shot("14_restarted");
    PostMessageA(main_, WM_COMMAND, kExit, 0);
    ASSERT_TRUE(program_->Wait(20000));

#ifdef VORTEL_EXE
    // Vortel removes every setting after asking.
    ASSERT_TRUE(e2e::SettingsKeyExists());
    const std::string vortel = e2e::WindowsPath(VORTEL_EXE);
    testkit::ChildProcess remover("\"" + vortel + "\"", vortel.substr(0, vortel.find_last_of('\\')));
    ASSERT_TRUE(remover.started());
    std::vector<std::string> boxes;
    EXPECT_TRUE(e2e::WaitUntil([&] {
        for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid != remover.id() || !IsWindowVisible(w)) continue;
            Sleep(100);
            boxes.push_back(e2e::MessageBoxText(w));
            e2e::PressButton(w, GetDlgItem(w, IDYES) ? IDYES : IDOK);
            Sleep(300);
        }
        return remover.Wait(0);
    }, 20000));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(e2e::SettingsKeyExists());
#endif
}

}  // namespace
