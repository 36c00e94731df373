// The main window's ten-second tick over the calendar's alarm book, with a clock of the test's own:
// every alarm rings exactly once, in its minute, whatever the phase of the tick.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "alarms.h"
#include "terms.h"
#include "timers.h"

using namespace dravolin::calendar;

namespace {

news::DayNumber At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return news::MakeDate({y, mo, d, h, mi, s}).value();
}

// A reading of the clock in winter time (UTC+1).
ClockReading Winter(news::DayNumber local) { return {local, local - 1.0 / 24}; }

// The news window as the tick sees it: page builds note the alarms to come, as the calendar block
// does on every build.
class Window : public dravolin::menus::AlarmTickServices {
public:
    explicit Window(Rows rows) : rows_(std::move(rows)) {}
    ClockReading clock;
    std::vector<ClockReading> rings;  // the clock at each alarm box
    std::vector<std::string> texts;

    news::DayNumber Now() override { return clock.local; }
    bool RefreshBusy() override { return false; }
    std::string Caption() override { return "Dravolin"; }
    void RenderAgain() override { book_.Pending(rows_, clock); }
    news::DayNumber PendingAlarmTime() override { return book_.PendingTime(rows_, clock); }
    std::string TakeAlarmText() override {
        const auto alarm = book_.TakeDue(rows_, clock);
        return alarm ? alarm->text : "";
    }
    void SearchNextAlarm() override { book_.Pending(rows_, clock); }
    void Beep() override {}
    void ShowAlarm(std::string& text) override {
        rings.push_back(clock);
        texts.push_back(text);
    }
    void Obnov(const std::string&) override { book_.Pending(rows_, clock); }

private:
    Rows rows_;
    AlarmBook book_;
};

}  // namespace

TEST(AlarmTick, EveryAlarmRingsOnceInItsMinuteAtEveryPhaseOfTheTick) {
    struct Case {
        const char* when;
        bool yearly;
        int minutesAhead;
        news::DayNumber rings;  // the alarm's minute
    };
    const Case cases[] = {
        {"7.3.2027 9:30", false, 0, At(2027, 3, 7, 9, 30)},
        {"7.3.2027 9:30", false, 30, At(2027, 3, 7, 9, 0)},
        {"7.3.2020 9:30", true, 0, At(2027, 3, 7, 9, 30)},
        {"7.3.2020 9:30", true, 30, At(2027, 3, 7, 9, 0)},
        // Across a year's end: at midnight, and minutes before it for a term of the new year.
        {"1.1.2028 0:00", false, 0, At(2028, 1, 1)},
        {"1.1.2028 0:10", false, 30, At(2027, 12, 31, 23, 40)},
        {"1.1.2020 0:00", true, 0, At(2028, 1, 1)},
        {"1.1.2020 0:01", true, 0, At(2028, 1, 1, 0, 1)},
        {"1.1.2020 0:10", true, 30, At(2027, 12, 31, 23, 40)},
        {"31.12.2020 23:59", true, 0, At(2027, 12, 31, 23, 59)},
        {"31.12.2020 23:58", true, 0, At(2027, 12, 31, 23, 58)},
        // 29 February: a yearly one falls on 28 February in other years.
        {"29.2.2024 9:00", true, 0, At(2027, 2, 28, 9)},
        {"29.2.2024 9:00", true, 20, At(2027, 2, 28, 8, 40)},
        {"29.2.2024 9:00", true, 0, At(2028, 2, 29, 9)},
        {"29.2.2028 0:05", false, 10, At(2028, 2, 28, 23, 55)},
        {"29.2.2028 9:00", false, 0, At(2028, 2, 29, 9)},
    };
    for (const Case& c : cases) {
        for (int phase : {0, 3, 7, 9}) {
            const std::string what = std::string(c.when) + (c.yearly ? " yearly" : "") + ", " +
                                     std::to_string(c.minutesAhead) + " ahead, tick at second " + std::to_string(phase);
            Window window({{"1", EncodeTerm({c.when, "Term", 0, true, c.yearly, static_cast<int16_t>(c.minutesAhead)})}});
            dravolin::menus::AlarmTicker ticker;
            // From four minutes before to four minutes after, in ten-second steps.
            for (int second = -240 + phase; second <= 240; second += 10) {
                window.clock = Winter(c.rings + second / 86400.0);
                ticker.Tick(window);
            }
            EXPECT_EQ(window.rings.size(), 1u) << what;
            if (window.rings.empty()) continue;
            EXPECT_EQ(MinuteOf(window.rings[0].local), MinuteOf(c.rings)) << what;
            EXPECT_EQ(window.texts[0], std::string(c.when).substr(std::string(c.when).find(' ') + 1) + " -\r\nTerm") << what;
        }
    }
}

// Alarms the tick meets at unusual moments: first seen within their own minute (a term saved for
// the current minute, the program started in it), a yearly alarm that began in the old year and was
// still due at midnight (the program busy across it), and alarms that share a minute, which ring
// one after the other in the order of the calendar block.
TEST(AlarmTick, AlarmsFirstSeenLateOrSharingAMinuteRingOnceInTheirOrder) {
    const std::string meeting = EncodeTerm({"7.3.2027 9:30", "Porada", 0, true, false, 0});
    const std::string yearlyMeeting = EncodeTerm({"7.3.2020 9:30", "Porada", 0, true, true, 0});
    const std::string newYear = EncodeTerm({"31.12.2020 23:59", "Silvester", 0, true, true, 0});
    struct Case {
        const char* what;
        Rows rows;
        std::vector<news::DayNumber> ticks;
        std::vector<std::string> texts;  // the alarm boxes, in order
    };
    const Case cases[] = {
        {"saved or started at the start of its minute", {{"1", meeting}}, {At(2027, 3, 7, 9, 30)}, {"9:30 -\r\nPorada"}},
        {"saved or started late in its minute", {{"1", meeting}}, {At(2027, 3, 7, 9, 30, 59)}, {"9:30 -\r\nPorada"}},
        {"yearly, started in its minute", {{"1", yearlyMeeting}}, {At(2027, 3, 7, 9, 30, 25)}, {"9:30 -\r\nPorada"}},
        {"started after its minute", {{"1", meeting}}, {At(2027, 3, 7, 9, 31)}, {}},
        {"yearly, busy from before its minute of the old year to the new year",
         {{"1", newYear}}, {At(2027, 12, 31, 23, 58, 55), At(2028, 1, 1, 0, 0, 5), At(2028, 1, 1, 0, 0, 15)},
         {"23:59 -\r\nSilvester"}},
        {"two in one minute", 
         {{"1", EncodeTerm({"7.3.2027 9:30", "A", 0, true, false, 30})},
          {"2", EncodeTerm({"7.3.2027 9:00", "B", 0, true, false, 0})},
          {"3", EncodeTerm({"7.3.2027 9:10", "C", 0, true, false, 5})}},
         {At(2027, 3, 7, 8, 59, 55), At(2027, 3, 7, 9, 0, 5), At(2027, 3, 7, 9, 0, 15)},
         {"9:00 -\r\nB", "9:30 -\r\nA"}},
    };
    for (const Case& c : cases) {
        Window window(c.rows);
        dravolin::menus::AlarmTicker ticker;
        for (const news::DayNumber tick : c.ticks) {
            window.clock = Winter(tick);
            ticker.Tick(window);
        }
        EXPECT_EQ(window.texts, c.texts) << c.what;
    }
}

namespace {

// Europe/Bratislava: UTC+1, and UTC+2 from 1:00 UTC on the last Sunday of March to 1:00 UTC on
// the last Sunday of October. The system clock counts whole seconds of UTC.
int64_t LastSundayAtOneUtc(int year, int month) {
    const news::DayNumber last = At(year, month, 31);
    const int64_t day = static_cast<int64_t>(last) - (WeekdayIndex(last) + 1) % 7;
    return day * 86400 + 3600;
}

ClockReading Bratislava(int64_t utcSeconds) {
    const int year = YearOf(utcSeconds / 86400.0);
    const bool summer = utcSeconds >= LastSundayAtOneUtc(year, 3) && utcSeconds < LastSundayAtOneUtc(year, 10);
    return {(utcSeconds + (summer ? 7200 : 3600)) / 86400.0, utcSeconds / 86400.0};
}

// The UTC second of a local time in winter time (CET) or summer time (CEST).
int64_t Cet(int y, int mo, int d, int h, int mi) { return std::llround(At(y, mo, d, h, mi) * 86400) - 3600; }
int64_t Cest(int y, int mo, int d, int h, int mi) { return std::llround(At(y, mo, d, h, mi) * 86400) - 7200; }

// What happens to the clock: the program runs (a tick every ten seconds), the clock is set by hand
// (it jumps, no time passes), or the computer sleeps (time passes without ticks).
struct Step {
    enum Kind { Run, Set, Sleep } kind;
    int64_t seconds;
};
constexpr int64_t kMinute = 60, kHour = 3600, kDay = 86400;

}  // namespace

// Alarms over changes of the clock in Bratislava's time zone. After a clock set a month ahead by
// mistake and corrected 25 seconds later, the alarms of that month ring at once (as overdue
// alarms do) and again at their real time, as after a clock three minutes fast; a clock
// synchronised a few seconds back after an alarm rang does not ring it again, also when it goes
// back across the start of the alarm's minute; the autumn switch's repeated hour rings nothing twice
// (2:30 summer time and 2:30 winter time are different moments); an alarm in the spring switch's
// skipped hour rings at 3:00; a wake from sleep rings the alarms it slept through at once.
TEST(AlarmTick, EveryAlarmRingsOnceAtItsMomentAcrossChangesOfTheClock) {
    struct Ring {
        const char* text;
        int64_t utc;  // the second of UTC at which the box shows, to the minute
    };
    struct Case {
        const char* what;
        Rows rows;
        int64_t start;
        std::vector<Step> steps;
        std::vector<Ring> rings;
    };
    auto term = [](const char* when, const char* text) { return EncodeTerm({when, text, 0, true, false, 0}); };
    const Case cases[] = {
        {"a month ahead by mistake and back 25 seconds later",
         {{"1", term("31.5.2027 11:30", "Obed")}, {"2", term("1.6.2027 10:00", "Porada")},
          {"3", term("2.6.2027 10:00", "Zubár")}, {"4", term("20.6.2027 9:00", "Servis")}},
         Cest(2027, 5, 31, 10, 58),
         {{Step::Run, 2 * kMinute}, {Step::Set, 30 * kDay}, {Step::Run, 25}, {Step::Set, -30 * kDay},
          {Step::Run, 2 * kDay}},
         {{"11:30 -\r\nObed", Cest(2027, 6, 30, 11, 0)}, {"10:00 -\r\nPorada", Cest(2027, 6, 30, 11, 0)},
          {"10:00 -\r\nZubár", Cest(2027, 6, 30, 11, 0)}, {"9:00 -\r\nServis", Cest(2027, 6, 30, 11, 0)},
          {"11:30 -\r\nObed", Cest(2027, 5, 31, 11, 30)}, {"10:00 -\r\nPorada", Cest(2027, 6, 1, 10, 0)},
          {"10:00 -\r\nZubár", Cest(2027, 6, 2, 10, 0)}}},
        {"the clock synchronised 12 seconds back within the minute of an alarm that rang",
         {{"1", term("7.3.2027 10:00", "Raz")}},
         Cet(2027, 3, 7, 9, 59) + 5,
         {{Step::Run, 70}, {Step::Set, -12}, {Step::Run, 2 * kMinute}},
         {{"10:00 -\r\nRaz", Cet(2027, 3, 7, 10, 0)}}},
        // The tick after the one that rang at 10:00:00 comes 2 seconds before it, in 9:59.
        {"the clock synchronised a few seconds back across the start of the minute of an alarm that rang",
         {{"1", term("7.3.2027 10:00", "Raz")}},
         Cet(2027, 3, 7, 9, 59),
         {{Step::Run, 61}, {Step::Set, -12}, {Step::Run, 2 * kMinute}},
         {{"10:00 -\r\nRaz", Cet(2027, 3, 7, 10, 0)}}},
        {"a clock three minutes fast corrected after its alarm rang",
         {{"1", term("7.3.2027 10:00", "Raz")}},
         Cet(2027, 3, 7, 9, 55),
         {{Step::Set, 3 * kMinute}, {Step::Run, 3 * kMinute}, {Step::Set, -3 * kMinute}, {Step::Run, 5 * kMinute}},
         {{"10:00 -\r\nRaz", Cet(2027, 3, 7, 10, 0)}, {"10:00 -\r\nRaz", Cet(2027, 3, 7, 10, 0)}}},
        {"the autumn switch",
         {{"1", term("31.10.2027 2:30", "Dvojitá")}, {"2", term("31.10.2027 3:15", "Po")}},
         Cest(2027, 10, 31, 1, 50),
         {{Step::Run, 3 * kHour + 10 * kMinute}},
         {{"2:30 -\r\nDvojitá", Cest(2027, 10, 31, 2, 30)}, {"3:15 -\r\nPo", Cet(2027, 10, 31, 3, 15)}}},
        {"the spring switch",
         {{"1", term("28.3.2027 1:59", "Pred")}, {"2", term("28.3.2027 2:30", "Vynechaná")},
          {"3", term("28.3.2027 3:00", "Tri")}, {"4", term("28.3.2027 3:30", "Po")}},
         Cet(2027, 3, 28, 1, 50),
         {{Step::Run, kHour}},
         {{"1:59 -\r\nPred", Cet(2027, 3, 28, 1, 59)}, {"2:30 -\r\nVynechaná", Cest(2027, 3, 28, 3, 0)},
          {"3:00 -\r\nTri", Cest(2027, 3, 28, 3, 0)}, {"3:30 -\r\nPo", Cest(2027, 3, 28, 3, 30)}}},
        {"a wake from sleep",
         {{"1", term("7.3.2027 9:30", "A")}, {"2", term("7.3.2027 11:00", "B")}, {"3", term("7.3.2027 12:00", "C")}},
         Cet(2027, 3, 7, 8, 55),
         {{Step::Run, 5 * kMinute}, {Step::Sleep, 2 * kHour + 30 * kMinute}, {Step::Run, 35 * kMinute}},
         {{"9:30 -\r\nA", Cet(2027, 3, 7, 11, 30)}, {"11:00 -\r\nB", Cet(2027, 3, 7, 11, 30)},
          {"12:00 -\r\nC", Cet(2027, 3, 7, 12, 0)}}},
    };
    for (const Case& c : cases) {
        Window window(c.rows);
        dravolin::menus::AlarmTicker ticker;
        int64_t utc = c.start;
        for (const Step& step : c.steps) {
            if (step.kind == Step::Run) {
                for (const int64_t end = utc + step.seconds; utc < end; utc += 10) {
                    window.clock = Bratislava(utc);
                    ticker.Tick(window);
                }
            } else {
                utc += step.seconds;
            }
        }
        std::vector<std::string> expectedTexts;
        for (const Ring& r : c.rings) expectedTexts.push_back(r.text);
        EXPECT_EQ(window.texts, expectedTexts) << c.what;
        if (window.texts != expectedTexts) continue;
        for (size_t i = 0; i < c.rings.size(); ++i)
            EXPECT_EQ(MinuteOf(window.rings[i].utc), MinuteOf(c.rings[i].utc / 86400.0))
                << c.what << ": " << c.rings[i].text << " rang at " << news::FormatDate(window.rings[i].local);
    }
}
