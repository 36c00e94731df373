// The browser launch through the Browser setting, with a recording program in place of a browser.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <sstream>
#include <thread>
#include <atomic>

#include "browser.h"
#include "dravolin_settings.h"
#include "settings.h"
#include "testkit.h"

namespace {

// The record once it is written whole (every recorder ends it with a line end).
std::string WaitForRecord(const std::string& file) {
    std::string record;
    for (int i = 0; i < 200; ++i) {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            record = text.str();
            if (!record.empty() && record.back() == '\n') break;
        }
        Sleep(50);
    }
    return record;
}

// Runs OpenInBrowser and answers the message box it may show: its text, "" when none showed.
std::string OpenAnswering(const std::string& url, bool* opened = nullptr) {
    std::atomic<bool> done{false};
    std::string told;
    std::thread answering([&] {
        while (!done) {
            if (HWND box = testkit::WaitForWindow("Chyba", 20, GetCurrentProcessId())) {
                told = testkit::WindowText(GetDlgItem(box, 0xFFFF));
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return;
            }
        }
    });
    const bool started = dravolin::OpenInBrowser(url);
    done = true;
    answering.join();
    if (opened) *opened = started;
    return told;
}

// A batch file that stands in for a browser: it writes the arguments cmd.exe gave it to
// "zaznam.txt" beside itself.
void WriteRecordingBatch(const std::string& path, const std::string& record) {
    std::ofstream(path, std::ios::binary) << "@echo off\r\necho %*>\"" << record << "\"\r\n";
}

// For the life of the object, ".htm" files belong to a class whose open command is `command` (the
// prefix's old association, if any, comes back afterwards).
class HtmlAssociation {
public:
    explicit HtmlAssociation(const std::string& command) {
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes", 0, KEY_ALL_ACCESS, &classes_);
        LONG size = sizeof oldClass_;
        hadAssociation_ = RegQueryValueA(classes_, ".htm", oldClass_, &size) == ERROR_SUCCESS;
        RegSetValueA(classes_, ".htm", REG_SZ, "DravolinTestPage", 16);
        RegSetValueA(classes_, "DravolinTestPage\\shell\\open\\command", REG_SZ, command.c_str(),
                     static_cast<DWORD>(command.size()));
    }
    ~HtmlAssociation() {
        for (const char* key : {"DravolinTestPage\\shell\\open\\command", "DravolinTestPage\\shell\\open",
                                "DravolinTestPage\\shell", "DravolinTestPage"})
            RegDeleteKeyA(classes_, key);
        if (hadAssociation_) RegSetValueA(classes_, ".htm", REG_SZ, oldClass_, static_cast<DWORD>(strlen(oldClass_)));
        else RegDeleteKeyA(classes_, ".htm");
        RegCloseKey(classes_);
    }

private:
    HKEY classes_ = nullptr;
    char oldClass_[256] = "";
    bool hadAssociation_ = false;
};

constexpr char kNotOpened[] = "Web stránka nebola otvorená, browser nastavte v menu Nastavenie\\Vlastnosti programu";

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
    bool opened = false;
    {
        HtmlAssociation association("\"" + recorder + "\" \"%1\"");
        // Should no browser start, the error message must not hang the test.
        OpenAnswering("http://www.sme.sk/", &opened);
    }
    const std::string seen = WaitForRecord(record);
    ASSERT_TRUE(opened);
    EXPECT_NE(seen.find("\"http://www.sme.sk/\""), std::string::npos) << seen;
    EXPECT_EQ(GetFileAttributesA((testkit::ProgramDir() + "temphtm.HTM").c_str()), INVALID_FILE_ATTRIBUTES);
    const std::string learned = dravolin::GetSetting("Options", "Browser");
    EXPECT_NE(learned.find("newsservices_browser_recorder.exe"), std::string::npos) << learned;
    DeleteFileA(record.c_str());
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
}

// The program associated with HTML files may be a batch file too: it gets only what it receives
// exactly, and is learned only once it started.
TEST(OpenInBrowser, ABatchFileAssociatedWithHtmlFilesGetsTheAddressExactlyOrIsNotStarted) {
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
    const std::string batch = testkit::ProgramDir() + "prehliadac_html.bat";
    const std::string record = testkit::ProgramDir() + "zaznam_html.txt";
    DeleteFileA(record.c_str());
    WriteRecordingBatch(batch, record);
    HtmlAssociation association("\"" + batch + "\" \"%1\"");
    EXPECT_EQ(OpenAnswering("http://127.0.233.1/d%PATH%e&x"), kNotOpened);
    EXPECT_EQ(dravolin::GetSetting("Options", "Browser"), "") << "nothing learned";
    Sleep(300);
    EXPECT_EQ(GetFileAttributesA(record.c_str()), INVALID_FILE_ATTRIBUTES);

    bool opened = false;
    EXPECT_EQ(OpenAnswering("http://127.0.233.1/spravy?id=5", &opened), "");
    EXPECT_TRUE(opened);
    EXPECT_EQ(WaitForRecord(record), "\"http://127.0.233.1/spravy?id=5\"\r\n");
    EXPECT_EQ(dravolin::GetSetting("Options", "Browser"), batch);
    DeleteFileA(record.c_str());
    DeleteFileA(batch.c_str());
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
        bool opened = true;
        EXPECT_EQ(OpenAnswering(c.url, &opened), kNotOpened);
        EXPECT_FALSE(opened);
        EXPECT_EQ(dravolin::GetSetting("Options", "Browser"), c.browser);
        Sleep(300);
        EXPECT_EQ(GetFileAttributesA(record.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
}

// A batch file as the browser: cmd.exe would expand "%PATH%" or "%USERNAME%" inside the address,
// eat a quote sent as "%22" and run what follows "&" once a "%1" turned the quoting inside out. It
// gets only an address that it receives exactly; any other is not handed to it and the user is
// told. A program gets every one of them unchanged (a quote as "%22").
TEST(OpenInBrowser, ABatchFileBrowserGetsTheAddressExactlyOrIsNotStarted) {
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
    const std::string folder = testkit::ProgramDir() + "prehliadac_bat";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string record = folder + "\\zaznam.txt";
    const std::string injected = folder + "\\vlozene.txt";
    const std::string batch = folder + "\\prehliadac.bat";
    WriteRecordingBatch(batch, record);
    const std::string program = folder + "\\recorder.exe";
    ASSERT_TRUE(CopyFileA((testkit::ProgramDir() + "newsservices_browser_recorder.exe").c_str(), program.c_str(), FALSE));
    const std::string programRecord = folder + "\\recorded.txt";

    const std::string fitting[] = {"http://127.0.233.1/a-b_c.d~e/f?g=h;i,j+k$l#m[n]@o", "mailto:jano@example.sk"};
    // The addresses of the pages and mails that reached cmd.exe (the last one under a name with the
    // dot that the platform drops: a batch file all the same).
    const struct {
        std::string url, browser;
    } refused[] = {
        {"http://127.0.233.1/d%PATH%e", batch},
        {"mailto:x%USERNAME%&pwn8@y.sk", batch},
        {"http://127.0.233.1/a\"b", batch},
        {"http://127.0.233.1/a%1&echo>" + injected + "&rem", batch},
        {"http://127.0.233.1/a^b", batch + "."},
    };
    for (const std::string& url : fitting) {
        SCOPED_TRACE(url);
        DeleteFileA(record.c_str());
        dravolin::SaveSetting("Options", "Browser", batch);
        bool opened = false;
        EXPECT_EQ(OpenAnswering(url, &opened), "");
        EXPECT_TRUE(opened);
        EXPECT_EQ(WaitForRecord(record), "\"" + url + "\"\r\n");
    }
    for (const auto& [url, browser] : refused) {
        SCOPED_TRACE(url);
        DeleteFileA(record.c_str());
        DeleteFileA(programRecord.c_str());
        dravolin::SaveSetting("Options", "Browser", browser);
        bool opened = true;
        EXPECT_EQ(OpenAnswering(url, &opened), kNotOpened);
        EXPECT_FALSE(opened);

        std::string quoted = url;
        for (size_t at = quoted.find('"'); at != std::string::npos; at = quoted.find('"', at))
            quoted.replace(at, 1, "%22");
        dravolin::SaveSetting("Options", "Browser", program);
        EXPECT_EQ(OpenAnswering(url), "");
        EXPECT_EQ(WaitForRecord(programRecord), "\"" + program + "\" \"" + quoted + "\"\n4\n");
        EXPECT_EQ(GetFileAttributesA(record.c_str()), INVALID_FILE_ATTRIBUTES) << "the batch file ran";
        EXPECT_EQ(GetFileAttributesA(injected.c_str()), INVALID_FILE_ATTRIBUTES) << "a command of the address ran";
        DeleteFileA(injected.c_str());
    }

    for (const std::string& file : {record, programRecord, batch, program}) DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
    vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
}
