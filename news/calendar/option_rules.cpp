/*
 * Applies the options dialog's box corrections and maps stored settings to and from box texts.
 * Every number is judged through vbrt::ToNumber, so IsNumberText and Value share one parse. Value
 * reads unparsable text as 0, which is why each correction first replaces such text with its
 * fallback before testing the range.
 */
#include "option_rules.h"

#include "convert.h"
#include "dates.h"

namespace dravolin::calendar {
namespace {

double Value(const std::string& text) { return vbrt::ToNumber(text).value_or(0.0); }

void CorrectInterval(std::string& box, const char* fallback) {
    if (!IsNumberText(box)) box = fallback;
    // Example: "0" and "-5" become "-1", "600" becomes "546", and "abc" becomes the fallback,
    // which then passes.
    if (Value(box) <= 0) box = "-1";
    else if (Value(box) > 546) box = "546";
}

void CorrectRange(std::string& box, double low, double high, const char* fallback) {
    if (!IsNumberText(box)) box = fallback;
    // The fallback replaces both non-numbers and out-of-range values, e.g. a timeout of "20"
    // becomes "60".
    if (Value(box) < low || Value(box) > high) box = fallback;
}

}  // namespace

bool IsNumberText(const std::string& text) { return vbrt::ToNumber(text).has_value(); }

void CorrectIntervals(OptionBoxes& b) {
    CorrectInterval(b.email, "10");
    CorrectInterval(b.pages, "30");
    // A limit that is no number is left as it is here; Ok then skips storing it.
    if (IsNumberText(b.limit300) && Value(b.limit300) < 200) b.limit300 = "200";
}

void CorrectLimits(OptionBoxes& b) {
    CorrectRange(b.timeout, 30, 3600, "60");
    CorrectRange(b.m14, 1, 30, "14");
    CorrectRange(b.m2, 1, 15, "2");
    if (!b.topChecked || !IsNumberText(b.top) || Value(b.top) < 0) b.top = "0";
}

std::string ShownCount(int16_t value) { return value < 0 ? "0" : std::to_string(value); }
std::string ShownLimit(int16_t value) { return value < 200 ? "200" : std::to_string(value); }

std::string NetToStore(const std::string& stored, bool checkedAtLoad, bool checkedNow) {
    // An unchanged box keeps the stored text; an empty stored value is still replaced.
    if (checkedAtLoad == checkedNow && !stored.empty()) return stored;
    return checkedNow ? "online" : "auto";
}

std::string SyncToStore(const std::string& stored, bool checked) {
    // A stored value is kept only when ParseDate accepts it and it is not a number, so "-1" and
    // "0" are always rewritten.
    if (checked && news::ParseDate(stored) != 0 && !IsNumberText(stored)) return stored;
    return checked ? "-1" : "0";
}

std::string ProposedTop(const std::string& current) {
    return (!IsNumberText(current) || Value(current) <= 0) ? "30" : current;
}

}  // namespace dravolin::calendar
