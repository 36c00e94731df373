// Dravolin.exe driven from outside as the shell and a user would: the notification icon's callback,
// the close box, menu commands posted by their published ids, a message box in between, the skins
// and the one-second timer against a loopback web server (the loopback runner starts it).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "dravolin_settings.h"
#include "e2e_fixture.h"
#include "e2e_support.h"
#include "files.h"
#include "menu_ids.h"
#include "online.h"
#include "records.h"
#include "settings.h"
#include "testkit.h"

using namespace dravolin::menus;

namespace {

using e2e::WaitUntil;

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int ServedRequests() {
    const char* log = std::getenv("HTTP_TEST_LOG");
    if (!log) return -1;
    return std::atoi(news::ReadWholeFile(std::string(log) + "\\count.txt").c_str());
}

class Program : public e2e::ProgramTest {
protected:
    void SetUp() override {
        Install("menus_e2e", {"Dravolin.exe", "dv.bin", "help\\dravolin.CHM", "skins\\*"});
        dravolin::SaveSetting("Options", "net", "offline");
        dravolin::SaveSetting("Options", "Animate", "0");
    }

    // Starts the program and waits for its (hidden) news window and its first page.
    void Start() {
        Run();
        ASSERT_TRUE(WaitUntil([&] { return (main_ = e2e::FindProcessWindow(program_->id(), "DravolinNews")) != nullptr; }, 20000));
        ASSERT_TRUE(WaitUntil([&] { return Exists(folder_ + "\\temp.htm"); }, 20000));
    }
    std::string Page() { return news::ReadWholeFile(folder_ + "\\temp.htm"); }
    // Posts a menu command until it took effect: the settings menu's items do nothing while a
    // refresh runs (start-up's first page and first skin), as for a user.
    bool Command(unsigned id, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            PostMessageA(main_, WM_COMMAND, id, 0);
            if (WaitUntil(done, 1000)) return true;
        }
        return false;
    }
    bool Topmost() { return (GetWindowLongA(main_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
    HWND WaitForMessageBox() { return e2e::WaitForMessageBox(program_->id(), 10000); }
};

TEST_F(Program, TrayShowsAndHidesCloseHidesExitEndsAndStoresThePlacement) {
    Start();
    EXPECT_FALSE(IsWindowVisible(main_));
    PostMessageA(main_, dravolin::kTrayCallbackMessage, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }, 5000));
    PostMessageA(main_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main_); }, 5000));
    EXPECT_FALSE(program_->Wait(500)) << "closing the window must not end the program";
    PostMessageA(main_, dravolin::kTrayCallbackMessage, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }, 5000));
    PostMessageA(main_, dravolin::kTrayCallbackMessage, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main_); }, 5000));

    // The right button pops up the icon's menu (its items are the menus' wine test's), and only it.
    PostMessageA(main_, dravolin::kTrayCallbackMessage, 1, WM_RBUTTONUP);
    HWND popup = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        popup = FindWindowA("#32768", nullptr);
        return popup && IsWindowVisible(popup);
    }, 5000));
    if (popup) {
        PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(popup); }, 5000));
    }
    EXPECT_FALSE(IsWindowVisible(main_));

    RECT r{};
    GetWindowRect(main_, &r);
    PostMessageA(main_, WM_COMMAND, kExit, 0);
    DWORD code = 1;
    ASSERT_TRUE(program_->Wait(10000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(dravolin::GetSetting("General", "Dravolin.left"), std::to_string(r.left * 15));
    EXPECT_EQ(dravolin::GetSetting("General", "Dravolin.width"), std::to_string((r.right - r.left) * 15));
    EXPECT_FALSE(Exists(folder_ + "\\temp.htm"));
}

TEST_F(Program, EditorModeShowsOnlyItsMenusAndItsExitItemEndsTheProgram) {
    Start();
    RECT before{};
    GetWindowRect(main_, &before);
    ASSERT_TRUE(Command(kEdit, [&] { return testkit::WindowText(main_) == "Dravolin - Editovať"; }));
    RECT r{};
    EXPECT_TRUE(WaitUntil([&] {
        GetWindowRect(main_, &r);
        return r.right - r.left == 476 && r.bottom - r.top == 444;
    }, 5000)) << r.right - r.left << " x " << r.bottom - r.top;
    EXPECT_EQ(r.left, before.left);
    EXPECT_EQ(r.top, before.top);
    PostMessageA(main_, WM_COMMAND, kEdit, 0);  // hidden in the editor: nothing
    Sleep(300);
    EXPECT_EQ(testkit::WindowText(main_), "Dravolin - Editovať");
    // Whatever the editor's page shows, the user has a way out: the notification menu's "Koniec".
    PostMessageA(main_, WM_COMMAND, kExit1, 0);
    DWORD code = 1;
    EXPECT_TRUE(program_->Wait(20000, &code)) << "the exit items work in the editor";
    EXPECT_EQ(code, 0u);
}

TEST_F(Program, TheEndOfTheSessionIsNotHeldUpAndCleansUp) {
    Start();
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(main_, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
    SendMessageTimeoutA(main_, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    EXPECT_NE(dravolin::GetSetting("General", "Dravolin.width"), "");
    EXPECT_FALSE(Exists(folder_ + "\\temp.htm"));
}

TEST_F(Program, AlwaysOnTopStoredAndSuspendedWhileAMessageBoxIsOpen) {
    Start();
    PostMessageA(main_, WM_COMMAND, kOntop, 0);
    ASSERT_TRUE(WaitUntil([&] { return Topmost(); }, 5000));
    // The choice is stored right after the window went on top.
    EXPECT_TRUE(WaitUntil([&] { return dravolin::GetSetting("General", "ontop") == "True"; }, 5000));
    PostMessageA(main_, WM_COMMAND, kHBugs, 0);
    HWND box = WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(testkit::WindowText(GetDlgItem(box, 0xFFFF)).rfind(
                  "Ak ste našli chybu v programe a viete ju vyvolať, napíšte na ", 0), 0u);
    EXPECT_FALSE(Topmost());
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return Topmost(); }, 5000));
    EXPECT_EQ(dravolin::GetSetting("General", "ontop"), "True");
    PostMessageA(main_, WM_COMMAND, kOntop, 0);
    EXPECT_TRUE(WaitUntil([&] { return !Topmost(); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return dravolin::GetSetting("General", "ontop") == "False"; }, 5000));
}

TEST_F(Program, FirstSkinAtStartAndChoosingAnotherRendersThePageInIt) {
    Start();
    EXPECT_TRUE(WaitUntil([&] { return dravolin::GetSetting("Skin", "Active") == "Jednoduchý"; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return Page().find("<body bgcolor=#ffffff") != std::string::npos; }, 5000)) << Page();
    // "Tmavý", the second item of "Zmeniť vzhľad".
    EXPECT_TRUE(Command(kSkinsBase + 2, [&] { return dravolin::GetSetting("Skin", "Active") == "Tmavý"; }));
    EXPECT_TRUE(WaitUntil([&] { return Page().find("<body bgcolor=#1e1e24") != std::string::npos; }, 5000)) << Page();
    EXPECT_EQ(dravolin::GetSetting("Skin", "footer").find("</body>") != std::string::npos, true);
}

TEST_F(Program, TimerRefreshesAfterGoingOnlineButNotWhileAMessageBoxIsOpen) {
    const char* port = std::getenv("HTTP_TEST_PORT");
    ASSERT_NE(port, nullptr) << "run through run_with_loopback.sh";
    news::WatchEntry entry;
    entry.nazov = "Správy";
    entry.enabled = true;
    entry.url = std::string("http://127.0.2.1:") + port + "/news.htm";
    entry.date = 46000;
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat", {entry}));
    Start();
    const int before = ServedRequests();
    PostMessageA(main_, WM_COMMAND, kHBugs, 0);
    HWND box = WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    dravolin::SaveSetting("Options", "net", "online");
    Sleep(3000);
    EXPECT_EQ(ServedRequests(), before) << "no refresh while the message box is open";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return ServedRequests() > before; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return Page().find("Stránka bola stiahnutá") != std::string::npos; }, 10000)) << Page();
}

// Skins are files that users pass around: a skin that names a device or a file outside the skins
// folder is not read. The user gets the skin's error message, the window answers throughout, and
// nothing of the named file reaches the stored skin.
TEST_F(Program, ASkinNamingADeviceOrAFileOutsideTheSkinsFolderIsNotRead) {
    // The prefix's serial port COM1 is a device that never sends a byte.
    testkit::BlockingDevice port(testkit::ProgramDir() + "newsmenus_e2e_com1.fifo", "COM1");
    ASSERT_TRUE(port.ok());
    ASSERT_TRUE(port.linked());
    for (const char* shipped : {"dravolin.ini", "obrazky.ini"}) DeleteFileA((folder_ + "\\skins\\" + shipped).c_str());
    std::ofstream(folder_ + "\\skins\\cudzi.ini", std::ios::binary)
        << "[Von]\r\nheader=..\\tester.bin.pat\r\ncaption=jednoduchy_nadpis.htm\r\nli=jednoduchy_polozka.htm\r\n"
           "[Zariadenie]\r\nheader=jednoduchy_hlava.htm\r\ncaption=COM1\r\nli=jednoduchy_polozka.htm\r\n"
           "[Cesta]\r\nheader=jednoduchy_hlava.htm\r\ncaption=jednoduchy_nadpis.htm\r\nli=..\\dv.bin\r\n";
    news::WatchEntry entry;
    entry.nazov = "Tajná stránka";
    entry.url = "http://127.0.233.9/tajne.htm";
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat", {entry}));
    const std::string dvbin = news::ReadWholeFile(folder_ + "\\dv.bin");
    auto answers = [&] {
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
    };
    auto refused = [&](const char* what) {
        SCOPED_TRACE(what);
        HWND box = WaitForMessageBox();
        EXPECT_TRUE(answers()) << "the window does not answer";
        ASSERT_NE(box, nullptr) << "no message";
        EXPECT_EQ(e2e::MessageBoxText(box), "Chyba pri čítaní súboru skins.ini");
        EXPECT_TRUE(e2e::CloseMessageBox(box, GetDlgItem(box, IDOK)));
        EXPECT_TRUE(answers());
    };

    // Start-up applies the first skin, which names the entry file beside the skins folder.
    Start();
    refused("..\\tester.bin.pat");
    EXPECT_EQ(dravolin::GetSetting("Skin", "header"), "");
    EXPECT_EQ(dravolin::GetSetting("Skin", "Active"), "");
    // The second names the serial port, the third a file beside the folder.
    PostMessageA(main_, WM_COMMAND, kSkinsBase + 2, 0);
    refused("COM1");
    PostMessageA(main_, WM_COMMAND, kSkinsBase + 3, 0);
    refused("..\\dv.bin");
    EXPECT_EQ(dravolin::GetSetting("Skin", "header").find("<html>"), 0u) << "stored before the failing file";
    EXPECT_EQ(dravolin::GetSetting("Skin", "li"), "");
    EXPECT_EQ(dravolin::GetSetting("Skin", "Active"), "");
    for (const char* key : {"header", "footer", "caption", "caption-ft", "li"}) {
        const std::string value = dravolin::GetSetting("Skin", key);
        EXPECT_EQ(value.find("Tajn"), std::string::npos) << key;
        EXPECT_TRUE(value.empty() || dvbin.find(value) == std::string::npos) << key;
    }
    EXPECT_FALSE(program_->Wait(0));
}

}  // namespace
