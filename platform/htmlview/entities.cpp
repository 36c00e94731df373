#include "entities.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace htmlview {
namespace {

// Unicode code points of the windows-1250 bytes 0x80..0xFF (0: unassigned).
constexpr uint16_t kHigh1250[128] = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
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

struct Named {
    const char* name;
    unsigned codePoint;
};

// Latin-1 names in code point order from 160 (nbsp) to 255 (yuml).
constexpr const char* kLatin1[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

constexpr Named kOther[] = {
    {"quot", 34},      {"amp", 38},       {"lt", 60},        {"gt", 62},        {"apos", 39},
    {"OElig", 338},    {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},   {"Yuml", 376},
    {"fnof", 402},     {"circ", 710},     {"tilde", 732},    {"ensp", 8194},    {"emsp", 8195},
    {"thinsp", 8201},  {"zwnj", 8204},    {"zwj", 8205},     {"ndash", 8211},   {"mdash", 8212},
    {"lsquo", 8216},   {"rsquo", 8217},   {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},
    {"bdquo", 8222},   {"dagger", 8224},  {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230},
    {"permil", 8240},  {"lsaquo", 8249},  {"rsaquo", 8250},  {"euro", 8364},    {"trade", 8482},
    {"larr", 8592},    {"rarr", 8594},    {"uarr", 8593},    {"darr", 8595},
};

bool LookupName(std::string_view name, unsigned* codePoint) {
    for (int i = 0; i < 96; ++i)
        if (name == kLatin1[i]) {
            *codePoint = 160 + i;
            return true;
        }
    for (const Named& n : kOther)
        if (name == n.name) {
            *codePoint = n.codePoint;
            return true;
        }
    return false;
}

bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Reads one reference at raw[i] ('&'); on success returns its length and the character.
size_t ReadReference(std::string_view raw, size_t i, bool inAttribute, char* out) {
    size_t j = i + 1;
    if (j < raw.size() && raw[j] == '#') {
        ++j;
        bool hex = j < raw.size() && (raw[j] == 'x' || raw[j] == 'X');
        if (hex) ++j;
        size_t digits = j;
        unsigned long value = 0;
        while (j < raw.size()) {
            char c = raw[j];
            int d = (c >= '0' && c <= '9') ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
            if (d < 0) break;
            if (value < 0x110000) value = value * (hex ? 16 : 10) + d;
            ++j;
        }
        if (j == digits) return 0;
        if (j < raw.size() && raw[j] == ';') ++j;
        // Pages of the 1990s wrote windows-125x bytes as numeric references: &#150; is a dash there.
        if (value >= 0x80 && value <= 0x9F) *out = static_cast<char>(value);
        else *out = value == 0 || value >= 0x110000 ? '?' : CodePointToAnsi(static_cast<unsigned>(value));
        return j - i;
    }
    size_t start = j;
    while (j < raw.size() && IsAlnum(raw[j]) && j - start < 10) ++j;
    if (j == start) return 0;
    // The longest known name that prefixes what follows (IE read "&copy2003" as "©2003").
    for (size_t end = j; end > start; --end) {
        unsigned cp = 0;
        if (!LookupName(raw.substr(start, end - start), &cp)) continue;
        bool semicolon = end < raw.size() && raw[end] == ';';
        if (!semicolon && inAttribute && end < raw.size() && (IsAlnum(raw[end]) || raw[end] == '=')) return 0;
        *out = CodePointToAnsi(cp);
        return end - i + (semicolon ? 1 : 0);
    }
    return 0;
}

}  // namespace

char CodePointToAnsi(unsigned codePoint) {
    if (codePoint < 0x80) return static_cast<char>(codePoint);
    for (int i = 0; i < 128; ++i)
        if (kHigh1250[i] == codePoint) return static_cast<char>(0x80 + i);
    return '?';
}

std::string DecodeEntities(std::string_view raw, bool inAttribute, std::vector<size_t>* rawOffsets) {
    std::string out;
    out.reserve(raw.size());
    if (rawOffsets) {
        rawOffsets->clear();
        rawOffsets->reserve(raw.size() + 1);
    }
    for (size_t i = 0; i < raw.size();) {
        char c = raw[i];
        size_t length = 0;
        if (c == '&') length = ReadReference(raw, i, inAttribute, &c);
        if (length == 0) length = 1;
        out.push_back(c);
        if (rawOffsets) rawOffsets->push_back(i);
        i += length;
    }
    if (rawOffsets) rawOffsets->push_back(raw.size());
    return out;
}

}  // namespace htmlview
