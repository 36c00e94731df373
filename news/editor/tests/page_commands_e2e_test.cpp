// Dravolin.exe against a loopback server whose watched pages plant command links, form fields and
// block tags in every form known to slip through a careless page: every link of the page shown is
// clicked as a user would, and nothing changes: the entry file and the settings stay byte for byte
// as they were, the window stays on the news page; ordinary links reach the external browser.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dom.h"
#include "driver.h"
#include "dravolin_settings.h"
#include "files.h"
#include "records.h"
#include "testkit.h"

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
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

struct WindowSearch {
    DWORD process;
    const char* className;
    HWND found;
};

BOOL CALLBACK MatchProcessWindow(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<WindowSearch*>(p);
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

HWND FindProcessWindow(DWORD process, const char* className) {
    WindowSearch search{process, className, nullptr};
    EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Answers a message box of the program with "No" (or "OK"); returns its text, empty when none.
std::string DismissMessageBox(DWORD process) {
    HWND box = FindProcessWindow(process, "#32770");
    if (!box) return {};
    std::string text;
    if (HWND label = GetDlgItem(box, 0xFFFF)) text = testkit::WindowText(label);
    HWND button = GetDlgItem(box, IDNO);
    if (!button) button = GetDlgItem(box, IDOK);
    if (button) SendMessageA(button, BM_CLICK, 0, 0);
    return text.empty() ? "(box)" : text;
}

class PageCommandsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testkit::ProgramDir() + "page_commands_e2e";
        CreateDirectoryA(folder_.c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(DRAVOLIN_EXE, (folder_ + "\\Dravolin.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(DVBIN_PATH, (folder_ + "\\dv.bin").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(BROWSER_RECORDER, (folder_ + "\\recorder.exe").c_str(), FALSE));
        SHDeleteKeyA(HKEY_CURRENT_USER, dravolin::kDravolinSettingsKey);
        dravolin::SaveSetting("Options", "UserName", "tester");
        dravolin::SaveSetting("Options", "net", "online");
        dravolin::SaveSetting("Options", "EveryMins", "0");
        dravolin::SaveSetting("Options", "Browser", folder_ + "\\recorder.exe");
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
        entryFile_ = folder_ + "\\tester.bin.pat";
        ASSERT_TRUE(news::WriteEntryFile(entryFile_, entries));
    }
    void TearDown() override {
        SHDeleteKeyA(HKEY_CURRENT_USER, dravolin::kDravolinSettingsKey);
        for (const char* f : {"Dravolin.exe", "dv.bin", "recorder.exe", "recorded.txt", "tester.bin", "tester.bin.pat",
                              "temp.htm", "maillog.txt"})
            DeleteFileA((folder_ + "\\" + f).c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    std::string folder_, entryFile_;
};

TEST_F(PageCommandsE2E, NoLinkOfOutsideContentRunsACommand) {
    testkit::ChildProcess program("\"" + folder_ + "\\Dravolin.exe\"", folder_);
    ASSERT_TRUE(program.started());
    HWND main = nullptr, view = nullptr;
    for (int i = 0; i < 200 && !view; ++i) {
        main = FindProcessWindow(program.id(), "DravolinNews");
        view = main ? htmlview::FindViewWindow(main) : nullptr;
        if (!view) Sleep(50);
    }
    ASSERT_NE(view, nullptr);

    // The first refresh downloads the three pages (the last block names its page's address).
    std::string html;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(DismissMessageBox(program.id()).empty()) << "a message box at start";
        htmlview::DriveView(view, "get\thtml", &html);
        if (html.find("diff.htm") != std::string::npos) break;
        Sleep(100);
    }
    ASSERT_NE(html.find("diff.htm"), std::string::npos) << html;
    ASSERT_NE(html.find("ordinary"), std::string::npos) << html;

    const std::string entriesBefore = ReadAll(entryFile_);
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
            const std::string box = DismissMessageBox(program.id());
            if (!box.empty()) boxes.push_back(box);
            std::string pending;
            if (box.empty() && htmlview::DriveView(view, "get\tpending", &pending) && pending == "0") break;
            Sleep(30);
        }
    }
    EXPECT_GE(clicked, 20);

    EXPECT_EQ(ReadAll(entryFile_), entriesBefore);
    EXPECT_EQ(Settings(), settingsBefore);
    EXPECT_EQ(testkit::WindowText(main), "Dravolin");
    // At most the question of the mail deletion, which counts no planted box.
    for (const std::string& box : boxes) EXPECT_EQ(box, "Naozaj zmazať :0 e-mailov?\r\nSťahuje sa len prvých 30 riadkov!");

    // The ordinary link reached the external browser.
    const std::string recorded = folder_ + "\\recorded.txt";
    for (int i = 0; i < 200 && ReadAll(recorded).empty(); ++i) Sleep(25);
    EXPECT_NE(ReadAll(recorded).find("127.0.0.3"), std::string::npos);
    program.Terminate();
}

}  // namespace
