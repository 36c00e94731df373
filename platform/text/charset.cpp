/*
 * Converts text from a few other charsets into windows-1250 bytes. CharsetFromLabel or
 * CharsetFromByteOrderMark picks a Charset, and ToWindows1250 hands the bytes to FromUtf8,
 * FromUtf16 or FromSingleByte. Each of these turns every character into a code point and passes it
 * to CodePointToAnsi. That function answers ASCII directly and looks up anything else in a
 * ReverseTable built from kHigh1250 on first use. DecodeUtf8 is shared by FromUtf8 and
 * LooksLikeUtf8, so the conversion and the detection agree on where a UTF-8 sequence is bad.
 */
#include "charset.h"

#include <algorithm>
#include <array>
#include <utility>

#include "cp1250.h"

namespace text1250 {
namespace {

// Unicode code points of the windows-1250 bytes 0x80..0xFF (0xFFFD: unassigned).
constexpr uint16_t kHigh1250[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// ISO-8859-2 differs from windows-1250 only in 0x80..0xBF (0x80..0x9F are control characters);
// its upper quarter is the same.
constexpr uint16_t kIso88592A0[32] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
};

// windows-1252 0x80..0x9F; 0xA0..0xFF are the same code points as the bytes.
constexpr uint16_t kWindows1252_80[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// The assigned upper bytes sorted by code point, for the way back.
class ReverseTable {
public:
    // Only assigned bytes are collected, so size_ stays below 128 and U+FFFD itself is never
    // found. Sorting makes lower_bound usable in Find.
    ReverseTable() {
        size_t n = 0;
        for (int i = 0; i < 128; ++i)
            if (kHigh1250[i] != 0xFFFD) pairs_[n++] = {kHigh1250[i], static_cast<unsigned char>(0x80 + i)};
        size_ = n;
        std::sort(pairs_.begin(), pairs_.begin() + n);
    }
    // The search key is cut to 16 bits by the pair. The final comparison uses the full codePoint,
    // so a code point above 0xFFFF that lands on an entry with the same low 16 bits still fails
    // the equality and gives '?'.
    char Find(uint32_t codePoint) const {
        auto end = pairs_.begin() + size_;
        auto it = std::lower_bound(pairs_.begin(), end, std::pair<uint16_t, unsigned char>{codePoint, 0},
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
        return it != end && it->first == codePoint ? static_cast<char>(it->second) : '?';
    }

private:
    // Pairs of code point and windows-1250 byte. Only the first size_ entries are filled and
    // sorted.
    std::array<std::pair<uint16_t, unsigned char>, 128> pairs_{};
    size_t size_ = 0;
};

// Quotes count as blanks, so a label written as "\"utf-8\"" still matches.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\''; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// One UTF-8 sequence at bytes[i]: its length, and its code point when valid. A bad sequence is
// consumed up to the byte that broke it (at least one byte) and gives no code point.
size_t DecodeUtf8(std::string_view bytes, size_t i, uint32_t* codePoint, bool* valid) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b = byte(i);
    *valid = false;
    if (b < 0x80) {
        *codePoint = b;
        *valid = true;
        return 1;
    }
    size_t need = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    uint32_t cp = 0;
    // C0 and C1 are left out because they could only start overlong two-byte forms. Example
    // "\xC4\x8D": cp = 0x04, then (0x04 << 6) | 0x0D = 0x10D.
    if (b >= 0xC2 && b <= 0xDF) need = 1, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) {
        need = 2, cp = b & 0x0F;
        if (b == 0xE0) lower = 0xA0;      // overlong
        if (b == 0xED) upper = 0x9F;      // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3, cp = b & 0x07;
        if (b == 0xF0) lower = 0x90;      // overlong
        if (b == 0xF4) upper = 0x8F;      // beyond U+10FFFF
    } else {
        // 0x80..0xC1 and 0xF5..0xFF never start a sequence, so each is consumed alone as one bad
        // part.
        return 1;
    }
    for (size_t k = 1; k <= need; ++k) {
        // Running out of bytes returns the count present, so a cut tail is one bad part. For
        // "ok\xC5", i = 2, k = 1 and 3 >= 3 returns 1.
        if (i + k >= bytes.size()) return k;
        const unsigned char c = byte(i + k);
        // Returning k leaves the offending byte for the next call. In "a\xC4b" only \xC4 is
        // consumed, and 'b' survives.
        if (c < lower || c > upper) return k;
        lower = 0x80, upper = 0xBF;
        cp = (cp << 6) | (c & 0x3F);
    }
    *codePoint = cp;
    *valid = true;
    return need + 1;
}

std::string FromUtf8(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string out;
    // Every decoded step eats at least one byte and yields exactly one char, so the output is
    // never longer than the input.
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        uint32_t cp = 0;
        bool valid = false;
        i += DecodeUtf8(bytes, i, &cp, &valid);
        out.push_back(valid ? CodePointToAnsi(cp) : '?');
    }
    return out;
}

// Only a mark in the requested order is dropped. A reversed mark decodes as the code point 0xFFFE,
// which has no byte and gives '?'.
std::string FromUtf16(std::string_view bytes, bool littleEndian) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        if ((littleEndian && b0 == 0xFF && b1 == 0xFE) || (!littleEndian && b0 == 0xFE && b1 == 0xFF))
            bytes.remove_prefix(2);
    }
    auto unit = [&](size_t k) -> uint32_t {
        const auto a = static_cast<unsigned char>(bytes[k]), b = static_cast<unsigned char>(bytes[k + 1]);
        // Little-endian bytes 7E 01 give 0x7E | (0x01 << 8) = 0x017E.
        return littleEndian ? (a | (b << 8)) : ((a << 8) | b);
    };
    std::string out;
    out.reserve(bytes.size() / 2 + 1);
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const uint32_t u = unit(i);
        // The pair test needs four bytes from i. A high surrogate with a low one after it is one
        // character and one '?'.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const uint32_t v = unit(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                out.push_back('?');  // every character beyond the first plane is outside windows-1250
                i += 2;
                continue;
            }
        }
        // A surrogate left unpaired, high or low, also gives '?'.
        out.push_back(u >= 0xD800 && u <= 0xDFFF ? '?' : CodePointToAnsi(u));
    }
    if (i < bytes.size()) out.push_back('?');  // an odd byte at the end
    return out;
}

// ASCII bytes are kept as they are. upperHalf maps each byte from 0x80 up to a code point, so the
// output has the same length as the input.
template <typename UpperHalf>
std::string FromSingleByte(std::string_view bytes, UpperHalf upperHalf) {
    std::string out(bytes);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) c = CodePointToAnsi(upperHalf(b));
    }
    return out;
}

}  // namespace

// The label is lowered with the windows-1250 mapping, which handles ASCII letters the usual way.
// It must then equal an entry exactly; there is no prefix or fuzzy match.
Charset CharsetFromLabel(std::string_view label) {
    const std::string l = Lower(Trim(label));
    struct Name {
        const char* label;
        Charset charset;
    };
    static const Name kNames[] = {
        {"utf-8", Charset::Utf8}, {"utf8", Charset::Utf8}, {"unicode-1-1-utf-8", Charset::Utf8},
        {"unicode11utf8", Charset::Utf8}, {"unicode20utf8", Charset::Utf8}, {"x-unicode20utf8", Charset::Utf8},
        {"iso-8859-2", Charset::Iso88592}, {"iso8859-2", Charset::Iso88592}, {"iso88592", Charset::Iso88592},
        {"iso_8859-2", Charset::Iso88592}, {"iso_8859-2:1987", Charset::Iso88592},
        {"iso-ir-101", Charset::Iso88592}, {"csisolatin2", Charset::Iso88592}, {"latin2", Charset::Iso88592},
        {"l2", Charset::Iso88592},
        {"windows-1250", Charset::Windows1250}, {"cp1250", Charset::Windows1250},
        {"x-cp1250", Charset::Windows1250},
        {"windows-1252", Charset::Windows1252}, {"cp1252", Charset::Windows1252},
        {"x-cp1252", Charset::Windows1252}, {"iso-8859-1", Charset::Windows1252},
        {"iso8859-1", Charset::Windows1252}, {"iso88591", Charset::Windows1252},
        {"iso_8859-1", Charset::Windows1252}, {"iso_8859-1:1987", Charset::Windows1252},
        {"iso-ir-100", Charset::Windows1252}, {"csisolatin1", Charset::Windows1252},
        {"latin1", Charset::Windows1252}, {"l1", Charset::Windows1252}, {"cp819", Charset::Windows1252},
        {"ibm819", Charset::Windows1252},
        {"us-ascii", Charset::Ascii}, {"ascii", Charset::Ascii}, {"ansi_x3.4-1968", Charset::Ascii},
        {"utf-16", Charset::Utf16Le}, {"utf-16le", Charset::Utf16Le}, {"unicode", Charset::Utf16Le},
        {"ucs-2", Charset::Utf16Le}, {"csunicode", Charset::Utf16Le}, {"iso-10646-ucs-2", Charset::Utf16Le},
        {"unicodefeff", Charset::Utf16Le}, {"utf-16be", Charset::Utf16Be}, {"unicodefffe", Charset::Utf16Be},
    };
    for (const auto& n : kNames)
        if (l == n.label) return n.charset;
    return Charset::Unknown;
}

// An unsigned char is below 256, so c - 0x80 always indexes within the 128 entries.
uint32_t CodePointOf(unsigned char c) { return c < 0x80 ? c : kHigh1250[c - 0x80]; }

char CodePointToAnsi(uint32_t codePoint) {
    if (codePoint < 0x80) return static_cast<char>(codePoint);
    // Built once, on the first call with a code point of 0x80 or more.
    static const ReverseTable reverse;
    return reverse.Find(codePoint);
}

std::string ToWindows1250(std::string_view bytes, Charset from) {
    switch (from) {
    case Charset::Utf8:
        return FromUtf8(bytes);
    case Charset::Utf16Le:
        return FromUtf16(bytes, true);
    case Charset::Utf16Be:
        return FromUtf16(bytes, false);
    case Charset::Iso88592:
        // Below 0xA0 the byte is its own code point (C1 controls, '?' where windows-1250 lacks
        // them), 0xA0..0xBF use the ISO table, and 0xC0 and up share kHigh1250.
        return FromSingleByte(bytes, [](unsigned char b) -> uint32_t {
            return b < 0xA0 ? b : b < 0xC0 ? kIso88592A0[b - 0xA0] : kHigh1250[b - 0x80];
        });
    case Charset::Windows1252:
        // 0x80..0x9F go through the windows-1252 table; from 0xA0 up the byte value is the code
        // point.
        return FromSingleByte(bytes, [](unsigned char b) -> uint32_t { return b < 0xA0 ? kWindows1252_80[b - 0x80] : b; });
    case Charset::Unknown:
    case Charset::Windows1250:
    case Charset::Ascii:
        break;
    }
    // Unknown, Windows1250 and Ascii reach here and come back as a byte-for-byte copy.
    return std::string(bytes);
}

bool LooksLikeUtf8(std::string_view bytes) {
    bool multiByte = false;
    for (size_t i = 0; i < bytes.size();) {
        uint32_t cp = 0;
        bool valid = false;
        const size_t n = DecodeUtf8(bytes, i, &cp, &valid);
        if (!valid) {
            // A sequence that only lacks the bytes after the end: the text was cut, not wrong.
            const bool cutAtEnd = i + n == bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0xC2 &&
                                  static_cast<unsigned char>(bytes[i]) <= 0xF4;
            // Any other bad sequence makes the answer false even after good multi-byte ones, so
            // mixed text is rejected.
            return cutAtEnd && multiByte;
        }
        multiByte = multiByte || n > 1;
        i += n;
    }
    return multiByte;
}

Charset CharsetFromByteOrderMark(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return Charset::Utf8;
    if (bytes.substr(0, 2) == "\xFF\xFE") return Charset::Utf16Le;
    if (bytes.substr(0, 2) == "\xFE\xFF") return Charset::Utf16Be;
    return Charset::Unknown;
}

}  // namespace text1250
