// Repairs text cut out of an ISO-8859-2 page that was read as windows-1250: the Slovak letters on
// which the two code pages differ. Text of a page that was converted by its charset
// (page_charset.h) is exact and is left alone.
#pragma once
#include <string>
#include <string_view>

namespace news {

// page is only searched: when it begins with the mark of exact text, the text comes back as it
// is; otherwise, when it declares "charset=iso-8859-2" (any case), "ľ" becomes "ž" first; then the
// windows-1250 readings of eight ISO-8859-2 letters are replaced.
std::string FixCharset(std::string_view text, std::string_view page);

}  // namespace news
