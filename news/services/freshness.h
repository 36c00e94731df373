// The page cache's age rule: how long a stored page stays fresh, and whether the time stored with
// it lies inside that window. Portable; dates are the day numbers of news/core.
#pragma once
#include <string_view>

#include "dates.h"

namespace dravolin {

struct FreshnessWindow {
    int hours = 0;
    int minutes = 0;
};

// `everymins` as hours and minutes: 90 is 1 hour 30 minutes, 30 is 0 hours 30 minutes.
FreshnessWindow SplitEveryMins(int everyMins);

// True when dateText is a date strictly later than now less the days, hours and minutes; false
// for a text that is no date.
bool DateWithin(std::string_view dateText, news::DayNumber now, int days, int hours, int minutes);

// The cached fetch's decision: true when dateText, a stored download time, lies within the window
// before now. A time ahead of the clock was stored before the clock went back (a clock set back, or
// the autumn switch's repeated hour) and tells nothing of the copy's age: it is stale, as a text
// that is no date is.
bool StoredCopyFresh(std::string_view dateText, news::DayNumber now, FreshnessWindow window);

}  // namespace dravolin
