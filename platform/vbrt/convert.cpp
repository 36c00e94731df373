/*
 * Converts text to numbers and booleans in the runtime's style: blanks, NUL included, are trimmed,
 * &H and &O literals wrap to 16 or 32 bits, a comma or a dot marks the decimals, and E or D starts
 * an exponent. ToNumber builds a plain text for strtod from the accepted characters only, and
 * ToInt16 and ToBool build on ToNumber. Every failure returns an empty optional instead of
 * throwing.
 */
#include "convert.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "cp1250.h"

namespace vbrt {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 is not below either base, so any other character fails the digit test.
    return 99;
}

// "&H7FFF", "&O17": 16-bit values wrap to negative as the runtime's literals do ("&HFFFF" is -1).
std::optional<double> RadixNumber(std::string_view s) {
    // ToNumber has already checked the two-character prefix, so s[1] exists.
    const int base = (s[1] == 'h' || s[1] == 'H') ? 16 : 8;
    s.remove_prefix(2);
    // At most 11 digits keeps value well inside 64 bits in either base.
    if (s.empty() || s.size() > 11) return std::nullopt;
    uint64_t value = 0;
    for (char c : s) {
        const int d = DigitValue(c);
        if (d >= base) return std::nullopt;
        value = value * base + d;
    }
    if (value <= 0xFFFF) return static_cast<double>(static_cast<int16_t>(value));
    // &H10000 is 65536, too large for the 16-bit wrap, so it is read as 32-bit and stays positive;
    // &HFFFFFFFF gives -1.
    if (value <= 0xFFFFFFFFull) return static_cast<double>(static_cast<int32_t>(value));
    return std::nullopt;
}

}  // namespace

std::optional<double> ToNumber(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'h' || s[1] == 'H' || s[1] == 'o' || s[1] == 'O'))
        return RadixNumber(s);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Build a plain C-locale text for strtod from the digits we accept.
    std::string plain;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++digits;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        plain += '.';
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++digits;
    }
    // There must be at least one digit before or after the separator: .5 is accepted, but a lone
    // sign or dot is not.
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        plain += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
        size_t exponentDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    // Any trailing character, as in 12abc, rejects the whole text.
    if (i != s.size()) return std::nullopt;
    const double value = std::strtod(plain.c_str(), nullptr);
    // An overflowing exponent such as 1e999 gives infinity and fails here.
    if (!std::isfinite(value)) return std::nullopt;
    // Example: -1,5D2 becomes the plain text 1.5e2, which is 150, negated to -150.
    return negative ? -value : value;
}

std::optional<int16_t> ToInt16(std::string_view text) {
    const std::optional<double> value = ToNumber(text);
    if (!value) return std::nullopt;
    const double rounded = std::nearbyint(*value);  // the default rounding mode is half to even
    // Halves round to even, so 2.5 gives 2; 32767.5 rounds to 32768 and is out of range, while
    // -32768.5 rounds to -32768 and is kept.
    if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
    return static_cast<int16_t>(rounded);
}

std::optional<bool> ToBool(std::string_view text) {
    const std::string_view s = Trim(text);
    if (text1250::EqualsNoCase(s, "true")) return true;
    if (text1250::EqualsNoCase(s, "false")) return false;
    const std::optional<double> value = ToNumber(s);
    if (!value) return std::nullopt;
    // The words are matched without regard to case; any other text must be a number, where nonzero
    // is true and 0 or 0.0 is false, and anything else gives an empty result.
    return *value != 0.0;
}

}  // namespace vbrt
