/*
 * Holds the real template maker to fixed results: worked examples give exact template, format and
 * progress values, and the derived pair is applied back to its page. Further tests cover layout
 * tag collection, failures that must clear the format, and a large input. The maker is also
 * compared with the literal reading in literal_maker.h on thousands of random pages and lists.
 * Make records every progress value the maker reports through its callback.
 */
#include "template_maker.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "literal_maker.h"
#include "template_engine.h"

using namespace news;
using namespace std::string_literals;

namespace {

const std::string kPage1 =
    "<p>intro</p><table><tr><td>Title A</td><td>Date A</td></tr><tr><td>Title B</td><td>Date B</td></tr></table>";
const std::string kPage2 =
    "<table><tr><td class=x><a href=a1.htm>First</a><br>one</td></tr><tr><td class=x><a href=a2.htm>Second</a><br>two</td>"
    "</tr></table>";
// The "s" suffix keeps the embedded NULs that separate pieces; a plain literal would end at the
// first one.
const std::string kList1 = "<li>\0Title A\0</td>\0<td>\0Date A\0"s;
const std::string kList2 = "<li>\0<a href=a1.htm>\0First\0</a>\0<li>\0<a href=a2.htm>\0Second\0</a>\0"s;

struct Made {
    std::string templ, format;
    std::vector<int> progress;
};

Made Make(const std::string& page, const std::string& list) {
    Made m;
    // Progress values are collected in call order; one paragraph reports only 100, and two report
    // 75 then 100.
    m.templ = MakeTemplate(page, list, m.format, [&](int v) { m.progress.push_back(v); });
    return m;
}

}  // namespace

TEST(MakeTemplate, WorkedExampleOneParagraph) {
    const Made m = Make(kPage1, kList1);
    EXPECT_EQ(m.templ, "{*}<p>{*}<td>{$}</td>{$}</td>");
    EXPECT_EQ(m.format, "<li>{$}{$}");
    EXPECT_EQ(m.progress, std::vector<int>{100});
    // Runs of NUL read as one.
    const Made runs = Make(kPage1, "<li>\0\0\0Title A\0\0</td>\0<td>\0\0Date A\0\0"s);
    EXPECT_EQ(runs.templ, m.templ);
    EXPECT_EQ(runs.format, m.format);
}

TEST(MakeTemplate, WorkedExampleTwoLinkedParagraphs) {
    const Made m = Make(kPage2, kList2);
    // "<table" and "<br" carry attributes on the page, so they appear without '>' and the final
    // rewrite adds "{*}>" after them.
    EXPECT_EQ(m.templ, "{*}<table{*}>{*}<tr>{$}<br{*}>{*}</td>{*}<tr>{$}<br");
    EXPECT_EQ(m.format, "<li>{$}<li>{$}");
    EXPECT_EQ(m.progress, (std::vector<int>{75, 100}));
}

TEST(MakeTemplate, TheDerivedPairCutsTheItemsOut) {
    Made m = Make(kPage1, kList1);
    // Each group of the result starts a line with "<li>", and the fields within one group are
    // joined by a space.
    EXPECT_EQ(ApplyTemplate(kPage1, m.templ, m.format), "\r\n<li>Title A\r\n Date A");
    m = Make(kPage2, kList2);
    EXPECT_EQ(ApplyTemplate(kPage2, m.templ, m.format),
              "\r\n<li><a href=a1.htm>First</a>\r\n<li><a href=a2.htm>Second</a>");
}

TEST(MakeTemplate, LayoutTagsAreFoundIgnoringCase) {
    EXPECT_EQ(CollectLayoutTags("<TD>x</Td>"), (std::vector<std::string>{"<td>", "</td>"}));
    EXPECT_EQ(CollectLayoutTags(kPage2), (std::vector<std::string>{"<table", "</table>", "<br", "<tr>", "</tr>", "</td>"}));
    // A page with only tags like "<b>" gives no layout tag, which is why the same page fails in
    // the failure cases.
    EXPECT_EQ(CollectLayoutTags("<b>x</b>"), std::vector<std::string>{});
}

TEST(MakeTemplate, AParagraphNotFoundEmptiesThePageForTheRest) {
    const Made m = Make(kPage1, "<li>\0Nowhere\0<li>\0Title B\0"s);
    // "Nowhere" leaves the first span empty and `before` the whole page, which yields
    // "{*}<p>{*}</table>{$}". Nothing of the page remains, so "Title B" is not found either and
    // adds a bare "{$}".
    EXPECT_EQ(m.templ, "{*}<p>{*}</table>{$}{$}");
    EXPECT_EQ(m.format, "<li>{$}<li>{$}");
}

TEST(MakeTemplate, ALongMissingPieceLeavesItsLast21CharactersForTheForwardPass) {
    // The 41 characters are not in the page. The paragraph then reads on from the part beyond
    // the piece's first half, which is in the page and so stretches the paragraph's span to the
    // next row.
    const std::string missing = "zzzzzzzzzzzzzzzzzzzz" "Date A</td></tr><tr><";
    ASSERT_EQ(missing.size(), 41u);
    const Made m = Make(kPage1, "<li>\0Title A\0"s + missing + "\0"s);
    // The span now reaches into the next row, so a third field appears.
    EXPECT_EQ(m.templ, "{*}<p>{*}<td>{$}</td>{$}</td>{$}</td>");
    EXPECT_EQ(m.format, "<li>{$}{$}{$}");
}

TEST(MakeTemplate, FailuresGiveNoTemplate) {
    struct Case {
        const char* what;
        std::string page, list;
    } cases[] = {
        {"no <li> in the list", kPage1, "\0Title A\0"s},
        {"an empty last paragraph", kPage1, "<li>\0Title A\0<li>"s},
        {"two empty paragraphs", kPage1, "<li><li>"s},
        {"no layout tag in the page", "<b>Title A</b> Date", "<li>\0Title A\0"s},
    };
    for (const Case& c : cases) {
        // The format starts non-empty so the test shows that every failure clears it.
        std::string format = "old";
        EXPECT_EQ(MakeTemplate(c.page, c.list, format), "") << c.what;
        EXPECT_EQ(format, "") << c.what;
    }
    // The empty last paragraph is reached after both progress steps.
    EXPECT_EQ(Make(kPage1, "<li>\0Title A\0<li>"s).progress, (std::vector<int>{75, 100}));
    // An empty paragraph in the middle is harmless.
    EXPECT_NE(Make(kPage1, "<li><li>\0Title A\0"s).templ, "");
}

TEST(NthParagraph, CountsLiIgnoringCase) {
    EXPECT_EQ(NthParagraph("<li>a<LI>b<li>c", 2), "b");
    EXPECT_EQ(NthParagraph("<li>a<LI>b<li>c", 3), "c");
    EXPECT_EQ(NthParagraph("<li>a", 2), "");
}

// No time is measured here; the test only checks that 20000 rows and 2000 paragraphs, each with a
// piece the page lacks, still give a template.
TEST(MakeTemplate, LargePagesTakeTimeInProportion) {
    // Thousands of cells and paragraphs whose pieces the page mostly lacks.
    std::string page = "<table>";
    for (int i = 0; i < 20000; ++i) page += "<tr><td>cell " + std::to_string(i) + "</td></tr>";
    page += "</table>";
    std::string list;
    // Every tenth cell is named, so each paragraph has one piece that is found and one that is
    // missing.
    for (int i = 0; i < 2000; ++i) list += "<li>\0cell "s + std::to_string(i * 10) + "\0nowhere " + std::to_string(i) + "\0"s;
    std::string format;
    EXPECT_NE(MakeTemplate(page, list, format), "");
}

namespace {

// Pages of a few tags and texts, and lists whose pieces the page mostly holds (in another case,
// with blanks around, cut short, long, or missing), so that every rule of the maker is met often.
struct RandomCase {
    std::string page, list;
};

// Builds a page of 1 to 40 tokens: half are tags, four in ten are short texts, and one in ten is
// long random text. It also builds up to four paragraphs of up to five pieces each, separated by
// one or two NULs; most pieces are page tokens, some lowered, padded with spaces, long, missing or
// bare tags.
RandomCase MakeRandomCase(std::mt19937& rng) {
    static const std::vector<std::string> tags = {
        "<td>", "<TD>", "</td>", "<table border=1>", "<TABLE>", "</table>", "<br>", "<BR/>", "<tr>", "</tr>",
        "<p>",  "</P>", "<span class=a>", "</span>", "<center>", "</center>", "</div>", "<script>", "</script>",
        "<a href=x>", "<A HREF=y>", "</a>", "<b>", "</b>", "<div>"};
    static const std::vector<std::string> texts = {"a", "ab", "Title", "title", "date 1", "x", "\x8a", "Date A",
                                                   "b a", "zz"};
    const auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    const auto longText = [&] {
        std::string s;
        const size_t n = 25 + rng() % 25;
        // Long texts run 25 to 49 characters and may contain '<', so some pass the 30-character
        // cut and some look like tags.
        for (size_t i = 0; i < n; ++i) s.push_back("abx <>/"[rng() % 7]);
        return s;
    };
    RandomCase c;
    std::vector<std::string> tokens;
    const size_t length = 1 + rng() % 40;
    for (size_t i = 0; i < length; ++i) {
        const unsigned kind = rng() % 10;
        tokens.push_back(kind < 5 ? pick(tags) : kind < 9 ? pick(texts) : longText());
        c.page += tokens.back();
    }
    const size_t paragraphs = rng() % 5;
    for (size_t k = 0; k < paragraphs; ++k) {
        c.list += rng() % 8 == 0 ? "<LI>" : "<li>";
        const size_t pieces = rng() % 6;
        for (size_t i = 0; i < pieces; ++i) {
            c.list += std::string(1 + rng() % 2, '\0');
            std::string piece;
            switch (rng() % 8) {
            case 0: piece = longText(); break;
            case 1: piece = "nowhere"; break;
            case 2: piece = " " + pick(tokens) + " "; break;
            case 3: piece = text1250::Lower(pick(tokens)); break;
            case 4: piece = pick(tags); break;
            default: piece = pick(tokens);
            }
            c.list += piece;
        }
        if (rng() % 2) c.list += '\0';
    }
    // One case in ten loses 1 to 4 leading characters, so a list may begin inside "<li>" or with
    // text before any "<li>".
    if (rng() % 10 == 0) c.list = c.list.substr(std::min<size_t>(c.list.size(), 1 + rng() % 4));
    return c;
}

}  // namespace

TEST(MakeTemplate, AgreesWithALiteralReadingOnRandomPages) {
    // A fixed seed makes a failing case number repeat on the next run.
    std::mt19937 rng(20260528);
    int made = 0;
    for (int i = 0; i < 4000; ++i) {
        const RandomCase c = MakeRandomCase(rng);
        // The literal format starts non-empty so that a failure which did not clear it would show
        // as a mismatch.
        std::string format, literalFormat = "old";
        const std::string templ = MakeTemplate(c.page, c.list, format);
        ASSERT_EQ(templ, literal::MakeTemplate(c.page, c.list, literalFormat)) << "case " << i;
        ASSERT_EQ(format, literalFormat) << "case " << i;
        made += !templ.empty();
    }
    // The cases reach the derivation's end often, not only its failures.
    EXPECT_GT(made, 1000);
}
