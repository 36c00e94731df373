#include <gtest/gtest.h>

#include "page_difference.h"

using namespace news;

namespace {

const std::string kNoChange = "<li>Žiadne zmeny na stránke.";
const std::string kNothingNew = "<li>Na stránke nebolo nájdené nič nové.";

// A shared beginning long enough for the block skip to take most of it.
std::string CommonTop() {
    std::string s = "<html><body><h1>Denník</h1>";
    for (int i = 0; i < 30; ++i) s += "<p>Stará správa číslo " + std::to_string(i) + " zostáva.</p>\r\n";
    return s;
}

std::string Words(int count, const std::string& word) {
    std::string s;
    for (int i = 0; i < count; ++i) s += word + std::to_string(i) + " ";
    return s;
}

}  // namespace

TEST(PageDifference, NothingToCompare) {
    EXPECT_EQ(PageDifference("", "old"), "");
    EXPECT_EQ(PageDifference("<p>page</p>", ""), kNoChange);
    EXPECT_EQ(PageDifference("<p>page</p>", "<p>page</p>"), kNoChange);
}

TEST(PageDifference, ANewParagraphInTheMiddle) {
    const std::string top = CommonTop(), bottom = "<p>Pätička stránky.</p></body></html>";
    const std::string out =
        PageDifference(top + "<p>Nový článok o počasí.</p>" + bottom, top + bottom);
    EXPECT_EQ(out.substr(0, 4), "<li>");
    EXPECT_NE(out.find("Nový článok o počasí."), std::string::npos) << out;
    EXPECT_EQ(out.find("Stará správa číslo 1 "), std::string::npos) << out;
    EXPECT_EQ(out.find("Pätička"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 5), "...\r\n");
}

TEST(PageDifference, ALongChangeStopsAfterAboutFourHundredCharactersAtAWordEnd) {
    const std::string top = CommonTop();
    const std::string out = PageDifference(top + "<p>" + Words(200, "slovo") + "</p>", top + "<p>koniec</p>");
    const std::string body = out.substr(4, out.size() - 4 - 5);
    EXPECT_GE(body.size(), 400u) << out;
    EXPECT_LE(body.size(), 400u + 19 + 1) << out;
    EXPECT_EQ(body.back(), ' ');
    // Cut at a word end: the excerpt ends with whole words.
    const size_t lastWord = body.rfind("slovo");
    ASSERT_NE(lastWord, std::string::npos);
    const std::string word = body.substr(lastWord, body.size() - 1 - lastWord);
    EXPECT_NE(Words(200, "slovo").find(word + " "), std::string::npos) << word;
}

TEST(PageDifference, ANewLinkIsKeptAsALink) {
    const std::string top = CommonTop();
    const std::string out =
        PageDifference(top + "<a href=\"n.htm\">Nová správa</a><p>x</p>", top + "<p>x</p>");
    EXPECT_NE(out.find("<a href=\"n.htm\">Nová správa</a> "), std::string::npos) << out;
}

TEST(PageDifference, ARepeatedLinkIsJudgedByTheTextBeforeTheFirstTag) {
    // The texts differ within their first 20 characters, so the walk starts 10 characters in. A
    // link the old text holds counts as new only when the new text holds it more often and the
    // text in front of it, cut before the first "<" of the changed part, is new.
    const std::string link = "<a href=\"m.htm\">viac</a>";
    auto linksIn = [&](const std::string& out) {
        int n = 0;
        for (size_t at = out.find(link + " "); at != std::string::npos; at = out.find(link + " ", at + 1)) ++n;
        return n;
    };
    int waits = 0;
    const std::string newStart = PageDifference("0123456789New text <b>y</b>" + link + "<p>more</p>" + link,
                                                "0123456789Old text <b>x</b>" + link + " end", [&] { ++waits; });
    EXPECT_EQ(linksIn(newStart), 2) << newStart;
    EXPECT_EQ(waits, 2);
    // "AAAA " is dropped as a word both texts share; the changed part then begins with a tag, so the
    // text in front of each link is empty and neither repeated link counts as new.
    const std::string tagStart = PageDifference("0123456789AAAA <i>zzz</i>" + link + "<p>Nova</p>" + link,
                                                "0123456789AAAA BBBB" + link + " end");
    EXPECT_EQ(linksIn(tagStart), 0) << tagStart;
    EXPECT_NE(tagStart.find("zzz <br>Nova"), std::string::npos) << tagStart;
}

TEST(PageDifference, OnlyOldPiecesMeanNothingNew) {
    const std::string top = CommonTop();
    EXPECT_EQ(PageDifference(top + "<b>Alfa</b><b>Beta</b>", top + "<b>Beta</b><b>Alfa</b>"), kNothingNew);
}

TEST(PageDifference, AnUnclosedTagEnds) {
    const std::string top = CommonTop();
    const std::string out = PageDifference(top + "<p>a < b < c", top + "<p>zzz");
    EXPECT_NE(out.find("< c"), std::string::npos) << out;
}

TEST(PageDifference, TheExcerptPassesTheCharsetFixUp) {
    const std::string top = CommonTop();
    const std::string out = PageDifference(top + "<p>ąno</p>", top + "<p>nie</p>");
    EXPECT_NE(out.find("šno"), std::string::npos) << out;
}
