// Vortel.exe end to end: the real settings key of the prefix, the real message boxes, driven from
// outside through window messages.
#include <windows.h>
#include <sddl.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "testkit.h"
#ifdef WITH_DRAVOLIN_SETTINGS
#include "dravolin_settings.h"
#endif
#ifdef WITH_DRAVOLIN
#include "e2e_support.h"
#include "menu_ids.h"
#endif

extern "C" LONG NTAPI NtDeleteKey(HANDLE key);

namespace {

const char kStore[] = "Software\\VB and VBA Program Settings";
const char kDravolinKey[] = "Software\\VB and VBA Program Settings\\Dravolin";
// Another application's key beside Dravolin's, which Vortel must leave alone.
const char kNeighbourKey[] = "Software\\VB and VBA Program Settings\\VortelTestNeighbour";
// Another application's key that a registry link inside Dravolin's key points at.
const char kLinkedKey[] = "Software\\VB and VBA Program Settings\\VortelTestLinked";

const char kQuestionTitle[] = "Odinštalovať Dravolin?";
const char kQuestionText[] =
    "Naozaj zmazať register s nastaveniami Dravolin \r\nkalendár, e-mailové účty, a ďalšie nastavenia?";
const char kReportTitle[] = "Dravolin bol odinštalovaný";
const char kNotInstalled[] = "Dravolin už (ešte) nie je nainštalovaný.";
const char kRunningTitle[] = "Dravolin nebol odinštalovaný";
const char kRunning[] =
    "Dravolin je spustený. Najprv ho ukončite (Koniec v ponuke jeho ikony v oblasti oznámení) a potom "
    "spustite odinštalovanie znova.";

// How long a step may take on a loaded machine (many Wine tests at once) before the test gives up.
constexpr DWORD kPatience = 60000;

using Settings = std::map<std::string, std::map<std::string, std::string>>;  // section -> name -> value

const Settings kSeed = {
    {"General", {{"ontop", "True"}, {"Dravolin.left", "9000"}}},
    {"Options", {{"net", "auto"}, {"zvukE", "C:\\Zvuky\\pošta.wav"}}},
    {"Kalendar", {{"1", "24.12.2026 Štedrý deň"}}},
    {"pass", {{"jana@example.sk", "x"}}},
};

bool KeyExists(const std::string& path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void WriteSettings(const std::string& appKey, const Settings& settings) {
    for (const auto& [section, values] : settings) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (appKey + "\\" + section).c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (const auto& [name, value] : values)
            RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
        RegCloseKey(key);
    }
}

Settings ReadSettings(const std::string& appKey) {
    Settings settings;
    HKEY app;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, appKey.c_str(), 0, KEY_READ, &app) != ERROR_SUCCESS) return settings;
    char section[256];
    for (DWORD i = 0; RegEnumKeyA(app, i, section, sizeof section) == ERROR_SUCCESS; ++i) {
        HKEY key;
        if (RegOpenKeyExA(app, section, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        auto& values = settings[section];
        char name[256];
        BYTE data[1024];
        for (DWORD j = 0;; ++j) {
            DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
            if (RegEnumValueA(key, j, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
            values[std::string(name, nameSize)] = std::string(reinterpret_cast<char*>(data), dataSize ? dataSize - 1 : 0);
        }
        RegCloseKey(key);
    }
    RegCloseKey(app);
    return settings;
}

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    return wide;
}

// The registry's own name of a key under HKEY_CURRENT_USER, which a link's target must be.
std::wstring NativeUserKeyPath(const std::string& path) {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    alignas(TOKEN_USER) BYTE user[256];
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, user, sizeof user, &size);
    CloseHandle(token);
    wchar_t* sid = nullptr;
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &sid);
    std::wstring native = L"\\Registry\\User\\" + std::wstring(sid ? sid : L"") + L"\\" + Wide(path);
    LocalFree(sid);
    return native;
}

// Makes `path` a registry link to the key `target` (both under HKEY_CURRENT_USER), as any program
// of the user can.
void CreateLink(const std::string& path, const std::string& target) {
    HKEY link;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(path).c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                              KEY_CREATE_LINK | KEY_SET_VALUE, nullptr, &link, nullptr),
              ERROR_SUCCESS);
    const std::wstring to = NativeUserKeyPath(target);
    EXPECT_EQ(RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(to.data()),
                             static_cast<DWORD>(to.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(link);
}

// Removes a link itself, not what it points at (an ordinary key only when it is empty).
void DeleteLink(const std::string& path) {
    HKEY link;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), REG_OPTION_OPEN_LINK, DELETE, &link) != ERROR_SUCCESS) return;
    NtDeleteKey(link);
    RegCloseKey(link);
}

BOOL CALLBACK TakeBoxText(HWND child, LPARAM param) {
    char className[32];
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0 || (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return TRUE;
    *reinterpret_cast<std::string*>(param) = testkit::WindowText(child);
    return FALSE;
}

// The message box's own text: its static control that is not the icon.
std::string BoxText(HWND box) {
    std::string text;
    EnumChildWindows(box, TakeBoxText, reinterpret_cast<LPARAM>(&text));
    return text;
}

BOOL CALLBACK FindIcon(HWND child, LPARAM param) {
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TRUE;
    DWORD_PTR icon = 0;
    SendMessageTimeoutA(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 5000, &icon);
    if (icon) *reinterpret_cast<bool*>(param) = true;
    return TRUE;
}

bool HasIcon(HWND box) {
    bool found = false;
    EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Presses a button of the box the way a click does: the box gets the button's command.
void Press(HWND box, int id) {
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

// The button drawn as the default one, which Enter presses.
int DefaultButton(HWND box) {
    for (int id : {IDYES, IDNO, IDCANCEL, IDOK}) {
        HWND button = GetDlgItem(box, id);
        if (button && (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return id;
    }
    return 0;
}

// Vortel.exe copied into a folder with Slovak letters and spaces in its name, removed afterwards.
class VortelTest : public testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder_ = std::string(temp) + "Čítačka správ " + std::to_string(GetCurrentProcessId());
        if (folder_.back() == '\\') folder_.pop_back();
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        program_ = folder_ + "\\Vortel.exe";
        ASSERT_TRUE(CopyFileA((testkit::ProgramDir() + "Vortel.exe").c_str(), program_.c_str(), FALSE));
        RemoveKeys();
        WriteSettings(kNeighbourKey, {{"Options", {{"kept", "1"}}}});
    }

    void TearDown() override {
        RemoveKeys();
        DeleteFileA(program_.c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    // Checks the question box of a started Vortel and answers it with a button command (or closes
    // it); `before` is what the settings key holds, which must stay so while the question is open
    // (none while a running Dravolin may write it). Returns the report box after a Yes.
    HWND RunAndAnswer(testkit::ChildProcess& vortel, int button, const std::optional<Settings>& before) {
        EXPECT_TRUE(vortel.started());
        HWND question = testkit::WaitForWindow(kQuestionTitle, kPatience, vortel.id());
        if (!question) {
            ADD_FAILURE() << "no question box";
            return nullptr;
        }
        EXPECT_EQ(BoxText(question), kQuestionText);
        EXPECT_NE(GetDlgItem(question, IDYES), nullptr);
        EXPECT_NE(GetDlgItem(question, IDNO), nullptr);
        EXPECT_NE(GetDlgItem(question, IDCANCEL), nullptr);
        EXPECT_EQ(DefaultButton(question), IDNO);
        if (before) {
            EXPECT_EQ(ReadSettings(kDravolinKey), *before) << "changed before the answer";
        }

        if (button)
            Press(question, button);
        else
            PostMessageA(question, WM_CLOSE, 0, 0);
        if (button != IDYES) return nullptr;
        // The removal's report, or the word that Dravolin runs.
        HWND report = nullptr;
        for (const DWORD start = GetTickCount(); !report && GetTickCount() - start < kPatience; Sleep(report ? 0 : 50)) {
            report = testkit::WaitForWindow(kReportTitle, 0, vortel.id());
            if (!report) report = testkit::WaitForWindow(kRunningTitle, 0, vortel.id());
        }
        EXPECT_NE(report, nullptr) << "no report after Yes";
        return report;
    }

    void CloseReportAndExpectEnd(testkit::ChildProcess& vortel, HWND report) {
        ASSERT_NE(report, nullptr);
        EXPECT_NE(GetDlgItem(report, IDOK), nullptr);
        EXPECT_EQ(GetDlgItem(report, IDYES), nullptr);
        Press(report, IDOK);
        DWORD code = 1;
        EXPECT_TRUE(vortel.Wait(kPatience, &code));
        EXPECT_EQ(code, 0u);
    }

    // Runs Vortel and answers Yes; it reports the removal and ends.
    void RemoveAndExpectSuccess(const Settings& before) {
        testkit::ChildProcess vortel("\"" + program_ + "\"", folder_);
        HWND report = RunAndAnswer(vortel, IDYES, before);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(testkit::WindowText(report), kReportTitle);
        EXPECT_EQ(BoxText(report), "Teraz môžete zmazať súbory v adresári " + folder_);
        CloseReportAndExpectEnd(vortel, report);
    }

    // Runs Vortel and answers Yes; it tells the user to end Dravolin first and ends.
    void ExpectToldDravolinRuns() {
        testkit::ChildProcess vortel("\"" + program_ + "\"", folder_);
        HWND report = RunAndAnswer(vortel, IDYES, std::nullopt);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(testkit::WindowText(report), kRunningTitle);
        EXPECT_EQ(BoxText(report), kRunning);
        EXPECT_TRUE(HasIcon(report));
        testkit::SaveScreenshot(report, testkit::ProgramDir() + "vortel_dravolin_runs.bmp");
        CloseReportAndExpectEnd(vortel, report);
    }

    std::string folder_, program_;

    // The links a test may leave go first, as themselves: removing the keys through them would
    // empty the keys they point at.
    static void RemoveKeys() {
        DeleteLink(std::string(kDravolinKey) + "\\Zaloha");
        DeleteLink(kDravolinKey);
        SHDeleteKeyA(HKEY_CURRENT_USER, kDravolinKey);
        SHDeleteKeyA(HKEY_CURRENT_USER, kNeighbourKey);
        SHDeleteKeyA(HKEY_CURRENT_USER, kLinkedKey);
    }
};

TEST_F(VortelTest, YesDeletesTheWholeKeyAndASecondRunFindsNothing) {
    WriteSettings(kDravolinKey, kSeed);
    ASSERT_EQ(ReadSettings(kDravolinKey), kSeed);

    {
        testkit::ChildProcess vortel("\"" + program_ + "\"", folder_);
        HWND report = RunAndAnswer(vortel, IDYES, kSeed);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(BoxText(report), "Teraz môžete zmazať súbory v adresári " + folder_);
        EXPECT_FALSE(HasIcon(report));
        testkit::SaveScreenshot(report, testkit::ProgramDir() + "vortel_removed.bmp");
        CloseReportAndExpectEnd(vortel, report);
    }
    EXPECT_FALSE(KeyExists(kDravolinKey));
    // Only Dravolin's key goes: the store and other applications' keys stay, and no file is touched.
    EXPECT_TRUE(KeyExists(kStore));
    EXPECT_EQ(ReadSettings(kNeighbourKey), (Settings{{"Options", {{"kept", "1"}}}}));
    EXPECT_NE(GetFileAttributesA(program_.c_str()), INVALID_FILE_ATTRIBUTES);

    testkit::ChildProcess again("\"" + program_ + "\"", folder_);
    HWND report = RunAndAnswer(again, IDYES, {});
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(BoxText(report), kNotInstalled);
    EXPECT_TRUE(HasIcon(report));
    CloseReportAndExpectEnd(again, report);
}

TEST_F(VortelTest, NoCancelAndClosingLeaveEverythingAndShowNothingMore) {
    const struct {
        const char* name;
        int button;  // 0: the box is closed
    } answers[] = {{"No", IDNO}, {"Cancel", IDCANCEL}, {"closed", 0}};
    WriteSettings(kDravolinKey, kSeed);
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.name);
        testkit::ChildProcess vortel("\"" + program_ + "\"", folder_);
        RunAndAnswer(vortel, answer.button, kSeed);
        // A report box would keep the program running.
        DWORD code = 1;
        EXPECT_TRUE(vortel.Wait(kPatience, &code));
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(ReadSettings(kDravolinKey), kSeed);
    }
}

// Vortel walks the tree itself: every level of a deep tree goes, and so do keys whose names the
// windows-1250 code page cannot spell.
TEST_F(VortelTest, DeepAndOddlyNamedKeysGoWithTheRest) {
    WriteSettings(kDravolinKey, kSeed);
    std::wstring deep = Wide(kDravolinKey);
    for (int level = 0; level < 60; ++level) deep += L"\\" + std::to_wstring(level);
    for (const std::wstring& path : {deep, Wide(kDravolinKey) + L"\\\u65e5\u672c \u0416", Wide(kDravolinKey) + L"\\ .."}) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"\u0416", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 2 * sizeof(wchar_t));
        RegCloseKey(key);
    }
    RemoveAndExpectSuccess(ReadSettings(kDravolinKey));
    EXPECT_FALSE(KeyExists(kDravolinKey));
    EXPECT_EQ(ReadSettings(kNeighbourKey), (Settings{{"Options", {{"kept", "1"}}}}));
}

// A registry link in Dravolin's key (or the key itself a link) is removed as a link: the key it
// points at, another application's, stays whole.
TEST_F(VortelTest, LinksAreRemovedAsLinksNeverFollowed) {
    const Settings linked = {{"Options", {{"heslo", "tajné"}}}, {"Zoznam", {{"1", "a"}, {"2", "b"}}}};
    const struct {
        const char* name;
        const char* link;  // below Dravolin's key; "" for the key itself
    } cases[] = {{"a section linked", "\\Zaloha"}, {"the key itself linked", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(kLinkedKey, linked);
        if (*c.link) WriteSettings(kDravolinKey, kSeed);
        CreateLink(kDravolinKey + std::string(c.link), kLinkedKey);
        const Settings before = ReadSettings(kDravolinKey);
        ASSERT_FALSE(before.empty());
        RemoveAndExpectSuccess(before);
        EXPECT_FALSE(KeyExists(kDravolinKey));
        EXPECT_EQ(ReadSettings(kLinkedKey), linked);
        EXPECT_EQ(ReadSettings(kNeighbourKey), (Settings{{"Options", {{"kept", "1"}}}}));
        RemoveKeys();
        WriteSettings(kNeighbourKey, {{"Options", {{"kept", "1"}}}});
    }
}

// A Dravolin started with more rights than Vortel (as administrator) holds its marker where Vortel
// may not open it: that marker is a running Dravolin too, and nothing is removed.
TEST_F(VortelTest, AMarkerItMayNotOpenIsARunningDravolinToo) {
    WriteSettings(kDravolinKey, kSeed);
    ACL none;
    ASSERT_TRUE(InitializeAcl(&none, sizeof none, ACL_REVISION));
    SECURITY_DESCRIPTOR onlyItsOwner;
    ASSERT_TRUE(InitializeSecurityDescriptor(&onlyItsOwner, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&onlyItsOwner, TRUE, &none, FALSE));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &onlyItsOwner, FALSE};
    HANDLE marker = CreateMutexA(&attributes, FALSE, "Dravolin.Instance");
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(CreateMutexA(nullptr, FALSE, "Dravolin.Instance"), nullptr);  // no one else may open it
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    ExpectToldDravolinRuns();
    CloseHandle(marker);
    EXPECT_EQ(ReadSettings(kDravolinKey), kSeed);
}

#ifdef WITH_DRAVOLIN_SETTINGS
// The two programs share no code, only the key: what Dravolin's own settings store writes is
// exactly what Vortel removes.
TEST_F(VortelTest, RemovesWhatDravolinsSettingsStoreWrites) {
    EXPECT_STREQ(dravolin::kDravolinSettingsKey, kDravolinKey);
    ASSERT_TRUE(dravolin::SaveSetting("Options", "net", "online"));
    ASSERT_TRUE(dravolin::SaveSetting("Kalendar", "1", "24.12.2026 Štedrý deň"));
    ASSERT_EQ(dravolin::GetSetting("Options", "net"), "online");
    const Settings written = ReadSettings(kDravolinKey);
    ASSERT_EQ(written.size(), 2u);
    RemoveAndExpectSuccess(written);
    EXPECT_FALSE(KeyExists(kDravolinKey));
    EXPECT_EQ(dravolin::GetSetting("Options", "net", "auto"), "auto");
    EXPECT_TRUE(dravolin::GetAllSettings("Kalendar").empty());
}
#endif

#ifdef WITH_DRAVOLIN
// A running Dravolin writes its settings again (its window's place when it ends), so a removal
// then would not last: Vortel tells the user to end it first and removes nothing. Once it has
// ended, the removal goes through and stays.
TEST_F(VortelTest, RemovesNothingWhileDravolinRuns) {
    e2e::ResetSettings(false);  // offline, with a user name: Dravolin starts without asking anything
    e2e::Installation dravolin("vortel_dravolin", e2e::WindowsPath(DRAVOLIN_DIR), {"Dravolin.exe", "dv.bin"});
    ASSERT_TRUE(dravolin.ok);
    testkit::ChildProcess running("\"" + dravolin.Exe() + "\"", dravolin.Folder());
    ASSERT_TRUE(running.started());
    HWND window = e2e::WaitForClassWindow("DravolinNews", running.id(), kPatience);
    ASSERT_NE(window, nullptr);

    ExpectToldDravolinRuns();
    EXPECT_EQ(dravolin::GetSetting("Options", "UserName"), "tester") << "nothing removed";
    EXPECT_FALSE(running.Wait(0)) << "Dravolin is left running";

    PostMessageA(window, WM_COMMAND, dravolin::menus::kExit, 0);
    ASSERT_TRUE(running.Wait(kPatience));
    ASSERT_TRUE(KeyExists(kDravolinKey));
    RemoveAndExpectSuccess(ReadSettings(kDravolinKey));
    EXPECT_FALSE(KeyExists(kDravolinKey));
}
#endif

}  // namespace
