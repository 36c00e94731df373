/*
 * Decodes character references in page text into single ANSI bytes. DecodeEntities copies the raw
 * text byte by byte; at each '&' ReadReference tries a decimal or hex numeric reference or a known
 * name from the two tables, and on success yields one byte through CodePointToAnsi. Any '&' that
 * does not begin a reference is kept as written. The optional offsets map each output byte back to
 * where its source began, which lets selection ends be placed in raw text.
 */
#include "entities.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "charset.h"

namespace htmlview {
namespace {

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

// Markup characters and names whose code points lie outside 160..255.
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

// A linear, case-sensitive search: "Auml" and "auml" are different names. In kLatin1 the index
// plus 160 is the code point.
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

// ASCII only, independent of locale and of the byte's signedness.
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
            // Once the value reaches 0x110000 it stops growing, so a long run of digits cannot
            // overflow and ends as '?'.
            if (value < 0x110000) value = value * (hex ? 16 : 10) + d;
            ++j;
        }
        // "&#;" and "&#x" have no digits and are no reference; the caller keeps the '&'.
        if (j == digits) return 0;
        // The semicolon is optional and consumed when present.
        if (j < raw.size() && raw[j] == ';') ++j;
        // Pages of the 1990s wrote windows-125x bytes as numeric references: &#150; is a dash there.
        if (value >= 0x80 && value <= 0x9F) *out = static_cast<char>(value);
        else *out = value == 0 || value >= 0x110000 ? '?' : text1250::CodePointToAnsi(static_cast<unsigned>(value));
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
        // Inside an attribute, a name without semicolon followed by a letter, digit or '=' is left
        // alone: in "?a=1&copy=2" the "&copy" stays literal.
        if (!semicolon && inAttribute && end < raw.size() && (IsAlnum(raw[end]) || raw[end] == '=')) return 0;
        *out = text1250::CodePointToAnsi(cp);
        return end - i + (semicolon ? 1 : 0);
    }
    return 0;
}

}  // namespace

std::string DecodeEntities(std::string_view raw, bool inAttribute, std::vector<size_t>* rawOffsets) {
    std::string out;
    // Each reference shrinks to one byte, so the output is never longer than the input.
    out.reserve(raw.size());
    if (rawOffsets) {
        rawOffsets->clear();
        rawOffsets->reserve(raw.size() + 1);
    }
    for (size_t i = 0; i < raw.size();) {
        char c = raw[i];
        size_t length = 0;
        if (c == '&') length = ReadReference(raw, i, inAttribute, &c);
        // A byte that starts no reference is copied as is and advances by one.
        if (length == 0) length = 1;
        out.push_back(c);
        // The raw offset where this output byte's source begins.
        if (rawOffsets) rawOffsets->push_back(i);
        i += length;
    }
    // The final entry lets the raw end of the last character be found like every other.
    if (rawOffsets) rawOffsets->push_back(raw.size());
    return out;
}

}  // namespace htmlview
