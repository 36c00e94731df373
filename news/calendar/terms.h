// Calendar terms: the stored record, the times derived from it, the sorted listing, the calendar
// block's lines and the editor page's table. Portable: "now" and the system's weekday names are
// arguments, the section's rows come from the caller.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dates.h"

namespace dravolin::calendar {

// A settings section as the store lists it: (key, value) rows in the store's own order.
using Rows = std::vector<std::pair<std::string, std::string>>;

// The fields of one stored term (section `Kalendar`).
struct TermFields {
    std::string when;          // "d.m.yyyy", then " " and the alarm time as typed when the alarm is on
    std::string text;
    int16_t daysAhead = 0;
    bool alarm = false;
    bool yearly = false;
    int16_t alarmMinutes = 0;  // 0 when the alarm is off
};

// The stored form: CR before each of the seven fields and a final CR. A CR or LF inside the date or
// the text would shift every later field, so both become blanks.
std::string EncodeTerm(const TermFields& term);
// Nothing when the value is not a readable term (no leading CR, fewer than six fields, numbers that
// do not fit 16 bits).
std::optional<TermFields> DecodeTerm(std::string_view value);

// A key the term dialog can open: a number 1..32767 written without leading zeros or signs. Terms
// stored under any other name (a hand edit) are left out of every listing, so that no term shows
// with a link that opens nothing.
bool IsTermKey(std::string_view key);

// The smallest key from 1 upwards whose value reads as empty (missing keys read as empty).
int FreeTermKey(const Rows& rows);

// The times of a term as seen in a given year.
struct TermTimes {
    news::DayNumber moment = 0;     // the stored date and time; a day without alarm ends at 23:59:59
    news::DayNumber sortKey = 0;    // moment less the alarm minutes when the alarm is on
    news::DayNumber day = 0;        // midnight of the shown day (this year's for a yearly term)
    std::string timeText;           // "h:mm" when the alarm is on
    news::DayNumber end = 0;        // day with the alarm time, else day at 23:59:59
    int64_t alarmMinute = 0;        // the alarm's minute (minutes since day 0), when the alarm is on
};
// Nothing when the stored date is no date. A yearly 29 February falls on 28 February in other
// years; an alarm at 0:00 keeps its time (only a whole day without alarm ends at 23:59:59).
std::optional<TermTimes> ComputeTimes(const TermFields& term, int currentYear);

// Whole minutes since day 0 of a date and time (seconds dropped), and back.
int64_t MinuteOf(news::DayNumber date);
news::DayNumber DateOfMinute(int64_t minute);
int YearOf(news::DayNumber date);
// 0 = Monday ... 6 = Sunday.
int WeekdayIndex(news::DayNumber date);

// A readable term with its key, in sorted order.
struct ListedTerm {
    std::string key;
    TermFields fields;
    TermTimes times;
};
// The readable terms under term keys, sorted by a selection sort (a yearly term as this year's, or next year's once
// this year's day is over) on the sort key (or the moment alone), where among
// equal keys the last one scanned wins, exactly as every reader of the calendar sorts.
std::vector<ListedTerm> SortedTerms(const Rows& rows, news::DayNumber now, bool byMomentOnly);

// Monday-first system weekday names ("pondelok" ... "nedeľa").
using WeekdayNames = std::array<std::string, 7>;

struct BlockContext {
    news::DayNumber now = 0;
    bool allTerms = false;           // the main window's "Všetky termíny"
    WeekdayNames weekdays;
    std::string prefix, suffix;      // the wrapper of the category "kalendar"
};

// The calendar block's term lines, in sorted order.
std::string TermLines(const Rows& rows, const BlockContext& context);
// The block's caption: today's weekday, " ", "d.m.yyyy" and "</dvcaption>".
std::string BlockCaption(news::DayNumber now, const WeekdayNames& weekdays);
// The table of every term for the editor page.
std::string TermTable(const Rows& rows, news::DayNumber now);

// "d.m.yyyy" without leading zeros.
std::string DateText(news::DayNumber date);
// "h:mm".
std::string ClockText(news::DayNumber date);

}  // namespace dravolin::calendar
