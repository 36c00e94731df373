// Repairs text cut out of an ISO-8859-2 page that was read as windows-1250: the Slovak letters on
// which the two code pages differ.
#pragma once
#include <string>
#include <string_view>

namespace news {

// page is only searched: when it declares "charset=iso-8859-2" (any case), "ľ" becomes "ž" first;
// then, for every text, the windows-1250 readings of eight ISO-8859-2 letters are replaced.
std::string FixCharset(std::string_view text, std::string_view page);

}  // namespace news
