// Flow layout with a fixed-width measurer: every character is 10 pixels wide, fonts are as high
// as their size.
#include <gtest/gtest.h>

#include "fixed_measurer.h"

using namespace htmlview;

namespace {

std::vector<std::string> Lines(const Layout& l) {
    std::vector<std::pair<int, std::string>> byY;
    std::vector<const TextRun*> runs;
    for (const TextRun& r : l.runs) runs.push_back(&r);
    std::stable_sort(runs.begin(), runs.end(), [](auto* a, auto* b) { return a->x < b->x; });
    std::stable_sort(runs.begin(), runs.end(), [](auto* a, auto* b) { return a->y < b->y; });
    for (const TextRun* rp : runs) {
        const TextRun& r = *rp;
        auto it = std::find_if(byY.begin(), byY.end(), [&](auto& p) { return p.first == r.y; });
        if (it == byY.end()) byY.push_back({r.y, r.text});
        else it->second += r.text;
    }
    std::vector<std::string> out;
    for (auto& p : byY) out.push_back(p.second);
    return out;
}

}  // namespace

TEST(Layout, WordsWrapAndBlocksStack) {
    FixedMeasurer m;
    // 116 pixels wide: 100 for text after the 8-pixel page margins, ten characters a line.
    auto doc = Document::Parse("<p>aaa bbb ccc dd<b>d</b> e</p><h1>Head</h1>x<br>y abcdefghijklmno");
    Layout l = LayOut(*doc, 116, m);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"aaa bbb", "ccc ddd e", "Head", "x", "y", "abcdefghij", "klmno"}));
    // Runs start where the previous one ended; the heading is bigger and bold.
    EXPECT_EQ(l.runs[0].x, 8);
    EXPECT_EQ(l.runs[1].x, 38);
    auto head = std::find_if(l.runs.begin(), l.runs.end(), [](auto& r) { return r.text == "Head"; });
    EXPECT_TRUE(head->font.bold);
    EXPECT_EQ(head->font.size, 32);
    EXPECT_GT(l.height, head->y);
}

TEST(Layout, ListsGetMarkersAndIndent) {
    FixedMeasurer m;
    auto doc = Document::Parse("<ul><li>a<li type=circle>b<ul><li>c</ul></ul><ol start=3><li>x<li>y</ol>");
    Layout l = LayOut(*doc, 400, m);
    std::vector<Box::Kind> markers;
    for (const Box& b : l.boxes) markers.push_back(b.kind);
    EXPECT_EQ(markers, (std::vector<Box::Kind>{Box::Kind::Disc, Box::Kind::Circle, Box::Kind::Circle}));
    auto a = std::find_if(l.runs.begin(), l.runs.end(), [](auto& r) { return r.text == "a"; });
    auto c = std::find_if(l.runs.begin(), l.runs.end(), [](auto& r) { return r.text == "c"; });
    EXPECT_EQ(a->x, 48);
    EXPECT_EQ(c->x, 88);
    EXPECT_LT(l.boxes[0].x + l.boxes[0].w, a->x);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"a", "b", "c", "3.x", "4.y"}));
}

TEST(Layout, TableColumnsFieldsAndColours) {
    FixedMeasurer m;
    auto doc = Document::Parse("<body bgcolor=#102030><table border=1 cellpadding=0 cellspacing=0>"
                               "<tr><td>ab<td bgcolor=red>abcd</tr><tr><td colspan=2>x</table>"
                               "<font color=green size=1>g</font> <input type=checkbox name=c><select><option>long option</select>");
    Layout l = LayOut(*doc, 400, m);
    EXPECT_EQ(l.background, 0x102030u);
    auto cell2 = std::find_if(l.runs.begin(), l.runs.end(), [](auto& r) { return r.text == "abcd"; });
    EXPECT_EQ(cell2->x, 8 + 1 + 20);  // page margin, table border, first column
    ASSERT_EQ(l.fills.size(), 1u);
    EXPECT_EQ(l.fills[0].color, 0xFF0000u);
    EXPECT_EQ(l.fills[0].w, 40);
    auto g = std::find_if(l.runs.begin(), l.runs.end(), [](auto& r) { return r.text == "g"; });
    EXPECT_EQ(g->color, 0x008000u);
    EXPECT_EQ(g->font.size, 10);
    ASSERT_EQ(l.fields.size(), 2u);
    EXPECT_EQ(l.fields[0].element->type(), "checkbox");
    EXPECT_EQ(l.fields[0].x, g->x + 10 + 10 + 1);  // after "g" and the blank before the field
    EXPECT_GT(l.fields[1].w, 110);  // as wide as its longest option
    EXPECT_GT(l.fields[1].x, l.fields[0].x + l.fields[0].w);
}

TEST(Layout, HitTestingMapsPointsToSourceAndLinks) {
    FixedMeasurer m;
    auto doc = Document::Parse("<p>A&amp;B <a href=dravolin:x>link</a></p>");
    Layout l = LayOut(*doc, 400, m);
    const TextRun& first = l.runs[0];
    EXPECT_EQ(first.text, "A&B");
    // Between '&' and 'B' lies source offset 6: after "A&amp;".
    Hit h = HitTest(l, *doc, first.x + 19, first.y + 2);
    EXPECT_TRUE(h.onText);
    EXPECT_EQ(h.point.offset, 6u);
    EXPECT_EQ(h.link, nullptr);
    Hit onLink = HitTest(l, *doc, l.runs[1].x + 25, l.runs[1].y + 2);
    ASSERT_NE(onLink.link, nullptr);
    EXPECT_EQ(onLink.link->toString(), "dravolin:x");
    // Beyond the end of the text: no link, the nearest position for a selection drag.
    Hit below = HitTest(l, *doc, 300, 300);
    EXPECT_FALSE(below.onText);
    EXPECT_EQ(below.element, doc->body());
    EXPECT_EQ(below.point.node, doc->links()[0]->children()[0]);
    int x, y, height;
    ASSERT_TRUE(PointOf(l, h.point, &x, &y, &height));
    EXPECT_EQ(x, first.x + 20);
}

TEST(Layout, TableCellsKeepTheirWordsWhole) {
    FixedMeasurer m;
    // A short caption beside a long text: the caption's column is never narrower than its word.
    auto doc = Document::Parse("<table cellspacing=0 cellpadding=0><tr><td>Dravolin<td>a b c d e f g h i j k l</table>");
    Layout l = LayOut(*doc, 116, m);
    auto word = std::find_if(l.runs.begin(), l.runs.end(), [](auto& r) { return r.text == "Dravolin"; });
    ASSERT_NE(word, l.runs.end());
    auto a = std::find_if(l.runs.begin(), l.runs.end(), [](auto& r) { return r.text == "a"; });
    EXPECT_EQ(a->x, 8 + 80);
    // Only a word wider than the whole view is cut.
    auto wide = Document::Parse("<table><tr><td>abcdefghijklmnopqrst</table>");
    Layout w = LayOut(*wide, 116, m);
    for (const TextRun& r : w.runs) EXPECT_LE(r.x + r.width, 116);
    EXPECT_GE(w.runs.size(), 2u);
}

TEST(Layout, BlanksBeforeLinksAndItemsOutsideLists) {
    FixedMeasurer m;
    auto doc = Document::Parse("<li>more <a href=x>link</a><li type=circle>b");
    Layout l = LayOut(*doc, 400, m);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"more link", "b"}));
    // The blank belongs to the text before the link: no underline, no link, its own offset.
    auto blank = std::find_if(l.runs.begin(), l.runs.end(), [](auto& r) { return r.text == " "; });
    ASSERT_NE(blank, l.runs.end());
    EXPECT_FALSE(blank->font.underline);
    EXPECT_EQ(blank->link, nullptr);
    EXPECT_EQ(blank->node->raw(), "more ");
    EXPECT_EQ(blank->offsets, (std::vector<size_t>{4, 5}));
    // Items outside a list keep their markers inside the page.
    ASSERT_EQ(l.boxes.size(), 2u);
    EXPECT_GE(l.boxes[0].x, 0);
    EXPECT_EQ(l.boxes[1].kind, Box::Kind::Circle);
    EXPECT_LT(l.boxes[0].x + l.boxes[0].w, l.runs[0].x);
    EXPECT_EQ(l.runs[0].x, 24);
}

TEST(Layout, PicturesInLinksAreHitAsTheLink) {
    FixedMeasurer m;
    auto doc = Document::Parse("<a href=dravolin:a><img src=x.gif width=40 height=30></a> "
                               "<a href=dravolin:b><img src=y.gif alt=Obrazok></a> text");
    Layout l = LayOut(*doc, 400, m);
    auto picture = std::find_if(l.boxes.begin(), l.boxes.end(), [](auto& b) { return b.kind == Box::Kind::Picture; });
    ASSERT_NE(picture, l.boxes.end());
    Hit onPicture = HitTest(l, *doc, picture->x + 20, picture->y + 15);
    ASSERT_NE(onPicture.link, nullptr);
    EXPECT_EQ(onPicture.link->toString(), "dravolin:a");
    EXPECT_EQ(onPicture.element->tagName(), "IMG");
    auto alt = std::find_if(l.runs.begin(), l.runs.end(), [](auto& r) { return r.text == "Obrazok"; });
    ASSERT_NE(alt, l.runs.end());
    Hit onAlt = HitTest(l, *doc, alt->x + 5, alt->y + 2);
    ASSERT_NE(onAlt.link, nullptr);
    EXPECT_EQ(onAlt.link->toString(), "dravolin:b");
    // A click there is the link's.
    std::string clicked;
    doc->onclick = [&] {
        clicked = doc->activeElement()->toString();
        return false;
    };
    doc->DispatchClick(onPicture.element);
    EXPECT_EQ(clicked, "dravolin:a");
}
