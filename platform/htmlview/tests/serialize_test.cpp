// body.outerHTML and the selection's htmlText, the texts the template tools and the mail list read.
#include <gtest/gtest.h>

#include "dom.h"

using htmlview::Document;

// The expected text writes BODY by its upper-case name, without the source's bgcolor, and puts
// CRLF before its content. Each child keeps its source start tag and its entity references. Every
// element except the void <br/> gets an upper-case end tag, whether or not the source wrote one.
TEST(Serialize, BodyOuterHtmlKeepsSourceTagsAndText) {
    auto doc = Document::Parse(
        "<html><head><title>t</title></head><body bgcolor=#ffffff>\n<p class=x>A &amp; b&nbsp;c</p>"
        "<ul><li>one<li><a href=\"dravolin:edituj:1\">two</a></ul><br/><!-- k --></body></html>");
    // The parser closes the first LI when the second one starts, so "</LI>" appears before the
    // second <li>.
    EXPECT_EQ(doc->body()->outerHTML(),
              "<BODY>\r\n\n<p class=x>A &amp; b&nbsp;c</P><ul><li>one</LI><li><a href=\"dravolin:edituj:1\">two</A></LI>"
              "</UL><br/><!-- k --></BODY>");
    // Elements the parser supplied are written with their names.
    EXPECT_EQ(Document::Parse("x")->documentElement()->outerHTML(), "<HTML><HEAD></HEAD><BODY>\r\nx</BODY></HTML>");
}

TEST(Serialize, InputWrittenFromLiveState) {
    auto doc = Document::Parse("<li><input type=checkbox name=m1><li><input CHECKED type=checkbox name=m2>"
                               "<input name=t value='a b'><input type=password name=p value=x>");
    auto inputs = doc->getElementsByTagName("INPUT");
    // Inputs are written from their state, not from source. The tag is upper case and CHECKED
    // comes last, even though the source of m2 put it first.
    EXPECT_EQ(inputs[0]->outerHTML(), "<INPUT type=checkbox name=m1>");
    EXPECT_EQ(inputs[1]->outerHTML(), "<INPUT type=checkbox name=m2 CHECKED>");
    inputs[0]->setChecked(true);
    inputs[1]->setChecked(false);
    inputs[2]->setValue("x\"&y");
    EXPECT_EQ(inputs[0]->outerHTML(), "<INPUT type=checkbox name=m1 CHECKED>");
    EXPECT_EQ(inputs[1]->outerHTML(), "<INPUT type=checkbox name=m2>");
    // The live value is quoted, with '"' written as &quot; and '&' as &amp;.
    EXPECT_EQ(inputs[2]->outerHTML(), "<INPUT name=t value=\"x&quot;&amp;y\">");
    inputs[3]->setValue("secret");
    EXPECT_EQ(inputs[3]->value(), "secret");
    // A password input is written as its source text, so the value set by the page never appears
    // in outerHTML.
    EXPECT_EQ(inputs[3]->outerHTML(), "<input type=password name=p value=x>");
    // What the template wizard looks for in the first characters of every item.
    std::string body = doc->body()->outerHTML();
    // The body's text embeds each input from its current state, right after the source <li>.
    EXPECT_NE(body.find("<li><INPUT type=checkbox name=m1 CHECKED>"), std::string::npos);
}

// Each case maps a stretch of the decoded visible text back to the raw markup between the two
// ends.
TEST(Selection, HtmlTextIsTheBodySubstringBetweenTheEnds) {
    auto doc = Document::Parse("<p>Hello <b>big</b> w&amp;orld</p><p><a href=x>link</a> tail</p>");
    std::string visible = doc->visibleText();
    EXPECT_EQ(visible, "Hello big w&orld link tail");
    struct Case {
        const char* from;  // visible text selected
        const char* html;  // expected htmlText
    } cases[] = {
        {"lo big w", "lo <b>big</B> w"},
        {"w&or", "w&amp;or"},
        {"orld link", "orld</P><p><a href=x>link"},
        {"big", "big"},
        {"ink tail", "ink</A> tail"},
    };
    for (const auto& c : cases) {
        size_t at = visible.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        // selectVisible takes a half-open range [start, end) of offsets into visibleText.
        ASSERT_TRUE(doc->selectVisible(at, at + std::string(c.from).size()));
        EXPECT_EQ(doc->selectionHtmlText(), c.html) << c.from;
        std::string body = doc->body()->outerHTML();
        // Each htmlText is a substring of the body's outerHTML.
        EXPECT_NE(body.find(doc->selectionHtmlText()), std::string::npos);
    }
    // The selection left over is the one from the last case.
    EXPECT_EQ(doc->selectionText(), "ink tail");
    doc->emptySelection();
    EXPECT_FALSE(doc->hasSelection());
    EXPECT_EQ(doc->selectionHtmlText(), "");
}

TEST(Selection, EndsGivenInReverseOrderAndAcrossLiveInputs) {
    auto doc = Document::Parse("<p>before <input type=checkbox name=c> after</p>");
    auto text = doc->body()->children()[0]->children();
    // The ends are given end-first. Offset 2 into "before " gives "fore ", and offset 3 into "
    // after" gives " af".
    doc->select({text[2], 3}, {text[0], 2});
    EXPECT_EQ(doc->selectionHtmlText(), "fore <INPUT type=checkbox name=c> af");
    // Clicking toggles the checkbox, and htmlText is rebuilt from that live state.
    doc->getElementsByTagName("input")[0]->click();
    EXPECT_EQ(doc->selectionHtmlText(), "fore <INPUT type=checkbox name=c CHECKED> af");
    // An end in a text node outside the body selects nothing.
    auto withTitle = Document::Parse("<title>t</title>x");
    // The first end lies in the TITLE text inside HEAD.
    withTitle->select({withTitle->head()->children()[0]->children()[0], 0}, {withTitle->body()->children()[0], 1});
    EXPECT_EQ(withTitle->selectionHtmlText(), "");
}
