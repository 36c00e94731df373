// The texts the template wizard builds and reads: piece text from a selection, the check-box list
// of annotations and the ticked items read back from it, the numbered paragraph lists, the
// paragraph list handed to the template maker and the items of a template's preview. Portable.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace news {

// The HTML as piece text: link start tags, "</a>", "<li>" and runs of text, each followed by a
// NUL; every other tag is left out, and so is every CR LF. A "<" without a ">" behind it starts
// one last piece.
std::string Sel2html(std::string_view html);

// The list text with a check box at the start of every "<li>" item, ticked for items of at least
// 150 characters outside their tags.
std::string LI2Chbx(std::string_view text);

// The n-th item (1-based) of the text: the first starts at the text's start, each later one at its
// "<li>" (any case); empty when the text has fewer items.
std::string ntyLI(int n, std::string_view text);

// The items of the list text whose boxes are ticked in bodyHtml, the body's outer HTML of the
// check-box page made by LI2Chbx. progress, when given, receives 0..40 as the items are read.
std::string CheckedLI(std::string_view bodyHtml, std::string_view listText, const std::function<void(int)>& progress = {});

// "<li>(1)" paragraph CR LF "<li>(2)" ... : the numbered list of paragraphs.
std::string NumberedParagraphs(const std::vector<std::string>& paragraphs);
// The numbered list in a page frame, as piece text (what the paragraph list shows).
std::string ParagraphListPage(const std::vector<std::string>& paragraphs);

// The paragraph list for the template maker: "<li>" and each paragraph, line ends as NULs and
// every tag set apart by NULs; one blank at the end of a paragraph is dropped.
std::string ChosenParagraphList(const std::vector<std::string>& paragraphs);

// The items of a template's preview (ApplyWizardTemplate): the text behind each "<li>" up to the
// next one.
std::vector<std::string> PreviewItems(std::string_view preview);

// Where a paragraph selected at sel in whole goes so that the list keeps page order (1-based), or
// 0 when a listed paragraph cannot be found in whole and the user must be asked.
int PagePosition(const std::vector<std::string>& paragraphs, std::string_view whole, std::string_view sel);

// The selection without the tags at its end.
std::string StripTrailingTags(std::string sel);

}  // namespace news
