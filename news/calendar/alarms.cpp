#include "alarms.h"

#include <vector>

namespace dravolin::calendar {

std::optional<Alarm> AlarmBook::Pending(const Rows& rows, news::DayNumber now) {
    const int64_t nowMinute = MinuteOf(now);
    const int year = YearOf(now);
    std::set<Id> expected, shown;
    std::optional<Alarm> best;
    for (const ListedTerm& t : SortedTerms(rows, now, false)) {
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
            // Forget terms that were deleted or moved, so the sets only hold the current alarms.
            if (shown_.count(id)) {
                shown.insert(id);
                continue;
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

std::optional<Alarm> AlarmBook::TakeDue(const Rows& rows, news::DayNumber now) {
    auto alarm = Pending(rows, now);
    if (!alarm || alarm->minute > MinuteOf(now)) return std::nullopt;
    shown_.insert({alarm->key, alarm->minute});
    return alarm;
}

news::DayNumber AlarmBook::PendingTime(const Rows& rows, news::DayNumber now) {
    const auto alarm = Pending(rows, now);
    if (!alarm) return 0;
    const int64_t nowMinute = MinuteOf(now);
    return alarm->minute < nowMinute ? DateOfMinute(nowMinute) : alarm->at;
}

}  // namespace dravolin::calendar
