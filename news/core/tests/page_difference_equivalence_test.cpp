// The indexed page difference against the plain one it replaced, on generated news pages changed
// the ways watched pages change, and on pages built to defeat the index.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "news_pages.h"
#include "page_difference.h"
#include "page_difference_reference.h"
#include "page_difference_search.h"

using namespace news;
using news::sample::NewsPages;

namespace {

struct Outcome {
    std::string text;
    int waits = 0;
};

void ExpectSame(const std::string& now, const std::string& old, const std::string& what) {
    Outcome got, want;
    got.text = PageDifference(now, old, [&] { ++got.waits; });
    want.text = reference::PageDifference(now, old, [&] { ++want.waits; });
    ASSERT_EQ(got.text, want.text) << what << "\nnew:\n" << now << "\nold:\n" << old;
    ASSERT_EQ(got.waits, want.waits) << what;
}

}  // namespace

TEST(PageDifferenceEquivalence, GeneratedNewsPagesChangedTheWaysPagesChange) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        NewsPages gen(seed);
        const int count = 3 + gen.Pick(10);
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(100 + i);
        const std::string old = gen.Page(ids);
        const std::string tag = "seed " + std::to_string(seed) + ": ";
        // Half the pages are fetched later: they differ from the top on.
        const std::string time = seed % 2 ? "08:30" : "08:15";

        auto withNew = ids;
        withNew.insert(withNew.begin() + gen.Pick(count + 1), 999);
        ExpectSame(gen.Page(withNew, time), old, tag + "one new item");

        auto atTop = ids;
        atTop.insert(atTop.begin(), {997, 998});
        ExpectSame(gen.Page(atTop, time), old, tag + "new items at the top");

        auto without = ids;
        without.erase(without.begin() + gen.Pick(count));
        ExpectSame(gen.Page(without, time), old, tag + "an item gone");

        auto reordered = ids;
        std::swap(reordered[gen.Pick(count)], reordered[gen.Pick(count)]);
        ExpectSame(gen.Page(reordered, time), old, tag + "items swapped");

        auto repeated = ids;
        repeated.push_back(ids[gen.Pick(count)]);
        ExpectSame(gen.Page(repeated, time), old, tag + "an item and its links once more");

        std::vector<int> fresh;
        for (int i = 0; i < count; ++i) fresh.push_back(500 + i);
        ExpectSame(gen.Page(fresh, time), old, tag + "everything new");

        for (int i = 0; i < 4; ++i) ExpectSame(gen.Mutate(old), old, tag + "byte edits");
        ExpectSame(old, gen.Mutate(old), tag + "byte edits in the old page");
    }
}

TEST(PageDifferenceEquivalence, PagesBuiltToDefeatTheIndex) {
    const std::string runs = [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += std::string(i % 37, 'a') + "b";
        return s;
    }();
    // Each case differs within its first 20 characters, so the walk starts 10 characters in.
    const std::string skipped = "0123456789";
    struct Case {
        std::string now, old;
    } cases[] = {
        // Pieces that are parts of old pieces, never whole ones.
        {"x<b>" + std::string(5, 'a') + "<b>aab<b>ab<i>" + std::string(36, 'a') + "b<b>zz", "y" + runs},
        // A plain link tag the old text holds only inside a tag with a "<" in it.
        {"q<a href=1>t<p>u", "r<x <a href=1>s<p>u"},
        // Tags with a "<" inside, links among them, repeated.
        {"q<a <a href=1>t<a <a href=1>u<<a href=2><x", "r<a <a href=1>t<<a href=2> <a href=1>"},
        {"q<A HREF=1>t<a href=1>t<a <A href=1>", "r<a href=1>s<a <a HREF=1>"},
        // No ">" at all, or only before every "<".
        {"<<<<a <<<a <<a", "<<<<a <<<b"},
        {"z>>><a x<a y", "w>>>"},
        // A result that ends exactly on the budget, then more pieces and links.
        {"#" + std::string(398, 'n') + "<b>new<b>new2<a href=9>t<p>nn", "#old"},
    };
    for (const auto& c : cases) ExpectSame(skipped + c.now, skipped + c.old, "case " + c.now.substr(0, 12));
}

TEST(TextSearcher, AnswersLikeAPlainSearchBeforeAndAfterSortingTheSuffixes) {
    // Near-matches everywhere: scanning for runs of "a" costs a comparison at every place, so the
    // searcher soon sorts the suffixes; the same questions must get the same answers either way.
    std::string text;
    for (int i = 0; i < 3000; ++i) text += std::string(i % 41, 'a') + (i % 7 ? "b" : "<c>");
    const std::vector<std::string> parts = {"",     "a",    "ab",  "ba", "<c>", "<c><c>", "c>a", std::string(40, 'a') + "b",
                                            std::string(41, 'a'), "bb", "z",   "ab<c>", text.substr(500, 300), text};
    auto plainCount = [&](const std::string& part) {
        size_t n = 0;
        if (part.empty()) return n;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
        return n;
    };
    TextSearcher searcher(text);
    for (int round = 0; round < 2; ++round) {
        for (const auto& part : parts) {
            EXPECT_EQ(searcher.Contains(part), text.find(part) != std::string::npos) << round << " " << part.size();
            if (part.find('<') == 0 && part.back() == '>') {
                EXPECT_EQ(searcher.Count(part), plainCount(part)) << part;
            }
        }
        EXPECT_EQ(searcher.SortedSuffixes(), round == 1);
        // Runs of "a" longer than any in the text use up the scanning allowance.
        for (int i = 0; i < 8; ++i) EXPECT_FALSE(searcher.Contains(std::string(41 + i, 'a')));
    }
}

TEST(TextSearcher, SortedSuffixesAnswerEveryPartOfSmallTexts) {
    // Small alphabets give the most repeats and ties, where suffix sorting goes wrong if at all.
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        const std::string alphabet = round % 3 == 0 ? std::string("ab") : round % 3 == 1 ? std::string("ab<>")
                                                                        : std::string("a\xff\0z", 4);
        std::string text;
        for (int n = static_cast<int>(rng() % 60); n > 0; --n) text += alphabet[rng() % alphabet.size()];
        TextSearcher searcher(text);
        searcher.SortSuffixes();
        for (size_t from = 0; from < text.size(); ++from)
            for (size_t len = 1; from + len <= text.size() && len <= 6; ++len) {
                std::string part = text.substr(from, len);
                ASSERT_TRUE(searcher.Contains(part)) << text << " / " << part;
                part.back() = part.back() == 'a' ? 'b' : 'a';
                ASSERT_EQ(searcher.Contains(part), text.find(part) != std::string::npos) << text << " / " << part;
            }
    }
}
