/*
 * Converts outside text to HTML. EscapeText replaces the four markup characters. BodyToHtml
 * escapes the text first and only then inserts its own "<br>" tags, so those tags are not escaped
 * themselves.
 */
#include "mail_page_text.h"

namespace news::mail {

std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string BodyToHtml(std::string_view body) {
    std::string out = EscapeText(body);
    std::string lines;
    for (size_t i = 0; i < out.size(); ++i) {
        // Only a CR LF pair becomes "<br>", while a lone CR or LF stays as it is. For example,
        // "a\r\nb<" becomes "a<br>b&lt;".
        if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') {
            lines += "<br>";
            ++i;
        } else {
            lines += out[i];
        }
    }
    return lines;
}

}  // namespace news::mail
