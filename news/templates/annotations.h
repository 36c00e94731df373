// Finds the article annotations of a news page: links with visible text and the plain text that
// follows them, grouped into "<li>" paragraphs whose tokens are separated by NUL characters. Only
// paragraphs with enough text of their own outside their links are returned. Portable.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "dates.h"

namespace news {

// The annotation paragraphs of the page in page order, empty when there are none. progress, when
// given, receives 1 at the start and then the share of the page read (0..100). A text token that
// reads as a date (day and month in dateOrder) is dropped.
std::string FindAnnotations(std::string_view page, const std::function<void(int)>& progress = {},
                            DateOrder dateOrder = DateOrder::DayFirst);

// The text without any "<script" ... "</script>" block (any case).
std::string RemoveScripts(std::string_view text);

// The token at the start of the text: a tag from "<" through the next ">" (or to the end), or a
// run of text up to the next "<" (or to the end).
std::string_view NextHtmlToken(std::string_view text);

// True when the text up to the first "</a>" (all of it without one) shows something once its
// tags and white space are gone.
bool LinkHasText(std::string_view text);

// The text without CR, LF, TAB and blanks.
std::string NormalizeWhitespace(std::string_view text);

// The paragraphs ("<li>" ...) whose own text, without white space, links and tags, is longer than
// 30 characters; a paragraph holding a select box is dropped.
std::string KeepLongParagraphs(std::string_view text);

}  // namespace news
