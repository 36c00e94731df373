/*
 * Tests TRegistryReader against values the fixtures write under a test key in HKEY_CURRENT_USER:
 * reads by type, the message raised for a wrong type, enumeration of value and subkey names, and
 * reading every string value in one pass. A reader is built on a root key and must open a key with
 * OpenKeyReadOnly before it can read; a failed open leaves it closed and listing nothing. ErrorOf
 * turns a CatalogueError into its message so that each refusal is compared as text.
 */
#include "registry_reader_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "catalogue_error.h"
#include "wine_fixtures.h"

namespace {

using namespace std::string_literals;

const char kKey[] = "Software\\TolvaroCatalogueTest\\Reader";

// Runs the action and returns the CatalogueError message, or "(no failure)" when it returns;
// exceptions of other types pass through to the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CatalogueError& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(RegistryReader, ReadsByTypeAndRefusesTheWrongOne) {
    fixture::Key key(HKEY_CURRENT_USER, kKey);
    fixture::Key sub(HKEY_CURRENT_USER, kKey + "\\Sub"s);
    auto text = fixture::Value::String(HKEY_CURRENT_USER, kKey, "Text", "C:\\a.exe /x");
    fixture::Value expand(HKEY_CURRENT_USER, kKey, "Expand", REG_EXPAND_SZ, "%windir%\\b.exe\0"s);
    // Stored with no terminating NUL; ReadString still returns the whole text.
    fixture::Value unterminated(HKEY_CURRENT_USER, kKey, "Bare", REG_SZ, "no nul"s);
    // 0xFFFFFFFE, read back as a signed 32-bit integer, gives -2.
    auto number = fixture::Value::Dword(HKEY_CURRENT_USER, kKey, "Number", 0xFFFFFFFE);
    fixture::Value multi(HKEY_CURRENT_USER, kKey, "Multi", REG_MULTI_SZ, "a\0b\0\0"s);

    TRegistryReader reader(HKEY_CURRENT_USER);
    ASSERT_TRUE(reader.OpenKeyReadOnly("\\"s + kKey));  // a leading backslash is dropped
    EXPECT_EQ(reader.ReadString("Text"), "C:\\a.exe /x");
    EXPECT_EQ(reader.ReadString("Expand"), "%windir%\\b.exe");  // not expanded
    EXPECT_EQ(reader.ReadString("Bare"), "no nul");
    EXPECT_EQ(reader.ReadInteger("Number"), -2);
    // Raw data keeps the embedded NUL and the double terminator, which is why the expected value
    // is a std::string literal.
    EXPECT_EQ(reader.ReadRawData("Multi"), "a\0b\0\0"s);
    EXPECT_EQ(reader.GetDataType("Multi"), static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_TRUE(reader.ValueExists("Text"));
    EXPECT_FALSE(reader.ValueExists("Missing"));
    // A missing value reads as empty text rather than throwing.
    EXPECT_EQ(reader.ReadString("Missing"), "");

    EXPECT_EQ(ErrorOf([&] { reader.ReadString("Number"); }), "Invalid data type for 'Number'");
    // REG_MULTI_SZ is refused by ReadString even though it holds text.
    EXPECT_EQ(ErrorOf([&] { reader.ReadString("Multi"); }), "Invalid data type for 'Multi'");
    EXPECT_EQ(ErrorOf([&] { reader.ReadInteger("Text"); }), "Invalid data type for 'Text'");

    // All values in one pass, in enumeration order: the texts until the first value that holds
    // none, which raises.
    std::vector<std::string> expected, taken;
    std::string failure = "(no failure)";
    // The expectation follows the reader's own enumeration order and stops at the first non-text
    // value, since the registry, not the test, fixes that order.
    for (const std::string& name : reader.GetValueNames()) {
        if (name == "Number" || name == "Multi") {
            failure = "Invalid data type for '" + name + "'";
            break;
        }
        expected.push_back(name + "=" + reader.ReadString(name));
    }
    // ReadStringValues must deliver the same prefix of values and then raise for the same value.
    EXPECT_EQ(ErrorOf([&] {
                  reader.ReadStringValues([&](const std::string& name, std::string value) {
                      taken.push_back(name + "=" + value);
                  });
              }),
              failure);
    EXPECT_EQ(taken, expected);
    // Fails if enumeration reached a refused value first, where two empty lists would match and
    // prove nothing.
    EXPECT_FALSE(taken.empty());

    auto values = reader.GetValueNames();
    // Sorted because enumeration order is the registry's.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::string>{"Bare", "Expand", "Multi", "Number", "Text"}));
    EXPECT_EQ(reader.GetKeyNames(), std::vector<std::string>{"Sub"});

    // A failed open also closes the key that was open: the reader reports not open and lists no
    // names.
    EXPECT_FALSE(reader.OpenKeyReadOnly(kKey + "\\Missing"s));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.GetValueNames().empty());
}

// A DWORD value stored with fewer than four bytes is still a number: its bytes, zero-extended.
// Values of any other type stay refused, whatever their size.
TEST(RegistryReader, ReadsShortDwordsZeroExtendedAndRefusesOtherTypes) {
    fixture::Key key(HKEY_CURRENT_USER, kKey);
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
        std::int32_t number;  // when the type is REG_DWORD
    };
    // Short REG_DWORD data is zero-extended little-endian: "\x01\x02\x83" gives 0x830201. Bytes
    // past the fourth are ignored, so "Long" gives 2, and empty data gives 0.
    const Case cases[] = {
        {"Two", REG_DWORD, "\x01\x00"s, 1},
        {"OneHigh", REG_DWORD, "\xff"s, 0xFF},
        {"Three", REG_DWORD, "\x01\x02\x83"s, 0x830201},
        {"Empty", REG_DWORD, ""s, 0},
        {"Long", REG_DWORD, "\x02\x00\x00\x00\x09"s, 2},
        {"Binary", REG_BINARY, "\x01\x00\x00\x00"s, 0},
        {"BigEndian", REG_DWORD_BIG_ENDIAN, "\x00\x00\x00\x01"s, 0},
        {"Qword", REG_QWORD, std::string(8, '\0'), 0},
        {"None", REG_NONE, "\x01"s, 0},
    };
    std::vector<fixture::Value> values;
    for (const Case& c : cases) values.emplace_back(HKEY_CURRENT_USER, kKey, c.name, c.type, c.data);

    TRegistryReader reader(HKEY_CURRENT_USER);
    ASSERT_TRUE(reader.OpenKeyReadOnly(kKey));
    for (const Case& c : cases) {
        if (c.type == REG_DWORD) {
            // -7 marks whether ReadInteger assigned at all; 0 alone would not show it for the
            // "Empty" case.
            std::int32_t got = -7;
            EXPECT_EQ(ErrorOf([&] { got = reader.ReadInteger(c.name); }), "(no failure)") << c.name;
            EXPECT_EQ(got, c.number) << c.name;
        } else {
            // REG_DWORD_BIG_ENDIAN and REG_QWORD are refused as well, although both hold numbers.
            EXPECT_EQ(ErrorOf([&] { reader.ReadInteger(c.name); }), "Invalid data type for '"s + c.name + "'");
        }
    }
}

}  // namespace
