// The two conversions of outside text that the mail lines need: plain text to an HTML text run,
// and plain text to HTML with line breaks and live web links (mail bodies).
#pragma once
#include <string>
#include <string_view>

namespace news::mail {

// "&", "<", ">" and '"' as character references: safe as element text and as a quoted attribute.
std::string EscapeText(std::string_view text);
// A mail body as HTML: escaped, line breaks kept, web addresses as links.
std::string BodyToHtml(std::string_view body);

}  // namespace news::mail
