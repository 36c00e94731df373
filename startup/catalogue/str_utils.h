// Small text helpers shared by the catalogue and the startup manager window, plus the comparison
// the window's list sorts by.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// True when the text trimmed at both ends is empty; every byte up to and including the blank
// (tabs, line ends and other control characters too) counts as white space.
bool IsBlankText(std::string_view text);

// Trims both ends, then deletes every blank and every CR LF pair: the result holds no blank at all.
std::string RemoveBlanks(std::string_view text);

// Removes one enclosing pair of the quote character when the text is longer than one character
// and both starts and ends with it; otherwise returns the text unchanged.
std::string StripQuotes(std::string_view text, char quote);

// A loosely typed value as the window's list hands it to its sort. The type decides how a pair is
// compared; the other value is converted to that type.
enum class TVarType {
    Empty, Null, SmallInt, Integer, Single, Double, Currency, Date, OleStr, Boolean,
    ShortInt, Byte, Word, LongWord, Int64, String
};

struct TVariant {
    TVarType type = TVarType::Empty;
    std::int64_t integer = 0;  // the integer types and Boolean
    double real = 0;           // Single, Double, Currency, Date
    std::string text;          // String, OleStr

    static TVariant FromText(std::string s) { TVariant v; v.type = TVarType::String; v.text = std::move(s); return v; }
    static TVariant FromInteger(std::int64_t i, TVarType t = TVarType::Integer) { TVariant v; v.type = t; v.integer = i; return v; }
    static TVariant FromReal(double d, TVarType t = TVarType::Double) { TVariant v; v.type = t; v.real = d; return v; }
};

// Conversions as the comparison and the registry writer use them; a value that cannot be converted
// raises CatalogueError.
std::int64_t VariantToInteger(const TVariant& v);
std::string VariantToText(const TVariant& v);

using TextComparer = int (*)(std::string_view a, std::string_view b);

// -1, 0 or 1, decided by the type of a alone: integer types compare as 64-bit integers, floating
// types as doubles, the native string type through compareText; any other type of a gives 0.
// A b that cannot be converted raises CatalogueError.
int CompareVariantValues(const TVariant& a, const TVariant& b, TextComparer compareText);
