/*
 * Table-driven checks of vbrt::ToInt16 and vbrt::ToBool: each case pairs an input text with the
 * expected value, or nullopt where the text must be refused.
 */
#include "convert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(ToInt16, ConvertsLikeTheRuntime) {
    struct Case {
        std::string text;
        std::optional<int16_t> expected;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. The table reads
    // 12,6 as 12.6, so it gives 13. &HFFFF wraps to -1 as a 16-bit pattern, and 32767.5 rounds
    // past 32767, so it is refused.
    const Case cases[] = {
        {"30", 30},          {" 90 ", 90},       {"-1", -1},           {"+7", 7},
        {"2.5", 2},          {"3.5", 4},         {"-2.5", -2},         {"12,6", 13},
        {"1e3", 1000},       {"1D2", 100},       {"&H10", 16},         {"&hFFFF", -1},
        {"&O17", 15},        {"32767", 32767},   {"-32768", -32768},   {"32768", std::nullopt},
        {"32767.5", std::nullopt},                {"abc", std::nullopt}, {"", std::nullopt},
        {"  ", std::nullopt}, {"12abc", std::nullopt}, {"1e", std::nullopt}, {".", std::nullopt},
        {"&H", std::nullopt}, {"&HG", std::nullopt}, {"1 2", std::nullopt}, {"1e999", std::nullopt},
    };
    // The streamed text names the failing input in the test output.
    for (const Case& c : cases) EXPECT_EQ(vbrt::ToInt16(c.text), c.expected) << "'" << c.text << "'";
}

TEST(ToBool, TextsAndNumbers) {
    struct Case {
        std::string text;
        std::optional<bool> expected;
    };
    // Any nonzero number reads as true, so 2.5 is true and 0.0 false; words match without regard
    // to case and surrounding blanks, but yes and Truex are refused.
    const Case cases[] = {
        {"True", true}, {"FALSE", false}, {" true ", true}, {"-1", true}, {"0", false},
        {"1", true},    {"0.0", false},   {"2.5", true},    {"yes", std::nullopt},
        {"", std::nullopt}, {"Truex", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(vbrt::ToBool(c.text), c.expected) << "'" << c.text << "'";
}
