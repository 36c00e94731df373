// The GoogleTest fixture of an end-to-end test of Dravolin.exe: fresh settings of the user
// "tester", a scratch installation with copies of the built program (DRAVOLIN_DIR names the build's
// folder of Dravolin.exe), the program started from it; after the test the program is ended and
// the installation and the settings are removed.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "e2e_support.h"
#include "testkit.h"

namespace e2e {

class ProgramTest : public ::testing::Test {
protected:
    // Every setting removed but the user's name, and the installation `name` (a folder beside the
    // test program) with copies of the built files (see Installation).
    void Install(const std::string& name, const std::vector<std::string>& files = {"Dravolin.exe", "dv.bin"}) {
        DeleteAllSettings();
        dravolin::SaveSetting("Options", "UserName", "tester");
        // The installation's test skin counts as chosen (no skin is applied at start, the page is
        // as without one); with the built skins copied the first of them is applied at start.
        if (std::none_of(files.begin(), files.end(), [](const std::string& f) { return f.rfind("skins\\", 0) == 0; }))
            dravolin::SaveSetting("Skin", "Active", "Test");
        install_ = std::make_unique<Installation>(name, WindowsPath(DRAVOLIN_DIR), files);
        folder_ = install_->Folder();
        ASSERT_TRUE(install_->ok) << name;
    }
    void TearDown() override {
        if (program_) {
            program_->Terminate();
            program_->Wait(5000);
        }
        program_.reset();
        install_.reset();
        DeleteAllSettings();
    }
    // Starts the installed program.
    void Run() {
        program_ = std::make_unique<testkit::ChildProcess>("\"" + folder_ + "\\Dravolin.exe\"", folder_);
        ASSERT_TRUE(program_->started());
    }
    // Starts it and waits for its news window and the window's page view.
    void RunToNewsWindow(DWORD timeoutMs) {
        Run();
        if (!program_->started()) return;
        const NewsWindow news = WaitForNewsWindow(program_->id(), timeoutMs);
        main_ = news.window;
        view_ = news.view;
    }

    std::unique_ptr<Installation> install_;
    std::string folder_;
    std::unique_ptr<testkit::ChildProcess> program_;
    HWND main_ = nullptr, view_ = nullptr;
};

}  // namespace e2e
