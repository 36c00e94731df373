/*
 * Checks dates held as day numbers, with the time of day as the fraction. It covers parsing
 * day-first and month-first text, and formatting, including rounding and damaged values.
 */
#include <gtest/gtest.h>

#include "dates.h"

#include <cmath>

using namespace news;

TEST(Dates, DayNumbersCountFromTheEndOf1899) {
    // Day 0 is 30.12.1899, so 1.1.1900 is 2, and 18:00 adds 0.75.
    EXPECT_EQ(*MakeDate({1899, 12, 30}), 0.0);
    EXPECT_EQ(*MakeDate({1900, 1, 1}), 2.0);
    EXPECT_EQ(*MakeDate({2003, 12, 24}), 37979.0);
    EXPECT_EQ(*MakeDate({2003, 12, 24, 18, 0, 0}), 37979.75);
    // Before day 0 the time makes the number more negative: 29.12.1899 is -1, and 06:00 gives
    // -1.25, not -0.75. SplitDate reads it back the same way.
    EXPECT_EQ(*MakeDate({1899, 12, 29, 6, 0, 0}), -1.25);
    EXPECT_FALSE(MakeDate({2003, 2, 29}));
    EXPECT_TRUE(MakeDate({2004, 2, 29}));
    // 1900 has no 29 February, though 2004 has.
    EXPECT_FALSE(MakeDate({1900, 2, 29}));
    const DateParts back = SplitDate(-1.25);
    EXPECT_EQ(back.day, 29);
    EXPECT_EQ(back.hour, 6);
}

TEST(ParseDate, BothShapesGiveTheSameDateOnEitherSystem) {
    const double christmas = *MakeDate({2003, 12, 24});
    // Both order settings read "." as day first and "/" as month first, so each shape gives the
    // same date either way.
    for (DateOrder order : {DateOrder::DayFirst, DateOrder::MonthFirst}) {
        EXPECT_EQ(ParseDate("24.12.2003", order), christmas);
        EXPECT_EQ(ParseDate("12/24/2003", order), christmas);
        EXPECT_EQ(ParseDate("1.2.2003", order), *MakeDate({2003, 2, 1}));
        EXPECT_EQ(ParseDate("2/1/2003", order), *MakeDate({2003, 2, 1}));
        // Two-digit years: 03 reads as 2003 and 99 as 1999.
        EXPECT_EQ(ParseDate("5.6.03", order), *MakeDate({2003, 6, 5}));
        EXPECT_EQ(ParseDate("5.6.99", order), *MakeDate({1999, 6, 5}));
        EXPECT_EQ(ParseDate("24.12.2003 12:30:15", order), *MakeDate({2003, 12, 24, 12, 30, 15}));
        EXPECT_EQ(ParseDate("24.12.2003 0:05", order), *MakeDate({2003, 12, 24, 0, 5, 0}));
    }
}

TEST(ParseDate, InvalidDatesGiveTheZeroDate) {
    // Each text fails on one thing: a day the month lacks, missing parts, a month or hour out of
    // range, or a five-digit year.
    const char* cases[] = {"31.2.2003", "29.2.2003", "0.1.2003", "24.12", "2003", "", "a.b.c",
                           "24.13.2003", "13/13/2003", "24.12.2003 25:00", "1.1.10000", "//"};
    for (const char* text : cases) EXPECT_EQ(ParseDate(text), 0.0) << text;
}

TEST(FormatDate, ShortDateWithTimeWhenThereIsOne) {
    EXPECT_EQ(FormatDate(37979.0), "24.12.2003");
    EXPECT_EQ(FormatDate(37979.75), "24.12.2003 18:00:00");
    // With no whole days only the time is shown; day 0 at midnight shows as "0:00:00".
    EXPECT_EQ(FormatDate(0.5), "12:00:00");
    EXPECT_EQ(FormatDate(0), "0:00:00");
}

TEST(FormatDate, RoundingAndDamagedDayNumbers) {
    const std::pair<double, const char*> cases[] = {
        {0.99999999999, "31.12.1899"},      // rounds up to the next midnight
        {-1.99999999999, "0:00:00"},        // 29.12.1899 23:59:59.99.. rounds up to 30.12.1899
        {37979.99999999999, "25.12.2003"},
        {-0.5, "12:00:00"},                 // day 0 at noon, counted backwards
        {std::nan(""), "0:00:00"},          // a damaged record reads as the zero date
        {1e300, "0:00:00"},
        {-1e300, "0:00:00"},
    };
    for (const auto& [date, text] : cases) EXPECT_EQ(FormatDate(date), text) << date;
}
