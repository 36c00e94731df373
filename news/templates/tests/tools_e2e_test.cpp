// Dravolin.exe itself: the entry editor's "sabtest" opens the template tester on the entry's page
// (served on 127.0.6.1:80), and closing the tester hands the completed pair back to the editor.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver.h"
#include "dravolin_settings.h"
#include "menu_ids.h"
#include "records.h"
#include "testkit.h"
#include "tools_ids.h"

namespace {

bool WaitUntil(const std::function<bool()>& done, int ms = 15000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (done()) return true;
        Sleep(50);
    }
    return done();
}

struct Search {
    DWORD process;
    const char* className;
    HWND found;
};

BOOL CALLBACK Match(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<Search*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (pid == s->process && std::string(cls) == s->className) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND ProcessWindow(DWORD process, const char* className) {
    Search search{process, className, nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

const char kTemplate[] = "{*}<p>{*}<td>{$}</td>{$}</td>";

class TemplateToolsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testkit::ProgramDir() + "tools_e2e";
        CreateDirectoryA(folder_.c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(DRAVOLIN_EXE, (folder_ + "\\Dravolin.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(DVBIN_PATH, (folder_ + "\\dv.bin").c_str(), FALSE));
        SHDeleteKeyA(HKEY_CURRENT_USER, dravolin::kDravolinSettingsKey);
        dravolin::SaveSetting("Options", "UserName", "tester");
        dravolin::SaveSetting("Options", "Animate", "0");
        dravolin::SaveSetting("Options", "net", "online");
        std::vector<news::WatchEntry> entries(1);
        entries[0].nazov = "Tabuľka";
        entries[0].url = "http://127.0.6.1/p1.htm";
        entries[0].sablona = kTemplate;
        entries[0].enabled = true;
        ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat", entries));
    }
    void TearDown() override {
        if (program_) {
            program_->Terminate();
            program_->Wait(5000);
        }
        SHDeleteKeyA(HKEY_CURRENT_USER, dravolin::kDravolinSettingsKey);
        for (const char* f : {"Dravolin.exe", "dv.bin", "tester.bin", "tester.bin.pat", "temp.htm", "temp.txt", "maillog.txt"})
            DeleteFileA((folder_ + "\\" + f).c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    std::string Value(const std::string& name) {
        std::string answer;
        htmlview::DriveView(view_, "get\tvalue\t" + name, &answer);
        return answer;
    }
    bool Idle() {
        std::string pending;
        return htmlview::DriveView(view_, "get\tpending", &pending) && pending == "0";
    }

    std::string folder_;
    std::unique_ptr<testkit::ChildProcess> program_;
    HWND main_ = nullptr, view_ = nullptr;
};

TEST_F(TemplateToolsE2E, SabtestOpensTheTesterAndClosingHandsThePairBack) {
    program_ = std::make_unique<testkit::ChildProcess>("\"" + folder_ + "\\Dravolin.exe\"", folder_);
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(WaitUntil([&] {
        main_ = ProcessWindow(program_->id(), "DravolinNews");
        view_ = main_ ? htmlview::FindViewWindow(main_) : nullptr;
        return view_ != nullptr;
    }));
    // The start-up refresh shows the entry's items; its page must not land over the editor's.
    ASSERT_TRUE(WaitUntil([&] {
        std::string html;
        htmlview::DriveView(view_, "get\thtml", &html);
        return html.find("Title A") != std::string::npos && Idle();
    }));
    // "Editovať..." is taken once start-up and its refresh are over.
    ASSERT_TRUE(WaitUntil([&] {
        PostMessageA(main_, WM_COMMAND, dravolin::menus::kEdit, 0);
        Sleep(200);
        return testkit::WindowText(main_) == "Dravolin - Editovať";
    }));
    std::string answer, shown;
    ASSERT_TRUE(WaitUntil([&] {
        htmlview::DriveView(view_, "get\thtml", &shown);
        return Idle() && shown.find("dravolin:edituj:1") != std::string::npos;
    })) << testkit::WindowText(main_) << "\n" << shown.substr(0, 800);
    ASSERT_TRUE(htmlview::DriveAndWait(view_, "click-link\tdravolin:edituj:1", &answer)) << answer;
    ASSERT_TRUE(WaitUntil([&] { return Value("sablona") == kTemplate; }));

    ASSERT_TRUE(htmlview::DriveView(view_, "click-link\tdravolin:sabtest", &answer)) << answer;
    HWND tester = testkit::WaitForWindow(dravolin::tools::kTesterCaption, 15000, program_->id());
    ASSERT_NE(tester, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main_); }));
    EXPECT_TRUE(WaitUntil([&] { return testkit::WindowText(GetDlgItem(tester, dravolin::tools::kTesterFormat)) == "<li>{$}<li>{$}"; }));
    std::string text;
    htmlview::DriveView(GetDlgItem(tester, dravolin::tools::kTesterView), "get\ttext", &text);
    EXPECT_NE(text.find("Title A"), std::string::npos) << text;

    PostMessageA(tester, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }));
    std::string url, html;
    htmlview::DriveView(view_, "get\turl", &url);
    htmlview::DriveView(view_, "get\thtml", &html);
    EXPECT_EQ(Value("sablona"), kTemplate) << url << "\n" << html.substr(0, 600);
    EXPECT_EQ(Value("zobrazenie"), "<li>{$}<li>{$}");
    EXPECT_EQ(testkit::WindowText(main_), "Dravolin - Editovať");
}

}  // namespace
