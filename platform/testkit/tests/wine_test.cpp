// Proves the Wine test environment: the prefix's real registry and the Slovak ANSI code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

// This only holds when the prefix's ANSI code page is 1250, which the remaining tests assume.
TEST(WinePrefix, AnsiCodePageIs1250) {
    EXPECT_EQ(GetACP(), 1250u);
    // A literal of ours is windows-1250 bytes, and the "A" functions read it as such.
    const std::string text = "ľščťžýáíé";
    wchar_t wide[32] = {};
    // Nine letters give nine wide characters only if each letter is one byte, which proves the
    // literal is windows-1250 rather than UTF-8.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide, 32), 9);
    EXPECT_EQ(wide[0], 0x013E);  // ľ
    EXPECT_EQ(wide[4], 0x017E);  // ž
}

// Writes, reads back and deletes a value with non-ASCII names under HKEY_CURRENT_USER, then
// removes the test's own key.
TEST(WinePrefix, RegistryValueWriteReadDelete) {
    const char* keyPath = "Software\\StartupAndNewsTests\\Foundation";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The length 20 keeps the embedded NUL and the text after it: 12 bytes, the NUL, then 7 more.
    const std::string value = std::string("Nová hodnota\0s nulou", 20);
    ASSERT_EQ(RegSetValueExA(key, "Skúška", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data()),
                             static_cast<DWORD>(value.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ | KEY_SET_VALUE, &key), ERROR_SUCCESS);
    char buffer[64];
    DWORD size = sizeof buffer, type = 0;
    // The name differs in case from the one written. Registry names are matched without case, so
    // this proves the prefix folds non-ASCII windows-1250 letters too.
    ASSERT_EQ(RegQueryValueExA(key, "SKÚŠKA", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The stored size may include an added terminator, so only at least the written length is
    // required.
    ASSERT_GE(size, value.size());
    EXPECT_EQ(std::string(buffer, value.size()), value);
    EXPECT_EQ(RegDeleteValueA(key, "Skúška"), ERROR_SUCCESS);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Skúška", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, keyPath), ERROR_SUCCESS);
    // This removes the parent key that RegCreateKeyExA may have created. Its result is not
    // checked.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\StartupAndNewsTests");
}
