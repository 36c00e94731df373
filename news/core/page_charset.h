// A downloaded page turned into program text by the page's own charset, decided as a browser
// decides it, once, where the download becomes text: before the templates, the page difference,
// the stores and every view. Text that came out of an exact conversion carries a mark at its start
// that the charset fix-up reads: such text is never "repaired" (charset_fixup.h).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "charset.h"

namespace news {

// The charset parameter of a Content-Type value ("text/html; charset=\"utf-8\"" gives "utf-8"),
// empty when there is none.
std::string ContentTypeCharset(std::string_view contentType);

// A parameter of a Content-Type value, HTTP's or a mail's (its name compared ignoring case, a quoted
// value unquoted, the first of a name counting); nothing when the value has none.
std::optional<std::string> ContentTypeParameter(std::string_view contentType, std::string_view name);

// The charset a <meta charset=...> or <meta http-equiv="Content-Type" content="...charset=...">
// declares within the first 1,024 bytes, read as a browser's prescan reads them: attributes in any
// order and quoting, comments and other tags skipped, labels this program does not know passed
// over. A meta naming UTF-16 means UTF-8 (such a page would not have been readable to find it).
// Unknown when there is none.
text1250::Charset MetaCharset(std::string_view bytes);

// The page's charset: a byte-order mark; else the reply's Content-Type charset; else a meta
// declaration; else UTF-8 when the bytes are valid UTF-8 holding a multi-byte sequence; else
// Unknown (the bytes are read as windows-1250, as they always were). A label this program does not
// know counts as none.
text1250::Charset PageCharset(std::string_view bytes, std::string_view contentType);

// The page as windows-1250 text. exact: the charset was decided and converted exactly (a character
// windows-1250 lacks, and a byte that is no character of the charset, became "?").
struct DecodedPage {
    std::string text;
    bool exact = false;
};
DecodedPage DecodePage(std::string_view bytes, std::string_view contentType);

// What an exact text carries at its start: it tells the truth to anything that reads the text as
// HTML, and tells the charset fix-up to leave the text alone.
inline constexpr std::string_view kExactTextMark = "<meta charset=\"windows-1250\">";
bool IsExactText(std::string_view page);

// A watched page as it is kept and used from now on: the decoded text, with the mark in front when
// it is exact. Empty bytes stay empty (no page).
std::string WatchedPageText(std::string_view bytes, std::string_view contentType);

}  // namespace news
