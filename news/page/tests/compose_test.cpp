#include "compose.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "dom.h"
#include "inert_check.h"
#include "neutralise.h"

namespace {

using news::CompositionSettings;
using news::CompositionState;
using news::OsetriLi;
using news::Skrat300;

constexpr char kCaption[] = "Správy <a title=http://a.sk/ href=http://a.sk/>[..]</a>";

CompositionSettings TestSkin() {
    CompositionSettings s;
    s.skin.header = "<html><body>";
    s.skin.footer = "</body></html>";
    s.skin.caption = "<p><b><dravolin-caption></b> (<dravolin-nove>/<dravolin-spolu>)<ul>";
    s.skin.captionFooter = "</ul>";
    s.skin.item = "<li><dravolin-li>";
    return s;
}

std::string Block(char digit, std::string_view caption, std::string_view items) {
    std::string tag = digit ? std::string("<dvcaption") + digit + ">" : "<dvcaption>";
    return "\r\n" + tag + std::string(caption) + "</dvcaption>\r\n" + std::string(items) + "\r\n";
}

std::string Render(std::string body, std::string_view old, std::string_view previous, const CompositionSettings& s,
                   bool* changed = nullptr) {
    CompositionState state;
    bool c = OsetriLi(body, old, previous, s, state);
    if (changed) *changed = c;
    return body;
}

// The first and second refresh of one watched page, as the user sees them.
TEST(OsetriLi, MarksItemsNewSinceThePreviousRefresh) {
    const auto s = TestSkin();
    std::string body = "\r\n" + Block('1', kCaption, "\r\n<li>A1\r\n<li>B2\r\n<li>C3");
    bool changed = false;
    std::string first = Render(body, "", "", s, &changed);
    EXPECT_EQ(news::PageText(first, s.skin),
              "<html><body>\r\n\r\n<p><b>Správy <a title=http://a.sk/ href=http://a.sk/>[..]</a></b> (3/3)<ul>"
              "<li type=circle>A1 <li type=circle>B2 <li type=circle>C3 </ul></body></html>");
    EXPECT_TRUE(changed);

    const std::string stored = std::string("<dvcaption1>") + kCaption + "</dvcaption> <li>A1 <li>B2 <li>C3 ";
    body = "\r\n" + Block('1', kCaption, "\r\n<li>A1\r\n<li>D4\r\n<li>C3");
    EXPECT_EQ(Render(body, "", stored, s), std::string("\r\n\r\n<p><b>") + kCaption +
                                               "</b> (1/3)<ul><li>A1 <li type=circle>D4 <li>C3 </ul>");
    body = "\r\n" + Block('1', kCaption, "\r\n<li>A1\r\n<li>B2\r\n<li>C3");
    EXPECT_EQ(Render(body, "", stored, s, &changed), std::string("\r\n\r\n<p><b>") + kCaption + "</b> (0/3)<ul><li>A1 <li>B2 <li>C3 </ul>");
    EXPECT_FALSE(changed);
}

TEST(OsetriLi, OnlyNewItemsDropWhatWasThereBeforeToday) {
    auto s = TestSkin();
    s.newOnly = true;
    const std::string old = "<dvcaption1>x</dvcaption> <li>A1 <li>D4 <li>C3 ";
    const std::string body = Block('1', "S", "<li>A1<li>D4<li>C3");
    EXPECT_EQ(Render(body, old, old, s), "\r\n<p><b>S</b> (0/3)<ul><li>Žiadne nové položky</ul>");
    EXPECT_EQ(Render(Block('1', "S", "<li>A1<li>E5"), old, old, s), "\r\n<p><b>S</b> (1/2)<ul><li type=circle>E5 </ul>");
    // Digit 2 (the entry asks for all items) and the option off both show everything.
    EXPECT_EQ(Render(Block('2', "S", "<li>A1<li>D4"), old, old, s), "\r\n<p><b>S</b> (0/2)<ul><li>A1<li>D4 </ul>");
    s.newOnly = false;
    EXPECT_EQ(Render(body, old, old, s), "\r\n<p><b>S</b> (0/3)<ul><li>A1<li>D4<li>C3 </ul>");
}

TEST(OsetriLi, MailboxCalendarAndPlainBlocks) {
    const auto s = TestSkin();
    // Three mails and the mailbox's closing line: 3 items; the closing line is never marked.
    std::string mail = Block('2', "ja@a.sk", "<li>m1<li>m2<li>m3<li>koniec");
    EXPECT_EQ(Render(mail, "", "<li>m1", s), "\r\n<p><b>ja@a.sk</b> (2/3)<ul><li>m1<li type=circle>m2<li type=circle>m3<li>koniec </ul>");
    // A watched page whose address holds "@" is no mailbox: every item counts, the last one too.
    const std::string channel = "Kanál <a title=https://v.example/@jan href=https://v.example/@jan>[..]</a>";
    EXPECT_EQ(Render(Block('2', channel, "<li>v1<li>v2"), "", "<li>v1", s),
              "\r\n<p><b>" + channel + "</b> (1/2)<ul><li>v1<li type=circle>v2 </ul>");
    // The calendar (digit 0) and a block without a digit mark nothing and show "?".
    bool changed = true;
    EXPECT_EQ(Render(Block('0', "Kalendár", "<li>t1<li>t2<li>x"), "", "", s, &changed), "\r\n<p><b>Kalendár</b> (?/2)<ul><li>t1<li>t2<li>x </ul>");
    EXPECT_FALSE(changed);
    EXPECT_EQ(Render(Block(0, "N", "<li>Nesprávna šablóna !"), "", "", s), "\r\n<p><b>N</b> (?/1)<ul><li>Nesprávna šablóna ! </ul>");
    EXPECT_EQ(Render(Block('2', "N", "nič"), "", "", s), "\r\n<p><b>N</b> (0/0)<ul><li>Žiadne položky</ul>");
    // A body without blocks (first-run page, editor pages) stays as it is.
    EXPECT_EQ(Render("<p>Vitajte <li>x", "", "", s), "<p>Vitajte <li>x");
}

TEST(OsetriLi, MarkedPrefixFollowsTheSkin) {
    struct Case {
        std::string_view item, expected;
    } cases[] = {
        {"<font color=blue size=2>* <dravolin-li></font>", "<font color=red size=2>* x </font><font color=blue size=2>* y </font>"},
        {"<font COLOR=\"#00f\">* <dravolin-li></font>", "<font color=red>* x </font><font COLOR=\"#00f\">* y </font>"},
        {"<b><dravolin-li></b>", "<font color=red><b></font>x </b><b>y </b>"},
        {"<dravolin-li>", "<font color=red></font>x y "},
    };
    for (const auto& c : cases) {
        auto s = TestSkin();
        s.skin.caption = "";
        s.skin.captionFooter = "";
        s.skin.item = c.item;
        EXPECT_EQ(Render(Block('2', "N", "<li>x <li>y"), "", "<li>y ", s), "\r\n" + std::string(c.expected)) << c.item;
    }
}

TEST(OsetriLi, RunningItemNumberCountsEveryItemAndNeverOverflows) {
    auto s = TestSkin();
    s.skin.caption = "";
    s.skin.captionFooter = "";
    s.skin.item = "<a name=i<DRAVOLIN-NAZ2>></a><dravolin-li>";
    s.newOnly = true;
    CompositionState state;
    state.itemNumber = 40000;  // far beyond what a 16-bit counter held
    std::string body = Block('1', "N", "<li>a<li>b<li>c") + Block('2', "M", "<li>d");
    OsetriLi(body, "<li>b", "<li>a<li>b<li>c <li>d ", s, state);
    EXPECT_EQ(body, "\r\n<a name=i40000></a>a<a name=i40002></a>c <a name=i40003></a>d ");
    EXPECT_EQ(state.itemNumber, 40004u);
    state.itemNumber = UINT32_MAX;
    body = Block('2', "N", "<li>a<li>b");
    OsetriLi(body, "", "<li>a<li>b ", s, state);
    EXPECT_EQ(body, "\r\n<a name=i4294967295></a>a<a name=i0></a>b ");
}

TEST(OsetriLi, EmptyComparisonTextsComeFromTheStore) {
    auto s = TestSkin();
    std::map<std::string, std::string, std::less<>> store = {{"oldct.htm", "<li>a"}, {"todct.htm", "<li>a <li>b"}};
    s.userStore = [&](std::string_view key) { return store[std::string(key)]; };
    s.newOnly = true;
    EXPECT_EQ(Render(Block('1', "N", "<li>a<li>b<li>c"), "", "", s), "\r\n<p><b>N</b> (1/3)<ul><li>b<li type=circle>c </ul>");
}

// Stray, doubled or missing block tags end in a page, never in a loop or a crash.
TEST(OsetriLi, BrokenBlockTagsEndTheWalk) {
    auto s = TestSkin();
    s.skin.caption = "[<dravolin-caption>]";
    s.skin.captionFooter = "";
    s.skin.item = "";
    struct Case {
        std::string_view body, expected;
    } cases[] = {
        {"</dvcaption>x<dvcaption2>N</dvcaption><li>a", "</dvcaption>x[N]a"},
        {"<dvcaption2>N", "<dvcaption2>N"},
        {"<dvcaption2>N</dvcaption><li>a<dvcaption1>M", "[N]a<dvcaption1>M"},
        {"<dvcaption</dvcaption><li>a", "[]a"},
        {"<DVCAPTION2>N</DVCAPTION><li>a</dvcaption><li>b", "[N]a</dvcaption>b"},
        {"<dvcaption2></dvcaption>", "[]Žiadne položky"},
        {"<dvcaption2>", "<dvcaption2>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Render(std::string(c.body), "", "", s), c.expected) << c.body;
}

TEST(Skrat300, ShortensToTheVisibleBudget) {
    const std::string y20(20, 'y'), y50(50, 'y'), w100(100, 'w'), x50(50, 'x');
    struct Case {
        std::string in;
        size_t limit;
        std::string out;
    } cases[] = {
        {"abc", 5, "abc"},
        {"aaaa bbbb", 3, "aaaa bbbb"},  // a remainder under 30 characters is kept whole
        {std::string(10, 'x') + " " + std::string(40, 'y'), 5, std::string(10, 'x')},
        {x50, 5, "xxxxx"},
        {"<b>" + x50, 5, "<b>xxxxx"},
        // A "<" without ">" is text: the walk goes on (it used to stand still).
        {"a<b" + std::string(100, 'c'), 10, "a<bccccccc"},
        // A link opened in the kept part is closed when its end is near ...
        {"<a href=x>" + y20 + "</a>" + w100, 10, "<a href=x>" + y20 + "</a>"},
        // ... and left out when it is far.
        {"<a href=x>" + y50 + "<b>" + w100 + "</a>", 10, ""},
        {"ok <a href=x>" + y50 + "<b>" + w100 + "</a>", 10, "ok "},
    };
    for (const auto& c : cases) EXPECT_EQ(Skrat300(c.in, c.limit), c.out) << c.in;
}

// The word the budget ends in is finished when it ends within 28 characters of the limit; a rest
// of fewer than 30 characters is kept whole.
TEST(Skrat300, AWordIsFinishedOnlyWhenItEndsNearTheLimit) {
    const std::string x5(5, 'x'), tail = " " + std::string(40, 'y');
    struct Case {
        size_t wordRest;  // characters of the word behind the limit
        bool more;        // more text behind the word
        std::string out;
    } cases[] = {
        {28, true, x5 + std::string(28, 'w')},
        {29, true, x5},
        {30, true, x5},
        {29, false, x5 + std::string(29, 'w')},
        {30, false, x5},
    };
    for (const auto& c : cases) {
        const std::string in = x5 + std::string(c.wordRest, 'w') + (c.more ? tail : "");
        EXPECT_EQ(Skrat300(in, 5), c.out) << c.wordRest << (c.more ? " and more" : "");
    }
}

TEST(Skrat300, LongItemKeepsWholeTagsAndClosedLinks) {
    std::string item;
    for (int i = 0; i < 40; ++i) item += "slovo <a href=http://a.sk/" + std::to_string(i) + ">odkaz " + std::to_string(i) + "</a> text. ";
    ASSERT_GT(item.size(), 1000u);
    std::string cut = Skrat300(item, 400);
    ASSERT_EQ(item.compare(0, cut.size(), cut), 0);
    size_t visible = 0;
    bool inTag = false;
    for (char c : cut) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) ++visible;
    }
    EXPECT_FALSE(inTag);
    EXPECT_GE(visible, 400u);
    EXPECT_LT(visible, 430u);
    std::string lower = text1250::Lower(cut);
    size_t opens = 0, closes = 0;
    for (size_t at = lower.find("<a "); at != std::string::npos; at = lower.find("<a ", at + 1)) ++opens;
    for (size_t at = lower.find("</a>"); at != std::string::npos; at = lower.find("</a>", at + 1)) ++closes;
    EXPECT_EQ(opens, closes);
}

// The shortening finds tags, comments and references where the view finds them, whatever a plain
// text scan would make of the item: a quoted ">" does not end a tag, a comment is one piece, and no
// cut falls inside a reference.
TEST(Skrat300, TheViewsTokenizerDecidesWhereTagsEnd) {
    const std::string p450(450, 'P'), y50(50, 'y'), c400(400, 'c');
    struct Case {
        std::string in;
        size_t limit;
        std::string out;
    } cases[] = {
        {"<a title='x>" + p450 + "'>z", 300, "<a title='x>" + p450 + "'>z"},
        {"<b title=\"" + p450 + "\">" + y50, 10, "<b title=\"" + p450 + "\">yyyyyyyyyy"},
        {"ab<!-- > " + c400 + " -->cd", 10, "ab<!-- > " + c400 + " -->cd"},
        {std::string(8, 'x') + "&amp;" + y50, 9, std::string(8, 'x') + "&amp;"},
        {std::string(8, 'x') + "&#x10D;" + y50, 10, std::string(8, 'x') + "&#x10D;"},
        {std::string(8, 'x') + "&copy2026" + y50, 10, std::string(8, 'x') + "&copy"},
    };
    for (const auto& c : cases) EXPECT_EQ(Skrat300(c.in, c.limit), c.out) << c.in;
}

// A skin that shows the rest of a shortened item behind its kept part: the kept part and the rest
// show the item's text once, in order, whatever the cut falls into.
TEST(OsetriLi, ShortenedItemsRestStartsWhereItsKeptPartEnds) {
    const std::string y20(20, 'y'), y50(50, 'y'), w100(100, 'w');
    std::string words, links;
    for (int i = 0; i < 20; ++i) words += "aaaa bbbb ";
    for (int i = 0; i < 40; ++i) links += "slovo <a href=http://a.sk/" + std::to_string(i) + ">odkaz " + std::to_string(i) + "</a> text. ";
    struct Case {
        std::string item;
        size_t limit;
    } cases[] = {
        {words, 30},                                                                   // in text
        {words, 1},
        {"ok <a href=http://x/>" + y50 + "<b>" + w100 + "</a> koniec", 10},            // a link dropped
        {"<a href=http://x/>Hello world " + w100 + "</a> more", 5},                    // a link closed
        {"<a href=http://x/>Hello " + w100 + " <b>bold</b></a> more", 5},
        {"<a href=http://x/>" + y20 + "</a>" + w100, 10},                              // closed with its own text
        {"a<b" + std::string(100, 'c'), 10},                                           // "<" without ">"
        {std::string(8, 'x') + "&amp;" + y50, 9},                                      // at a reference
        {std::string(8, 'x') + "&amp;" + y50, 10},
        {links, 300},
        {links, 30},
    };
    for (const auto& c : cases) {
        CompositionSettings s;
        s.itemLimit = c.limit;
        s.skin.item = "<li><dravolin-li>";
        s.skin.shortItem = "<li>[<dravolin-li1>|<dravolin-li2>]";
        const std::string item = news::NeutraliseHtml(c.item, "http://a.sk/");
        const std::string page = Render("<dvcaption6>N</dvcaption><li>" + item, "", "", s);
        const size_t open = page.find('['), bar = page.find('|'), close = page.rfind(']');
        ASSERT_TRUE(open != std::string::npos && bar != std::string::npos && close != std::string::npos) << page;
        const std::string kept = page.substr(open + 1, bar - open - 1), rest = page.substr(bar + 1, close - bar - 1);
        EXPECT_EQ(news_test::ViewText(kept) + news_test::ViewText(rest), news_test::ViewText(item)) << c.item << "\nkept: " << kept << "\nrest: " << rest;
        EXPECT_EQ(kept, Skrat300(item, c.limit));
        EXPECT_EQ(news_test::PageProblem(page), "");
    }
}

// The skin's tags are filled in the skin's pieces only: the same text in a caption or an item
// stays as it came.
TEST(OsetriLi, SkinTagsAreFilledInTheSkinOnly) {
    auto s = TestSkin();
    s.skin.item = "<li id=i<dravolin-naz2>><dravolin-li>";
    const std::string items = news::NeutraliseHtml("<li>a <dravolin-naz2> <dravolin-nove><li>b", "http://a.sk/");
    EXPECT_EQ(Render(Block(0, "C <dravolin-spolu><dravolin-nove>", items), "", "", s),
              "\r\n<p><b>C <dravolin-spolu><dravolin-nove></b> (?/2)<ul><li id=i0>a <dravolin-naz2> <dravolin-nove><li id=i1>b </ul>");
}

TEST(OsetriLi, ShortenedItemsUseTheShortItemTemplate) {
    auto s = TestSkin();
    s.skin.caption = "";
    s.skin.captionFooter = "";
    s.itemLimit = 10;
    s.skin.shortItem = "<li><dravolin-li1> <a href=#>...</a><span id=<dravolin-naz>_<dravolin-naz2>><dravolin-li2></span>";
    const std::string item = std::string(12, 'a') + " " + std::string(40, 'b');
    std::string body = Block('6', "N x", "<li>" + item + "<li>short");
    EXPECT_EQ(Render(body, "", "<li>short ", s), "\r\n<li type=circle>aaaaaaaaaaaa <a href=#>...</a><span id=N_x_0> " +
                                                     std::string(40, 'b') + "</span><li>short ");
    s.skin.shortItem = "<li><dravolin-li1>...";
    EXPECT_EQ(Render(body, "", "<li>short ", s), "\r\n<li type=circle>aaaaaaaaaaaa...<li>short ");

    // Only the shortened kinds of block shorten: 5 (only new items; with "Iba nové" off it shows
    // every item, as 6 does) and 6 (all items). The calendar (0), the kinds that are not shortened
    // (1, 2) and a block without a digit show the item whole.
    const std::string rest(40, 'b');
    for (const bool newOnly : {false, true}) {
        s.newOnly = newOnly;
        for (const char digit : {'0', '1', '2', '5', '6', '\0'}) {
            const bool shortens = digit == '5' || digit == '6';
            const std::string page = Render(Block(digit, "N", "<li>" + item), "", "", s);
            EXPECT_EQ(page.find(rest) == std::string::npos, shortens)
                << "digit " << (digit ? digit : '-') << (newOnly ? ", only new" : "") << ": " << page;
            EXPECT_EQ(page.find("aaaaaaaaaaaa...") != std::string::npos, shortens) << page;
        }
    }
}

// Items that went through the neutraliser stay inert whatever the renderer drops or shortens.
TEST(OsetriLi, NeutralisedItemsStayInertThroughFilteringAndShortening) {
    auto s = TestSkin();
    s.newOnly = true;
    s.itemLimit = 5;
    s.skin.shortItem = "<li><dravolin-li1><dravolin-li2>";
    const std::string items = news::NeutraliseHtml(
        "<li>A <!-- <li> <a\thref=dravolin:zmaz:1>x</a> --> <li>B <xmp><li><a href=dravolin:x>y</a></xmp>"
        "<li>long text <a href=dravolin:y>zzzzzzzzzz</a><li><input type=checkbox checked name=@u@s@1@1 ",
        "http://a.sk/");
    for (char digit : {'1', '2', '5', '6'}) {
        std::string page = Render(Block(digit, "N", items), "<li>A ", "", s);
        EXPECT_EQ(news_test::PageProblem(page), "") << page;
    }
}

}  // namespace

namespace {

// Megabytes of items, many blocks and stray tags: time in proportion to the text.
TEST(OsetriLi, LargeBodiesTakeLinearTime) {
    auto s = TestSkin();
    s.newOnly = true;
    s.itemLimit = 200;
    s.skin.shortItem = "<li><dravolin-li1>..";
    std::string body, previous;
    for (int b = 0; b < 200; ++b) {
        std::string items;
        for (int i = 0; i < 250; ++i) items += "<li>položka " + std::to_string(b * 1000 + i) + " " + std::string(i % 7 * 60, 'x');
        body += Block("1256"[b % 4], "Blok " + std::to_string(b), items) + (b % 10 ? "" : "</dvcaption>");
        if (b % 2) previous += items;
    }
    ASSERT_GT(body.size(), 5'000'000u);
    CompositionState state;
    OsetriLi(body, previous, previous, s, state);
    EXPECT_EQ(state.itemNumber, 200u * 250u);
    EXPECT_EQ(body.find("<dvcaption"), std::string::npos);
}

}  // namespace

namespace {

// A hostile page end to end: cut-off tags, stray block tags, NULs and megabytes of text give a page
// with the block's items, in linear time, and without a live command link or a field.
TEST(OsetriLi, HostilePageGivesItsItemsAndNothingLive) {
    using namespace std::string_literals;
    std::string page = "<li>prvá správa <a href=clanok.htm>viac</a>"s;
    for (int i = 0; i < 20000; ++i)
        page += "<li>x\0y <a\thref=dravolin:zmaz:1>z</a></dvcaption><dvcaption0>"s + std::string(50, 'w') + "<!-- <li> ";
    page += "<li>posledná <a href=dravolin:vzdyonline <input type=checkbox checked name=@a@b@1@1 ";
    ASSERT_GT(page.size(), 1'500'000u);
    auto s = TestSkin();
    s.newOnly = true;
    s.itemLimit = 30;
    s.skin.shortItem = "<li><dravolin-li1>..";
    std::string body = Block('5', kCaption, news::OsetriLinky(page, "http://a.sk/spravy/"));
    CompositionState state;
    OsetriLi(body, "", "", s, state);
    EXPECT_EQ(news_test::PageProblem(news::PageText(body, s.skin)), "");
    EXPECT_NE(body.find("prvá správa <a title=http://a.sk/spravy/clanok.htm href=http://a.sk/spravy/clanok.htm>viac</a> "),
              std::string::npos);
    EXPECT_NE(body.find("posledná &lt;a href=dravolin:vzdyonline"), std::string::npos);
    // No "-->" closes the comment openers, so they show as text and the "<li>" behind each counts.
    EXPECT_EQ(state.itemNumber, 40002u);
}

}  // namespace

namespace {

// One block rendered as the steps say, searching the comparison texts afresh for every item; the
// real renderer looks items up in a sorted index of those texts.
std::string LiteralBlock(char digit, const std::string& caption, const std::string& rawItems, bool newOnly,
                         const std::string& old, const std::string& previous, uint32_t& number) {
    const bool mailbox = caption.find('@') != std::string::npos;
    const bool handled = digit != '0' && digit != '9';
    if (!newOnly && (digit == '1' || digit == '5')) ++digit;
    if (!handled) newOnly = false;
    const std::string items = news::CollapseWhitespace(rawItems);
    size_t n = 0;
    for (size_t at = rawItems.find("<li>"); at != std::string::npos; at = rawItems.find("<li>", at + 4)) ++n;
    if (n > 0 && (digit == '0' || mailbox)) --n;
    std::string rendered;
    long long k = 0;
    size_t at = items.find("<li>");
    if (at == std::string::npos) rendered = "<li>Žiadne položky#<dravolin-naz2>";
    while (at != std::string::npos) {
        size_t next = items.find("<li>", at + 1);
        std::string item = items.substr(at + 4, next == std::string::npos ? std::string::npos : next - at - 4);
        const bool isNew = previous.find("<li>" + item) == std::string::npos;
        k += isNew;
        if ((digit == '1' || digit == '5') && old.find("<li>" + item) != std::string::npos) item.clear();
        const bool marked = handled && isNew && !(mailbox && next == std::string::npos);
        if (!item.empty()) rendered += (marked ? "<li type=circle>" : "<li>") + item + "#" + std::to_string(number);
        ++number;
        at = next;
    }
    if (rendered.empty() && newOnly) rendered = "<li>Žiadne nové položky#<dravolin-naz2>";
    if (rendered.empty()) rendered = "<li>Žiadne položky#<dravolin-naz2>";
    if (mailbox && k > 0) --k;
    return "[" + caption + " " + (handled ? std::to_string(k) : "?") + "/" + std::to_string(n) + "]" + rendered + "|";
}

TEST(OsetriLi, SameAsTheStepsWrittenOut) {
    const std::string pieces[] = {"a", "b", "ab", " ", "<l", "<", "i>", "x y", "<li>", "<li>", "<li>"};
    auto randomText = [&](std::mt19937& rng, int most) {
        std::string t;
        for (int n = static_cast<int>(rng() % most); n > 0; --n) t += pieces[rng() % std::size(pieces)];
        return t;
    };
    CompositionSettings s;
    s.skin.caption = "[<dravolin-caption> <dravolin-nove>/<dravolin-spolu>]";
    s.skin.captionFooter = "|";
    s.skin.item = "<li><dravolin-li>#<dravolin-naz2>";
    std::mt19937 rng(5103);
    for (int round = 0; round < 20000; ++round) {
        s.newOnly = rng() % 2;
        const std::string old = news::CollapseWhitespace(randomText(rng, 12));
        const std::string previous = news::CollapseWhitespace(randomText(rng, 12));
        std::string body, expected;
        CompositionState state;
        uint32_t number = 0;
        for (int b = static_cast<int>(rng() % 3); b >= 0; --b) {
            const char digit = "012569"[rng() % 6];
            const std::string caption = rng() % 4 ? "N" : "a@b";
            const std::string items = randomText(rng, 10);
            body += std::string("<dvcaption") + (digit == '9' ? "" : std::string(1, digit)) + ">" + caption + "</dvcaption>" + items;
            expected += LiteralBlock(digit, caption, items, s.newOnly, old, previous, number);
        }
        OsetriLi(body, old, previous, s, state);
        ASSERT_EQ(body, expected) << "old: " << old << "\nprevious: " << previous;
    }
}

}  // namespace
