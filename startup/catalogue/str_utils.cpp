/*
 * Trimming and blank handling for entry texts, and the loose value type the list sorts by. Each As
 * function picks a branch by the value's type and converts from there. Anything it cannot convert
 * goes to CannotConvert, which throws CatalogueError naming both types. CompareVariantValues
 * converts b to a's kind and reduces the result to -1, 0 or 1.
 */
#include "str_utils.h"

#include <charconv>

#include "catalogue_error.h"

namespace {

// The unsigned cast keeps bytes 0x80 and up from counting as space, while NUL, tab, CR and LF do
// count.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

const char* TypeName(TVarType t) {
    switch (t) {
    case TVarType::Empty: return "Empty";
    case TVarType::Null: return "Null";
    case TVarType::OleStr: return "OleStr";
    case TVarType::Boolean: return "Boolean";
    case TVarType::String: return "String";
    // Every integer and floating type is reported as "Number".
    default: return "Number";
    }
}

[[noreturn]] void CannotConvert(const TVariant& v, const char* target) {
    throw CatalogueError(std::string("Could not convert variant of type (") + TypeName(v.type) +
                         ") into type (" + target + ")");
}

bool IsIntegerType(TVarType t) {
    switch (t) {
    case TVarType::SmallInt: case TVarType::Integer: case TVarType::ShortInt: case TVarType::Byte:
    case TVarType::Word: case TVarType::LongWord: case TVarType::Int64:
        return true;
    default:
        return false;
    }
}

bool IsRealType(TVarType t) {
    return t == TVarType::Single || t == TVarType::Double || t == TVarType::Currency || t == TVarType::Date;
}

bool IsTextType(TVarType t) { return t == TVarType::String || t == TVarType::OleStr; }

std::int64_t AsInt64(const TVariant& v) {
    // Boolean shares the integer field, so true converts as whatever integer it holds.
    if (IsIntegerType(v.type) || v.type == TVarType::Boolean) return v.integer;
    if (v.type == TVarType::Empty) return 0;
    // A double outside the 64-bit range (or NaN) has no integer value: converting it would be
    // undefined, so it fails like any other value that cannot be converted.
    if (IsRealType(v.type) && v.real >= -0x1p63 && v.real < 0x1p63) return static_cast<std::int64_t>(v.real);
    if (IsTextType(v.type)) {
        std::string_view s = Trim(v.text);
        std::int64_t out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole trimmed text must be digits with an optional minus: " 42 " gives 42, while
        // "4x", "+4" and an empty text raise.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
    }
    CannotConvert(v, "Int64");
}

double AsDouble(const TVariant& v) {
    if (IsRealType(v.type)) return v.real;
    if (IsIntegerType(v.type) || v.type == TVarType::Boolean) return static_cast<double>(v.integer);
    if (v.type == TVarType::Empty) return 0;
    if (IsTextType(v.type)) {
        std::string s(Trim(v.text));
        size_t used = 0;
        try {
            // stod reads the way strtod does; a value out of range throws and is caught, so it
            // raises the conversion error like any bad text.
            double d = std::stod(s, &used);
            if (used == s.size()) return d;
        } catch (const std::exception&) {
        }
    }
    CannotConvert(v, "Double");
}

std::string AsText(const TVariant& v) {
    if (IsTextType(v.type)) return v.text;
    if (v.type == TVarType::Empty) return std::string();
    if (IsIntegerType(v.type)) return std::to_string(v.integer);
    if (v.type == TVarType::Boolean) return v.integer ? "True" : "False";
    if (IsRealType(v.type)) {
        char buf[64];
        // to_chars gives the shortest text that reads back as the same double.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.real);
        if (ec == std::errc()) return std::string(buf, end);
    }
    CannotConvert(v, "String");
}

template <typename T>
int Sign(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

std::int64_t VariantToInteger(const TVariant& v) { return AsInt64(v); }
std::string VariantToText(const TVariant& v) { return AsText(v); }

bool IsBlankText(std::string_view text) { return Trim(text).empty(); }

std::string RemoveBlanks(std::string_view text) {
    std::string noBlanks;
    for (char c : Trim(text))
        if (c != ' ') noBlanks += c;
    std::string out;
    for (size_t i = 0; i < noBlanks.size(); ++i) {
        // A CR LF pair is dropped whole while a lone CR or LF is kept, so "a b\r\nc" gives "abc".
        if (noBlanks[i] == '\r' && i + 1 < noBlanks.size() && noBlanks[i + 1] == '\n') {
            ++i;
            continue;
        }
        out += noBlanks[i];
    }
    return out;
}

std::string StripQuotes(std::string_view text, char quote) {
    if (text.size() > 1 && text.front() == quote && text.back() == quote)
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

int CompareVariantValues(const TVariant& a, const TVariant& b, TextComparer compareText) {
    if (IsIntegerType(a.type)) return Sign(a.integer, AsInt64(b));
    if (IsRealType(a.type)) return Sign(a.real, AsDouble(b));
    if (a.type == TVarType::String) {
        int r = compareText(a.text, AsText(b));
        // The comparer's result is brought to -1, 0 or 1 whatever its size.
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    return 0;
}
