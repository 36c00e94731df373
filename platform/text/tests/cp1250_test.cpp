/*
 * Pins down the windows-1250 case mapping: the literal encoding the other checks depend on, letter
 * pairs both ways, bytes that must stay fixed, a round trip over all 256 bytes, and NUL handling.
 * FindNoCase and EqualsNoCase are checked for offsets, start positions, empty needles and size
 * mismatch.
 */
#include "cp1250.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

// The source is UTF-8 and literals are compiled to windows-1250; these bytes prove both.
TEST(Cp1250, LiteralsAreWindows1250Bytes) {
    const std::string s = "Dravolin už beží!";
    // 17 bytes for 17 characters shows each letter is one byte. Counting from 0, index 10 is the
    // first "ž" and index 15 is "í".
    EXPECT_EQ(s.size(), 17u);
    EXPECT_EQ(static_cast<unsigned char>(s[10]), 0x9E);  // ž
    EXPECT_EQ(static_cast<unsigned char>(s[15]), 0xED);  // í
}

TEST(Cp1250, CaseMapsSlovakAndCentralEuropeanLetters) {
    struct Case { const char* upper; const char* lower; };
    const Case cases[] = {
        {"ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ", "áäčďéíĺľňóôŕšťúýž"},
        {"ŚŹŁĄŞŻĘĆŃŐŰŮ", "śźłąşżęćńőűů"},
        {"ABCXYZ", "abcxyz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text1250::Lower(c.upper), c.lower) << c.upper;
        EXPECT_EQ(text1250::Upper(c.lower), c.upper) << c.lower;
    }
}

TEST(Cp1250, NonLettersAndUncasedLettersStayPut) {
    // The second string is bytes with no case partner, written as escapes so their values are
    // exact.
    for (const char* s : {"×÷ß0123456789@[`{", "\x80\x81\x83\x88\x90\x98\xA0\xB5"}) {
        EXPECT_EQ(text1250::Lower(s), s);
        EXPECT_EQ(text1250::Upper(s), s);
    }
}

TEST(Cp1250, MappingPreservesLengthAndRoundTripsEveryLetter) {
    for (int i = 0; i < 256; ++i) {
        const char c = static_cast<char>(i);
        const char low = text1250::ToLower(c);
        const char up = text1250::ToUpper(c);
        // Whenever a byte changes under one mapping, the other mapping must bring it back.
        if (low != c) EXPECT_EQ(text1250::ToUpper(low), c) << i;
        if (up != c) EXPECT_EQ(text1250::ToLower(up), c) << i;
    }
    const std::string withNul = "A\0B"s;
    EXPECT_EQ(text1250::Lower(withNul), "a\0b"s);
}

TEST(Cp1250, FindNoCaseAndEquals) {
    // "Nové " is 5 bytes, since "é" is one byte, so the match starts at 5.
    EXPECT_EQ(text1250::FindNoCase("Nové SPRÁVY dňa", "správy"), 5u);
    EXPECT_EQ(text1250::FindNoCase("abcABC", "abc", 1), 3u);
    EXPECT_EQ(text1250::FindNoCase("abc", "abcd"), std::string::npos);
    // An empty needle is found at from when from equals the size, and from one past the size gives
    // npos.
    EXPECT_EQ(text1250::FindNoCase("abc", "", 3), 3u);
    EXPECT_EQ(text1250::FindNoCase("abc", "", 4), std::string::npos);
    // NUL is compared as an ordinary byte, so "\0y" matches "\0Y" at 1.
    EXPECT_EQ(text1250::FindNoCase("x\0Y"s, "\0y"s), 1u);
    EXPECT_TRUE(text1250::EqualsNoCase("ŽLTÝ", "žltý"));
    EXPECT_FALSE(text1250::EqualsNoCase("žltý", "žltá"));
    EXPECT_FALSE(text1250::EqualsNoCase("ab", "abc"));
}
