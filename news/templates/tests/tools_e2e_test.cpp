// Dravolin.exe itself: the entry editor's "sabtest" opens the template tester on the entry's page
// (served on 127.0.6.5:80), and closing the tester hands the completed pair back to the editor.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver.h"
#include "dravolin_settings.h"
#include "e2e_fixture.h"
#include "e2e_support.h"
#include "records.h"
#include "testkit.h"
#include "tools_ids.h"

namespace {

// Every wait in this test uses the shared patience time.
bool WaitUntil(const std::function<bool()>& done) { return e2e::WaitUntil(done, e2e::kPatience); }

// The template the unit tests derive for a one-row table; its format is left empty so the program
// must complete it.
const char kTemplate[] = "{*}<p>{*}<td>{$}</td>{$}</td>";

class TemplateToolsE2E : public e2e::ProgramTest {
protected:
    // These settings are written before the program starts: animation off and the network online.
    void SetUp() override {
        Install("tools_e2e");
        dravolin::SaveSetting("Options", "Animate", "0");
        dravolin::SaveSetting("Options", "net", "online");
        std::vector<news::WatchEntry> entries(1);
        entries[0].nazov = "Tabuľka";
        entries[0].url = "http://127.0.6.5/p1.htm";
        entries[0].sablona = kTemplate;
        entries[0].enabled = true;
        // The single enabled entry points at the loopback page and carries the template; it is
        // written into the folder that Install prepared.
        ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat", entries));
    }
    std::string Value(const std::string& name) {
        std::string answer;
        htmlview::DriveView(view_, "get\tvalue\t" + name, &answer);
        return answer;
    }
    bool Idle() {
        std::string pending;
        // The view counts as idle only when it answers and reports zero pending work.
        return htmlview::DriveView(view_, "get\tpending", &pending) && pending == "0";
    }
};

TEST_F(TemplateToolsE2E, SabtestOpensTheTesterAndClosingHandsThePairBack) {
    RunToNewsWindow(15000);
    ASSERT_NE(view_, nullptr);
    // The start-up refresh shows the entry's items; its page must not land over the editor's.
    ASSERT_TRUE(WaitUntil([&] {
        std::string html;
        htmlview::DriveView(view_, "get\thtml", &html);
        return html.find("Title A") != std::string::npos && Idle();
    }));
    // "Editovať..." is taken once start-up and its refresh are over.
    ASSERT_TRUE(e2e::OpenEditor(main_, view_)) << testkit::WindowText(main_);
    std::string answer, shown;
    ASSERT_TRUE(WaitUntil([&] {
        htmlview::DriveView(view_, "get\thtml", &shown);
        return Idle() && shown.find("dravolin:edituj:1") != std::string::npos;
    })) << testkit::WindowText(main_) << "\n" << shown.substr(0, 800);
    ASSERT_TRUE(e2e::ActOnPage(view_, "click-link\tdravolin:edituj:1", &answer)) << answer;
    // The editor's template field is filled from the entry.
    ASSERT_TRUE(WaitUntil([&] { return Value("sablona") == kTemplate; }));

    ASSERT_TRUE(e2e::ActOnPage(view_, "click-link\tdravolin:sabtest", &answer)) << answer;
    HWND tester = testkit::WaitForWindow(dravolin::tools::kTesterCaption, 15000, program_->id());
    ASSERT_NE(tester, nullptr);
    // Opening the tester hides the main window until the tester closes.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main_); }));
    // The entry had no format, so the tester shows the completed one with two groups.
    EXPECT_TRUE(WaitUntil([&] { return testkit::WindowText(GetDlgItem(tester, dravolin::tools::kTesterFormat)) == "<li>{$}<li>{$}"; }));
    std::string text;
    htmlview::DriveView(GetDlgItem(tester, dravolin::tools::kTesterView), "get\ttext", &text);
    EXPECT_NE(text.find("Title A"), std::string::npos) << text;

    PostMessageA(tester, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }));
    // The editor's fields take the pair once the window is back.
    EXPECT_TRUE(WaitUntil([&] { return Value("sablona") == kTemplate; }));
    std::string url, html;
    htmlview::DriveView(view_, "get\turl", &url);
    htmlview::DriveView(view_, "get\thtml", &html);
    EXPECT_EQ(Value("sablona"), kTemplate) << url << "\n" << html.substr(0, 600);
    EXPECT_EQ(Value("zobrazenie"), "<li>{$}<li>{$}");
    // The caption shows that the main window returned to the editor.
    EXPECT_EQ(testkit::WindowText(main_), "Dravolin - Editovať");
}

}  // namespace
