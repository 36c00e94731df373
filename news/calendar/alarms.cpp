#include "alarms.h"

namespace dravolin::calendar {

std::optional<Alarm> AlarmBook::Pending(const Rows& rows, news::DayNumber now) {
    const int64_t nowMinute = MinuteOf(now);
    std::set<Id> expected, shown;
    std::optional<Alarm> best;
    for (const ListedTerm& t : SortedTerms(rows, now, false)) {
        if (!t.fields.alarm) continue;
        const Id id{t.key, t.times.alarmMinute};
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

}  // namespace dravolin::calendar
