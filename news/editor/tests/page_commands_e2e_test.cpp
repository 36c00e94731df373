// Dravolin.exe against a loopback server whose watched pages plant command links, form fields and
// block tags in every form known to slip through a careless page: every link of the page shown is
// clicked as a user would, and nothing changes: the entry file and the settings stay byte for byte
// as they were, the window stays on the news page; ordinary links reach the external browser.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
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
        for (int i = 0; i < 200; ++i) {
            if (Html().find(part) != std::string::npos) return true;
            Sleep(50);
        }
        return false;
    }
    std::string Value(const std::string& name) {
        std::string answer;
        htmlview::DriveView(view_, "get\tvalue\t" + name, &answer);
        return answer;
    }
    void Fill(const std::string& name, const std::string& text) {
        ASSERT_TRUE(htmlview::DriveAndWait(view_, "fill\t" + name + "\t" + text)) << name;
    }
    // Clicks a link; when the click asks, answers with the button and returns the question.
    std::string Click(const std::string& address, int button = 0) {
        std::string answer;
        EXPECT_TRUE(htmlview::DriveView(view_, "click-link\t" + address, &answer)) << address << answer;
        for (int i = 0; i < 200; ++i) {
            if (HWND box = FindProcessWindow(program_->id(), "#32770")) {
                // The box may still be making its controls.
                HWND label = nullptr, b = nullptr;
                for (int k = 0; k < 100 && !(label && b); ++k) {
                    label = GetDlgItem(box, 0xFFFF);
                    b = GetDlgItem(box, button ? button : IDOK);
                    if (!(label && b)) Sleep(20);
                }
                const std::string text = label ? testkit::WindowText(label) : "(box)";
                if (b) SendMessageA(b, BM_CLICK, 0, 0);
                WaitIdle();
                return text;
            }
            std::string pending;
            if (htmlview::DriveView(view_, "get\tpending", &pending) && pending == "0" && i > 2) return {};
            Sleep(25);
        }
        return "(no end)";
    }
    void WaitIdle() {
        for (int i = 0; i < 200; ++i) {
            std::string pending;
            if (htmlview::DriveView(view_, "get\tpending", &pending) && pending == "0") return;
            Sleep(25);
        }
    }
    // "Editovať..." of the settings menu; the command is taken only once start-up and its refreshes
    // are over, so it is given again until the window is in the editor.
    void OpenEditor() {
        for (int i = 0; i < 50 && testkit::WindowText(main_) != "Dravolin - Editovať"; ++i) {
            PostMessageA(main_, WM_COMMAND, dravolin::menus::kEdit, 0);
            for (int k = 0; k < 10 && testkit::WindowText(main_) != "Dravolin - Editovať"; ++k) Sleep(20);
        }
        WaitIdle();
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
        std::vector<news::WatchEntry> entries(3);
        entries[0].nazov = "Celá stránka";
        entries[0].url = base + "/whole.htm";
        entries[0].sablona = "bez zachytenia";  // no capture: the whole page
        entries[1].nazov = "Položky";
        entries[1].url = base + "/items.htm";
        entries[1].sablona = "<li>{$}</li>";
        entries[2].nazov = "Rozdiel";  // no template: what changed
        entries[2].url = base + "/diff.htm";
        for (auto& e : entries) e.enabled = true;
        ASSERT_TRUE(news::WriteEntryFile(entryFile_, entries));
    }
};

TEST_F(PageCommandsE2E, NoLinkOfOutsideContentRunsACommand) {
    Start();
    testkit::ChildProcess& program = *program_;
    HWND main = main_, view = view_;

    // The first refresh downloads the three pages (the last block names its page's address).
    std::string html;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(e2e::AnswerMessageBox(program.id(), IDNO).empty()) << "a message box at start";
        htmlview::DriveView(view, "get\thtml", &html);
        if (html.find("diff.htm") != std::string::npos) break;
        Sleep(100);
    }
    ASSERT_NE(html.find("diff.htm"), std::string::npos) << html;
    ASSERT_NE(html.find("ordinary"), std::string::npos) << html;

    // Start-up ends by choosing the first skin; the page is rendered again with it.
    for (int i = 0; i < 200 && dravolin::GetSetting("Skin", "Active").empty(); ++i) Sleep(25);
    ASSERT_FALSE(dravolin::GetSetting("Skin", "Active").empty());
    WaitIdle();
    html = Html();
    const std::string entriesBefore = news::ReadWholeFile(entryFile_);
    const auto settingsBefore = Settings();
    ASSERT_FALSE(settingsBefore.empty());

    // Click every link of the page as the view reads it.
    auto doc = htmlview::Document::Parse(html, "file:///C:/page.htm");
    std::map<std::string, int> seen;
    int clicked = 0;
    std::vector<std::string> boxes;
    for (const htmlview::Node* link : doc->links()) {
        const std::string address = link->toString();
        const int n = ++seen[address];
        std::string answer;
        if (!htmlview::DriveView(view, "click-link\t" + address + "\t" + std::to_string(n), &answer)) continue;
        ++clicked;
        for (int i = 0; i < 100; ++i) {
            const std::string box = e2e::AnswerMessageBox(program.id(), IDNO);
            if (!box.empty()) boxes.push_back(box);
            std::string pending;
            if (box.empty() && htmlview::DriveView(view, "get\tpending", &pending) && pending == "0") break;
            Sleep(30);
        }
    }
    EXPECT_GE(clicked, 20);

    EXPECT_EQ(news::ReadWholeFile(entryFile_), entriesBefore);
    EXPECT_EQ(Settings(), settingsBefore);
    EXPECT_EQ(testkit::WindowText(main), "Dravolin");
    // At most the question of the mail deletion, which counts no planted box.
    for (const std::string& box : boxes) EXPECT_EQ(box, "Naozaj zmazať :0 e-mailov?\r\nSťahuje sa len prvých 30 riadkov!");

    // The ordinary link reached the external browser.
    const std::string recorded = folder_ + "\\recorded.txt";
    for (int i = 0; i < 200 && news::ReadWholeFile(recorded).empty(); ++i) Sleep(25);
    EXPECT_NE(news::ReadWholeFile(recorded).find("127.0.0.3"), std::string::npos);
    program.Terminate();
}

// The first-run page's own settings, written in any case of letters.
TEST_F(ProgramFolder, TheFirstRunPageSwitchesItsSettings) {
    dravolin::SaveSetting("Options", "net", "offline");
    Start();
    ASSERT_TRUE(WaitForHtml("dravolin:diakritika"));
    for (int i = 0; i < 200 && dravolin::GetSetting("Skin", "Active").empty(); ++i) Sleep(25);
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
    OpenEditor();
    ASSERT_TRUE(WaitForHtml("(žiadne položky)<br><br>")) << testkit::WindowText(main_) << "\n" << Html().substr(0, 300);
    EXPECT_EQ(testkit::WindowText(main_), "Dravolin - Editovať");

    Fill("nazov", "Správy");
    Fill("url", "127.0.0.1/news.htm");
    EXPECT_EQ(Click("dravolin:pridajstranku"), "");
    ASSERT_EQ(Names(), std::vector<std::string>{"Správy"});
    const news::WatchEntry first = news::ReadEntryFile(entryFile_)[0];
    EXPECT_EQ(first.url, "http://127.0.0.1/news.htm");
    EXPECT_TRUE(first.enabled);
    EXPECT_TRUE(WaitForHtml("dravolin:edituj:1"));

    const std::string one = news::ReadWholeFile(entryFile_);
    Fill("nazov", "SPRÁVY");
    Fill("url", "a.sk");
    EXPECT_EQ(Click("dravolin:pridajstranku"), "Tento názov už existuje!");
    EXPECT_EQ(news::ReadWholeFile(entryFile_), one);

    for (const char* n : {"B", "C", "D", "E"}) {
        Fill("nazov", n);
        Fill("url", std::string(n) + ".sk");
        EXPECT_EQ(Click("dravolin:pridajstranku"), "");
    }
    ASSERT_EQ(Names(), (std::vector<std::string>{"Správy", "B", "C", "D", "E"}));

    EXPECT_EQ(Click("dravolin:edituj:5"), "");
    EXPECT_EQ(Value("nazov"), "E");
    EXPECT_EQ(Value("pozicia"), "5");
    Fill("pozicia", "1");
    EXPECT_EQ(Click("dravolin:backedit", IDYES), "Chcete uložiť zmeny?");
    EXPECT_EQ(Names(), (std::vector<std::string>{"E", "Správy", "B", "C", "D"}));

    const std::string ordered = news::ReadWholeFile(entryFile_);
    EXPECT_EQ(Click("dravolin:zmaz:2", IDNO), "Naozaj chcete zmazať túto položku?\r\nSprávy\r\nhttp://127.0.0.1/news.htm");
    EXPECT_EQ(news::ReadWholeFile(entryFile_), ordered);
    EXPECT_EQ(Click("dravolin:zmaz:2", IDYES), "Naozaj chcete zmazať túto položku?\r\nSprávy\r\nhttp://127.0.0.1/news.htm");
    EXPECT_EQ(Names(), (std::vector<std::string>{"E", "B", "C", "D"}));

    EXPECT_EQ(Click("dravolin:edituj:2"), "");
    Fill("pozicia", "6");
    EXPECT_EQ(Click("dravolin:backedit"), "Pozícia nesmie byť väčšia ako 1 a menšia ako 5");

    // A mailbox, its password in the settings, and gone with it.
    EXPECT_EQ(Click("dravolin:backmain"), "");
    for (int i = 0; i < 100 && testkit::WindowText(main_) != "Dravolin"; ++i) Sleep(50);
    EXPECT_EQ(testkit::WindowText(main_), "Dravolin");
    OpenEditor();
    ASSERT_TRUE(WaitForHtml("dravolin:pridajemail"));
    Fill("email", "jan@example.sk");
    Fill("pop3", "pop.example.sk");
    Fill("meno", "jan");
    Fill("heslo", "tajne");
    EXPECT_EQ(Click("dravolin:pridajemail"), "");
    ASSERT_EQ(Names().size(), 5u);
    const news::WatchEntry box = news::ReadEntryFile(entryFile_)[4];
    EXPECT_EQ(box.nazov, "jan@example.sk");
    EXPECT_EQ(box.url, "http://pop.example.sk/");
    EXPECT_EQ(box.prefix, "<font face=Wingdings size=2>*</font> ");
    EXPECT_EQ(dravolin::GetSetting("pass", "jan@example.sk"), news::Scramble("tajne", "tester"));
    EXPECT_EQ(Click("dravolin:zmaz:5", IDYES), "Naozaj chcete zmazať túto položku?\r\njan@example.sk\r\nhttp://pop.example.sk/");
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_EQ(dravolin::GetSetting("pass", "jan@example.sk"), "");
    program_->Terminate();
}

}  // namespace
