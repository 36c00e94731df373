/*
 * Converts between calendar dates and day numbers counted from 30 December 1899, where the
 * fraction holds the time of day, and reads and writes their text forms. MakeDate and SplitDate go
 * through DaysFromCivil and CivilFromDays and shift by kEpoch. ConvertDateText cuts text into
 * fields with Split, Number and ParseTime, then hands the parts to MakeDate. ParseDate rebuilds
 * "d.m.y" or "m/d/y" text in the system's order before calling ConvertDateText. FormatDate reads a
 * day number back through SplitDate.
 */
#include "dates.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace news {
namespace {

// Days from 1 January 1970 of a proleptic Gregorian date (Howard Hinnant's civil algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from 1 March, so January and February belong to the year before and the
    // leap day falls last. Example 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and
    // 584388+135080-719468 gives 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Counts the day of the year from 1 March; (153*mp+2)/5 gives each month's first day: 0, 31,
    // 61 and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil. A doy in January or February gives month 1 or 2, which belongs to
// the following civil year, hence the +1 on year.
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Day number 0 is 30 December 1899, which lies 25569 days before 1970-01-01.
const long long kEpoch = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12; MakeDate checks the month before it reaches this call, because || stops at
// the first true test.
int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Only spaces are trimmed; tabs and line ends remain and make Number fail.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A whole non-negative number of at most digitsMax digits, nothing else.
std::optional<int> Number(std::string_view s, size_t digitsMax) {
    s = Trim(s);
    // The digit limit also bounds the value (two digits give at most 99, four give at most 9999),
    // so v cannot overflow. Leading zeros count as digits.
    if (s.empty() || s.size() > digitsMax) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Every separator splits, so "1//2" gives "1", "", "2", and empty text gives one empty part.
// Number then rejects the empty field.
std::vector<std::string_view> Split(std::string_view s, const char* separators) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        size_t at = s.find_first_of(separators, from);
        parts.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// "h:mm" or "h:mm:ss".
bool ParseTime(std::string_view s, DateParts& parts) {
    auto fields = Split(Trim(s), ":");
    if (fields.size() < 2 || fields.size() > 3) return false;
    auto h = Number(fields[0], 2), m = Number(fields[1], 2);
    // Seconds are optional: "9:05" gives 9, 5 and 0.
    auto sec = fields.size() == 3 ? Number(fields[2], 2) : std::optional<int>(0);
    if (!h || !m || !sec || *h > 23 || *m > 59 || *sec > 59) return false;
    parts.hour = *h, parts.minute = *m, parts.second = *sec;
    return true;
}

// VB's Val: the leading number of the text, 0 when there is none.
long Val(std::string_view s) {
    s = Trim(s);
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        // Growth stops near 10^9 so that long cannot overflow; later digits are still consumed.
        // "12abc" gives 12, while "-3" and "" give 0.
        if (v < 100000000) v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::optional<DayNumber> MakeDate(const DateParts& p) {
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > DaysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
        p.minute > 59 || p.second < 0 || p.second > 59)
        return std::nullopt;
    const double days = static_cast<double>(DaysFromCivil(p.year, p.month, p.day) - kEpoch);
    const double time = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
    // Before day 0 the time is subtracted, so 29 December 1899 12:00 gives -1 - 0.5 = -1.5.
    // SplitDate truncates that to -1 and reads 0.5 as 12:00.
    return days < 0 ? days - time : days + time;
}

DateParts SplitDate(DayNumber date) {
    // A day number outside the years 100 to 9999 (a damaged record) reads as the zero date.
    if (!(date >= -657434.0 && date < 2958466.0)) date = 0;
    double whole = std::trunc(date);
    // trunc goes toward zero and the fraction is taken as its absolute value, which mirrors the
    // sign rule of MakeDate. The time is rounded to the nearest second.
    long long seconds = std::llround(std::fabs(date - whole) * 86400.0);
    if (seconds >= 86400) {
        // Rounded up to midnight: the next calendar day, also for day numbers below 0, whose
        // time of day still runs forward from the day's start.
        seconds -= 86400;
        whole += 1;
    }
    DateParts p;
    // Adding kEpoch turns the day number back into days since 1970.
    CivilFromDays(static_cast<long long>(whole) + kEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p;
}

std::optional<DayNumber> ConvertDateText(std::string_view text, DateOrder order) {
    text = Trim(text);
    DateParts p;
    std::string_view datePart = text;
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        // The time starts after the last blank before the first colon: "3.4.2021 9:30" splits into
        // "3.4.2021" and "9:30".
        const size_t blank = text.rfind(' ', colon);
        if (blank == std::string_view::npos) {
            // A lone time: that time on day 0.
            if (!ParseTime(text, p)) return std::nullopt;
            return (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
        }
        if (!ParseTime(text.substr(blank + 1), p)) return std::nullopt;
        datePart = text.substr(0, blank);
    }
    // Separators may be mixed, so "3/4.2021" is accepted.
    auto fields = Split(Trim(datePart), "/.-");
    if (fields.size() != 3) return std::nullopt;
    auto first = Number(fields[0], 2), second = Number(fields[1], 2), year = Number(fields[2], 4);
    if (!first || !second || !year) return std::nullopt;
    // Judged on the trimmed length, so "29" gives 2029 and "30" gives 1930. "0005" stays year 5,
    // and MakeDate then rejects it.
    if (Trim(fields[2]).size() <= 2) *year += *year < 30 ? 2000 : 1900;
    p.year = *year;
    p.day = order == DateOrder::DayFirst ? *first : *second;
    p.month = order == DateOrder::DayFirst ? *second : *first;
    return MakeDate(p);
}

DayNumber ParseDate(std::string_view text, DateOrder systemOrder) {
    std::string_view day, month, year;
    // Any "." in the text makes "." the separator; otherwise "/" is used.
    const char sep = text.find('.') != std::string_view::npos ? '.' : '/';
    const size_t first = text.find(sep);
    if (first == std::string_view::npos) return 0;
    const size_t second = text.find(sep, first + 1);
    if (second == std::string_view::npos) return 0;
    std::string_view a = text.substr(0, first), b = text.substr(first + 1, second - first - 1);
    // The year field takes everything after the second separator, time included, and
    // ConvertDateText then separates the time out.
    year = text.substr(second + 1);
    if (sep == '.') {
        day = a, month = b;
    } else {
        month = a, day = b;
    }
    if (Val(month) > 12) return ConvertDateText(year, systemOrder).value_or(0);

    // Build the text in the order the system's own conversion expects.
    const bool dayFirst = systemOrder == DateOrder::DayFirst;
    // Example: "25.12.2021" on a month-first system becomes "12/25/2021".
    const std::string composed = std::string(dayFirst ? day : month) + "/" + std::string(dayFirst ? month : day) +
                                 "/" + std::string(year);
    return ConvertDateText(composed, systemOrder).value_or(0);
}

std::string FormatDate(DayNumber date) {
    const DateParts p = SplitDate(date);
    // Example: 1.0 gives "31.12.1899", 1.5 gives "31.12.1899 12:00:00" and 0.25 gives "6:00:00".
    const bool hasTime = p.hour || p.minute || p.second;
    // Judged on the rounded date, which is also where a damaged day number became the zero date.
    const bool hasDay = p.year != 1899 || p.month != 12 || p.day != 30;
    char buf[64];
    std::string out;
    // Day 0 is shown as its time of day only ("0:00:00" for the zero date).
    if (hasDay) {
        std::snprintf(buf, sizeof buf, "%d.%d.%d", p.day, p.month, p.year);
        out = buf;
    }
    if (hasTime || !hasDay) {
        // The hour is not padded but minutes and seconds are. The blank is added only when a date
        // precedes the time.
        std::snprintf(buf, sizeof buf, "%s%d:%02d:%02d", out.empty() ? "" : " ", p.hour, p.minute, p.second);
        out += buf;
    }
    return out;
}

}  // namespace news
