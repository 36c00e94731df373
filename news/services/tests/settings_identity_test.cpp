// Dravolin's settings, typed readers, user identity and option getters against the prefix's
// registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "app.h"
#include "dialogs.h"
#include "dravolin_settings.h"
#include "identity.h"
#include "options.h"
#include "settings.h"
#include "testkit.h"

namespace {

// Each test starts with the application's settings key deleted and the cached options forgotten,
// so no value or remembered answer carries over from another test; TearDown deletes the key again.
class DravolinSettings : public ::testing::Test {
protected:
    void SetUp() override {
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        dravolin::ForgetCachedOptions();
    }
    void TearDown() override { vbrt::DeleteApplicationSettings(dravolin::kApplicationName); }
};

// Sets (or with nullopt removes) a registry value for the test's duration; restores the old one.
class RegistryValueOverride {
public:
    // Remembers the value's bytes and type as they are now. When the key or value cannot be read,
    // old_ stays empty and the destructor removes the value instead of restoring one.
    RegistryValueOverride(HKEY hive, const char* path, const char* name) : hive_(hive), path_(path), name_(name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(hive_, path_, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            char buffer[512];
            DWORD size = sizeof buffer;
            if (RegQueryValueExA(key, name_, nullptr, &type_, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS)
                old_ = std::string(buffer, size);
            RegCloseKey(key);
        }
    }
    // Restores the exact bytes under the remembered type, including any terminating zero that was
    // read.
    ~RegistryValueOverride() {
        if (old_) Write(type_, *old_);
        else Remove();
    }
    void Write(DWORD type, const std::string& bytes) {
        HKEY key = nullptr;
        // RegCreateKeyExA also creates the path when it is missing. On failure ASSERT_EQ returns
        // from Write and nothing is written.
        ASSERT_EQ(RegCreateKeyExA(hive_, path_, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
        RegSetValueExA(key, name_, 0, type, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    }
    // The terminating zero is part of the stored size. For example, "0" is stored as the two bytes
    // '0' and '\0'.
    void WriteText(const std::string& text) { Write(REG_SZ, text + std::string(1, '\0')); }
    void Remove() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(hive_, path_, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, name_);
            RegCloseKey(key);
        }
    }

private:
    HKEY hive_;
    const char* path_;
    const char* name_;
    DWORD type_ = REG_SZ;
    std::optional<std::string> old_;
};

constexpr char kExplorer[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
constexpr char kControl[] = "System\\CurrentControlSet\\Control";

}  // namespace

// Saving one setting must create the "Options" subkey under exactly the path that vbrt builds for
// the application name, in HKEY_CURRENT_USER.
TEST_F(DravolinSettings, KeyPathIsTheOneVortelRemoves) {
    EXPECT_EQ(std::string(dravolin::kDravolinSettingsKey), vbrt::SettingsKeyPath(dravolin::kApplicationName));
    dravolin::SaveSetting("Options", "net", "online");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(dravolin::kDravolinSettingsKey) + "\\Options").c_str(), 0,
                            KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(DravolinSettings, TypedReadersFallBackToTheDefault) {
    dravolin::SaveSetting("Options", "EveryMins", "90");
    dravolin::SaveSetting("Options", "300", "abc");
    dravolin::SaveSetting("Options", "big", "40000");
    dravolin::SaveSetting("Options", "half", "2.5");
    dravolin::SaveSetting("Options", "ontop", "True");
    dravolin::SaveSetting("Options", "flag", "-1");
    dravolin::SaveSetting("Options", "junk", "áno");
    // Each of the following reads has a stored text that is refused and falls back to the default:
    // "abc" and "40000" give the default, while "2.5" is cut to 2. For the booleans, "True" and
    // "-1" count as true, and "áno" gives whichever default is passed.
    EXPECT_EQ(dravolin::GetSettingInt("Options", "everymins", 30), 90);  // names ignore case
    EXPECT_EQ(dravolin::GetSettingInt("Options", "300", 400), 400);
    EXPECT_EQ(dravolin::GetSettingInt("Options", "big", 7), 7);
    EXPECT_EQ(dravolin::GetSettingInt("Options", "half", 7), 2);
    EXPECT_EQ(dravolin::GetSettingInt("Options", "missing", -1), -1);
    EXPECT_TRUE(dravolin::GetSettingBool("Options", "ontop", false));
    EXPECT_TRUE(dravolin::GetSettingBool("Options", "flag", false));
    EXPECT_FALSE(dravolin::GetSettingBool("Options", "junk", false));
    EXPECT_TRUE(dravolin::GetSettingBool("Options", "junk", true));
    EXPECT_TRUE(dravolin::GetSettingBool("Options", "missing", true));
}

TEST_F(DravolinSettings, RegReadStringKeepsExactBytesAndGivesZeroOtherwise) {
    RegistryValueOverride value(HKEY_CURRENT_USER, "Software\\DravolinTest", "v");
    // The value is five bytes with an embedded zero, plus the zero that WriteText appends.
    // RegReadString drops only the terminating zero. The empty middle path element still names
    // Software\DravolinTest.
    value.WriteText(std::string("Jo\0žo", 5));
    EXPECT_EQ(dravolin::RegReadString({"Software", "", "DravolinTest"}, "v", HKEY_CURRENT_USER),
              std::string("Jo\0žo", 5));
    const DWORD number = 4711;
    // A REG_DWORD is returned as decimal text. A REG_BINARY value, a missing value and a missing
    // key all give "0", the same text as a stored "0".
    value.Write(REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4));
    EXPECT_EQ(dravolin::RegReadString({"Software", "DravolinTest"}, "v", HKEY_CURRENT_USER), "4711");
    value.Write(REG_BINARY, "abc");
    EXPECT_EQ(dravolin::RegReadString({"Software", "DravolinTest"}, "v", HKEY_CURRENT_USER), "0");
    EXPECT_EQ(dravolin::RegReadString({"Software", "DravolinTest"}, "none", HKEY_CURRENT_USER), "0");
    EXPECT_EQ(dravolin::RegReadString({"Software", "NoSuchKey"}, "v", HKEY_LOCAL_MACHINE), "0");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\DravolinTest");
}

// The lookup order is Explorer's logon name (HKCU), then Control's current user (HKLM), then
// Options/UserName, then asking the user. The first answer is kept until ForgetUserIdentity, which
// is why removing the logon value changes nothing until the identity is forgotten.
TEST_F(DravolinSettings, IdentityComesFromLogonThenMachineThenSettingThenTheUser) {
    RegistryValueOverride logon(HKEY_CURRENT_USER, kExplorer, "Logon User Name");
    RegistryValueOverride machine(HKEY_LOCAL_MACHINE, kControl, "Current User");

    logon.WriteText("Jožo Šťastný");
    machine.WriteText("Mária");
    dravolin::ForgetUserIdentity();
    EXPECT_EQ(dravolin::UserIdentity(), "Jožo Šťastný");
    logon.Remove();
    EXPECT_EQ(dravolin::UserIdentity(), "Jožo Šťastný");  // kept for the run

    dravolin::ForgetUserIdentity();
    EXPECT_EQ(dravolin::UserIdentity(), "Mária");

    // A machine value of "0" reads the same as none, so the lookup moves on to the setting.
    machine.WriteText("0");
    dravolin::SaveSetting("Options", "UserName", "Z nastavení");
    dravolin::ForgetUserIdentity();
    EXPECT_EQ(dravolin::UserIdentity(), "Z nastavení");

    // Nothing anywhere: asked until a non-empty answer; Cancel and an empty answer ask again.
    dravolin::DeleteSetting("Options", "UserName");
    dravolin::ForgetUserIdentity();
    // This thread plays the user while UserIdentity blocks the test thread with its input box. It
    // waits up to 10 s for each box in this process, then answers with empty text and OK, then
    // Cancel, then "Anna" and OK. Between answers it waits up to 2 s (100 × 20 ms) for the box to
    // close.
    std::thread user([] {
        const char* answers[] = {"", nullptr, "Anna"};
        for (const char* answer : answers) {
            HWND box = testkit::WaitForWindow(vbrt::app::Title(), 10000, GetCurrentProcessId());
            if (!box) return;
            if (answer) SendMessageA(GetDlgItem(box, vbrt::kInputBoxEditId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer));
            SendMessageA(box, WM_COMMAND, MAKEWPARAM(answer ? IDOK : IDCANCEL, BN_CLICKED), 0);
            for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
        }
    });
    EXPECT_EQ(dravolin::UserIdentity(), "Anna");
    user.join();
    // The answer that was finally given is saved as Options/UserName.
    EXPECT_EQ(dravolin::GetSetting("Options", "UserName"), "Anna");
}

// Values outside 1..10, or not numbers, give 5. GetSliderSetting(false) returns the value last
// read, so after reading 10, the saved "1" shows only when true rereads it.
TEST_F(DravolinSettings, SliderIsCheckedAndKeptUntilReloaded) {
    for (const char* bad : {"0", "11", "abc", "-3"}) {
        dravolin::SaveSetting("Options", "Slider", bad);
        EXPECT_EQ(dravolin::GetSliderSetting(true), 5) << bad;
    }
    dravolin::SaveSetting("Options", "Slider", "10");
    EXPECT_EQ(dravolin::GetSliderSetting(true), 10);
    dravolin::SaveSetting("Options", "Slider", "1");
    EXPECT_EQ(dravolin::GetSliderSetting(false), 10);
    EXPECT_EQ(dravolin::GetSliderSetting(true), 1);
}

// From the cases below: m14 takes 1..30 with 14 as default, m2 falls back to 2 for 16, and timeout
// takes 30..3600 with 60 as default. Missing and non-numeric values also give the default.
TEST_F(DravolinSettings, OptionGettersFallBackOutsideTheirRange) {
    struct Case {
        const char* key;
        const char* stored;  // nullptr: missing
        int16_t (*getter)();
        int expected;
    };
    const Case cases[] = {
        {"m14", nullptr, dravolin::mx14, 14},        {"m14", "0", dravolin::mx14, 14},
        {"m14", "31", dravolin::mx14, 14},           {"m14", "x", dravolin::mx14, 14},
        {"m14", "30", dravolin::mx14, 30},           {"m2", "16", dravolin::mx2, 2},
        {"m2", "1", dravolin::mx2, 1},               {"timeout", "3601", dravolin::getTimeOut, 60},
        {"timeout", "29", dravolin::getTimeOut, 60}, {"timeout", "3600", dravolin::getTimeOut, 3600},
        {"timeout", nullptr, dravolin::getTimeOut, 60},
    };
    for (const Case& c : cases) {
        if (c.stored) dravolin::SaveSetting("Options", c.key, c.stored);
        else dravolin::DeleteSetting("Options", c.key);
        EXPECT_EQ(c.getter(), c.expected) << c.key << "=" << (c.stored ? c.stored : "(missing)");
    }
}

// A new installation number is in 1..5000 and is stored at once as General/id. It is then kept for
// the run until ForgetCachedOptions. A stored text that is not plain digits is replaced by a newly
// made number, which is stored.
TEST_F(DravolinSettings, InstallationNumberIsMadeOnceAndStored) {
    const std::string made = dravolin::GetUserId();
    const int number = std::stoi(made);
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 5000);
    EXPECT_EQ(dravolin::GetSetting("General", "id"), made);

    dravolin::ForgetCachedOptions();
    dravolin::SaveSetting("General", "id", "123");
    EXPECT_EQ(dravolin::GetUserId(), "123");
    dravolin::SaveSetting("General", "id", "77");
    EXPECT_EQ(dravolin::GetUserId(), "123");  // kept for the run

    dravolin::ForgetCachedOptions();
    dravolin::SaveSetting("General", "id", "1e3");  // not a plain number: a new one is made
    const std::string renewed = dravolin::GetUserId();
    EXPECT_NE(renewed, "1e3");
    EXPECT_EQ(dravolin::GetSetting("General", "id"), renewed);
}

// Stripping happens only when niediakritika is "1". "ňuchá" becoming "ňucha" shows that ň is left
// as it is while á, ť and Ľ are mapped.
TEST_F(DravolinSettings, OptionalStripDiacriticsFollowsTheOption) {
    EXPECT_EQ(dravolin::OptionalStripDiacritics("Ľavá ťava"), "Ľavá ťava");
    dravolin::SaveSetting("Options", "niediakritika", "1");
    EXPECT_EQ(dravolin::OptionalStripDiacritics("Ľavá ťava ňuchá"), "Lava tava ňucha");
    dravolin::SaveSetting("Options", "niediakritika", "True");  // a flag text: only "1" counts
    EXPECT_EQ(dravolin::OptionalStripDiacritics("ťava"), "ťava");
}
