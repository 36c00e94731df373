#include "charset_fixup.h"

#include "cp1250.h"
#include "page_charset.h"

namespace news {

std::string FixCharset(std::string_view text, std::string_view page) {
    std::string out(text);
    // Text of a page converted by its charset is exact: every "©" or "»" in it is meant.
    if (IsExactText(page)) return out;
    auto replace = [&out](char from, char to) {
        for (char& c : out)
            if (c == from) c = to;
    };
    // First, so that the "ľ" made from "µ" below stays "ľ".
    if (text1250::FindNoCase(page, "charset=iso-8859-2") != std::string_view::npos) replace('\xBE', '\x9E');
    static const char kPairs[][2] = {
        {'\xB7', '\xA1'},  // · -> ˇ
        {'\xB5', '\xBE'},  // µ -> ľ
        {'\xB9', '\x9A'},  // ą -> š
        {'\xBB', '\x9D'},  // » -> ť
        {'\xA5', '\xBC'},  // Ą -> Ľ
        {'\xA9', '\x8A'},  // © -> Š
        {'\xAB', '\x8D'},  // « -> Ť
        {'\xAE', '\x8E'},  // ® -> Ž
    };
    for (const auto& p : kPairs) replace(p[0], p[1]);
    return out;
}

}  // namespace news
