// Derives a template pair from paragraphs the user chose on a page. Each paragraph is located in
// the page by its searchable pieces (link start tags and runs of text); the page's layout tags
// before it become "{*}" skips and the layout tags inside and right after it end the "{$}"
// capture fields. Portable.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace news {

// The layout tags a template is built from, in the order they are tried.
const std::vector<std::string>& LayoutTagCandidates();

// The candidates that occur in the page, ignoring case, in candidate order; empty when none does.
std::vector<std::string> CollectLayoutTags(std::string_view page);

// The template for the paragraphs of list ("<li>" paragraphs whose pieces are separated by NUL
// characters) on the page; format receives the display format that belongs to it. Both are empty
// when no template can be made (no paragraph, an empty last paragraph, a page without any layout
// tag). progress, when given, receives 50..100 as the paragraphs are placed.
std::string MakeTemplate(std::string_view page, std::string_view list, std::string& format,
                         const std::function<void(int)>& progress = {});

// The n-th paragraph of the list (1-based): the text behind its "<li>" (any case) up to the next
// one; empty when the list has fewer paragraphs.
std::string NthParagraph(std::string_view list, int n);

}  // namespace news
