// Dravolin.exe against a loopback server whose watched pages plant command links, form fields and
// block tags in every form known to slip through a careless page: every link of the page shown is
// clicked as a user would, and nothing changes: the entry file and the settings stay byte for byte
// as they were, the window stays on the news page; ordinary links reach the external browser.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dom.h"
#include "driver.h"
#include "dravolin_settings.h"
#include "e2e_fixture.h"
#include "e2e_support.h"
#include "files.h"
#include "menu_ids.h"
#include "records.h"
#include "scramble.h"
#include "testkit.h"

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Every value under a registry key and its subkeys, by path.
void Snapshot(HKEY key, const std::string& path, std::map<std::string, std::string>& out) {
    char name[1024];
    BYTE data[16384];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = sizeof name, type = 0, dataLength = sizeof data;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS) break;
        out[path + "\\" + std::string(name, nameLength)] =
            std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), dataLength);
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        Snapshot(sub, path + "\\" + name, out);
        RegCloseKey(sub);
    }
}

std::map<std::string, std::string> Settings() {
    std::map<std::string, std::string> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, dravolin::kDravolinSettingsKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        Snapshot(key, "", values);
        RegCloseKey(key);
    }
    return values;
}

using e2e::FindProcessWindow;
using e2e::kPatience;

// A folder of the test's own with a copy of the program and its pages, and fresh settings.
class ProgramFolder : public e2e::ProgramTest {
protected:
    void SetUp() override {
        // The skins beside the program, as it ships.
        Install(::testing::UnitTest::GetInstance()->current_test_info()->name(), {"Dravolin.exe", "dv.bin", "skins\\*"});
        ASSERT_TRUE(CopyFileA(BROWSER_RECORDER, install_->File("recorder.exe").c_str(), FALSE));
        dravolin::SaveSetting("Options", "Animate", "0");
        entryFile_ = folder_ + "\\tester.bin.pat";
    }
    // Starts the program and finds its window and page view.
    void Start() {
        RunToNewsWindow(10000);
        if (!program_->started()) return;
        DWORD code = 0;
        HWND box = FindProcessWindow(program_->id(), "#32770");
        ASSERT_NE(view_, nullptr) << "ended: " << program_->Wait(0, &code) << " code " << code << " box "
                                  << (box ? testkit::WindowText(GetDlgItem(box, 0xFFFF)) : "");
    }
    std::string Html() {
        std::string html;
        htmlview::DriveView(view_, "get\thtml", &html);
        return html;
    }
    bool WaitForHtml(const std::string& part) {
        return e2e::WaitUntil([&] { return Html().find(part) != std::string::npos; }, kPatience);
    }
    // The editor's list of entries shown, with that many entries.
    bool WaitForList(int count) {
        const std::string last = "dravolin:edituj:" + std::to_string(count) + ">";
        const std::string next = "dravolin:edituj:" + std::to_string(count + 1) + ">";
        return e2e::WaitUntil(
            [&] {
                const std::string html = Html();
                return html.find(last) != std::string::npos && html.find(next) == std::string::npos;
            },
            kPatience);
    }
    std::string Value(const std::string& name) {
        std::string answer;
        htmlview::DriveView(view_, "get\tvalue\t" + name, &answer);
        return answer;
    }
    bool WaitForValue(const std::string& name, const std::string& value) {
        return e2e::WaitUntil([&] { return Value(name) == value; }, kPatience);
    }
    void Fill(const std::string& name, const std::string& text) {
        std::string refusal;
        ASSERT_TRUE(e2e::ActOnPage(view_, "fill\t" + name + "\t" + text, &refusal)) << name << " " << refusal;
    }
    // Clicks a link; when the click asks, answers with the button and returns the question.
    std::string Click(const std::string& address, int button = IDOK) {
        return e2e::ClickLink(program_->id(), view_, address, button);
    }
    bool WaitIdle() { return e2e::WaitForViewIdle(view_); }
    // Start-up ends by choosing the first skin, then shows the page again with it.
    static bool WaitForSkin() {
        return e2e::WaitUntil([] { return !dravolin::GetSetting("Skin", "Active").empty(); }, kPatience);
    }
    void OpenEditor() { ASSERT_TRUE(e2e::OpenEditor(main_, view_)) << testkit::WindowText(main_); }
    bool WaitForNames(const std::vector<std::string>& names) {
        return e2e::WaitUntil([&] { return Names() == names; }, kPatience);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& e : news::ReadEntryFile(entryFile_)) names.push_back(e.nazov);
        return names;
    }

    std::string entryFile_;
};

class PageCommandsE2E : public ProgramFolder {
protected:
    void SetUp() override {
        ProgramFolder::SetUp();
        dravolin::SaveSetting("Options", "net", "online");
        dravolin::SaveSetting("Options", "EveryMins", "0");
        dravolin::SaveSetting("Options", "Browser", folder_ + "\\recorder.exe");
        // A skin whose caption shows each block's name and its page link.
        dravolin::SaveSetting("Skin", "caption", "<p><dravolin-caption></p>");
        const std::string base = "http://127.0.0.3:" + Env("HTTP_TEST_PORT");
        // Items above 300 visible characters are shortened.
        dravolin::SaveSetting("Options", "300", "300");
        std::vector<news::WatchEntry> entries(5);
        entries[0].nazov = "Celá stránka";
        entries[0].url = base + "/whole.htm";
        entries[0].sablona = "bez zachytenia";  // no capture: the whole page
        entries[1].nazov = "Položky";
        entries[1].url = base + "/items.htm";
        entries[1].sablona = "<li>{$}</li>";
        entries[2].nazov = "Rozdiel";  // no template: what changed
        entries[2].url = base + "/diff.htm";
        entries[3].nazov = "Dlhé";
        entries[3].url = base + "/long.htm";
        entries[3].sablona = "<li>{$}</li><li>{$}</li><li>{$}</li>";
        entries[4].nazov = "Dve";
        entries[4].url = base + "/issue.htm";
        entries[4].sablona = "<li>{$}</li><li>{$}</li>";
        for (auto& e : entries) e.enabled = true;
        ASSERT_TRUE(news::WriteEntryFile(entryFile_, entries));
    }
};

// Clicks every link of the page as the view reads it, answering any message box with "No": the
// number of links clicked, and the texts of the boxes that came up.
int ClickEveryLink(DWORD processId, HWND view, const std::string& html, std::vector<std::string>& boxes) {
    auto doc = htmlview::Document::Parse(html, "file:///C:/page.htm");
    std::map<std::string, int> seen;
    int clicked = 0;
    for (const htmlview::Node* link : doc->links()) {
        const std::string address = link->toString();
        const int n = ++seen[address];
        std::string answer;
        if (!htmlview::DriveView(view, "click-link\t" + address + "\t" + std::to_string(n), &answer)) continue;
        ++clicked;
        e2e::WaitUntil(
            [&] {
                const std::string box = e2e::AnswerMessageBox(processId, IDNO);
                if (!box.empty()) boxes.push_back(address + ": " + box);
                return box.empty() && e2e::ViewGet(view, "pending") == "0";
            },
            kPatience);
    }
    return clicked;
}

// The shipped skin the program chooses at its first start, then a skin that shows the rest of a
// shortened item: no link that outside content put on the page runs anything.
TEST_F(PageCommandsE2E, NoLinkOfOutsideContentRunsACommand) {
    Start();
    testkit::ChildProcess& program = *program_;
    HWND main = main_, view = view_;

    // The first refresh downloads the pages (the last block names its page's address).
    std::string html;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(e2e::AnswerMessageBox(program.id(), IDNO).empty()) << "a message box at start";
        htmlview::DriveView(view, "get\thtml", &html);
        if (html.find("issue.htm") != std::string::npos) break;
        Sleep(100);
    }
    ASSERT_NE(html.find("issue.htm"), std::string::npos) << html;
    ASSERT_NE(html.find("ordinary"), std::string::npos) << html;

    ASSERT_TRUE(WaitForSkin());
    WaitIdle();
    ASSERT_TRUE(WaitForHtml("(skrátené)")) << Html();  // the shipped skin's shortened items
    html = Html();
    const std::string entriesBefore = news::ReadWholeFile(entryFile_);
    const auto settingsBefore = Settings();
    ASSERT_FALSE(settingsBefore.empty());

    std::vector<std::string> boxes;
    EXPECT_GE(ClickEveryLink(program.id(), view, html, boxes), 20);
    EXPECT_EQ(news::ReadWholeFile(entryFile_), entriesBefore);
    EXPECT_EQ(Settings(), settingsBefore);
    EXPECT_EQ(testkit::WindowText(main), "Dravolin");
    EXPECT_EQ(boxes, std::vector<std::string>{}) << "shipped skin";

    // A skin that shows the rest of a shortened item behind its kept part, shown again.
    dravolin::SaveSetting("Skin", "semili",
                          "<li><dravolin-li1> <a href=#<dravolin-naz2>>...</a><span id=r<dravolin-naz2>>"
                          "<dravolin-li2></span> (zvyšok)");
    ASSERT_TRUE(e2e::GiveCommand(main, view, dravolin::menus::kOKal, [&] {
        return Html().find("(zvyšok)") != std::string::npos;
    })) << Html();
    WaitIdle();
    html = Html();
    const auto settingsWithRest = Settings();
    boxes.clear();
    EXPECT_GE(ClickEveryLink(program.id(), view, html, boxes), 20);
    EXPECT_EQ(news::ReadWholeFile(entryFile_), entriesBefore);
    EXPECT_EQ(Settings(), settingsWithRest);
    EXPECT_EQ(testkit::WindowText(main), "Dravolin");
    EXPECT_EQ(boxes, std::vector<std::string>{}) << "skin with the rest";

    // The ordinary link reached the external browser.
    const std::string recorded = folder_ + "\\recorded.txt";
    e2e::WaitUntil([&] { return !news::ReadWholeFile(recorded).empty(); }, kPatience);
    EXPECT_NE(news::ReadWholeFile(recorded).find("127.0.0.3"), std::string::npos);
    program.Terminate();
}

// The first-run page's own settings, written in any case of letters.
TEST_F(ProgramFolder, TheFirstRunPageSwitchesItsSettings) {
    dravolin::SaveSetting("Options", "net", "offline");
    Start();
    ASSERT_TRUE(WaitForHtml("dravolin:diakritika"));
    ASSERT_TRUE(WaitForSkin());
    WaitIdle();
    EXPECT_EQ(Click("dravolin:diakritika"), "");
    EXPECT_EQ(dravolin::GetSetting("Options", "niediakritika"), "1");
    EXPECT_EQ(Click("dravolin:vzdyonline"), "");
    EXPECT_EQ(dravolin::GetSetting("Options", "net"), "online");
    program_->Terminate();
}

// The entry editor through its pages: adding, refusing, editing, moving and deleting pages and a
// mailbox, with the messages asked and the entry file and settings they leave.
TEST_F(ProgramFolder, TheEditorAddsEditsMovesAndDeletesEntries) {
    dravolin::SaveSetting("Options", "net", "offline");
    Start();
    ASSERT_TRUE(WaitForHtml("dravolin:vzdyonline"));  // the first-run page
    ASSERT_TRUE(WaitForSkin());
    OpenEditor();
    ASSERT_TRUE(WaitForHtml("(žiadne položky)<br><br>")) << testkit::WindowText(main_) << "\n" << Html().substr(0, 300);

    Fill("nazov", "Správy");
    Fill("url", "127.0.0.1/news.htm");
    EXPECT_EQ(Click("dravolin:pridajstranku"), "");
    ASSERT_TRUE(WaitForNames({"Správy"})) << ::testing::PrintToString(Names());
    const news::WatchEntry first = news::ReadEntryFile(entryFile_)[0];
    EXPECT_EQ(first.url, "http://127.0.0.1/news.htm");
    EXPECT_TRUE(first.enabled);
    ASSERT_TRUE(WaitForList(1));

    const std::string one = news::ReadWholeFile(entryFile_);
    Fill("nazov", "SPRÁVY");
    Fill("url", "a.sk");
    EXPECT_EQ(Click("dravolin:pridajstranku"), "Tento názov už existuje!");
    EXPECT_EQ(news::ReadWholeFile(entryFile_), one);

    std::vector<std::string> names{"Správy"};
    for (const char* n : {"B", "C", "D", "E"}) {
        Fill("nazov", n);
        Fill("url", std::string(n) + ".sk");
        EXPECT_EQ(Click("dravolin:pridajstranku"), "");
        names.push_back(n);
        ASSERT_TRUE(WaitForNames(names)) << ::testing::PrintToString(Names());
        ASSERT_TRUE(WaitForList(static_cast<int>(names.size())));
    }

    EXPECT_EQ(Click("dravolin:edituj:5"), "");
    ASSERT_TRUE(WaitForValue("nazov", "E")) << Value("nazov");
    EXPECT_EQ(Value("pozicia"), "5");
    Fill("pozicia", "1");
    EXPECT_EQ(Click("dravolin:backedit", IDYES), "Chcete uložiť zmeny?");
    EXPECT_TRUE(WaitForNames({"E", "Správy", "B", "C", "D"})) << ::testing::PrintToString(Names());
    ASSERT_TRUE(WaitForList(5));

    const std::string ordered = news::ReadWholeFile(entryFile_);
    EXPECT_EQ(Click("dravolin:zmaz:2", IDNO), "Naozaj chcete zmazať túto položku?\r\nSprávy\r\nhttp://127.0.0.1/news.htm");
    EXPECT_EQ(news::ReadWholeFile(entryFile_), ordered);
    EXPECT_EQ(Click("dravolin:zmaz:2", IDYES), "Naozaj chcete zmazať túto položku?\r\nSprávy\r\nhttp://127.0.0.1/news.htm");
    EXPECT_TRUE(WaitForNames({"E", "B", "C", "D"})) << ::testing::PrintToString(Names());
    ASSERT_TRUE(WaitForList(4));

    EXPECT_EQ(Click("dravolin:edituj:2"), "");
    ASSERT_TRUE(WaitForValue("nazov", "B")) << Value("nazov");
    Fill("pozicia", "6");
    EXPECT_EQ(Click("dravolin:backedit"), "Pozícia nesmie byť väčšia ako 1 a menšia ako 5");

    // A mailbox, its password in the settings, and gone with it.
    EXPECT_EQ(Click("dravolin:backmain"), "");
    EXPECT_TRUE(e2e::WaitUntil([&] { return testkit::WindowText(main_) == "Dravolin"; }, kPatience))
        << testkit::WindowText(main_);
    OpenEditor();
    ASSERT_TRUE(WaitForHtml("dravolin:pridajemail"));
    ASSERT_TRUE(WaitForList(4));
    Fill("email", "jan@example.sk");
    Fill("pop3", "pop.example.sk");
    Fill("meno", "jan");
    Fill("heslo", "tajne");
    EXPECT_EQ(Click("dravolin:pridajemail"), "");
    ASSERT_TRUE(e2e::WaitUntil([&] { return Names().size() == 5u; }, kPatience)) << ::testing::PrintToString(Names());
    const news::WatchEntry box = news::ReadEntryFile(entryFile_)[4];
    EXPECT_EQ(box.nazov, "jan@example.sk");
    EXPECT_EQ(box.url, "http://pop.example.sk/");
    EXPECT_EQ(box.prefix, "<font face=Wingdings size=2>*</font> ");
    // The password is stored just after the entry.
    EXPECT_TRUE(e2e::WaitUntil(
        [] { return dravolin::GetSetting("pass", "jan@example.sk") == news::Scramble("tajne", "tester"); }, kPatience));
    ASSERT_TRUE(WaitForList(5));
    EXPECT_EQ(Click("dravolin:zmaz:5", IDYES), "Naozaj chcete zmazať túto položku?\r\njan@example.sk\r\nhttp://pop.example.sk/");
    EXPECT_TRUE(e2e::WaitUntil([&] { return Names().size() == 4u; }, kPatience)) << ::testing::PrintToString(Names());
    EXPECT_TRUE(e2e::WaitUntil([] { return dravolin::GetSetting("pass", "jan@example.sk").empty(); }, kPatience));
    program_->Terminate();
}

// Answers every message box of the program until the predicate holds; gives their texts.
std::vector<std::string> AnswerBoxesUntil(DWORD processId, const std::function<bool()>& done) {
    std::vector<std::string> told;
    e2e::WaitUntil(
        [&] {
            const std::string box = e2e::AnswerMessageBox(processId, IDOK);
            if (!box.empty()) told.push_back(box);
            return box.empty() && done();
        },
        kPatience);
    return told;
}

// A user store whose record 6 has a lying key length: the first write of start-up keeps the whole
// store beside it and says so once; the five whole records stay in the store and still serve. With
// "niediakritika" on, the message's own words lose their diacritics, the file names do not.
TEST_F(ProgramFolder, ADamagedStoreIsKeptBesideItAtStartUp) {
    dravolin::SaveSetting("Options", "net", "offline");
    dravolin::SaveSetting("Options", "UserName", "Kováč");
    dravolin::SaveSetting("Options", "niediakritika", "1");
    entryFile_ = folder_ + "\\Kováč.bin.pat";
    news::WatchEntry entry;
    entry.nazov = "Správy";
    entry.url = "http://1.sk/";
    entry.enabled = true;
    ASSERT_TRUE(news::WriteEntryFile(entryFile_, {entry}));
    std::vector<news::StoreRecord> whole;
    std::string damaged, rest;
    for (int i = 1; i <= 5; ++i) whole.push_back({"http://" + std::to_string(i) + ".sk/", "<p>stránka " + std::to_string(i)});
    for (const auto& r : whole) news::AppendStoreRecord(damaged, r);
    for (int i = 6; i <= 9; ++i) news::AppendStoreRecord(rest, {"http://" + std::to_string(i) + ".sk/", "<p>stránka"});
    rest[0] = '\xFF';  // record 6's key length 0x7FFF
    rest[1] = '\x7F';
    damaged += rest;
    const std::string store = folder_ + "\\Kováč.bin";
    ASSERT_TRUE(news::ReplaceFileContents(store, damaged));

    Run();
    std::vector<std::string> told = AnswerBoxesUntil(program_->id(), [&] { return !dravolin::GetSetting("Skin", "Active").empty(); });
    const e2e::NewsWindow news = e2e::WaitForNewsWindow(program_->id(), kPatience);
    view_ = news.view;
    ASSERT_NE(view_, nullptr);
    WaitIdle();
    for (const std::string& more : AnswerBoxesUntil(program_->id(), [] { return true; })) told.push_back(more);
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_EQ(told[0].rfind("Subor „Kováč.bin“ je poskodeny: precitat sa da iba jeho zaciatok (5 zaznamov)", 0), 0u)
        << told[0];
    EXPECT_NE(told[0].find("\r\n" + store + ".poskodeny\r\n"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("Subor: " + store), std::string::npos) << told[0];
    EXPECT_EQ(news::ReadFileBytes(store + ".poskodeny"), damaged);
    const auto now = news::ReadStoreFile(store);
    ASSERT_GE(now.size(), 5u);
    EXPECT_EQ(std::vector<news::StoreRecord>(now.begin(), now.begin() + 5), whole);
    program_->Terminate();
}

// Four entries and 16 MB of zero bytes behind them: start-up shows the four, the editor lists them
// and tells of the damage once, and a new page is added after them.
TEST_F(ProgramFolder, AnEntryFilePaddedWithZerosIsFourEntries) {
    dravolin::SaveSetting("Options", "net", "offline");
    std::string padded;
    for (const char* name : {"Prvý", "Druhý", "Tretí", "Štvrtý"}) {
        news::WatchEntry e;
        e.nazov = name;
        e.url = std::string("http://127.0.0.1:9/") + name;
        e.enabled = true;
        news::AppendWatchEntry(padded, e);
    }
    padded += std::string(16 << 20, '\0');
    ASSERT_TRUE(news::ReplaceFileContents(entryFile_, padded));
    Start();
    ASSERT_TRUE(WaitForSkin());
    WaitIdle();
    EXPECT_TRUE(WaitForHtml("Štvrtý")) << Html().substr(0, 300);

    std::vector<std::string> told;
    std::thread answering([&] {
        told = AnswerBoxesUntil(program_->id(), [&] { return testkit::WindowText(main_) == "Dravolin - Editovať"; });
    });
    const bool opened = e2e::OpenEditor(main_, view_);
    answering.join();
    ASSERT_TRUE(opened) << testkit::WindowText(main_);
    ASSERT_TRUE(WaitForList(4));
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_NE(told[0].find("„tester.bin.pat“ je poškodený"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("(4 záznamy)"), std::string::npos) << told[0];
    EXPECT_TRUE(news::ReadFileBytes(entryFile_ + ".poskodeny") == padded);  // 16 MB: not printed

    Fill("nazov", "Piaty");
    Fill("url", "piaty.sk");
    EXPECT_EQ(Click("dravolin:pridajstranku"), "");
    ASSERT_TRUE(WaitForNames({"Prvý", "Druhý", "Tretí", "Štvrtý", "Piaty"})) << ::testing::PrintToString(Names());
    EXPECT_TRUE(WaitForList(5));
    EXPECT_EQ(e2e::AnswerMessageBox(program_->id(), IDOK), "");
    DWORD code = 0;
    EXPECT_FALSE(program_->Wait(0, &code));  // still running
    program_->Terminate();
}

}  // namespace
