// Case work on windows-1250 text, the ANSI code page of the Slovak systems the programs are made for.
// The mapping is fixed and length-preserving: a position in a lower-cased copy is the same position
// in the original, which the template engine and the page cutters rely on. Bytes are bytes: a NUL
// is an ordinary character here.
#pragma once
#include <string>
#include <string_view>

namespace text1250 {

char ToLower(char c);
char ToUpper(char c);
std::string Lower(std::string_view s);
std::string Upper(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Position of the first occurrence of needle at or after from, ignoring case; npos if none.
// An empty needle is found at from (when from <= haystack.size()).
size_t FindNoCase(std::string_view haystack, std::string_view needle, size_t from = 0);

}  // namespace text1250
