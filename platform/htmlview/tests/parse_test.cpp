// The tree built from malformed pages, in the shape lenient browsers gave them.
#include <gtest/gtest.h>

#include "dom.h"
#include "entities.h"

using htmlview::Document;
using htmlview::Node;

namespace {

// The element tree as "TAG(child child)" with text as 'text'.
std::string Shape(const Node* n) {
    // Text shows its raw source, entities undecoded, so 'x < y <3 a<' proves stray '<' stayed
    // text; a comment shows only as '#'.
    if (n->kind() == htmlview::NodeKind::Text) return "'" + n->raw() + "'";
    if (n->kind() == htmlview::NodeKind::Comment) return "#";
    std::string s = n->tagName();
    if (n->children().empty()) return s;
    s += "(";
    // Children are joined by single blanks, so "P('a' B('b'))" reads as a text node followed by a
    // B element.
    for (size_t i = 0; i < n->children().size(); ++i) s += (i ? " " : "") + Shape(n->children()[i]);
    return s + ")";
}

// Starts at BODY, so whatever went into HEAD is left out of the shape.
std::string BodyShape(std::string_view html) { return Shape(Document::Parse(html)->body()); }

}  // namespace

TEST(Parse, MalformedPagesGiveTheLenientTree) {
    struct Case {
        const char* html;
        const char* shape;
    } cases[] = {
        {"<p>a<p>b", "BODY(P('a') P('b'))"},
        {"<ul><li>a<li>b</ul>c", "BODY(UL(LI('a') LI('b')) 'c')"},
        {"<b><i>x</b>y</i>", "BODY(B(I('x')) 'y')"},
        {"<p>a<div>b</div>", "BODY(P('a') DIV('b'))"},
        {"</span>a</b>", "BODY('a')"},
        {"<table><tr><td>1<td>2<tr><td>3</table>", "BODY(TABLE(TR(TD('1') TD('2')) TR(TD('3'))))"},
        {"<select><option>a<option selected>b</select>", "BODY(SELECT(OPTION('a') OPTION('b')))"},
        {"<a href=x>1<a href=y>2</a>", "BODY(A('1') A('2'))"},
        {"a<br>b</br>c", "BODY('a' BR 'b' BR 'c')"},
        {"<td><b>x</td>y", "BODY(TD(B('x')) 'y')"},
        {"x < y <3 a<", "BODY('x < y <3 a<')"},
        {"<h1>a<h2>b", "BODY(H1('a') H2('b'))"},
        {"<p>a<table><tr><td>c</table>", "BODY(P('a') TABLE(TR(TD('c'))))"},
        {"<!-- c --><p>a</p><!doctype x>", "BODY(P('a') #)"},
        {"x<script>if (a<b) x='</p>'</script>t", "BODY('x' SCRIPT('if (a<b) x='</p>'') 't')"},
        {"<textarea><b>x</b></textarea>", "BODY(TEXTAREA('<b>x</b>'))"},
        {"<p>cut <a href=\"x", "BODY(P('cut <a href=\"x'))"},
    };
    // Streams the failing page into the message so each case names itself.
    for (const auto& c : cases) EXPECT_EQ(BodyShape(c.html), c.shape) << c.html;
}

TEST(Parse, HeadBodyAndSourceIndexInDocumentOrder) {
    auto doc = Document::Parse("<title>T</title><meta x><p>a<b>b</b></p><body bgcolor=red><i>c</i></html>z");
    EXPECT_EQ(Shape(doc->documentElement()), "HTML(HEAD(TITLE('T') META) BODY(P('a' B('b')) I('c') 'z'))");
    // Eight elements: HTML 0, HEAD 1, TITLE 2, META 3, BODY 4, P 5, B 6, I 7; sourceIndex equals
    // the position in all().
    ASSERT_EQ(doc->all().size(), 8u);
    for (size_t i = 0; i < doc->all().size(); ++i) EXPECT_EQ(doc->all()[i]->sourceIndex(), static_cast<long>(i));
    EXPECT_EQ(doc->all()[5]->tagName(), "P");
    EXPECT_EQ(doc->title(), "T");
    // A body start tag after content is too late to open the body, but it is not lost text.
    EXPECT_EQ(doc->getElementsByTagName("i")[0]->sourceIndex(), 7);
}

TEST(Parse, AttributesUnquotedQuotedAndBare) {
    // Covers unquoted, single-quoted and double-quoted values, a bare CHECKED and an empty
    // "disabled=".
    auto doc = Document::Parse("<input type=checkbox name='a b' value=\"x&amp;y\" CHECKED disabled=>");
    Node* in = doc->getElementsByTagName("INPUT")[0];
    // Attribute names match whatever their case.
    EXPECT_EQ(in->getAttribute("TYPE"), "checkbox");
    EXPECT_EQ(in->name(), "a b");
    EXPECT_EQ(in->value(), "x&y");
    EXPECT_TRUE(in->checked());
    EXPECT_TRUE(in->hasAttribute("disabled"));
    // The third attribute keeps its source form, entity and quotes included, while value() decodes
    // it.
    EXPECT_EQ(in->attributes()[2].raw, "value=\"x&amp;y\"");
}

TEST(Parse, NulCharactersStayText) {
    // The length is given explicitly so both NULs are kept: "<p>a", NUL, "b</p>", NUL make 4 + 1 +
    // 5 + 1 = 11.
    std::string html("<p>a\0b</p>\0", 11);
    auto doc = Document::Parse(html);
    EXPECT_EQ(doc->body()->innerText(), std::string("a\0b\r\n\0", 6));
    // 26 bytes: "<BODY>\r\n" 8, "<p>a" 4, NUL 1, "b</P>" 5, NUL 1, "</BODY>" 7; the start tag
    // keeps its source case, the end tag is upper case.
    EXPECT_EQ(doc->body()->outerHTML(), std::string("<BODY>\r\n<p>a\0b</P>\0</BODY>", 26));
}

TEST(Entities, DecodeToWindows1250) {
    struct Case {
        const char* raw;
        const char* decoded;
    } cases[] = {
        {"a &amp; b &lt;x&gt; &quot;", "a & b <x> \""},
        {"&#269;&#x10D;&scaron;&aacute;", "ččšá"},
        {"&nbsp;", "\xA0"},
        {"&#150;", "\x96"},  // old pages wrote windows-125x bytes as numbers
        {"&#8364;&euro;&hellip;", "€€…"},
        {"&#12354;&unknown;&amp", "?&unknown;&"},
        {"&copy2003 &#;&#x;", "©2003 &#;&#x;"},
    };
    for (const auto& c : cases) EXPECT_EQ(htmlview::DecodeEntities(c.raw), c.decoded) << c.raw;
    // With the second argument true, "&copy" followed by '=' stays as written while "&amp;" still
    // decodes.
    EXPECT_EQ(htmlview::DecodeEntities("?a=1&copy=2&amp;b", true), "?a=1&copy=2&b");
    std::vector<size_t> offsets;
    EXPECT_EQ(htmlview::DecodeEntities("x&amp;y", false, &offsets), "x&y");
    // One source offset per output character plus the end: 'x' at 0, '&' at 1, 'y' at 6 after
    // "&amp;", end at 7.
    EXPECT_EQ(offsets, (std::vector<size_t>{0, 1, 6, 7}));
}

TEST(Parse, InnerTextCollapsesAndBreaks) {
    auto doc = Document::Parse("<p>  Hello\n  <b>big</b>  world </p><ul><li>one<li>two</ul>x<br>y<pre>a\n  b</pre>");
    // Blanks collapse outside PRE; blocks, items and BR end lines with "\r\n", and PRE keeps its
    // spaces with its newline turned into "\r\n".
    EXPECT_EQ(doc->body()->innerText(), "Hello big world\r\none\r\ntwo\r\nx\r\ny\r\na\r\n  b");
    EXPECT_EQ(doc->getElementsByTagName("li")[1]->innerText(), "two");
}

TEST(Parse, CollectionsByTagAllAndLinks) {
    auto doc = Document::Parse("<a href=a>1</a><a name=n>2</a><A HREF=b>3</A><input><input>");
    EXPECT_EQ(doc->getElementsByTagName("a").size(), 3u);
    EXPECT_EQ(doc->getElementsByTagName("INPUT").size(), 2u);
    // Only anchors with an href count as links: two of the three.
    ASSERT_EQ(doc->links().size(), 2u);
    EXPECT_EQ(doc->links()[1]->innerText(), "3");
    EXPECT_EQ(doc->getElementsByTagName("*").size(), doc->all().size());
}

TEST(Parse, DeepNestingStaysBounded) {
    std::string html;
    // 50000 DIV and B pairs, closed by mismatched "</i></div>" tags.
    for (int i = 0; i < 50000; ++i) html += "<div><b>";
    html += "x";
    for (int i = 0; i < 50000; ++i) html += "</i></div>";
    auto doc = Document::Parse(html);
    EXPECT_EQ(doc->body()->innerText(), "x");
    // 100000 nested elements plus HTML, HEAD and BODY.
    EXPECT_EQ(doc->all().size(), 100003u);
}
