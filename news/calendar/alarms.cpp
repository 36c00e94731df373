#include "alarms.h"

#include <vector>

namespace dravolin::calendar {
namespace {

// How far the clock must go back behind the moment an alarm showed for it to ring again: a minute,
// the alarms' own measure.
constexpr news::DayNumber kClockSetBack = 1.0 / 1440;

}  // namespace

std::optional<Alarm> AlarmBook::Pending(const Rows& rows, const ClockReading& now) {
    const int64_t nowMinute = MinuteOf(now.local);
    const int year = YearOf(now.local);
    std::set<Id> expected;
    std::map<Id, news::DayNumber> shown;
    std::optional<Alarm> best;
    for (const ListedTerm& t : SortedTerms(rows, now.local, false)) {
        if (!t.fields.alarm) continue;
        // A yearly term's alarm is looked for in last year, this year and next year, whichever
        // occurrence the listing shows: once its minute has begun the listing already shows next
        // year's, and the alarm of the minute that began must still ring (also across the new year).
        std::vector<int64_t> minutes{t.times.alarmMinute};
        if (t.fields.yearly) {
            minutes.clear();
            for (int y = year - 1; y <= year + 1; ++y)
                if (const auto times = ComputeTimes(t.fields, y)) minutes.push_back(times->alarmMinute);
        }
        for (const int64_t minute : minutes) {
            const Id id{t.key, minute};
            // Only the current terms' alarms are carried over, so those of deleted or moved terms are forgotten.
            if (const auto s = shown_.find(id); s != shown_.end()) {
                // Shown, unless the clock was set back to more than a minute before the moment it
                // showed and its minute lies ahead again: then it rings again. A clock synchronised
                // a few seconds back (it ran a little fast) showed it in its minute all the same.
                // Judged on UTC, which the autumn switch does not move back, so the repeated hour's
                // alarms stay shown.
                const bool aheadAgain = s->second > now.utc + kClockSetBack && id.second > nowMinute;
                if (!aheadAgain) {
                    shown.insert(*s);
                    continue;
                }
            }
            if (id.second >= nowMinute || expected_.count(id)) expected.insert(id);
            else continue;
            if (!best || id.second < best->minute) {
                best = Alarm{t.key, id.second, DateOfMinute(id.second), t.times.timeText + " -\r\n" + t.fields.text};
            }
        }
    }
    expected_ = std::move(expected);
    shown_ = std::move(shown);
    return best;
}

std::optional<Alarm> AlarmBook::TakeDue(const Rows& rows, const ClockReading& now) {
    auto alarm = Pending(rows, now);
    if (!alarm || alarm->minute > MinuteOf(now.local)) return std::nullopt;
    shown_[{alarm->key, alarm->minute}] = now.utc;
    return alarm;
}

news::DayNumber AlarmBook::PendingTime(const Rows& rows, const ClockReading& now) {
    const auto alarm = Pending(rows, now);
    if (!alarm) return 0;
    const int64_t nowMinute = MinuteOf(now.local);
    return alarm->minute < nowMinute ? DateOfMinute(nowMinute) : alarm->at;
}

}  // namespace dravolin::calendar
