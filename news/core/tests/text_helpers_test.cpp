/*
 * Tests the text helpers: repeated versus single-pass replacement, whitespace collapsing,
 * diacritic stripping and plain-number checks. Inputs with NUL bytes are built with explicit
 * lengths so the NULs stay in the string.
 */
#include <gtest/gtest.h>

#include "text_helpers.h"

using namespace news;

TEST(ReplaceAll, RepeatsUntilNothingIsLeft) {
    struct Case {
        // "all" is what ReplaceAll gives and "fromLeft" what ReplaceAllFrom gives. For ">  x",
        // ReplaceAll removes "> " twice and gives ">x", while ReplaceAllFrom makes a single pass
        // and gives "> x".
        std::string text, find, replacement, all, fromLeft;
    } cases[] = {
        {"aaaa", "aa", "a", "a", "aa"},
        {"a  b   c", "  ", " ", "a b c", "a b  c"},
        {"x&nbsp;&nbsp;y", "&nbsp;", "", "xy", "xy"},
        {"abc", "", "z", "abc", "abc"},           // an empty find ends at once
        {"aXa", "a", "aa", "aaXaa", "aaXaa"},     // a replacement holding find: one pass
        {std::string("a\0b\0", 4), std::string(1, '\0'), "-", "a-b-", "a-b-"},
        {"> > >", "> ", ">", ">>>", ">>>"},
        {">  x", "> ", ">", ">x", "> x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceAll(c.text, c.find, c.replacement), c.all) << c.text;
        EXPECT_EQ(ReplaceAllFrom(c.text, c.find, c.replacement), c.fromLeft) << c.text;
    }
}

TEST(CollapseWhitespace, EveryBreakBecomesOneBlank) {
    EXPECT_EQ(CollapseWhitespace("a\r\n\r\n\tb"), "a b");
    // The length of 12 keeps both NULs, and each run of NUL, CR, LF and blanks becomes one blank.
    EXPECT_EQ(CollapseWhitespace(std::string("a\0\0b\n\rc    d", 12)), "a b c d");
    EXPECT_EQ(CollapseWhitespace(""), "");
}

TEST(StripDiacritics, ReplacesTheThirtyLettersOnly) {
    EXPECT_EQ(StripDiacritics("Ľavá ťava ňuchá"), "Lava tava ňucha");
    EXPECT_EQ(StripDiacritics("ľĽĺĹšŠčČťŤžŽýÝáÁéÉíÍóÓúÚŕŔďĎäô"), "lLlLsScCtTzZyYaAeEiIoOuUrRdDao");
    // Letters outside the stripped set, such as ň and ě, pass through unchanged.
    EXPECT_EQ(StripDiacritics("ňŇÄÔěřů"), "ňŇÄÔěřů");
    EXPECT_EQ(StripDiacritics(std::string("ž\0ž", 3)), std::string("z\0z", 3));
}

TEST(IsPlainNumber, AcceptsDecimalsButNoExponents) {
    const std::pair<const char*, bool> cases[] = {
        {"123", true},  {" 42 ", true}, {"-7", true},   {"+3", true},   {"1.5", true}, {"1,5", true},
        {"1e3", false}, {"1E3", false}, {"1d3", false}, {"", false},    {" ", false},  {"-", false},
        {"12a", false}, {"1.2.3", false}, {"&H10", false}, {".", false},
    };
    // One "." or "," is accepted as a separator, but exponent letters, a second separator and
    // input with no digits are all rejected.
    for (const auto& [text, plain] : cases) EXPECT_EQ(IsPlainNumber(text), plain) << text;
}
