// Hostile pages: each must end in a document, laid out and serialised, in time and memory that
// grow with the page rather than with its square (a quadratic step makes these run for hours).
#include <gtest/gtest.h>

#include "dom.h"
#include "fixed_measurer.h"
#include "layout.h"

using namespace htmlview;

namespace {

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct Shown {
    std::shared_ptr<Document> doc;
    Layout layout;
};

Shown Show(const std::string& html, int width = 600) {
    Shown s;
    s.doc = Document::Parse(html, "file:///C:/Dravolin/temp.htm");
    FixedMeasurer m;
    s.layout = LayOut(*s.doc, width, m);
    std::string body = s.doc->body()->outerHTML();
    EXPECT_EQ(body.rfind("<BODY>\r\n", 0), 0u);
    std::string text = s.doc->visibleText();
    if (!text.empty() && s.doc->selectVisible(0, text.size())) {
        EXPECT_NE(body.find(s.doc->selectionHtmlText()), std::string::npos);
    }
    return s;
}

}  // namespace

TEST(Hostile, TagsCutOffByTheEndOfThePageAreText) {
    // No '>' anywhere after many tag openings: the first one and all that follows is text.
    Shown a = Show("<p>x" + Repeat("<a b ", 200000));
    ASSERT_EQ(a.doc->all().size(), 4u);  // HTML, HEAD, BODY, P
    EXPECT_EQ(a.doc->all()[3]->children().size(), 1u);
    EXPECT_EQ(a.doc->all()[3]->innerText().substr(0, 8), "x<a b <a");
    // Unclosed quotes without a '>' to end them.
    Shown b = Show(Repeat("<a title='x ", 100000));
    EXPECT_TRUE(b.doc->links().empty());
    EXPECT_EQ(b.doc->body()->children().size(), 1u);
    // One tag with a great many quoted attributes and its '>' at the very end.
    Shown c = Show("<a href=\"dravolin:x\" " + Repeat("t='1' ", 300000) + ">link</a>");
    ASSERT_EQ(c.doc->links().size(), 1u);
    EXPECT_EQ(c.doc->links()[0]->attributes().size(), 300001u);
    EXPECT_EQ(c.doc->links()[0]->toString(), "dravolin:x");
    // A '<' that opens nothing stays in the text around it.
    EXPECT_EQ(Show("< b>x").doc->body()->innerText(), "< b>x");
}

TEST(Hostile, HugeAttributesDeepNestingAndUnclosedTags) {
    Shown huge = Show("<a href=\"" + std::string(2000000, 'x') + "\">y</a><img alt=" + std::string(1000000, 'z') + ">");
    ASSERT_EQ(huge.doc->links().size(), 1u);
    EXPECT_EQ(huge.doc->links()[0]->toString().size(), 2000000u + std::string("file:///C:/Dravolin/").size());

    Shown deep = Show(Repeat("<div><font size=+1><b>", 30000) + "x");
    EXPECT_EQ(deep.doc->body()->innerText(), "x");
    ASSERT_EQ(deep.layout.runs.size(), 1u);

    Shown unclosed = Show(Repeat("<ul><li><p><a href=x><font color=red>a ", 30000));
    EXPECT_EQ(unclosed.doc->links().size(), 30000u);
    EXPECT_EQ(unclosed.layout.runs.size(), 30000u);
}

TEST(Hostile, HugePagesAreLaidOutOnlyAsFarAsMemoryAllows) {
    // A megabyte page of single letters: the layout stops at its limit, the document keeps all.
    Shown many = Show(Repeat("a ", 1000000));
    EXPECT_LT(many.layout.runs.size(), 1000000u);
    EXPECT_GT(many.layout.runs.size(), 100000u);
    EXPECT_EQ(many.doc->body()->innerText().size(), 1999999u);
}

TEST(Hostile, EnormousTablesLayOutInTime) {
    // Thousands of columns, thousands of rows, spans and nesting.
    Shown wide = Show("<table><tr>" + Repeat("<td>w", 50000));
    EXPECT_EQ(wide.layout.runs.size(), 50000u);
    Shown tall = Show("<table border=1>" + Repeat("<tr><td bgcolor=red>a b<td>c<td colspan=50>d", 20000) + "</table>");
    EXPECT_EQ(tall.layout.fills.size(), 20000u);
    Shown nested = Show(Repeat("<table><tr><td>a b c", 20000));
    EXPECT_GE(nested.layout.runs.size(), 3u);
    // Columns that cannot all have their words' width are narrowed to fit the view, which
    // does not scroll sideways.
    Shown squeezed = Show("<table cellspacing=0 cellpadding=0><tr>" + Repeat("<td bgcolor=red>word", 400) + "</table>");
    ASSERT_EQ(squeezed.layout.fills.size(), 400u);
    EXPECT_LE(squeezed.layout.fills.back().x + squeezed.layout.fills.back().w, 600 - 8);
}
