#include "freshness.h"

#include <cmath>

namespace dravolin {
namespace {

bool LaterThanLimit(news::DayNumber date, news::DayNumber now, int days, int hours, int minutes) {
    return date > now - days - hours / 24.0 - minutes / 1440.0;
}

}  // namespace

FreshnessWindow SplitEveryMins(int everyMins) {
    if (everyMins >= 60) return {everyMins / 60, everyMins % 60};
    return {0, everyMins};
}

bool DateWithin(std::string_view dateText, news::DayNumber now, int days, int hours, int minutes) {
    const auto date = news::ConvertDateText(dateText, news::DateOrder::DayFirst);
    return date && LaterThanLimit(*date, now, days, hours, minutes);
}

bool StoredCopyFresh(std::string_view dateText, news::DayNumber now, FreshnessWindow window) {
    const auto date = news::ConvertDateText(dateText, news::DateOrder::DayFirst);
    if (!date) return false;
    // The text keeps whole seconds, rounded: a download late in the clock's current second stores
    // the next one, which is not ahead of the clock.
    if (std::llround(*date * 86400.0) > std::llround(now * 86400.0)) return false;
    return LaterThanLimit(*date, now, 0, window.hours, window.minutes);
}

}  // namespace dravolin
