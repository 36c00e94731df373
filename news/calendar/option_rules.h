// The options dialog's rules for its text boxes: what a stored value shows as, and the silent
// corrections made on "OK" before the values are stored. Portable.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace dravolin::calendar {

// The texts of the dialog's number boxes (and the line-limit box's check mark) on "OK".
struct OptionBoxes {
    std::string email = "10";    // SyncEmail
    std::string pages = "30";    // SyncPages
    std::string limit300 = "400";
    std::string timeout = "60";
    std::string m14 = "14";
    std::string m2 = "2";
    std::string top = "0";       // mailtop
    bool topChecked = false;
};

// A number as the settings are read: the runtime's numeric rules.
bool IsNumberText(const std::string& text);

// Corrections 1 to 3: an interval that is no number gets its default, one of 0 or less "-1" (off),
// one above 546 minutes "546" (the longest interval the timers can count); a line limit below 200
// becomes "200".
void CorrectIntervals(OptionBoxes& boxes);
// Corrections 4 to 7: the POP3 time-out (30..3600, else 60), the two exchange intervals (1..30,
// else 14; 1..15, else 2) and the mail line limit ("0" when unticked, no number or negative).
void CorrectLimits(OptionBoxes& boxes);

// How a stored interval or line count shows: a negative value shows "0".
std::string ShownCount(int16_t value);
// How the stored line limit shows: below 200 shows "200".
std::string ShownLimit(int16_t value);

// `net`: the stored value stays when the box was not changed (so "offline" survives), else
// "online" for a ticked box and "auto" for an unticked one.
std::string NetToStore(const std::string& stored, bool checkedAtLoad, bool checkedNow);
// `Sync`: a stored date stays while the box is ticked; else "-1" ticked, "0" unticked.
std::string SyncToStore(const std::string& stored, bool checked);

// What the mail line box proposes when the user ticks its box: "30" when it held nothing useful.
std::string ProposedTop(const std::string& current);

}  // namespace dravolin::calendar
