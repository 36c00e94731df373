// Dates as the record files keep them: a day number counted from 30 December 1899, the time of
// day as the fraction (negative day numbers count back, the fraction still moving forward).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace news {

using DayNumber = double;

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// The day number of a calendar date and time, or nothing when the date does not exist
// (years 100 to 9999, as the runtime allowed).
std::optional<DayNumber> MakeDate(const DateParts& parts);
DateParts SplitDate(DayNumber date);

// The order of day and month the system's short date uses; Slovak systems put the day first.
enum class DateOrder { DayFirst, MonthFirst };

// The system's date conversion: "a/b/y" or "a.b.y" (or "-"), day and month ordered by the system's
// order, a two-digit year 0-29 meaning 2000-2029 and 30-99 meaning 1930-1999, optionally followed
// by a time "h:mm" or "h:mm:ss"; a lone time gives that time on day 0. Nothing when the text is no
// date.
std::optional<DayNumber> ConvertDateText(std::string_view text, DateOrder order);

// Reads "d.m.y" and "m/d/y" texts the same way on day-first and month-first systems; the zero
// date (0) when the text is no date.
DayNumber ParseDate(std::string_view text, DateOrder systemOrder = DateOrder::DayFirst);

// The system's short form of a date: "d.m.yyyy", then " h:mm:ss" when it has a time of day; a date
// of day 0 shows the time only ("0:00:00" for the zero date).
std::string FormatDate(DayNumber date);

}  // namespace news
