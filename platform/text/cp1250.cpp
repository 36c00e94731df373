/*
 * Case mapping for windows-1250 bytes through two 256-entry tables, lower and upper, built once on
 * first use by tables(). Every other function maps one byte at a time through them, so lengths and
 * positions never change. Lower and Upper copy the string, EqualsNoCase and FindNoCase compare
 * lowered bytes pairwise, and a NUL byte maps to itself like any other uncased byte.
 */
#include "cp1250.h"

#include <array>

namespace text1250 {
namespace {

struct Tables {
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};

    Tables() {
        for (int i = 0; i < 256; ++i) lower[i] = upper[i] = static_cast<unsigned char>(i);
        // pair sets both directions at once, so each listed letter round-trips. Bytes never passed
        // to pair map to themselves.
        auto pair = [this](int up, int low) {
            lower[up] = static_cast<unsigned char>(low);
            upper[low] = static_cast<unsigned char>(up);
        };
        for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 0x20);
        // Š Ś Ť Ž Ź / š ś ť ž ź
        for (int c = 0x8A; c <= 0x8F; ++c)
            if (c != 0x8B) pair(c, c + 0x10);
        pair(0xA3, 0xB3);  // Ł ł
        pair(0xA5, 0xB9);  // Ą ą
        pair(0xAA, 0xBA);  // Ş ş
        pair(0xAF, 0xBF);  // Ż ż
        pair(0xBC, 0xBE);  // Ľ ľ
        // Ŕ..Ţ / ŕ..ţ, except the multiplication and division signs; ß has no capital.
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7) pair(c, c + 0x20);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

char ToLower(char c) { return static_cast<char>(tables().lower[static_cast<unsigned char>(c)]); }
char ToUpper(char c) { return static_cast<char>(tables().upper[static_cast<unsigned char>(c)]); }

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ToLower(c);
    return out;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ToUpper(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLower(a[i]) != ToLower(b[i])) return false;
    return true;
}

size_t FindNoCase(std::string_view haystack, std::string_view needle, size_t from) {
    // The second test is written as a subtraction that cannot wrap, since from <= size is checked
    // first. An empty needle with from equal to the size returns from.
    if (from > haystack.size() || needle.size() > haystack.size() - from) return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && ToLower(haystack[i + k]) == ToLower(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace text1250
