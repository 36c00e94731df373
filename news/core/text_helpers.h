// Small text helpers shared by the whole news watcher. Texts are windows-1250 bytes; a NUL is an
// ordinary character everywhere here.
#pragma once
#include <string>
#include <string_view>

namespace news {

// True when the value is a plain decimal number (blanks around it, an optional sign, digits with
// at most one "." or "," fraction); exponent forms such as "1e3" or "1d3" do not count.
bool IsPlainNumber(std::string_view value);

// Replaces every occurrence of find (exact case) and repeats until none is left, so "aaaa" with
// "aa" -> "a" gives "a". An empty find, or a replacement that holds find (which would never
// settle), makes one left-to-right pass at most.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

// One pass from the left; an inserted replacement is never searched again ("aaaa", "aa" -> "a"
// gives "aa"). An empty find leaves the text unchanged.
std::string ReplaceAllFrom(std::string_view text, std::string_view find, std::string_view replacement);

// Replaces the thirty accented Slovak letters of windows-1250 by plain letters; ň, Ň, Ä and Ô stay.
std::string StripDiacritics(std::string_view text);

// CR LF, LF, CR, TAB and NUL become blanks, and runs of blanks become one blank.
std::string CollapseWhitespace(std::string_view text);

}  // namespace news
