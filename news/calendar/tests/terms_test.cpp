#include <gtest/gtest.h>

#include "alarms.h"
#include "terms.h"

using namespace dravolin::calendar;

namespace {

news::DayNumber At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return news::MakeDate({y, mo, d, h, mi, s}).value();
}

// A reading of the clock in winter time (UTC+1).
ClockReading Winter(news::DayNumber local) { return {local, local - 1.0 / 24}; }

const WeekdayNames kWeekdays = {"pondelok", "utorok", "streda", "štvrtok", "piatok", "sobota", "nedeľa"};

const Rows kWorkedExample = {
    {"1", "\r7.3.2027\rZubár\r0\rFalse\rFalse\r0\r\r"},
    {"2", "\r8.3.2027 9:30\rPorada\r1\rTrue\rFalse\r30\r\r"},
    {"3", "\r10.3.2027\rPlatba\r5\rFalse\rFalse\r0\r\r"},
    {"4", "\r24.3.1990\rNarodeniny Evy\r20\rFalse\rTrue\r0\r\r"},
    {"5", "\r1.3.2027\rFaktúra\r0\rFalse\rFalse\r0\r\r"},
};

std::string Link(const std::string& key) { return " <a href=dravolin:kalendarzmaz:" + key + ">[zmeniť]</a>"; }

}  // namespace

TEST(TermRecord, EncodesTheStoredLayoutAndKeepsEveryRecordOnItsFields) {
    TermFields t{"7.3.2027 9:30", "Zubár", 0, true, false, 30};
    EXPECT_EQ(EncodeTerm(t), "\r7.3.2027 9:30\rZubár\r0\rTrue\rFalse\r30\r\r");
    // An alarm that is off always stores 0 minutes.
    EXPECT_EQ(EncodeTerm({"7.3.2027", "x", 3, false, true, 15}), "\r7.3.2027\rx\r3\rFalse\rTrue\r0\r\r");
    // A pasted line break cannot shift the flags into the text.
    const auto back = DecodeTerm(EncodeTerm({"7.3.2027", "a\r\nb", 2, true, true, 5}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, "a  b");
    EXPECT_EQ(back->daysAhead, 2);
    EXPECT_TRUE(back->alarm);
    EXPECT_TRUE(back->yearly);
    EXPECT_EQ(back->alarmMinutes, 5);
}

TEST(TermRecord, UnreadableValuesAreRefused) {
    for (const char* bad : {"", "7.3.2027\rx\r0\rFalse\rFalse\r0\r\r", "\r7.3.2027\rx\r0\rFalse",
                            "\r7.3.2027\rx\r40000\rFalse\rFalse\r0\r\r", "\r7.3.2027\rx\r0\rTrue\rFalse\rabc\r\r"})
        EXPECT_FALSE(DecodeTerm(bad)) << bad;
}

TEST(TermKeys, ANewTermTakesTheSmallestEmptyKey) {
    EXPECT_EQ(FreeTermKey({}), 1);
    EXPECT_EQ(FreeTermKey({{"1", "a"}, {"2", "b"}, {"4", "c"}}), 3);
    EXPECT_EQ(FreeTermKey({{"1", ""}, {"2", "b"}}), 1);
}

TEST(TermTimes, DerivedTimesAcrossMidnightLeapYearsAndYearlyTerms) {
    struct Case {
        const char* when;
        bool alarm, yearly;
        int minutes, year;
        news::DayNumber day, end;
        const char* time;
        int64_t alarmMinute;
    };
    const Case cases[] = {
        // A day without alarm lasts until 23:59:59.
        {"7.3.2027", false, false, 0, 2027, At(2027, 3, 7), At(2027, 3, 7, 23, 59, 59), "", 0},
        // An alarm at midnight keeps its time and may ring the day before.
        {"8.3.2027 0:00", true, false, 10, 2027, At(2027, 3, 8), At(2027, 3, 8), "0:00", MinuteOf(At(2027, 3, 7, 23, 50))},
        // A yearly 29 February falls on 28 February in other years, on 29 February in leap years.
        {"29.2.2024 9:00", true, true, 0, 2027, At(2027, 2, 28), At(2027, 2, 28, 9), "9:00", MinuteOf(At(2027, 2, 28, 9))},
        {"29.2.2024", false, true, 0, 2028, At(2028, 2, 29), At(2028, 2, 29, 23, 59, 59), "", 0},
        // Minutes ahead reaching back over a month end and a year end.
        {"1.1.2027 0:30", true, false, 45, 2027, At(2027, 1, 1), At(2027, 1, 1, 0, 30), "0:30", MinuteOf(At(2026, 12, 31, 23, 45))},
        {"31.3.2027 9:05", true, false, 0, 2027, At(2027, 3, 31), At(2027, 3, 31, 9, 5), "9:05", MinuteOf(At(2027, 3, 31, 9, 5))},
    };
    for (const Case& c : cases) {
        TermFields f{c.when, "x", 0, c.alarm, c.yearly, static_cast<int16_t>(c.minutes)};
        const auto t = ComputeTimes(f, c.year);
        ASSERT_TRUE(t) << c.when;
        EXPECT_DOUBLE_EQ(t->day, c.day) << c.when;
        EXPECT_NEAR(t->end, c.end, 1e-9) << c.when;
        EXPECT_EQ(t->timeText, c.time) << c.when;
        if (c.alarm) {
            EXPECT_EQ(t->alarmMinute, c.alarmMinute) << c.when;
        }
    }
    EXPECT_FALSE(ComputeTimes({"30.2.2027", "x", 0, false, false, 0}, 2027));
}

TEST(TermListing, SelectionSortPutsTheLaterOfEqualKeysFirstAndSubtractsAlarmMinutes) {
    const Rows rows = {{"1", "\r9.3.2027\ra\r0\rFalse\rFalse\r0\r\r"},
                       {"2", "\r9.3.2027\rb\r0\rFalse\rFalse\r0\r\r"},
                       {"3", "\r9.3.2027 10:00\rc\r0\rTrue\rFalse\r90\r\r"},
                       {"4", "junk"}};
    std::string order;
    for (const auto& t : SortedTerms({rows[0], rows[1], rows[3]}, At(2027, 3, 7), false)) order += t.key;
    EXPECT_EQ(order, "21");
    // The alarm minutes bring term 3 (10:00, 90 ahead) before the whole days, also by moment alone.
    EXPECT_EQ(SortedTerms(rows, At(2027, 3, 7), false).front().key, "3");
    EXPECT_EQ(SortedTerms(rows, At(2027, 3, 7), true).front().key, "3");
}

TEST(CalendarBlock, WorkedExampleOfFiveTerms) {
    BlockContext c{At(2027, 3, 7, 10), false, kWeekdays, "", ""};
    EXPECT_EQ(TermLines(kWorkedExample, c),
              "<li>24.3.2027 (17) - Narodeniny Evy" + Link("4") +
              "<li>Zmeškaný termín : 1.3.2027 - Faktúra" + Link("5") + "\r\n" +
              "<li>dnes - Zubár" + Link("1") +
              "<li>zajtra o 9:30 - Porada" + Link("2") +
              "<li>streda - Platba" + Link("3"));
    EXPECT_EQ(BlockCaption(c.now, kWeekdays), "nedeľa 7.3.2027</dvcaption>");
    // "Všetky termíny" drops the missed prefix; the wrapper goes around the when-text only.
    c.allTerms = true;
    c.prefix = "<b>";
    c.suffix = "</b>";
    EXPECT_EQ(TermLines(kWorkedExample, c),
              "<li><b>24.3.2027 (17)</b> - Narodeniny Evy" + Link("4") +
              "<li><b>1.3.2027</b> - Faktúra" + Link("5") +
              "<li><b>dnes</b> - Zubár" + Link("1") +
              "<li><b>zajtra o 9:30</b> - Porada" + Link("2") +
              "<li><b>streda</b> - Platba" + Link("3"));
}

TEST(CalendarBlock, VisibilityWindowAroundTheDay) {
    const Rows rows = {{"1", "\r20.3.2027\rA\r3\rFalse\rFalse\r0\r\r"},
                       {"2", "\r20.3.2026\rB\r0\rFalse\rTrue\r0\r\r"},
                       {"3", "\r7.3.2027 9:30\rC\r0\rTrue\rFalse\r0\r\r"}};
    struct Case {
        size_t row;
        news::DayNumber now;
        std::string expected;
    };
    const Case cases[] = {
        {0, At(2027, 3, 16, 23, 59, 59), ""},  // before the window
        {0, At(2027, 3, 17), "<li>sobota - A" + Link("1")},
        {0, At(2027, 3, 20, 23, 59, 59), "<li>dnes - A" + Link("1")},
        // past: the plain term is missed, the yearly one waits for its window of the next year
        {0, At(2027, 3, 21), "<li>Zmeškaný termín : 20.3.2027 - A" + Link("1") + "\r\n"},
        {1, At(2027, 3, 20, 12), "<li>dnes - B" + Link("2")},
        {1, At(2027, 3, 21), ""},
        // An alarm term is missed right after its time.
        {2, At(2027, 3, 7, 9, 30), "<li>dnes o 9:30 - C" + Link("3")},
        {2, At(2027, 3, 7, 9, 30, 1), "<li>Zmeškaný termín : dnes o 9:30 - C" + Link("3") + "\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TermLines({rows[c.row]}, {c.now, false, kWeekdays, "", ""}), c.expected)
            << rows[c.row].first << " at " << news::FormatDate(c.now);
}

TEST(CalendarBlock, YearlyTermsEarlyInJanuaryAreAnnouncedInDecember) {
    const Rows rows = {{"1", "\r2.1.2020\rNový rok\r7\rFalse\rTrue\r0\r\r"},
                       {"2", "\r1.1.2020 0:10\rPolnoc\r0\rTrue\rTrue\r30\r\r"}};
    EXPECT_EQ(TermLines({rows[0]}, {At(2026, 12, 28, 12), false, kWeekdays, "", ""}), "<li>sobota - Nový rok" + Link("1"));
    // Within this year's window the term stays this year's.
    EXPECT_EQ(TermLines({rows[0]}, {At(2027, 1, 2, 23), false, kWeekdays, "", ""}), "<li>dnes - Nový rok" + Link("1"));
    AlarmBook book;
    const auto p = book.Pending({rows[1]}, Winter(At(2026, 12, 31, 23)));
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->at, At(2026, 12, 31, 23, 40));
}

TEST(TermTimes, ClockTextHasTwoDigitMinutes) {
    struct Case {
        news::DayNumber at;
        const char* text;
    };
    const Case cases[] = {
        {At(2027, 3, 7), "0:00"},
        {At(2027, 3, 7, 9, 5), "9:05"},
        {At(2027, 3, 7, 9, 10), "9:10"},
        {At(2027, 3, 7, 10, 45, 59), "10:45"},
        {At(2027, 3, 7, 23, 59), "23:59"},
        // Alarm clocks computed by subtracting minutes, a rounding bit below the whole minute.
        {At(2027, 3, 7, 9, 30) - 30 / 1440.0, "9:00"},
        {At(2027, 3, 7, 14, 20) - 20 / 1440.0, "14:00"},
        {At(2027, 3, 7, 8, 0) - 5 / 1440.0, "7:55"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClockText(c.at), c.text) << c.text;
}

TEST(TermTable, ListsEveryTermForTheEditorPage) {
    EXPECT_EQ(TermTable({}, At(2027, 3, 7)), "(žiadne položky)<br><br>");
    const Rows rows = {{"2", "\r8.3.2027 9:30\rPorada\r1\rTrue\rFalse\r30\r\r"},
                       {"4", "\r24.3.1990\rEva\r20\rFalse\rTrue\r0\r\r"}};
    EXPECT_EQ(TermTable(rows, At(2027, 3, 7)),
              "<table><tr><td><a href=dravolin:kalendar:4>24.3.</a></td><td> - Eva</td></tr>\r\n"
              "<tr><td><a href=dravolin:kalendar:2>8.3.2027 o 9:30</a></td><td> - Porada</td></tr>\r\n</table><br>");
}

TEST(TermListing, OnlyTermsThatTheirLinksReachAreListed) {
    // The term dialog opens a key given as a number 1..32767; a term stored under any other name
    // (a hand edit) would show with a link that opens nothing.
    const std::string value = "\r7.3.2027\rT\r0\rFalse\rFalse\r0\r\r";
    Rows rows;
    for (const char* key : {"abc", "-1", "99999999999", "0", "01", "+2", "32768", "1 ", ""}) rows.push_back({key, value});
    const BlockContext now{At(2027, 3, 7, 10), false, kWeekdays, "", ""};
    EXPECT_EQ(TermLines(rows, now), "");
    EXPECT_EQ(TermTable(rows, now.now), "(žiadne položky)<br><br>");
    rows.push_back({"32767", value});
    rows.push_back({"5", value});
    EXPECT_EQ(TermLines(rows, now), "<li>dnes - T" + Link("5") + "<li>dnes - T" + Link("32767"));
    EXPECT_EQ(TermTable(rows, now.now),
              "<table><tr><td><a href=dravolin:kalendar:5>7.3.2027</a></td><td> - T</td></tr>\r\n"
              "<tr><td><a href=dravolin:kalendar:32767>7.3.2027</a></td><td> - T</td></tr>\r\n</table><br>");
    // Nor does such a term ring.
    const Rows odd = {{"abc", "\r7.3.2027 9:30\rT\r0\rTrue\rFalse\r0\r\r"}};
    AlarmBook book;
    EXPECT_FALSE(book.Pending(odd, Winter(At(2027, 3, 7, 9))));
}

// --- alarms ---

namespace {
const Rows kMeeting = {{"1", "\r7.3.2027 9:30\rStretnutie\r0\rTrue\rFalse\r30\r\r"}};
}

TEST(Alarms, RingsOnceAtTheFirstCheckInItsMinute) {
    AlarmBook book;
    const auto pending = book.Pending(kMeeting, Winter(At(2027, 3, 7, 8, 40)));
    ASSERT_TRUE(pending);
    EXPECT_DOUBLE_EQ(pending->at, At(2027, 3, 7, 9));
    EXPECT_FALSE(book.TakeDue(kMeeting, Winter(At(2027, 3, 7, 8, 59, 59))));
    const auto due = book.TakeDue(kMeeting, Winter(At(2027, 3, 7, 9, 0, 9)));
    ASSERT_TRUE(due);
    EXPECT_EQ(due->text, "9:30 -\r\nStretnutie");
    EXPECT_EQ(due->key, "1");
    EXPECT_FALSE(book.TakeDue(kMeeting, Winter(At(2027, 3, 7, 9, 0, 19))));
    EXPECT_FALSE(book.Pending(kMeeting, Winter(At(2027, 3, 7, 9, 0, 30))));
}

TEST(Alarms, EveryMinuteOfADayRingsForCommonLeadTimes) {
    // Whole-minute comparison: no pair of time and lead time is lost to rounding.
    for (int lead : {1, 5, 20, 30, 45, 90}) {
        for (int m = 0; m < 24 * 60; m += 7) {
            const std::string when = "7.3.2027 " + std::to_string(m / 60) + ":" + (m % 60 < 10 ? "0" : "") +
                                     std::to_string(m % 60);
            const Rows rows = {{"1", EncodeTerm({when, "t", 0, true, false, static_cast<int16_t>(lead)})}};
            AlarmBook book;
            const auto ring = At(2027, 3, 7) + (m - lead) / 1440.0;
            book.Pending(rows, Winter(ring - 2.0 / 1440));
            ASSERT_TRUE(book.TakeDue(rows, Winter(ring + 1.0 / 86400))) << when << " - " << lead;
        }
    }
}

TEST(Alarms, OverdueAlarmsRingLateButUnseenOnesStaySilent) {
    AlarmBook busy;
    busy.Pending(kMeeting, Winter(At(2027, 3, 7, 8, 59, 50)));
    // The program was busy across 9:00; the next check still shows the alarm, once.
    EXPECT_TRUE(busy.TakeDue(kMeeting, Winter(At(2027, 3, 7, 9, 4))));
    EXPECT_FALSE(busy.TakeDue(kMeeting, Winter(At(2027, 3, 7, 9, 5))));

    // Started after the alarm minute, or the term written after it: silent.
    AlarmBook late;
    EXPECT_FALSE(late.TakeDue(kMeeting, Winter(At(2027, 3, 7, 9, 1))));
    AlarmBook before;
    before.Pending({}, Winter(At(2027, 3, 7, 8)));
    EXPECT_FALSE(before.TakeDue(kMeeting, Winter(At(2027, 3, 7, 9, 5))));
}

TEST(Alarms, ManyAlarmsInOneMinuteRingOneAfterTheOther) {
    const Rows rows = {{"1", "\r7.3.2027 9:30\rA\r0\rTrue\rFalse\r30\r\r"},
                       {"2", "\r7.3.2027 9:00\rB\r0\rTrue\rFalse\r0\r\r"},
                       {"3", "\r7.3.2027 9:10\rC\r0\rTrue\rFalse\r10\r\r"},
                       {"4", "\r7.3.2027 9:00\rD\r0\rFalse\rFalse\r0\r\r"}};
    AlarmBook book;
    book.Pending(rows, Winter(At(2027, 3, 7, 8)));
    std::string texts;
    while (auto a = book.TakeDue(rows, Winter(At(2027, 3, 7, 9, 0, 5)))) texts += a->key;
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_FALSE(book.Pending(rows, Winter(At(2027, 3, 7, 9, 0, 6))));
}

TEST(Alarms, TheEarliestAlarmMomentIsPendingWhateverTheSortOrder) {
    // The yearly term sorts first by its stored year; its alarm is still the later one.
    const Rows rows = {{"1", "\r5.3.2020 10:00\rYearly\r0\rTrue\rTrue\r0\r\r"},
                       {"2", "\r5.3.2027 10:30\rEarly\r0\rTrue\rFalse\r60\r\r"}};
    AlarmBook book;
    const auto p = book.Pending(rows, Winter(At(2027, 3, 5, 8)));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->key, "2");
    EXPECT_DOUBLE_EQ(p->at, At(2027, 3, 5, 9, 30));
}

TEST(Alarms, AcrossTheDayChangeAndAfterChanges) {
    const Rows rows = {{"1", "\r8.3.2027 0:00\rMidnight\r0\rTrue\rFalse\r0\r\r"},
                       {"2", "\r8.3.2027 0:01\rAfter\r0\rTrue\rFalse\r0\r\r"}};
    AlarmBook book;
    book.Pending(rows, Winter(At(2027, 3, 7, 23, 59, 50)));
    auto a = book.TakeDue(rows, Winter(At(2027, 3, 8, 0, 0, 5)));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "0:00 -\r\nMidnight");
    EXPECT_FALSE(book.TakeDue(rows, Winter(At(2027, 3, 8, 0, 0, 15))));
    // Deleting the term forgets its alarm; moving a shown term to a new time rings again.
    EXPECT_FALSE(book.Pending({}, Winter(At(2027, 3, 8, 0, 0, 20))));
    const Rows moved = {{"1", "\r8.3.2027 0:03\rMidnight\r0\rTrue\rFalse\r0\r\r"}};
    book.Pending(moved, Winter(At(2027, 3, 8, 0, 2)));
    EXPECT_TRUE(book.TakeDue(moved, Winter(At(2027, 3, 8, 0, 3))));
}
