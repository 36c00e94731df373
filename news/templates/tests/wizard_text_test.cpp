/*
 * Checks the wizard's text helpers against exact outputs, most of them strings with embedded NUL
 * separators between pieces. One group turns selected page text into pieces and paragraph lists;
 * another builds a checkbox list and reads the ticks back from a body. The last test chains
 * ApplyWizardTemplate, PreviewItems, ChosenParagraphList and MakeTemplate, and expects the
 * original template and format back.
 */
#include "wizard_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "template_engine.h"
#include "template_maker.h"

using namespace news;
using namespace std::string_literals;

TEST(Sel2html, KeepsLinksAndListItemsAsPieces) {
    // The s suffix keeps the embedded NULs in the expected string; a plain C string literal would
    // end at the first one.
    EXPECT_EQ(Sel2html("<p>Title <a href=x>more</a></p>"), "Title \0<a href=x>\0more\0</a>\0"s);
    EXPECT_EQ(Sel2html("<LI>a<A HREF=x>b</A>"), "<LI>\0a\0<A HREF=x>\0b\0</A>\0"s);
    EXPECT_EQ(Sel2html("abc<def"), "abc\0<def\0"s);  // no ">": the rest is one piece
    // CR and LF are dropped, so "a\r\nb" joins as "ab", and <br> itself leaves only a separator.
    EXPECT_EQ(Sel2html("a\r\nb<br>\r\nc"), "ab\0c\0"s);
}

TEST(ParagraphListPage, FramesNumbersAndConverts) {
    // Each paragraph is prefixed with "<li>" and its number from 1, then split into pieces like
    // Sel2html output.
    EXPECT_EQ(ParagraphListPage({"Title <A href=x>more</A>", "two"}),
              "<li>\0(1)Title \0<A href=x>\0more\0</A>\0\0<li>\0(2)two\0"s);
    EXPECT_EQ(NumberedParagraphs({"a", "b"}), "<li>(1)a\r\n<li>(2)b\r\n");
}

TEST(LI2Chbx, ChecksLongItems) {
    // Only the 200-letter item is ticked; the threshold lies somewhere between 5 and 200 visible
    // letters.
    EXPECT_EQ(LI2Chbx("<li>" + std::string(200, 'a') + "<li>short"),
              "<li><input type=checkbox CHECKED>" + std::string(200, 'a') + "<li><input type=checkbox>short");
    // Tags do not count towards the length.
    EXPECT_EQ(LI2Chbx("<li><a href=" + std::string(200, 'x') + ">t</a>"),
              "<li><input type=checkbox><a href=" + std::string(200, 'x') + ">t</a>");
    EXPECT_EQ(LI2Chbx("no items"), "no items");
}

TEST(CheckedLI, ReadsTicksFromTheBodyAsTheViewWritesIt) {
    // List pieces use </a> while the body uses </A> and adds INPUT and </LI>, so matching must
    // ignore these differences.
    const std::string list = "<li><a href=a>\0One</a>\0 text one\0<li><a href=b>\0Two</a>\0 two\0<li><a href=x>\0Title</a>\0 three\0"s;
    const std::string body = "<BODY>\r\n<li><INPUT type=checkbox CHECKED><a href=a>\0One</A>\0 text one\0</LI>"
                             "<li><INPUT type=checkbox><a href=b>\0Two</A>\0 two\0</LI>"
                             "<li><INPUT type=checkbox CHECKED><a href=x>\0Title</A>\0 three\0</LI></BODY>"s;
    std::vector<int> progress;
    EXPECT_EQ(CheckedLI(body, list, [&](int v) { progress.push_back(v); }),
              "<li><a href=a>\0One</a>\0 text one\0<li><a href=x>\0Title</a>\0 three\0"s);
    // The callback runs once per list item, three times here, with rising values.
    EXPECT_EQ(progress, (std::vector<int>{13, 26, 40}));
    // With the callback left out and no items in the body, nothing is chosen.
    EXPECT_EQ(CheckedLI("<BODY>\r\n</BODY>", list), "");
}

TEST(ntyLI, ItemsFromOne) {
    // Counting starts at 1 and "<LI>" counts like "<li>"; a number past the last item gives "".
    EXPECT_EQ(ntyLI(1, "<li>a<LI>b<li>c"), "<li>a");
    EXPECT_EQ(ntyLI(3, "<li>a<LI>b<li>c"), "<li>c");
    EXPECT_EQ(ntyLI(4, "<li>a<LI>b<li>c"), "");
}

TEST(ChosenParagraphList, LineEndsAndTagsBecomeNulSeparators) {
    // Trailing spaces are trimmed, "\r\n" becomes a separator, and each paragraph is preceded by
    // "\0<li>\0".
    EXPECT_EQ(ChosenParagraphList({"First</A>one \r\nx", "two "}),
              "\0<li>\0First\0</A>\0one\0x\0<li>\0two"s);
    EXPECT_EQ(ChosenParagraphList({}), "");
}

TEST(PreviewItems, SplitsAtEachLi) {
    EXPECT_EQ(PreviewItems("\r\n<li>\0a\0\r\n<li>\0b\0"s), (std::vector<std::string>{"\0a\0\r\n"s, "\0b\0"s}));
    // Text with no "<li>" yields no items at all.
    EXPECT_EQ(PreviewItems("Nesprávna šablóna !"), std::vector<std::string>{});
}

TEST(PagePosition, KeepsPageOrder) {
    const std::string whole = "aa First bb Second cc Third";
    // The result is the 1-based slot for the new text among the chosen ones in page order: Second
    // lies between First and Third, so 2; a chosen text missing from the page gives 0.
    EXPECT_EQ(PagePosition({}, whole, "Second"), 1);
    EXPECT_EQ(PagePosition({"Second"}, whole, "First"), 1);
    EXPECT_EQ(PagePosition({"Second"}, whole, "Third"), 2);
    EXPECT_EQ(PagePosition({"First", "Third"}, whole, "Second"), 2);
    EXPECT_EQ(PagePosition({"First", "Second"}, whole, "Third"), 3);
    EXPECT_EQ(PagePosition({"gone"}, whole, "Third"), 0);
}

TEST(StripTrailingTags, CutsTagsAtTheEnd) {
    EXPECT_EQ(StripTrailingTags("First</A><br>"), "First");
    // A ">" with no opening "<" is not taken as a tag.
    EXPECT_EQ(StripTrailingTags("a>"), "a>");
    EXPECT_EQ(StripTrailingTags("<b>x</b>y"), "<b>x</b>y");
}

TEST(EditParagraphs, AnExistingTemplateComesBackFromItsOwnParagraphs) {
    // Editing an existing template: its preview's items, handed to the maker unchanged, give the
    // template and display format back.
    const std::string page =
        "<table><tr><td class=x><a href=a1.htm>First</a><br>one</td></tr><tr><td class=x><a href=a2.htm>Second</a><br>two</td>"
        "</tr></table>";
    const std::string templ = "{*}<table{*}>{*}<tr>{$}<br{*}>{*}</td>{*}<tr>{$}<br";
    const std::vector<std::string> items = PreviewItems(ApplyWizardTemplate(page, templ, "<li>{$}<li>{$}"));
    // ASSERT stops the test here, so a wrong item count never reaches MakeTemplate.
    ASSERT_EQ(items.size(), 2u);
    std::string format;
    EXPECT_EQ(MakeTemplate(page, ChosenParagraphList(items), format), templ);
    EXPECT_EQ(format, "<li>{$}<li>{$}");
}
