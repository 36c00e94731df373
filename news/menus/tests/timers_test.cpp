#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <vector>

#include "timers.h"

using namespace dravolin::menus;

namespace {

struct FakeWindow : RefreshTickServices {
    bool active = true, online = false, busy = false, fullFlag = false, mailFlag = false;
    int syncEmail = 10, syncPages = 30;
    std::vector<std::string> calls;

    bool MainWindowActive() override { return active; }
    bool IsOnline() override { return online; }
    bool RefreshBusy() override { return busy; }
    bool FullRefreshFlag() override { return fullFlag; }
    bool MailRefreshFlag() override { return mailFlag; }
    int SyncEmailMinutes() override { return syncEmail; }
    int SyncPagesMinutes() override { return syncPages; }
    void SetStatus(const std::string& text, int panel) override { calls.push_back("status " + text + " " + std::to_string(panel)); }
    void Obnov(const std::string& mode) override { calls.push_back("obnov '" + mode + "'"); }
};

// Ticks until the first call of Obnov with the mode, at most limit ticks; the tick number or -1.
int TicksUntil(RefreshTicker& t, FakeWindow& w, const std::string& mode, int limit) {
    for (int i = 1; i <= limit; ++i) {
        w.calls.clear();
        t.Tick(w);
        for (const auto& c : w.calls)
            if (c == "obnov '" + mode + "'") return i;
    }
    return -1;
}

// A ticker that has gone online and made its first refresh.
RefreshTicker Online(FakeWindow& w) {
    RefreshTicker t;
    w.online = true;
    t.Tick(w);
    w.calls.clear();
    return t;
}

}  // namespace

TEST(RefreshTicker, GoingOnlineRefreshesAtOnceAndGoingOfflineOnlySaysSo) {
    FakeWindow w;
    RefreshTicker t;
    t.Tick(w);  // offline from the start: nothing
    EXPECT_TRUE(w.calls.empty());
    w.online = true;
    t.Tick(w);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"status online 2", "obnov ''"}));
    EXPECT_TRUE(t.lastOnline());
    EXPECT_EQ(t.pageSeconds(), 0);
    w.calls.clear();
    w.online = false;
    t.Tick(w);
    t.Tick(w);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"status offline 2"}));
}

TEST(RefreshTicker, IntervalsFromTheSettings) {
    struct Case {
        int syncPages, syncEmail;
        int fullAfter, mailAfter;  // ticks, -1: never within the limit
    } cases[] = {
        {30, 10, 1800, 600},
        {0, 0, 1800, 600},       // a stored 0 means the default
        {-1, 10, -1, 600},       // negative: that refresh is off, the other still runs
        {30, -1, 1800, -1},
        {546, 1, 32760, 60},     // the longest interval the counter can hold
        {600, 1, 32760, 60},     // longer settings count as the longest (no overflow)
        {32767, 1, 32760, 60},
        {1, 1, 60, -1},          // the full refresh resets the mail count as well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.syncPages) + "/" + std::to_string(c.syncEmail));
        FakeWindow w;
        w.syncPages = c.syncPages;
        w.syncEmail = c.syncEmail;
        RefreshTicker full = Online(w);
        EXPECT_EQ(TicksUntil(full, w, "", 33000), c.fullAfter);
        FakeWindow m = w;
        RefreshTicker mail = Online(m);
        EXPECT_EQ(TicksUntil(mail, m, "mail", 2000), c.mailAfter);
    }
}

TEST(RefreshTicker, CountsHoldAtTheirLimitWhenNothingRefreshes) {
    FakeWindow w;
    w.syncPages = w.syncEmail = -1;
    RefreshTicker t = Online(w);
    for (int i = 0; i < 40000; ++i) t.Tick(w);
    EXPECT_EQ(t.pageSeconds(), kMaxSeconds);
    EXPECT_EQ(t.mailSeconds(), kMaxSeconds);
    EXPECT_TRUE(w.calls.empty());
}

TEST(RefreshTicker, GateBusyAndFlags) {
    FakeWindow w;
    RefreshTicker t = Online(w);
    for (int i = 0; i < 100; ++i) t.Tick(w);
    EXPECT_EQ(t.pageSeconds(), 100);

    // Another window in front (a dialog, the editor): nothing counts, the count resumes after.
    w.active = false;
    w.online = false;
    for (int i = 0; i < 50; ++i) t.Tick(w);
    EXPECT_EQ(t.pageSeconds(), 100);
    EXPECT_TRUE(w.calls.empty());
    w.active = true;
    w.online = true;
    t.Tick(w);
    EXPECT_EQ(t.pageSeconds(), 101);

    // A running refresh: a mail round restarts the mail count, a full round both; nothing counts.
    w.busy = true;
    w.mailFlag = true;
    t.Tick(w);
    EXPECT_EQ(t.mailSeconds(), 0);
    EXPECT_EQ(t.pageSeconds(), 101);
    w.mailFlag = false;
    w.fullFlag = true;
    t.Tick(w);
    EXPECT_EQ(t.pageSeconds(), 0);
    // Going offline is not noticed while busy.
    w.online = false;
    t.Tick(w);
    EXPECT_TRUE(t.lastOnline());
    EXPECT_TRUE(w.calls.empty());
}

TEST(RefreshTicker, ForgottenIntervalsAreReadAgain) {
    FakeWindow w;
    RefreshTicker t = Online(w);
    t.Tick(w);
    EXPECT_EQ(t.pageInterval(), 1800);
    w.syncPages = 2;
    t.Tick(w);
    EXPECT_EQ(t.pageInterval(), 1800);  // kept until the options dialog saved
    t.ForgetIntervals();
    EXPECT_EQ(TicksUntil(t, w, "", 200), 120);
}

namespace {

constexpr double kDay = 46000;  // 9.12.2025
constexpr double kMinute = 1.0 / 1440;

struct FakeAlarms : AlarmTickServices {
    double now = kDay + 10 * 60 * kMinute;
    bool busy = false;
    std::string caption = "Dravolin";
    std::deque<std::pair<double, std::string>> alarms;  // pending, in order
    std::vector<std::string> calls;

    news::DayNumber Now() override { return now; }
    bool RefreshBusy() override { return busy; }
    std::string Caption() override { return caption; }
    void RenderAgain() override { calls.push_back("render"); }
    news::DayNumber PendingAlarmTime() override { return alarms.empty() ? 0 : alarms.front().first; }
    std::string TakeAlarmText() override {
        std::string text = alarms.front().second;
        alarms.pop_front();
        return text;
    }
    void SearchNextAlarm() override { calls.push_back("search"); }
    void Beep() override { calls.push_back("beep"); }
    void ShowAlarm(std::string& text) override {
        calls.push_back("msg " + text);
        if (whileShown) whileShown();
    }
    void Obnov(const std::string& mode) override { calls.push_back("obnov " + mode); }
    std::function<void()> whileShown;  // runs while the alarm box is open
};

}  // namespace

TEST(AlarmTicker, DayChangeRendersOnceOnThePlainNewsPage) {
    FakeAlarms a;
    AlarmTicker t;
    t.Tick(a);
    EXPECT_EQ(t.lastDay(), "9.12.2025");
    EXPECT_TRUE(a.calls.empty());

    a.now = kDay + 1 + 5 * kMinute;  // after midnight, but in the editor: later
    a.caption = "Dravolin - Editovať";
    t.Tick(a);
    a.caption = "Dravolin";
    a.busy = true;  // and while a refresh runs: later
    t.Tick(a);
    EXPECT_TRUE(a.calls.empty());
    a.busy = false;
    t.Tick(a);
    t.Tick(a);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"render", "search"}));
    EXPECT_EQ(t.lastDay(), "10.12.2025");
}

TEST(AlarmTicker, DueAlarmsOfTheMinuteOneAfterTheOtherThenOneRender) {
    FakeAlarms a;
    AlarmTicker t;
    // Two alarms at 10:00 (one a rounding bit below the minute, as a day number computed another
    // way can be), one at 10:01; the clock stands at 10:00:37.
    const double tenOClock = kDay + 600 * kMinute;
    a.alarms = {{std::nextafter(tenOClock, 0.0), "9:30 - prvý"}, {tenOClock, "10:00 - druhý"},
                {tenOClock + kMinute, "10:01 - neskôr"}};
    a.now = tenOClock + 37.0 / 86400;
    t.Tick(a);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"beep", "msg 9:30 - prvý", "beep", "msg 10:00 - druhý", "obnov skn"}));
    a.calls.clear();
    t.Tick(a);  // still 10:00: the 10:01 alarm waits
    EXPECT_TRUE(a.calls.empty());
    a.now = tenOClock + kMinute + 59.9 / 86400;
    a.caption = "Dravolin - Editovať";  // shown in the editor too, but the page is not rendered
    t.Tick(a);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"beep", "msg 10:01 - neskôr"}));
}

TEST(AlarmTicker, ATickWhileAnAlarmBoxIsOpenShowsNothingOnTop) {
    FakeAlarms a;
    AlarmTicker t;
    const double tenOClock = kDay + 600 * kMinute;
    a.alarms = {{tenOClock, "10:00 - prvý"}, {tenOClock, "10:00 - druhý"}};
    a.now = tenOClock + 5.0 / 86400;
    a.whileShown = [&] { t.Tick(a); };
    t.Tick(a);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"beep", "msg 10:00 - prvý", "beep", "msg 10:00 - druhý", "obnov skn"}));
}

TEST(AlarmTicker, NoCalendarMeansNoAlarm) {
    FakeAlarms a;
    AlarmTicker t;
    a.now = 0.0;  // even at the zero moment, "0" stands for no pending alarm
    t.Tick(a);
    EXPECT_TRUE(a.calls.empty());
}

TEST(WholeMinute, DropsSecondsButNotARoundingBit) {
    EXPECT_EQ(WholeMinute(kDay + 600 * kMinute), WholeMinute(std::nextafter(kDay + 600 * kMinute, 0.0)));
    EXPECT_EQ(WholeMinute(kDay + 600 * kMinute + 59.9 / 86400), WholeMinute(kDay + 600 * kMinute));
    EXPECT_NE(WholeMinute(kDay + 600 * kMinute - 0.5 / 86400), WholeMinute(kDay + 600 * kMinute));
}
