// Text-to-number and text-to-Boolean conversion as Dravolin's stored settings need it: the rules
// of the runtime that wrote them (blanks around the value allowed, "&H"/"&O" prefixes, a fraction
// rounded half to even, "True"/"False" in any case, a number true unless 0). Portable.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vbrt {

// The value as a number, or nothing when the text is not numeric. Accepts an optional sign, digits
// with an optional fraction ("." or ",") and exponent ("e" or "d"), or "&H"/"&O" followed by hex or
// octal digits.
std::optional<double> ToNumber(std::string_view text);

// The value rounded half to even into 16 bits, or nothing when it does not convert or overflows.
std::optional<int16_t> ToInt16(std::string_view text);

// "True"/"False" (any case, blanks around allowed) or a number (true unless 0); nothing otherwise.
std::optional<bool> ToBool(std::string_view text);

}  // namespace vbrt
