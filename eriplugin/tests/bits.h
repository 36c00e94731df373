// Streams written out by hand in tests: "1 10 0" style bit strings (blanks ignored), packed most
// significant bit first and padded with zero bits.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eritest {

inline std::vector<uint8_t> Bits(const std::string& text) {
    std::vector<uint8_t> out;
    size_t n = 0;
    for (char c : text) {
        if (c != '0' && c != '1') continue;
        if (n % 8 == 0) out.push_back(0);
        if (c == '1') out.back() |= static_cast<uint8_t>(0x80 >> (n % 8));
        ++n;
    }
    return out;
}

// The gamma code of a value, as a bit string, written from the definition: each binary digit
// below the leading 1 preceded by a 1, then a closing 0.
inline std::string Gamma(uint32_t value) {
    std::string digits;
    for (; value > 1; value >>= 1) digits.insert(digits.begin(), char('0' + (value & 1)));
    std::string out;
    for (char d : digits) out += std::string("1") + d;
    return out + "0";
}

inline std::string Byte(uint32_t value, int width = 8) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out += char('0' + ((value >> i) & 1));
    return out;
}

}  // namespace eritest
