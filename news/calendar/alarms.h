// The calendar's alarms: which alarm is pending and which one is due. An alarm is one term's alarm
// minute; it rings once, at the first check at or after its minute, provided the program saw it
// coming (it was at or after the current minute at some check while the program ran). So a busy or
// suspended minute, a page build or the day change cannot lose it, and alarms whose minute passed
// before the program started, or before the term was written, stay silent. A clock set back to
// more than a minute before the moment an alarm showed, so that its minute lies ahead again, makes
// it ring again at that minute, once (a clock synchronised a few seconds back rings nothing again);
// the autumn switch moves only the local clock back, so its repeated hour rings nothing twice.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "terms.h"

namespace dravolin::calendar {

// A reading of the clock: the local date and time, in which terms and their alarms are kept, and
// the real moment in UTC, which the daylight-saving switches do not move and a clock set by hand
// does.
struct ClockReading {
    news::DayNumber local = 0;
    news::DayNumber utc = 0;
};

struct Alarm {
    std::string key;          // the term's key in section `Kalendar`
    int64_t minute = 0;       // see MinuteOf
    news::DayNumber at = 0;   // the same minute as a date
    std::string text;         // "h:mm -" CR LF and the term's text
};

class AlarmBook {
public:
    // Notes the alarms still to come and gives the earliest alarm not yet shown (overdue ones
    // first); ties go to the earlier term of the sorted listing.
    std::optional<Alarm> Pending(const Rows& rows, const ClockReading& now);
    // The pending alarm when its minute has come, marked as shown; nothing otherwise.
    std::optional<Alarm> TakeDue(const Rows& rows, const ClockReading& now);
    // The minute at which the pending alarm is to be shown (an overdue one: the current minute),
    // 0 when none: what the ten-second tick compares with its current minute.
    news::DayNumber PendingTime(const Rows& rows, const ClockReading& now);

private:
    using Id = std::pair<std::string, int64_t>;
    std::set<Id> expected_;   // seen at or after the current minute
    // Shown alarms, with the real moment (UTC) at which each showed.
    std::map<Id, news::DayNumber> shown_;
};

}  // namespace dravolin::calendar
