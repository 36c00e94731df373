/*
 * Holds TextOccurrences to plain std::string searches on random small pages. First must equal find
 * from a position, and Last must equal the latest match lying wholly within a range, with indexes
 * past the end and texts that were never given included. A size limit may leave the index unbuilt,
 * and its answers must still agree. Exact cases check the unbuilt index and case folding of texts
 * and questions.
 */
#include "text_occurrences.h"

#include <gtest/gtest.h>

#include <random>

#include "cp1250.h"

using news::TextOccurrences;

namespace {

// The reference for Last: `to` is clipped to the page size, `from` past `to` gives npos, and a
// match must end by `to`. Example: page "abab", text "ab", range [1,4) gives 2.
size_t ScanLast(const std::string& page, const std::string& text, size_t from, size_t to) {
    to = std::min(to, page.size());
    if (from > to) return std::string::npos;
    const size_t p = page.substr(from, to - from).rfind(text);
    return p == std::string::npos ? p : from + p;
}

}  // namespace

// Few letters make texts that overlap, nest and repeat; bytes above 127 and NUL are bytes too.
// Texts that were not given, and an index over its limit, are answered as well.
TEST(TextOccurrences, AnswersAsAScanOfThePage) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const char* letters = round % 2 ? std::string_view("ab\x9a\0", 4).data() : "ab";
        const size_t alphabet = round % 2 ? 4 : 2;
        const auto random = [&](size_t n) {
            std::string s;
            for (size_t i = 0; i < n; ++i) s.push_back(letters[rng() % alphabet]);
            return s;
        };
        const std::string page = random(rng() % 200);
        std::vector<std::string> texts;
        std::vector<std::string_view> views;
        for (size_t i = 0, n = rng() % 12; i < n; ++i) texts.push_back(random(1 + rng() % 6));
        // One round in five uses a limit under 50, which may leave the index unbuilt; only the
        // unlimited rounds assert Indexed.
        const size_t limit = round % 5 == 0 ? rng() % 50 : 1000000;
        for (const std::string& t : texts) views.push_back(t);
        const TextOccurrences index(page, views, limit);
        if (limit == 1000000) {
            EXPECT_TRUE(index.Indexed());
        }
        for (int q = 0; q < 60; ++q) {
            const std::string text = q % 4 == 0 ? random(1 + rng() % 6) : texts.empty() ? "a" : texts[rng() % texts.size()];
            // `from` and `to` reach one and two past the end, so out-of-range questions are asked
            // too.
            const size_t from = rng() % (page.size() + 2), to = rng() % (page.size() + 3);
            ASSERT_EQ(index.First(text, from), page.find(text, from)) << page << " / " << text << " " << from;
            ASSERT_EQ(index.Last(text, from, to), ScanLast(page, text, from, to))
                << page << " / " << text << " " << from << " " << to;
        }
    }
}

TEST(TextOccurrences, OverTheLimitNothingIsKept) {
    const std::string page(100, 'a');
    const TextOccurrences index(page, {"a", "aa", "aaa"}, 200);
    EXPECT_FALSE(index.Indexed());
    // Even unbuilt, the answers are those of a scan: the first "aa" from 50 is at 50, and the last
    // "aaa" ending by 60 starts at 57.
    EXPECT_EQ(index.First("aa", 50), 50u);
    EXPECT_EQ(index.Last("aaa", 10, 60), 57u);
}

TEST(TextOccurrences, TextsAndQuestionsAreFolded) {
    const std::string page = text1250::Lower("x <A HREF=1>\x8a" "a</a> <a href=1>");
    // The page is lowered beforehand, while the folding function lowers both the given texts and
    // every question. So "<a HREF=1>" is found at 2 and, from 3 on, at 19.
    const TextOccurrences index(page, {"<A href=1>", "\x8a" "A"}, 1000, text1250::ToLower);
    EXPECT_EQ(index.First("<a HREF=1>", 0), 2u);
    EXPECT_EQ(index.First("<a HREF=1>", 3), 19u);
    EXPECT_EQ(index.Last("\x9a" "a", 0, page.size()), 12u);
    // A question that was not among the texts is folded too.
    EXPECT_EQ(index.Last("</A>", 0, page.size()), 14u);
}
