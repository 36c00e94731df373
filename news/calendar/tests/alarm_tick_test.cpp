// The main window's ten-second tick over the calendar's alarm book, with a clock of the test's own:
// every alarm rings exactly once, in its minute, whatever the phase of the tick.
#include <gtest/gtest.h>

#include <vector>

#include "alarms.h"
#include "terms.h"
#include "timers.h"

using namespace dravolin::calendar;

namespace {

news::DayNumber At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return news::MakeDate({y, mo, d, h, mi, s}).value();
}

// The news window as the tick sees it: page builds note the alarms to come, as the calendar block
// does on every build.
class Window : public dravolin::menus::AlarmTickServices {
public:
    explicit Window(Rows rows) : rows_(std::move(rows)) {}
    news::DayNumber now = 0;
    std::vector<news::DayNumber> rings;  // the clock at each alarm box
    std::vector<std::string> texts;

    news::DayNumber Now() override { return now; }
    bool RefreshBusy() override { return false; }
    std::string Caption() override { return "Dravolin"; }
    void RenderAgain() override { book_.Pending(rows_, now); }
    news::DayNumber PendingAlarmTime() override { return book_.PendingTime(rows_, now); }
    std::string TakeAlarmText() override {
        const auto alarm = book_.TakeDue(rows_, now);
        return alarm ? alarm->text : "";
    }
    void SearchNextAlarm() override { book_.Pending(rows_, now); }
    void Beep() override {}
    void ShowAlarm(std::string& text) override {
        rings.push_back(now);
        texts.push_back(text);
    }
    void Obnov(const std::string&) override { book_.Pending(rows_, now); }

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
                window.now = c.rings + second / 86400.0;
                ticker.Tick(window);
            }
            EXPECT_EQ(window.rings.size(), 1u) << what;
            if (window.rings.empty()) continue;
            EXPECT_EQ(MinuteOf(window.rings[0]), MinuteOf(c.rings)) << what;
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
            window.now = tick;
            ticker.Tick(window);
        }
        EXPECT_EQ(window.texts, c.texts) << c.what;
    }
}
