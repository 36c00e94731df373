/*
 * Calendar terms are stored as CR-separated strings in settings rows, and this code decodes them,
 * derives their times for a given year, sorts them, and renders them as HTML lines for the
 * calendar block or as a table for the editor page. Dates are day numbers, which count fractional
 * days from day 0, and alarm arithmetic works in whole minutes through MinuteOf and DateOfMinute.
 * DecodeTerm and ComputeTimes feed SortedTerms, which in turn feeds both TermLines and TermTable.
 * No state is shared between calls.
 */
#include "terms.h"

#include <cmath>

#include "convert.h"

namespace dravolin::calendar {
namespace {

constexpr char kCr = '\r';
// Fraction of a day at 23:59:59, so adding it to a midnight gives that day's last second.
constexpr double kLastSecond = 86399.0 / 86400.0;

// A CR or LF inside a field would split it in the stored form, so both become spaces.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

// Integer division truncates toward zero, so negative minutes are shifted first to floor them:
// minute -1 gives (-1 - 1439) / 1440 = -1, the day before day 0.
int64_t DayIndex(news::DayNumber date) { return MinuteOf(date) >= 0 ? MinuteOf(date) / 1440 : (MinuteOf(date) - 1439) / 1440; }

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Pads to two digits: 5 gives "05" and 30 stays "30".
std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::string EncodeTerm(const TermFields& t) {
    std::string value;
    value += kCr + OneLine(t.when);
    value += kCr + OneLine(t.text);
    value += kCr + std::to_string(t.daysAhead);
    value += kCr + std::string(t.alarm ? "True" : "False");
    value += kCr + std::string(t.yearly ? "True" : "False");
    value += kCr + std::to_string(t.alarm ? t.alarmMinutes : 0);
    value += kCr;  // the reserved seventh field stays empty
    value += kCr;
    return value;
}

std::optional<TermFields> DecodeTerm(std::string_view value) {
    if (value.empty() || value[0] != kCr) return std::nullopt;
    std::vector<std::string_view> fields;
    size_t start = 1;
    // Collects at most six fields, each of which must end with a CR; anything after the sixth is
    // ignored.
    for (size_t cr = value.find(kCr, start); cr != std::string_view::npos && fields.size() < 6;
         cr = value.find(kCr, start)) {
        fields.push_back(value.substr(start, cr - start));
        start = cr + 1;
    }
    if (fields.size() < 6) return std::nullopt;
    const auto days = vbrt::ToInt16(fields[2]);
    const auto minutes = vbrt::ToInt16(fields[5]);
    // If either number fails to convert, the whole term is rejected.
    if (!days || !minutes) return std::nullopt;
    TermFields t;
    t.when = std::string(fields[0]);
    t.text = std::string(fields[1]);
    t.daysAhead = *days;
    // Any text other than exactly "True" reads as false.
    t.alarm = fields[3] == "True";
    t.yearly = fields[4] == "True";
    t.alarmMinutes = *minutes;
    return t;
}

bool IsTermKey(std::string_view key) {
    // The length limit keeps the value within 99999, so it cannot overflow int; a leading zero
    // rejects "0" as well as "01".
    if (key.empty() || key.size() > 5 || key[0] == '0') return false;
    int value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 32767;
}

// A key counts as taken only while some row with that name has a non-empty value, so the scan
// always ends at most one past the number of rows.
int FreeTermKey(const Rows& rows) {
    for (int key = 1;; ++key) {
        const std::string name = std::to_string(key);
        bool taken = false;
        for (const auto& [k, v] : rows)
            if (k == name && !v.empty()) taken = true;
        if (!taken) return key;
    }
}

int64_t MinuteOf(news::DayNumber date) {
    const news::DateParts p = news::SplitDate(date);
    const auto day = news::MakeDate({p.year, p.month, p.day, 0, 0, 0});
    // The midnight of the date is rounded to a whole day, then hours and minutes are added and
    // seconds are dropped; a date that MakeDate rejects counts from day 0.
    return static_cast<int64_t>(std::llround(day.value_or(0.0))) * 1440 + p.hour * 60 + p.minute;
}

news::DayNumber DateOfMinute(int64_t minute) {
    // Truncating division leaves a negative remainder for negative minutes: minute -1 gives day 0
    // and rest -1, which is corrected to 23:59 of day -1.
    int64_t day = minute / 1440, rest = minute % 1440;
    if (rest < 0) {
        rest += 1440;
        --day;
    }
    news::DateParts p = news::SplitDate(static_cast<double>(day));
    p.hour = static_cast<int>(rest / 60);
    p.minute = static_cast<int>(rest % 60);
    p.second = 0;
    return news::MakeDate(p).value_or(0.0);
}

int YearOf(news::DayNumber date) { return news::SplitDate(date).year; }

// Adding 5 maps day 0 to index 5 (Saturday, with Monday as 0), and the second modulo keeps days
// before day 0 within 0..6.
int WeekdayIndex(news::DayNumber date) {
    // Day 0 (30 December 1899) was a Saturday.
    return static_cast<int>(((DayIndex(date) + 5) % 7 + 7) % 7);
}

std::optional<TermTimes> ComputeTimes(const TermFields& term, int currentYear) {
    const news::DayNumber stored = news::ParseDate(term.when);
    // A parse result of 0 counts as no date.
    if (stored == 0) return std::nullopt;
    const news::DateParts p = news::SplitDate(stored);
    TermTimes t;
    const bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
    // A whole day without an alarm moves to its last second, so it sorts after the timed terms of
    // that day.
    t.moment = (midnight && !term.alarm) ? std::floor(stored) + kLastSecond : stored;
    if (stored < 0) t.moment = stored;  // days before 1900 keep what they say
    // For example, 30 alarm minutes move the key 30/1440 ≈ 0.0208 of a day earlier.
    t.sortKey = term.alarm ? t.moment - term.alarmMinutes / 1440.0 : t.moment;
    // A yearly term is shown in the requested year, with the stored month and day.
    news::DateParts shown{term.yearly ? currentYear : p.year, p.month, p.day, 0, 0, 0};
    if (shown.month == 2 && shown.day == 29 && !IsLeap(shown.year)) shown.day = 28;
    const auto day = news::MakeDate(shown);
    if (!day) return std::nullopt;
    t.day = *day;
    if (term.alarm) {
        t.timeText = ClockText(stored);
        // For example, an alarm at 9:30 ends at the shown day plus 570/1440.
        t.end = *day + (p.hour * 60 + p.minute) / 1440.0;
        // This counts from the shown day, so the result can fall on the day before: 0:10 with 30
        // minutes ahead gives 23:40 of the previous day.
        t.alarmMinute = MinuteOf(*day) + p.hour * 60 + p.minute - term.alarmMinutes;
    } else {
        t.end = *day + kLastSecond;
    }
    return t;
}

std::vector<ListedTerm> SortedTerms(const Rows& rows, news::DayNumber now, bool byMomentOnly) {
    const int year = YearOf(now);
    std::vector<ListedTerm> list;
    for (const auto& [key, value] : rows) {
        if (!IsTermKey(key)) continue;
        auto fields = DecodeTerm(value);
        if (!fields) continue;
        auto times = ComputeTimes(*fields, year);
        if (!times) continue;
        // A yearly term whose day is over for this year comes next year: so one early in January
        // is announced in late December, and its alarm may ring on 31 December.
        if (fields->yearly && times->end < now) {
            // The term stays at this year's times if next year's cannot be computed.
            if (auto next = ComputeTimes(*fields, year + 1)) times = next;
        }
        list.push_back({key, std::move(*fields), std::move(*times)});
    }
    auto sortKey = [&](const ListedTerm& t) { return byMomentOnly ? t.times.moment : t.times.sortKey; };
    for (size_t i = 0; i < list.size(); ++i) {
        size_t min = i;
        for (size_t j = i; j < list.size(); ++j)
            if (sortKey(list[j]) <= sortKey(list[min])) min = j;
        std::swap(list[i], list[min]);
    }
    return list;
}

std::string DateText(news::DayNumber date) {
    const news::DateParts p = news::SplitDate(date);
    return std::to_string(p.day) + "." + std::to_string(p.month) + "." + std::to_string(p.year);
}

std::string ClockText(news::DayNumber date) {
    const news::DateParts p = news::SplitDate(date);
    return std::to_string(p.hour) + ":" + TwoDigits(p.minute);
}

std::string TermLines(const Rows& rows, const BlockContext& c) {
    std::string lines;
    const int64_t today = DayIndex(c.now);
    for (const ListedTerm& t : SortedTerms(rows, c.now, false)) {
        const TermTimes& tt = t.times;
        // A term is in the window from daysAhead days before its shown midnight through its end.
        const bool inWindow = c.now >= tt.day - t.fields.daysAhead && c.now <= tt.end;
        // Only non-yearly terms can be missed, because a yearly term past its end was already
        // moved to next year.
        const bool missed = c.now > tt.end && !t.fields.yearly;
        if (!inWindow && !missed && !c.allTerms) continue;
        const std::string at = t.fields.alarm ? " o " + tt.timeText : "";
        // A delta of 0 shows "dnes", 1 shows "zajtra", 2 to 6 show the weekday name, and anything
        // else (including a negative delta for a missed term) shows the date.
        const int64_t delta = DayIndex(tt.day) - today;
        std::string when;
        if (delta == 0) {
            when = "dnes" + at;
        } else if (delta == 1) {
            when = "zajtra" + at;
        } else if (delta > 1 && delta < 7) {
            when = c.weekdays[WeekdayIndex(tt.day)] + at;
        } else {
            when = DateText(tt.day) + at;
            // For example, with the shown day 9 days after today's midnight and the time now
            // 14:00, 9.4167 - 0.5833 + 1 gives 9.4167 - 0.5833 + 1 = 9.83, which floors to 9 days
            // to go.
            const double toGo = std::floor(tt.day - c.now + 1);
            if (t.fields.daysAhead > 0 && toGo > 0) when += " (" + std::to_string(static_cast<long long>(toGo)) + ")";
        }
        const std::string body = c.prefix + when + c.suffix + " - " + t.fields.text +
                                 " <a href=dravolin:kalendarzmaz:" + t.key + ">[zmeniť]</a>";
        // Missed lines get their own label and end with CRLF, while the other lines do not.
        if (inWindow || c.allTerms)
            lines += "<li>" + body;
        else
            lines += "<li>Zmeškaný termín : " + body + "\r\n";
    }
    return lines;
}

std::string BlockCaption(news::DayNumber now, const WeekdayNames& weekdays) {
    return weekdays[WeekdayIndex(now)] + " " + DateText(now) + "</dvcaption>";
}

std::string TermTable(const Rows& rows, news::DayNumber now) {
    const std::vector<ListedTerm> terms = SortedTerms(rows, now, true);
    if (terms.empty()) return "(žiadne položky)<br><br>";
    std::string table = "<table>";
    for (const ListedTerm& t : terms) {
        // Day and month come from the stored moment, and the year is left out for yearly terms, so
        // the stored year never shows.
        const news::DateParts p = news::SplitDate(t.times.moment);
        std::string date = std::to_string(p.day) + "." + std::to_string(p.month) + ".";
        if (!t.fields.yearly) date += std::to_string(p.year);
        if (t.fields.alarm) date += " o " + t.times.timeText;
        table += "<tr><td><a href=dravolin:kalendar:" + t.key + ">" + date + "</a></td><td> - " + t.fields.text +
                 "</td></tr>\r\n";
    }
    return table + "</table><br>";
}

}  // namespace dravolin::calendar
