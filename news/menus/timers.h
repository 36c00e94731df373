// The two timers of the main window as state machines over the window's services, so that the
// ticks can be driven by hand with a clock of the test's own. Portable.
//
// The one-second tick follows the online state and runs the periodic refreshes; the ten-second
// tick notices the change of the day and raises the calendar's alarms.
#pragma once
#include <cstdint>
#include <string>

#include "dates.h"

namespace dravolin::menus {

// What the one-second tick reads and calls.
class RefreshTickServices {
public:
    virtual ~RefreshTickServices() = default;
    // True while the program's active window is the main window with its plain caption.
    virtual bool MainWindowActive() = 0;
    virtual bool IsOnline() = 0;
    virtual bool RefreshBusy() = 0;
    virtual bool FullRefreshFlag() = 0;
    virtual bool MailRefreshFlag() = 0;
    // `Options` `SyncEmail` and `SyncPages` in minutes, with their defaults (10, 30) for a missing
    // or unreadable value.
    virtual int SyncEmailMinutes() = 0;
    virtual int SyncPagesMinutes() = 0;
    // The status bar's panel.
    virtual void SetStatus(const std::string& text, int panel) = 0;
    // The refresh driver: "" full, "mail" mailboxes only.
    virtual void Obnov(const std::string& mode) = 0;
};

// The longest interval the tick can count, in minutes (32760 seconds), and the count's limit.
inline constexpr int kMaxIntervalMinutes = 546;
inline constexpr int kMaxSeconds = 32767;

class RefreshTicker {
public:
    void Tick(RefreshTickServices& services);
    // The options dialog saved: read both intervals again at the next tick.
    void ForgetIntervals() { mailInterval_ = pageInterval_ = 0; }

    bool lastOnline() const { return lastOnline_; }
    int mailSeconds() const { return mailSeconds_; }
    int pageSeconds() const { return pageSeconds_; }
    int mailInterval() const { return mailInterval_; }
    int pageInterval() const { return pageInterval_; }

private:
    bool lastOnline_ = false;
    int mailSeconds_ = 0, pageSeconds_ = 0;
    int mailInterval_ = 0, pageInterval_ = 0;
};

// What the ten-second tick reads and calls. The calendar's side (the pending alarm and its text)
// comes from the calendar window once it exists; until then no alarm is ever pending.
class AlarmTickServices {
public:
    virtual ~AlarmTickServices() = default;
    virtual news::DayNumber Now() = 0;
    virtual bool RefreshBusy() = 0;
    // The main window's caption ("Dravolin" on the news page).
    virtual std::string Caption() = 0;
    // Renders the page again without downloading (the "Refresh" item).
    virtual void RenderAgain() = 0;
    // The calendar: the moment of the next due alarm (0: none), the text of the due alarm (which
    // moves the pending alarm on), and a new search for the next alarm without text.
    virtual news::DayNumber PendingAlarmTime() = 0;
    virtual std::string TakeAlarmText() = 0;
    virtual void SearchNextAlarm() = 0;
    virtual void Beep() = 0;
    // A message box (OK, information icon, system-modal).
    virtual void ShowAlarm(std::string& text) = 0;
    virtual void Obnov(const std::string& mode) = 0;
};

class AlarmTicker {
public:
    void Tick(AlarmTickServices& services);
    const std::string& lastDay() const { return lastDay_; }

private:
    std::string lastDay_;
    // A tick while an alarm box of an earlier tick is open does nothing; the earlier tick goes on
    // with the next due alarm once the box closes.
    bool ticking_ = false;
};

// A moment as a whole count of minutes from day 0, robust against the rounding of day numbers
// that were computed in different ways.
int64_t WholeMinute(news::DayNumber moment);

}  // namespace dravolin::menus
