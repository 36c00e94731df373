// The browser launch through the Browser setting, with a recording program in place of a browser.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
