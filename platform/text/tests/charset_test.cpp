#include "charset.h"

#include <gtest/gtest.h>

#include <string>

using text1250::Charset;
using text1250::ToWindows1250;
using namespace std::string_literals;

// Expected texts are literals, compiled to windows-1250 bytes; inputs are written as bytes.
TEST(Charset, Utf8BecomesWindows1250) {
    struct Case { std::string utf8; std::string expected; };
    const Case cases[] = {
        {"Oby\xC4\x8D" "ajn\xC3\xA1 spr\xC3\xA1va: \xC5\xA1\xC5\xA5" "astie, \xC4\xBE\xC3\xBA" "bos\xC5\xA5, \xC5\xBE" "aba, \xC5\xA4" "ava",
         "Obyčajná správa: šťastie, ľúbosť, žaba, Ťava"},
        {"\xC2\xA9 \xC2\xBB \xC2\xAB \xC2\xB7 \xE2\x82\xAC \xE2\x80\x93", "© » « · € –"},
        {"\xEF\xBB\xBFstart", "start"},                      // a leading byte-order mark goes
        {"\xE6\x97\xA5\xE6\x9C\xAC x \xF0\x9F\x98\x80", "?? x ?"},  // outside windows-1250
        {"a\x00" "b"s, "a\x00" "b"s},                         // NUL is a character
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ToWindows1250(c.utf8, Charset::Utf8), c.expected) << c.utf8;
}

TEST(Charset, BrokenUtf8GivesOneQuestionMarkPerBadPart) {
    struct Case { std::string utf8; std::string expected; };
    const Case cases[] = {
        {"a\xFF" "b", "a?b"},
        {"a\xC4" "b", "a?b"},                  // lead byte without its continuation
        {"\xE2\x82" "x", "?x"},                // cut three-byte sequence: one '?'
        {"\xC0\xAF", "??"},                    // overlong '/': never a slash
        {"\xE0\x80\xAF", "???"},               // overlong three-byte form
        {"\xED\xA0\x80", "???"},               // a surrogate
        {"\xF4\x90\x80\x80", "????"},          // beyond U+10FFFF
        {"\x80\xBF", "??"},                    // continuation bytes alone
        {"ok\xC5", "ok?"},                     // cut at the end
    };
    for (const auto& c : cases) EXPECT_EQ(ToWindows1250(c.utf8, Charset::Utf8), c.expected) << c.utf8;
}

TEST(Charset, SingleByteCharsetsMapExactly) {
    // ISO-8859-2 "Šofia Ďurčová ľúbi žaby": its 0xA9 0xBE 0xB5 differ from windows-1250.
    EXPECT_EQ(ToWindows1250("\xA9ofia \xCF" "ur\xE8ov\xE1 \xB5\xFA" "bi \xBE" "aby", Charset::Iso88592),
              "Šofia Ďurčová ľúbi žaby");
    EXPECT_EQ(ToWindows1250("\x85", Charset::Iso88592), "?");  // a control character
    // windows-1252: "Bücher – 5 €", "Ø" has no windows-1250 byte.
    EXPECT_EQ(ToWindows1250("B\xFC" "cher \x96 5 \x80 \xD8", Charset::Windows1252), "Bücher – 5 € ?");
    for (Charset unchanged : {Charset::Windows1250, Charset::Ascii, Charset::Unknown})
        EXPECT_EQ(ToWindows1250("\x9A\xA9\xFF", unchanged), "\x9A\xA9\xFF");
}

TEST(Charset, Utf16BothOrders) {
    EXPECT_EQ(ToWindows1250("\xFF\xFEZ\x00\x7E\x01"s, Charset::Utf16Le), "Zž");
    EXPECT_EQ(ToWindows1250("\x00Z\x01\x7E\xD8\x3D\xDE\x00\x00"s, Charset::Utf16Be), "Zž??");  // emoji, odd byte
    EXPECT_EQ(ToWindows1250("\x00\xD8" "a\x00"s, Charset::Utf16Le), "?a");  // a lone surrogate
}

TEST(Charset, Labels) {
    struct Case { const char* label; Charset charset; };
    const Case cases[] = {
        {"utf-8", Charset::Utf8}, {" UTF8 ", Charset::Utf8}, {"\"utf-8\"", Charset::Utf8},
        {"ISO-8859-2", Charset::Iso88592}, {"latin2", Charset::Iso88592},
        {"Windows-1250", Charset::Windows1250}, {"iso-8859-1", Charset::Windows1252},
        {"us-ascii", Charset::Ascii}, {"utf-16be", Charset::Utf16Be},
        {"koi8-r", Charset::Unknown}, {"", Charset::Unknown}, {"utf-88", Charset::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(text1250::CharsetFromLabel(c.label), c.charset) << c.label;
}

TEST(Charset, LooksLikeUtf8) {
    EXPECT_TRUE(text1250::LooksLikeUtf8("spr\xC3\xA1va"));
    EXPECT_TRUE(text1250::LooksLikeUtf8("spr\xC3\xA1va \xC5"));     // cut at the end of a piece
    EXPECT_FALSE(text1250::LooksLikeUtf8("plain ascii"));            // nothing only UTF-8 explains
    EXPECT_FALSE(text1250::LooksLikeUtf8("spr\xE1va"));              // windows-1250 "á"
    EXPECT_FALSE(text1250::LooksLikeUtf8("spr\xC3\xA1va \xE1no"));   // mixed: not UTF-8
    EXPECT_FALSE(text1250::LooksLikeUtf8(""));
}

TEST(Charset, CodePointsBothWays) {
    for (int b = 0; b < 256; ++b) {
        const uint32_t cp = text1250::CodePointOf(static_cast<unsigned char>(b));
        if (cp == 0xFFFD) continue;
        EXPECT_EQ(static_cast<unsigned char>(text1250::CodePointToAnsi(cp)), b) << b;
    }
    EXPECT_EQ(text1250::CodePointToAnsi(0x00E0), '?');  // "à" is not in windows-1250
    EXPECT_EQ(text1250::CodePointToAnsi(0x110000), '?');
}

TEST(Charset, ByteOrderMarks) {
    EXPECT_EQ(text1250::CharsetFromByteOrderMark("\xEF\xBB\xBF<html>"), Charset::Utf8);
    EXPECT_EQ(text1250::CharsetFromByteOrderMark("\xFF\xFE<\x00"s), Charset::Utf16Le);
    EXPECT_EQ(text1250::CharsetFromByteOrderMark("\xFE\xFF\x00<"s), Charset::Utf16Be);
    EXPECT_EQ(text1250::CharsetFromByteOrderMark("<html>"), Charset::Unknown);
}
