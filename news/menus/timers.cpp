#include "timers.h"

#include <algorithm>
#include <cmath>

namespace dravolin::menus {
namespace {

// Minutes to seconds with the counter's limit: a setting above the limit counts as the limit, so
// that the interval stays one the counter can reach.
int IntervalSeconds(int minutes) {
    return std::clamp(minutes, -kMaxIntervalMinutes, kMaxIntervalMinutes) * 60;
}

void Count(int& seconds) {
    if (seconds < kMaxSeconds) ++seconds;
}

}  // namespace

void RefreshTicker::Tick(RefreshTickServices& s) {
    if (!s.MainWindowActive()) return;
    const bool online = s.IsOnline();
    if (s.MailRefreshFlag()) mailSeconds_ = 0;
    if (s.FullRefreshFlag()) mailSeconds_ = pageSeconds_ = 0;
    if (s.RefreshBusy()) return;
    if (online != lastOnline_) {
        if (!online) {
            s.SetStatus("offline", 2);
        } else {
            mailSeconds_ = pageSeconds_ = 0;
            s.SetStatus("online", 2);
            s.Obnov("");
            mailSeconds_ = pageSeconds_ = 0;
        }
        lastOnline_ = online;
        return;
    }
    if (!online) return;
    if (mailInterval_ == 0) {
        mailInterval_ = IntervalSeconds(s.SyncEmailMinutes());
        mailSeconds_ = 0;
        if (mailInterval_ == 0) mailInterval_ = 600;
    }
    if (pageInterval_ == 0) {
        pageInterval_ = IntervalSeconds(s.SyncPagesMinutes());
        pageSeconds_ = 0;
        if (pageInterval_ == 0) pageInterval_ = 1800;
    }
    Count(mailSeconds_);
    Count(pageSeconds_);
    if (pageInterval_ >= 1 && pageSeconds_ >= pageInterval_) {
        s.Obnov("");
        mailSeconds_ = pageSeconds_ = 0;
    }
    if (mailInterval_ >= 1 && mailSeconds_ >= mailInterval_) {
        s.Obnov("mail");
        mailSeconds_ = 0;
    }
}

int64_t WholeMinute(news::DayNumber moment) {
    // A day number a rounding bit below a whole minute still names that minute (a few
    // microseconds of slack); the seconds are dropped.
    return static_cast<int64_t>(std::floor(moment * 1440.0 + 1e-7));
}

void AlarmTicker::Tick(AlarmTickServices& s) {
    if (ticking_) return;
    ticking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ticking_};
    const news::DayNumber now = s.Now();
    const std::string today = news::FormatDate(std::floor(now));
    if (lastDay_.empty()) lastDay_ = today;
    if (today != lastDay_ && !s.RefreshBusy() && s.Caption() == "Dravolin") {
        lastDay_ = today;
        s.RenderAgain();
        s.SearchNextAlarm();
    }
    const int64_t nowMinute = WholeMinute(now);
    bool shown = false;
    for (;;) {
        const news::DayNumber pending = s.PendingAlarmTime();
        if (pending == 0 || WholeMinute(pending) != nowMinute) break;
        s.Beep();
        std::string text = s.TakeAlarmText();
        s.ShowAlarm(text);
        shown = true;
    }
    if (shown && !s.RefreshBusy() && s.Caption() == "Dravolin") s.Obnov("skn");
}

}  // namespace dravolin::menus
