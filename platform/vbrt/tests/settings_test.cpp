// The settings store against the test prefix's real registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>

#include "settings.h"

namespace {

// The application name under which every setting of these tests is stored.
const std::string kApp = "VbrtSettingsTest";

class SettingsStore : public ::testing::Test {
protected:
    // Deleting before and after means each test starts with no key and leaves none behind.
    void SetUp() override { vbrt::DeleteApplicationSettings(kApp); }
    void TearDown() override { vbrt::DeleteApplicationSettings(kApp); }
};

TEST_F(SettingsStore, EveryByteValueRoundTripsWithItsExactLength) {
    std::string all;
    // All 256 byte values including NUL and the high bytes, so the value must round-trip by length
    // and not stop at the first NUL.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    ASSERT_TRUE(vbrt::SaveSetting(kApp, "pass", "all", all));
    EXPECT_EQ(vbrt::GetSetting(kApp, "pass", "all"), all);

    // A value that ends in NUL, one that is only NUL, and the empty value.
    const std::string endsInNul("ab\0", 3), onlyNul("\0", 1);
    vbrt::SaveSetting(kApp, "pass", "end", endsInNul);
    vbrt::SaveSetting(kApp, "pass", "nul", onlyNul);
    vbrt::SaveSetting(kApp, "pass", "empty", "");
    EXPECT_EQ(vbrt::GetSetting(kApp, "pass", "end"), endsInNul);
    EXPECT_EQ(vbrt::GetSetting(kApp, "pass", "nul"), onlyNul);
    // A stored empty value gives "", not the default: presence of the value counts, not its
    // length.
    EXPECT_EQ(vbrt::GetSetting(kApp, "pass", "empty", "default"), "");
    // The section's listing reads the same values, a long one too.
    const std::string longValue(70000, 'd');
    vbrt::SaveSetting(kApp, "pass", "long", longValue);
    const auto listed = vbrt::GetAllSettings(kApp, "pass");
    // Listing order is not checked here, so both sides are put into maps before comparing.
    EXPECT_EQ((std::map<std::string, std::string>(listed.begin(), listed.end())),
              (std::map<std::string, std::string>{{"all", all}, {"end", endsInNul}, {"nul", onlyNul}, {"empty", ""},
                                                  {"long", longValue}}));

    // A shorter value replaces a longer one without a trace.
    vbrt::SaveSetting(kApp, "pass", "all", "x");
    EXPECT_EQ(vbrt::GetSetting(kApp, "pass", "all"), "x");
}

TEST_F(SettingsStore, NamesIgnoreCaseAndMissingValuesGiveTheDefault) {
    vbrt::SaveSetting(kApp, "Options", "EveryMins", "90");
    // Section and key names are looked up without regard to case.
    EXPECT_EQ(vbrt::GetSetting(kApp, "options", "everymins", "30"), "90");
    // Saving under differently cased names overwrites the same entry, so the section still holds
    // one value.
    vbrt::SaveSetting(kApp, "OPTIONS", "EVERYMINS", "45");
    EXPECT_EQ(vbrt::GetSetting(kApp, "Options", "EveryMins"), "45");
    EXPECT_EQ(vbrt::GetAllSettings(kApp, "Options").size(), 1u);

    EXPECT_EQ(vbrt::GetSetting(kApp, "Options", "missing", "dflt"), "dflt");
    EXPECT_EQ(vbrt::GetSetting(kApp, "NoSection", "x", "dflt"), "dflt");
    // A missing value, section or application each give the default.
    EXPECT_EQ(vbrt::GetSetting("NoSuchApplication", "Options", "x", "dflt"), "dflt");
}

TEST_F(SettingsStore, ValueOfAnotherTypeReadsAsDefault) {
    vbrt::SaveSetting(kApp, "Options", "x", "1");
    HKEY key = nullptr;
    // SettingsKeyPath gives the path under HKEY_CURRENT_USER, so the test can write a value
    // directly with the registry API.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, vbrt::SettingsKeyPath(kApp, "Options").c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    const BYTE binary[3] = {1, 2, 3};
    // A REG_BINARY value under a name GetSetting is asked for is not read as text; the default
    // comes back instead.
    RegSetValueExA(key, "bin", 0, REG_BINARY, binary, sizeof binary);
    RegCloseKey(key);
    EXPECT_EQ(vbrt::GetSetting(kApp, "Options", "bin", "dflt"), "dflt");
}

TEST_F(SettingsStore, SectionListingDeletionAndWholeApplication) {
    vbrt::SaveSetting(kApp, "Kalendar", "b", "2");
    vbrt::SaveSetting(kApp, "Kalendar", "a", "1");
    vbrt::SaveSetting(kApp, "Kalendar", "Slovo čaká", "ľš");
    vbrt::SaveSetting(kApp, "Options", "net", "online");

    // Compare with the registry's own listing order.
    std::vector<std::string> registryOrder;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, vbrt::SettingsKeyPath(kApp, "Kalendar").c_str(), 0, KEY_QUERY_VALUE,
                            &key),
              ERROR_SUCCESS);
    // Enumerates values by index until RegEnumValueA fails, which ends the loop when the values
    // run out.
    for (DWORD i = 0;; ++i) {
        char name[64];
        // length is in and out: the buffer size goes in, the name's length without its NUL comes
        // back.
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        registryOrder.emplace_back(name, length);
    }
    RegCloseKey(key);

    const auto section = vbrt::GetAllSettings(kApp, "Kalendar");
    ASSERT_EQ(section.size(), 3u);
    ASSERT_EQ(registryOrder.size(), 3u);
    // GetAllSettings must list names in the registry's own enumeration order.
    for (size_t i = 0; i < section.size(); ++i) EXPECT_EQ(section[i].first, registryOrder[i]);
    for (const auto& [name, value] : section) {
        // A non-ASCII name and value must round-trip as given.
        if (name == "Slovo čaká") {
            EXPECT_EQ(value, "ľš");
        }
    }
    EXPECT_TRUE(vbrt::GetAllSettings(kApp, "Missing").empty());

    // "A" deletes the value saved as "a", since names ignore case.
    vbrt::DeleteSetting(kApp, "Kalendar", "A");
    EXPECT_EQ(vbrt::GetSetting(kApp, "Kalendar", "a", "gone"), "gone");
    // The lowercased section name still removes Kalendar, while Options is left alone.
    vbrt::DeleteSection(kApp, "kalendar");
    EXPECT_TRUE(vbrt::GetAllSettings(kApp, "Kalendar").empty());
    EXPECT_EQ(vbrt::GetSetting(kApp, "Options", "net"), "online");

    // True when the application's key existed; the repeated call below finds none and gives false.
    EXPECT_TRUE(vbrt::DeleteApplicationSettings(kApp));
    EXPECT_EQ(vbrt::GetSetting(kApp, "Options", "net", "auto"), "auto");
    HKEY gone = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, vbrt::SettingsKeyPath(kApp).c_str(), 0, KEY_READ, &gone), ERROR_SUCCESS);
    EXPECT_FALSE(vbrt::DeleteApplicationSettings(kApp));
}

}  // namespace
