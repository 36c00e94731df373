/*
 * Tests of FindAnnotations and its helpers. FindAnnotations returns each paragraph it finds as
 * "<li>" followed by its pieces, with every piece ended by a NUL, and it returns empty text when
 * no paragraph qualifies. The golden cases show which separators continue or open a paragraph,
 * what gets dropped, and the length thresholds. Further tests cover the progress callback, pages
 * that are cut off, large repetitive inputs, and the tokenising and whitespace helpers.
 */
#include "annotations.h"

#include <gtest/gtest.h>

#include <vector>

using namespace news;
using namespace std::string_literals;

namespace {
// The tail shared by the '|' and '-' cases; it comes after both links and carries the paragraph's
// length.
const std::string kText2 = " and a long enough annotation text after both links.";
}

TEST(FindAnnotations, Goldens) {
    // 210 characters in a single run starting before the 200 limit stay whole; the "tail" and "
    // more" runs that follow lie beyond the limit and are dropped, and the next paragraph is still
    // found.
    const std::string x210(210, 'x');
    struct Case {
        const char* what;
        std::string page, expected;
    } cases[] = {
        {"link after '>' opens a paragraph", "<li><a href=x>Title</a> A long enough annotation text stands here.</li>",
         "<li><a href=x>\0Title</a>\0 A long enough annotation text stands here.\0"s},
        {"no links", "<p>No links here at all, only text.</p>", ""},
        {"image link has no text", "<a href=x><img src=a.gif></a> some text that is long enough to pass the threshold", ""},
        {"'|' continues the paragraph", "<p><a href=a>One</a> | <a href=b>Two</a>" + kText2 + "</p>",
         "<li><a href=a>\0One</a>\0 | \0<a href=b>\0Two</a>\0"s + kText2 + "\0"s},
        {"'-' continues the paragraph", "<p><a href=a>One</a> - <a href=b>Two</a>" + kText2 + "</p>",
         "<li><a href=a>\0One</a>\0 - \0<a href=b>\0Two</a>\0"s + kText2 + "\0"s},
        {"'3.' opens a new paragraph",
         "<p><a href=a>One</a> long enough annotation text number one here 3. <a href=b>Two</a> another long enough "
         "annotation text for two.</p>",
         "<li><a href=a>\0One</a>\0 long enough annotation text number one here 3. \0"
         "<li><a href=b>\0Two</a>\0 another long enough annotation text for two.\0"s},
        {"a select box drops its paragraph",
         "<p><a href=a>One</a> long enough annotation text number one here<select><option>x</select></p>"
         "<p><a href=b>Two</a> another long enough annotation text for two.</p>",
         "<li><a href=b>\0Two</a>\0 another long enough annotation text for two.\0"s},
        {"a date is dropped", "<p><a href=a>One</a><br>12.3.2004<br>long enough annotation text number one here</p>",
         "<li><a href=a>\0One</a>\0long enough annotation text number one here\0"s},
        {"scripts never count", "<p><a href=a>One</a><script>document.write(\"long text of the script, long enough\")</script> short</p>",
         ""},
        {"text beyond 200 characters is dropped",
         "<p><a href=a>One</a> " + x210 + "<b>tail</b> more</p><p>after <a href=b>Two</a> second annotation that is long enough.</p>",
         "<li><a href=a>\0One</a>\0 "s + x210 + "\0<li><a href=b>\0Two</a>\0 second annotation that is long enough.\0"s},
        {"28 letters are too few", "<li><a href=x>Title</a> " + std::string(28, 'q') + "</li>", ""},
        {"29 letters are enough", "<li><a href=x>Title</a> " + std::string(29, 'q') + "</li>",
         "<li><a href=x>\0Title</a>\0 "s + std::string(29, 'q') + "\0"s},
        {"a first link after a letter opens nothing", "<p>Intro <a href=x>Title</a> " + std::string(40, 'q'), ""},
    };
    // Each failure message names its case.
    for (const Case& c : cases) EXPECT_EQ(FindAnnotations(c.page), c.expected) << c.what;
}

// The values must rise strictly, from exactly 1 to exactly 100.
TEST(FindAnnotations, ProgressRunsFromOneToAHundred) {
    std::vector<int> values;
    FindAnnotations("<li><a href=x>Title</a> A long enough annotation text stands here.</li>", [&](int v) { values.push_back(v); });
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 1);
    EXPECT_EQ(values.back(), 100);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
}

TEST(FindAnnotations, UnfinishedPagesEnd) {
    // A link whose text never meets "</a>" (all of the rest is its text, none is the paragraph's
    // own), a tag cut off by the end of the page.
    EXPECT_EQ(FindAnnotations("<p><a href=x>Title and a long enough text without the end tag of the link"), "");
    EXPECT_EQ(FindAnnotations("<a href=x>Title</a> <b"), "");
    EXPECT_EQ(FindAnnotations("<a href=x"), "");
}

// 100000 links with no text and 100000 script blocks; both inputs must produce nothing, and the
// test has to finish.
TEST(FindAnnotations, HostilePagesTakeTimeInProportion) {
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "<a href=x> ";  // links that never get text or an end tag
    many += "text";
    EXPECT_EQ(FindAnnotations(many), "");
    std::string scripts;
    for (int i = 0; i < 100000; ++i) scripts += "<script>x</script>";
    EXPECT_EQ(FindAnnotations(scripts + "<a href=x>T</a>"), "");
}

TEST(RemoveScripts, RemovesBlocksAlsoWhereARemovalJoinsANewOne) {
    EXPECT_EQ(RemoveScripts("a<SCRIPT>x</script>b<script>y</Script>c"), "abc");
    // Removing the inner block joins "<scr" and "ipt>" into a new "<script>", and that block is
    // removed as well.
    EXPECT_EQ(RemoveScripts("a<scr<script>x</script>ipt>y</script>b"), "ab");
    // A script with no end tag stays as it is.
    EXPECT_EQ(RemoveScripts("a<script>x"), "a<script>x");
}

// A tag runs up to its '>', a text run stops before the next '<', and a cut-off tag is the rest of
// the input.
TEST(NextHtmlToken, TagsAndTextRuns) {
    EXPECT_EQ(NextHtmlToken("<a href=x>y"), "<a href=x>");
    EXPECT_EQ(NextHtmlToken("text<b>"), "text");
    EXPECT_EQ(NextHtmlToken("<b"), "<b");
    EXPECT_EQ(NextHtmlToken(""), "");
}

// Text only counts before "</a>"; tags and blanks are not text, as the image case shows.
TEST(LinkHasText, LooksUpToTheEndTag) {
    EXPECT_TRUE(LinkHasText("<b> Title </b></a>"));
    EXPECT_FALSE(LinkHasText("<img src=a.gif> \r\n\t</a> text after"));
    EXPECT_TRUE(LinkHasText("<b"));        // a "<" without ">" stays as text
    EXPECT_TRUE(LinkHasText("\0</a>"s));   // NUL is no white space
    EXPECT_FALSE(LinkHasText("  "));
}

// White space is removed entirely, not collapsed: " a \r\n b\tc   d\n" becomes "abcd".
TEST(NormalizeWhitespace, LeavesNoBlankAtAll) { EXPECT_EQ(NormalizeWhitespace(" a \r\n b\tc   d\n"), "abcd"); }
