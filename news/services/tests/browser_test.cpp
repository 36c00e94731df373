// The browser launch through the Browser setting, with a recording program in place of a browser.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <sstream>
#include <thread>

#include "browser.h"
#include "dravolin_settings.h"
#include "settings.h"
#include "testkit.h"

namespace {

std::string WaitForRecord(const std::string& file) {
    for (int i = 0; i < 200; ++i) {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }
        Sleep(50);
    }
    return "";
}

}  // namespace

TEST(OpenInBrowser, StartsTheChosenBrowserWithTheQuotedAddressWithoutFocus) {
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
    const std::string record = testkit::ProgramDir() + "recorded.txt";
    DeleteFileA(record.c_str());
    // A folder with a blank in its name: the path must reach the platform quoted.
    const std::string folder = testkit::ProgramDir() + "Môj prehliadač";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string browser = folder + "\\recorder.exe";
    ASSERT_TRUE(CopyFileA((testkit::ProgramDir() + "newsservices_browser_recorder.exe").c_str(), browser.c_str(), FALSE));
    const std::string folderRecord = folder + "\\recorded.txt";
    DeleteFileA(folderRecord.c_str());
    dravolin::SaveSetting("Options", "Browser", browser);

    ASSERT_TRUE(dravolin::OpenInBrowser("http://www.sme.sk/c/1?a=1&b=\"2\""));
    const std::string seen = WaitForRecord(folderRecord);
    EXPECT_EQ(seen, "\"" + browser + "\" \"http://www.sme.sk/c/1?a=1&b=%222%22\"\n4\n");
    EXPECT_EQ(dravolin::GetSetting("Options", "Browser"), browser);  // not rewritten

    // Anything but http, https and mailto starts nothing.
    DeleteFileA(folderRecord.c_str());
    EXPECT_FALSE(dravolin::OpenInBrowser("file:///C:/windows/system32/calc.exe"));
    EXPECT_FALSE(dravolin::OpenInBrowser("C:\\windows\\notepad.exe"));
    Sleep(300);
    EXPECT_EQ(GetFileAttributesA(folderRecord.c_str()), INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(dravolin::OpenInBrowser("mailto:jano@example.sk"));
    EXPECT_EQ(WaitForRecord(folderRecord), "\"" + browser + "\" \"mailto:jano@example.sk\"\n4\n");

    DeleteFileA(folderRecord.c_str());
    DeleteFileA(browser.c_str());
    RemoveDirectoryA(folder.c_str());
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
}

TEST(OpenInBrowser, LearnsTheProgramAssociatedWithHtmlFiles) {
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
    const std::string recorder = testkit::ProgramDir() + "newsservices_browser_recorder.exe";
    const std::string record = testkit::ProgramDir() + "recorded.txt";
    DeleteFileA(record.c_str());
    // For this test, ".htm" files belong to the recording program (the prefix's old association,
    // if any, comes back afterwards).
    HKEY classes = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes", 0, KEY_ALL_ACCESS, &classes), ERROR_SUCCESS);
    char oldClass[256] = "";
    LONG oldSize = sizeof oldClass;
    const bool hadAssociation = RegQueryValueA(classes, ".htm", oldClass, &oldSize) == ERROR_SUCCESS;
    RegSetValueA(classes, ".htm", REG_SZ, "DravolinTestPage", 16);
    const std::string command = "\"" + recorder + "\" \"%1\"";
    RegSetValueA(classes, "DravolinTestPage\\shell\\open\\command", REG_SZ, command.c_str(),
                 static_cast<DWORD>(command.size()));

    // Should no browser start, the error message must not hang the test.
    std::thread closer([] {
        if (HWND box = testkit::WaitForWindow("Chyba", 3000, GetCurrentProcessId()))
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const bool opened = dravolin::OpenInBrowser("http://www.sme.sk/");
    closer.join();
    const std::string seen = WaitForRecord(record);

    for (const char* key : {"DravolinTestPage\\shell\\open\\command", "DravolinTestPage\\shell\\open",
                            "DravolinTestPage\\shell", "DravolinTestPage"})
        RegDeleteKeyA(classes, key);
    if (hadAssociation) RegSetValueA(classes, ".htm", REG_SZ, oldClass, static_cast<DWORD>(strlen(oldClass)));
    else RegDeleteKeyA(classes, ".htm");
    RegCloseKey(classes);

    ASSERT_TRUE(opened);
    EXPECT_NE(seen.find("\"http://www.sme.sk/\""), std::string::npos) << seen;
    EXPECT_EQ(GetFileAttributesA((testkit::ProgramDir() + "temphtm.HTM").c_str()), INVALID_FILE_ATTRIBUTES);
    const std::string learned = dravolin::GetSetting("Options", "Browser");
    EXPECT_NE(learned.find("newsservices_browser_recorder.exe"), std::string::npos) << learned;
    DeleteFileA(record.c_str());
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
}

// A configured browser that cannot take the address (a command line beyond the platform's 32,767
// characters) or cannot be started at all: the user is told, as when no browser is found.
TEST(OpenInBrowser, ABrowserThatCannotBeStartedIsReported) {
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
    const std::string recorder = testkit::ProgramDir() + "newsservices_browser_recorder.exe";
    const std::string record = testkit::ProgramDir() + "recorded.txt";
    const std::string longAddress = "http://www.sme.sk/" + std::string(32767, 'a');
    struct Case {
        const char* what;
        std::string browser, url;
    } cases[] = {
        {"an address too long for the command line", recorder, longAddress},
        {"a browser that is not there", testkit::ProgramDir() + "nikde\\prehliadac.exe", "http://www.sme.sk/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(record.c_str());
        dravolin::SaveSetting("Options", "Browser", c.browser);
        std::string told;
        std::thread answering([&] {
            if (HWND box = testkit::WaitForWindow("Chyba", 5000, GetCurrentProcessId())) {
                told = testkit::WindowText(GetDlgItem(box, 0xFFFF));
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            }
        });
        EXPECT_FALSE(dravolin::OpenInBrowser(c.url));
        answering.join();
        EXPECT_EQ(told, "Web stránka nebola otvorená, browser nastavte v menu Nastavenie\\Vlastnosti programu");
        EXPECT_EQ(dravolin::GetSetting("Options", "Browser"), c.browser);
        Sleep(300);
        EXPECT_EQ(GetFileAttributesA(record.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
}
