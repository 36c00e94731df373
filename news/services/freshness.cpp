#include "freshness.h"

namespace dravolin {

FreshnessWindow SplitEveryMins(int everyMins) {
    if (everyMins >= 60) return {everyMins / 60, everyMins % 60};
    return {0, everyMins};
}

bool DateWithin(std::string_view dateText, news::DayNumber now, int days, int hours, int minutes) {
    const auto date = news::ConvertDateText(dateText, news::DateOrder::DayFirst);
    if (!date) return false;
    return *date > now - days - hours / 24.0 - minutes / 1440.0;
}

}  // namespace dravolin
