#include "neutralise.h"

#include <gtest/gtest.h>

#include <random>

#include "cp1250.h"
#include "dom.h"
#include "inert_check.h"

namespace {

using news::NeutraliseHtml;

constexpr std::string_view kPage = "http://www.a.sk/spravy/index.htm";

struct Golden {
    std::string_view in, out;
};

// Ordinary items come out as the page's link rewriting has always written them.
TEST(NeutraliseHtml, OrdinaryItemsKeepTheirRewrittenForm) {
    const Golden cases[] = {
        {"<a href=\"clanok.htm?id=5\">Titul</a>",
         "<a title=http://www.a.sk/spravy/clanok.htm?id=5 href=http://www.a.sk/spravy/clanok.htm?id=5>Titul</a> "},
        {"<a href=/x/y.htm class=z>Y</a> dalej",
         "<a title=http://www.a.sk/x/y.htm href=http://www.a.sk/x/y.htm>Y</a> dalej"},
        {"<A HREF='http://b.sk/' target=_blank>B</A>.", "<a title=http://b.sk/ href=http://b.sk/>B</a> ."},
        {"<a href=mailto:ja@a.sk>ja</a>", "<a title=mailto:ja@a.sk href=mailto:ja@a.sk>ja</a> "},
        {"<a href=\"x y.htm\">X</a>", "<a title=http://www.a.sk/spravy/x href=http://www.a.sk/spravy/x>X</a> "},
        {"<b>Tučné</b> a <font color=\"#ff0000\" size=2>farebné</font><br>", "<b>Tučné</b> a <font color=\"#ff0000\" size=\"2\">farebné</font><br>"},
        {"<a name=hore>Hore</a>", "<a name=\"hore\">Hore</a> "},
        {"<li>A1 <li>B2", "<li>A1 <li>B2"},
        {"&amp; &lt;b&gt; &quot;", "&amp; &lt;b&gt; &quot;"},
        // https and capital schemes are absolute addresses too; they used to be glued behind the folder.
        {"<a href=https://c.sk/a?b=1>C</a>", "<a title=https://c.sk/a?b=1 href=https://c.sk/a?b=1>C</a> "},
        {"<a href=HTTP://D.SK/>D</a>", "<a title=HTTP://D.SK/ href=HTTP://D.SK/>D</a> "},
    };
    for (const auto& c : cases) EXPECT_EQ(NeutraliseHtml(c.in, kPage), c.out) << c.in;
}

// Every kept tag is written again in one form, so that the first ">" behind a "<" ends the tag for
// any reader and no quote of outside text can stand open: the shortening and the item split of the
// news page then cut only between tags.
TEST(NeutraliseHtml, KeptTagsAreWrittenInOneCanonicalForm) {
    const Golden cases[] = {
        {"<a title='x>PPP'>z</a>", "<a title=\"x&gt;PPP\">z</a> "},
        {"<B CLASS=x ID='y'>t</B >", "<b class=\"x\" id=\"y\">t</b>"},
        {"<img src=a.gif alt=\"it's 'q' & <x>\">", "<img src=\"a.gif\" alt=\"it&#39;s &#39;q&#39; &amp; &lt;x&gt;\">"},
        {"<font face='a\"b' size=2>x</font>", "<font face=\"a&quot;b\" size=\"2\">x</font>"},
        {"<td nowrap alt= >x", "<td nowrap alt=\"\">x"},
        {"<br/><hr />", "<br><hr>"},
        {"a > b < c >> d", "a &gt; b &lt; c &gt;&gt; d"},
        {"<p title=&quot;x&quot;>", "<p title=\"&quot;x&quot;\">"},
        // Names the view reads as written: "." and ":" belong to a name.
        {"<o:p>x</o:p><x.y a=1>", "<o:p>x</o:p><x.y a=\"1\">"},
        // Any other character in a name makes the tag text.
        {"<b\"x>y<i<b>z", "&lt;b\"x&gt;y&lt;i&lt;b&gt;z"},
    };
    for (const auto& c : cases) EXPECT_EQ(NeutraliseHtml(c.in, kPage), c.out) << c.in;
}

// Every element whose tags never reach a page of ours: the tags go, what stood between them stays
// as text.
TEST(NeutraliseHtml, DroppedElementsLeaveTheirTextOnly) {
    const std::string_view names[] = {"input", "select", "option", "optgroup", "textarea", "button", "form",
                                      "isindex", "keygen", "iframe", "frame", "frameset", "object", "embed",
                                      "applet", "param", "base", "meta", "link", "area", "map", "script",
                                      "style", "title", "xmp", "plaintext", "listing"};
    for (std::string_view name : names) {
        const std::string n(name), upper = text1250::Upper(name);
        EXPECT_EQ(NeutraliseHtml("a<" + n + " name=x value=y>b</" + n + ">c", kPage), "abc") << name;
        EXPECT_EQ(NeutraliseHtml("a<" + upper + ">b</" + upper + " >c", kPage), "abc") << name;
    }
    // Raw-text elements show what they hold as text, markup included.
    EXPECT_EQ(NeutraliseHtml("<style>b>c</style><textarea><b></textarea>", kPage), "b&gt;c&lt;b&gt;");
}

// "<" with "/" and no letter behind opens no tag: the view reads up to the next ">" as a comment.
TEST(NeutraliseHtml, SlashWithoutANameIsACommentOrText) {
    const Golden cases[] = {
        {"a</ b>c", "ac"}, {"a</1>c", "ac"}, {"a</>c", "ac"}, {"a<//a>c", "ac"},
        {"a</", "a&lt;/"}, {"a</ b", "a&lt;/ b"}, {"a</b>c", "a</b>c"},
    };
    for (const auto& c : cases) EXPECT_EQ(NeutraliseHtml(c.in, kPage), c.out) << c.in;
}

// An address that is nothing but a kept scheme stays a (useless but harmless) web or mail link; a
// scheme without its slashes is a relative address.
TEST(NeutraliseHtml, AddressThatIsExactlyAScheme) {
    const Golden cases[] = {
        {"<a href=http://>x</a>", "<a title=http:// href=http://>x</a> "},
        {"<a href=HTTPS://>x</a>", "<a title=HTTPS:// href=HTTPS://>x</a> "},
        {"<a href=mailto:>x</a>", "<a title=mailto: href=mailto:>x</a> "},
        {"<a href=http:>x</a>", "<a title=http://www.a.sk/spravy/http: href=http://www.a.sk/spravy/http:>x</a> "},
        {"<a href=mailto>x</a>", "<a title=http://www.a.sk/spravy/mailto href=http://www.a.sk/spravy/mailto>x</a> "},
        {"<a href=dravolin:>x</a>", "<a title=http://www.a.sk/spravy/dravolin: href=http://www.a.sk/spravy/dravolin:>x</a> "},
    };
    for (const auto& c : cases) EXPECT_EQ(NeutraliseHtml(c.in, kPage), c.out) << c.in;
    EXPECT_EQ(NeutraliseHtml("<a href=http:>x</a>"), "<a>x</a> ");
}

// What the view makes of ordinary markup does not change: the same elements with the same
// attributes and the same text.
TEST(NeutraliseHtml, OrdinaryMarkupReadsTheSameToTheView) {
    const std::string_view items[] = {
        "<B>Tučné</B> a <FONT COLOR=red size='2' face=\"Arial, sans\">farebné</FONT><BR/>koniec &amp; &copy;2026",
        "<table width=100% border=0><tr><td nowrap class=x>a &lt; b</td></tr></table>",
        "<img src=\"obr.gif\" alt='pes & mačka' width=10><p align=center>P</p><o:p></o:p>",
        "1 > 0, x<y, a<=b, <3 \"úvodzovky\" 'apostrofy'",
    };
    auto reading = [](std::string_view html) {
        auto doc = htmlview::Document::Parse(html, "file:///C:/a.htm");
        std::string r;
        for (const htmlview::Node* e : doc->all()) {
            r += e->tagName();
            for (const char* a : {"color", "size", "face", "width", "border", "class", "src", "alt", "align", "nowrap"})
                if (e->hasAttribute(a)) r += std::string(" ") + a + "=" + e->getAttribute(a);
            r += "|";
        }
        return r + doc->body()->innerText();
    };
    for (std::string_view item : items) EXPECT_EQ(reading(NeutraliseHtml(item, kPage)), reading(item)) << item;
}

TEST(NeutraliseHtml, RelativeLinksFollowTheSchemeOfTheirPage) {
    EXPECT_EQ(NeutraliseHtml("<a href=x.htm>x</a>", "https://s.sk/a/b.htm"),
              "<a title=https://s.sk/a/x.htm href=https://s.sk/a/x.htm>x</a> ");
    EXPECT_EQ(NeutraliseHtml("<a href=/r>x</a>", "https://s.sk/a/b.htm"), "<a title=https://s.sk/r href=https://s.sk/r>x</a> ");
    EXPECT_EQ(NeutraliseHtml("<a href=x>x</a>", "www.a.sk"), "<a title=http://www.a.sk/x href=http://www.a.sk/x>x</a> ");
}

// Every way a captured item has been seen to carry a command link, a field or a block tag into the
// news page.
TEST(NeutraliseHtml, HostileItemsComeOutInert) {
    using namespace std::string_literals;
    const std::string cases[] = {
        "<a\thref=dravolin:vzdyonline>x</a>",
        "<a\nhref=dravolin:vzdyonline>x</a>",
        "<a\fhref=dravolin:vzdyonline>x</a>",
        "<a\0href=dravolin:vzdyonline>x</a>"s,
        "<a/href=dravolin:zmaz:1>x</a>",
        "<a href = dravolin:zmaz:1>x</a>",
        "<A HREF\t=\"DRAVOLIN:ZMAZ:1\">x</a>",
        "<a href=http://x/\thref=dravolin:diakritika>x</a>",
        "<a href=http://x/\fhref=dravolin:zmaz:1>x</a>",
        "<a href=http://x/\0href=dravolin:zmaz:1>x</a>"s,
        "<a href=\"dravo&#9;lin:zmaz:1\">x</a>",
        "<a href=&#100;ravolin:zmaz:1>x</a>",
        "<a href=dravolin:zmaz:1 ",
        "text <a href=dravolin:x",
        "<input type=checkbox checked name=@tester@127.0.0.1@10@1 ",
        "<input type=checkbox checked name=@u@s@1@1>",
        "<select name=x><option>a</select><textarea>t</textarea><button>b</button><form action=x>",
        "<dvcaption0>cal</dvcaption>",
        "</dvcaption><DVCAPTION1>x",
        "<dvcaption",
        "<li>A <!-- <li> <a\thref=dravolin:zmaz:1>x</a> -->",
        "<!-- <a href=dravolin:x>",
        "<!x <a href=dravolin:x>",
        "<? <a href=dravolin:x>",
        "</ <a href=dravolin:x>",
        "<xmp><a href=dravolin:zmaz:1>x</a></xmp>",
        "<script><a href=dravolin:zmaz:1>x</a>",
        "<title><li><a href=dravolin:x>t</a></title>",
        "<plaintext><a href=dravolin:x>y",
        "<b title=\"<li>\"><a href=dravolin:x>",
        "<b title=\"x>\" href=dravolin:y><li>z",
        "<font face='a\"b'>x</font>",
        "<base href=dravolin:x><a href=y>y</a>",
        "<area href=dravolin:x><map><iframe src=dravolin:y>",
        "<a href='dravolin:x' href=http://ok/>x</a>",
        "<a title=\"x\" href=\"http://ok/\" onclick=dravolin:x>x</a>",
        "< a href=dravolin:x>",
        "<<a href=dravolin:x>",
        "<li\t>a<li\0>b"s,
        "<a href=\"http://x/ href=dravolin:zmaz:1\">",
        "<a href=http://x/\"\thref=dravolin:zmaz:1>",
        "<a href=`dravolin:x`>x</a>",
        "<img src=x.gif alt=\"<a href=dravolin:x>\">",
        "<a href>x</a><a href/\0x=\"y\">z</a>"s,
        "<a href=mailtodravolin:x>x</a><a href=MAILTO>y</a>",
        "<a href<!-- i>",
    };
    for (const std::string& c : cases) {
        const std::string out = NeutraliseHtml(c, kPage);
        EXPECT_EQ(news_test::FragmentProblem(out), "") << "input: " << c << "\noutput: " << out;
        const std::string bare = NeutraliseHtml(c);
        EXPECT_EQ(news_test::FragmentProblem(bare), "") << "input: " << c << "\noutput: " << bare;
    }
}

TEST(NeutraliseHtml, WhatIsMadeInertStaysVisibleAsText) {
    EXPECT_EQ(NeutraliseHtml("<xmp><a href=x>&</xmp>ok", kPage), "&lt;a href=x&gt;&amp;ok");
    EXPECT_EQ(NeutraliseHtml("<dvcaption0>cal</dvcaption>", kPage), "&lt;dvcaption0&gt;cal&lt;/dvcaption&gt;");
    EXPECT_EQ(NeutraliseHtml("x <a href=dravolin:y", kPage), "x &lt;a href=dravolin:y");
    EXPECT_EQ(NeutraliseHtml("a <!-- skryté --> b <!-- bez konca", kPage), "a  b &lt;!-- bez konca");
    EXPECT_EQ(NeutraliseHtml("x<input name=a value=b>y</form>", kPage), "xy");
    EXPECT_EQ(NeutraliseHtml("<a href=dravolin:zmaz:1>x</a>", ""), "<a>x</a> ");
    EXPECT_EQ(NeutraliseHtml("<a href=dravolin:zmaz:1>x</a>", kPage),
              "<a title=http://www.a.sk/spravy/dravolin:zmaz:1 href=http://www.a.sk/spravy/dravolin:zmaz:1>x</a> ");
    // A value with quote trouble is written again, quoted and escaped.
    EXPECT_EQ(NeutraliseHtml("<b title=\"x>\" class=y\">z</b>", kPage), "<b title=\"x&gt;\" class=\"y&quot;\">z</b>");
}

TEST(NeutraliseHtml, LinkAddressesCannotCloseTheirAttribute) {
    EXPECT_EQ(NeutraliseHtml("<a href='http://x/<b>\"'>x</a>", kPage),
              "<a title=http://x/%3Cb%3E href=http://x/%3Cb%3E>x</a> ");
    EXPECT_EQ(NeutraliseHtml("<a href=x>y</a>", "http://h k/d/p"), "<a title=http://h%20k/d/x href=http://h%20k/d/x>y</a> ");
    EXPECT_EQ(news::EncodeLinkAddress("http://a/b c\"d'e<f>g`\x01"), "http://a/b%20c%22d%27e%3Cf%3Eg%60%01");
}

// A quoted address that holds a line break or a tab (a page wrapped by its editor) ends there, as at
// a blank: what follows is not glued onto the address.
TEST(NeutraliseHtml, AnAddressEndsAtALineBreakOrATab) {
    const Golden cases[] = {
        {"<a href=\"http://b.sk/clanok\nid=5\">B</a>", "<a title=http://b.sk/clanok href=http://b.sk/clanok>B</a> "},
        {"<a href=\"http://b.sk/clanok\r\nid=5\">B</a>", "<a title=http://b.sk/clanok href=http://b.sk/clanok>B</a> "},
        {"<a href='http://b.sk/clanok\tid=5'>B</a>", "<a title=http://b.sk/clanok href=http://b.sk/clanok>B</a> "},
        {"<a href=\"clanok.htm\nid=5\">C</a>",
         "<a title=http://www.a.sk/spravy/clanok.htm href=http://www.a.sk/spravy/clanok.htm>C</a> "},
    };
    for (const auto& c : cases) EXPECT_EQ(NeutraliseHtml(c.in, kPage), c.out) << c.in;
}

TEST(Escape, TextAndAttributes) {
    EXPECT_EQ(news::EscapeText("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
    EXPECT_EQ(news::EscapeAttribute("a\"b'c\td<"), "a&quot;b&#39;c&#9;d&lt;");
    auto doc = htmlview::Document::Parse("<input name=x value=\"" + news::EscapeAttribute("<a href=\"dravolin:x\">'\t") + "\">");
    EXPECT_EQ(doc->getElementsByTagName("INPUT").at(0)->value(), "<a href=\"dravolin:x\">'\t");
}

// Random mixtures of the pieces hostile pages are made of: after neutralising, the view finds no
// command link and no field, even when the news page later splits the fragment at its "<li>" tags and
// drops any of the pieces (the "only new items" filter) or collapses its white space.
TEST(NeutraliseHtml, RandomHostileMixturesStayInert) {
    using namespace std::string_literals;
    const std::string pieces[] = {
        "<a", "<a ", "href=", "HREF =", "dravolin:zmaz:1", "dravolin:vzdyonline", "http://x/", "\t", "\n", "\r",
        "\f", "\0"s, " ", "\"", "'", ">", "<", "</a>", "<li>", "<LI>", "<!--", "-->", "<!", "<?", "</", "<xmp>",
        "</xmp>", "<textarea>", "<script>", "</script>", "<input type=checkbox checked name=@a@b@1@1", "<dvcaption",
        "</dvcaption>", "1>", "&#9;", "&lt;", "<b title=\"", "mailto:", "/", "=", "<title>", "<img src=",
        "text ", "`", "<form>", "<select>"};
    std::mt19937 rng(20261213);
    for (int round = 0; round < 3000; ++round) {
        std::string in;
        int n = 1 + static_cast<int>(rng() % 14);
        for (int i = 0; i < n; ++i) in += pieces[rng() % std::size(pieces)];
        const std::string out = NeutraliseHtml(in, round % 2 ? kPage : std::string_view());
        ASSERT_EQ(news_test::FragmentProblem(out), "") << "input: " << in << "\noutput: " << out;
        // Split at "<li>" as the block renderer does and keep a random subset of the items.
        std::string lower = text1250::Lower(out), kept;
        size_t at = 0;
        while (at != std::string::npos) {
            size_t next = lower.find("<li>", at + 1);
            if (rng() % 2) kept += "<li>" + out.substr(at, next == std::string::npos ? std::string::npos : next - at);
            at = next;
        }
        ASSERT_EQ(news_test::PageProblem(kept), "") << "input: " << in << "\nkept: " << kept;
    }
}

TEST(NeutraliseHtml, MegabytesOfMarkupTakeLinearTime) {
    std::string big;
    for (int i = 0; i < 40000; ++i) big += "<!--<a href=dravolin:x \"<xmp<";
    std::string out = NeutraliseHtml(big, kPage);
    EXPECT_EQ(news_test::PageProblem(out), "");
    EXPECT_EQ(out.find('<'), std::string::npos);
}

}  // namespace
