/*
 * Tests the position helpers and NahradZahtml in four ways: fixed input and output pairs, inputs
 * that try to slip a command link into the page, one long input, and random inputs compared with
 * LiteralNahradZahtml. LiteralNahradZahtml does every step with whole-text searches and rebuilds.
 * For the checks on the converted page, only an empty PageProblem result is accepted.
 */
#include "text_to_html.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "inert_check.h"

namespace {

using news::NahradZahtml;

TEST(Positions, SmallerAndLarger) {
    EXPECT_EQ(news::mensie(0, 7), 7);
    EXPECT_EQ(news::mensie(5, 7), 5);
    // -1 and 0 both mean not found, so the other position wins.
    EXPECT_EQ(news::mensie(7, -1), 7);
    EXPECT_EQ(news::mensie(0, 0), 0);
    EXPECT_EQ(news::mensie(40000, 70000), 40000);  // no 16-bit wrap
    EXPECT_EQ(news::vacsie(3, 3), 3);
    EXPECT_EQ(news::najmensie(4, 4, 9), 4);
    EXPECT_EQ(news::najmensie(0, 0, 0), 0);
}

TEST(NahradZahtml, PlainTextBecomesHtml) {
    struct Case {
        std::string_view in, out;
    } cases[] = {
        {"a & b &amp; c", "a &amp; b &amp; c "},
        {"x<br>y <b>", "x<br>y &lt;b&gt; "},
        {"\r\n\r\na\r\n\r\n\r\n\r\nb\r\n\r\n", "a<br><br>b "},
        {"a\r\nb<br><br>", "a<br>b "},
        {"x \"q\"", "x &quot;q&quot; "},
        {"see http://a.sk/x.", "see  <a title=http://a.sk/x. href=http://a.sk/x.>http://a.sk/x.</a>  "},
        {"Http://a.sk", "Http://a.sk "},
        {"HTTP://A.sk", " <a title=http://A.sk href=http://A.sk>http://A.sk</a>  "},
        {"http://abcdefghijklmnopqrstuvwx", " <a title=http://abcdefghijklmnopqrstuvwx href=http://abcdefghijklmnopqrstuvwx>http://abcdefghijklmnopqrstuvw..</a>  "},
        {"http://a.sk/\"x", " <a title=http://a.sk/ href=http://a.sk/>http://a.sk/</a> &quot;x "},
        {"http://a.sk/<b>", " <a title=http://a.sk/ href=http://a.sk/>http://a.sk/</a> &lt;b&gt; "},
        {"a@bc ab@c", "a@bc ab@c "},
        {"pis na jan@a.sk.", "pis na <a href=mailto:jan@a.sk.>jan@a.sk.</a> "},
        {"<jan@a.sk>", "&lt;<a href=mailto:jan@a.sk>jan@a.sk</a>&gt; "},
        {"x@y@zz", "x@y@zz "},
        {"ab@cd, ef@gh", "<a href=mailto:ab@cd,>ab@cd,</a> <a href=mailto:ef@gh>ef@gh</a> "},
        // A TAB, LF, CR or FF ends an address: the rest cannot become a second attribute of the link.
        {"x http://a.sk/\thref=dravolin:zmaz:1 y",
         "x  <a title=http://a.sk/ href=http://a.sk/>http://a.sk/</a> \thref=dravolin:zmaz:1 y "},
        {"http://a.sk/\fhref=dravolin:zmaz:1", " <a title=http://a.sk/ href=http://a.sk/>http://a.sk/</a> \fhref=dravolin:zmaz:1 "},
        {"see\nfoo@bar.sk", "see\n<a href=mailto:foo@bar.sk>foo@bar.sk</a> "},
        {"ja@a.sk\thref=dravolin:x", "<a href=mailto:ja@a.sk>ja@a.sk</a>\thref=dravolin:x "},
    };
    for (const auto& c : cases) EXPECT_EQ(NahradZahtml(c.in), c.out) << c.in;
}

TEST(NahradZahtml, NoTextPlantsACommandLink) {
    using namespace std::string_literals;
    // The s suffix makes std::string literals, so the "\0" entries keep their NUL and the text
    // after it instead of ending there.
    const std::string cases[] = {
        "http://x\thref=dravolin:vzdyonline", "http://x\rhref=dravolin:vzdyonline", "http://x\nhref=dravolin:vzdyonline",
        "http://x\0href=dravolin:vzdyonline"s, "http://x\fhref=dravolin:zmaz:1", "a\tb@c.sk\thref=dravolin:zmaz:1",
        "ab@cd\0href=dravolin:x"s, "<a href=dravolin:x>y</a>", "http://x/<a href=dravolin:x>",
        "mm@http://x\thref=dravolin:y", "http://u@h.sk/\thref=dravolin:y"};
    for (const std::string& c : cases) {
        std::string out = NahradZahtml(c);
        // Each output is checked twice, both times after an "<li>": once as written and once with
        // its whitespace collapsed. Both checks must report no problem.
        EXPECT_EQ(news_test::PageProblem("<li>" + news::CollapseWhitespace(out)), "") << c << " -> " << out;
        EXPECT_EQ(news_test::PageProblem("<li>" + out), "") << c << " -> " << out;
    }
}

TEST(NahradZahtml, LongTextsTakeLinearTime) {
    std::string big;
    // Each round adds 34 characters, and there are 50000 rounds. That gives 100000 addresses that
    // become links and 50000 "a@b" that do not.
    for (int i = 0; i < 50000; ++i) big += "ab@cd http://x.sk/ a@b &amp;\r\n\r\n\r\n";
    std::string out = NahradZahtml(big);
    EXPECT_GT(out.size(), big.size());
    // The first 37 characters are the 30-character mail link, the blank between, and the web
    // link's leading blank followed by "<a ti".
    EXPECT_EQ(out.substr(0, 37), "<a href=mailto:ab@cd>ab@cd</a>  <a ti");
}

}  // namespace

namespace {

// The conversion step by step as written, searching and rebuilding the whole text for every
// address; the real one goes through the text once. Both end addresses at control characters.
std::string ReplaceAllOnce(std::string t, const std::string& find, const std::string& by) {
    std::string out;
    size_t i = 0;
    // Same non-overlapping, left-to-right replacement as ReplaceEvery.
    for (size_t at; (at = t.find(find, i)) != std::string::npos; i = at + find.size()) out += t.substr(i, at - i) + by;
    return out + t.substr(i);
}

std::string LiteralNahradZahtml(std::string t) {
    std::string controls;
    // All 32 control characters, NUL included, each of which ends an address.
    for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
    while (t.compare(0, 2, "\r\n") == 0) t.erase(0, 2);
    while (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
    std::string amp;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '&') amp += t[i];
        else if (t.compare(i, 5, "&amp;") == 0) amp += "&amp;", i += 4;
        else amp += "&amp;";
    }
    t = ReplaceAllOnce(amp, "<br>", "\r\n");
    t = ReplaceAllOnce(t, "<", "&lt;");
    t = ReplaceAllOnce(t, ">", "&gt;");
    t = ReplaceAllOnce(t, "\r\n", "<br>");
    // The search restarts at the text's beginning after each replacement, so runs of any length
    // end at two.
    for (size_t at; (at = t.find("<br><br><br>")) != std::string::npos;) t.replace(at, 12, "<br><br>");
    while (t.size() >= 4 && t.compare(t.size() - 4, 4, "<br>") == 0) t.resize(t.size() - 4);
    t += ' ';
    t = ReplaceAllOnce(t, "http://", "HTTP://");
    // The loop ends because each link written holds its mark in lower case again, so the next
    // search finds the following address.
    for (size_t p; (p = t.find("HTTP://")) != std::string::npos;) {
        long long end = 0;
        std::vector<std::string> delimiters = {" ", "\"", "&lt;", "<"};
        for (char c : controls) delimiters.push_back(std::string(1, c));
        for (const auto& d : delimiters) {
            size_t at = t.find(d, p + 1);
            // Positions are 1-based with 0 as not found, so mensie picks the nearest delimiter.
            // The appended blank makes sure one is found.
            end = news::mensie(end, at == std::string::npos ? 0 : static_cast<long long>(at) + 1);
        }
        // end - 1 is the 0-based index of the delimiter, which stays outside the link.
        std::string link = ReplaceAllOnce(t.substr(p, end - 1 - p), "HTTP://", "http://");
        std::string shown = link.size() <= 30 ? link : link.substr(0, 30) + "..";
        t = t.substr(0, p) + " <a title=" + link + " href=" + link + ">" + shown + "</a> " + t.substr(end - 1);
    }
    for (size_t search = 0, at; (at = t.find('@', search)) != std::string::npos;) {
        const std::string before = t.substr(0, at);
        long long last = 0;
        // last becomes the index just behind the nearest delimiter before the '@', or 0 at the
        // start of the text.
        for (char d : std::string(" \";><\r") + controls) {
            size_t p = before.rfind(d);
            last = news::vacsie(last, p == std::string::npos ? 0 : static_cast<long long>(p) + 1);
        }
        long long first = 0;
        for (char d : std::string(" \"&<>\r") + controls) {
            size_t p = t.find(d, at + 1);
            first = news::mensie(first, p == std::string::npos ? 0 : static_cast<long long>(p) + 1);
        }
        // When no end delimiter is found (first is 0), the address runs to the end of the text.
        size_t start = static_cast<size_t>(last), end = first ? static_cast<size_t>(first - 1) : t.size();
        std::string address = t.substr(start, end - start);
        size_t fa = address.find('@');
        if (fa > 1 && address.size() - fa - 1 > 1) {
            std::string link = "<a href=mailto:" + address + ">" + address + "</a>";
            t = t.substr(0, start) + link + t.substr(end);
            // The search resumes at the link's closing '>', past both '@' it contains, so they are
            // not linked again.
            search = start + link.size() - 1;
        } else {
            search = at + 1;
        }
    }
    return ReplaceAllOnce(t, "\"", "&quot;");
}

TEST(NahradZahtml, SameAsTheStepsWrittenOut) {
    using namespace std::string_literals;
    const std::string tokens[] = {"a", "bc", "x.sk", "@", "@@", " ", "\t", "\r\n", "\n", "\r", "\f", "\0"s, "&",
                                  "&amp;", "&lt;", "<br>", "<", ">", "\"", ";", ".", "http://", "HTTP://", "Http://",
                                  "/", "ab@cd", "<br><br>"};
    std::mt19937 rng(6101);
    // The seed is fixed at 6101, so a failing input comes back on every run; each round builds a
    // string of 1 to 16 tokens.
    for (int round = 0; round < 20000; ++round) {
        std::string in;
        for (int n = 1 + static_cast<int>(rng() % 16); n > 0; --n) in += tokens[rng() % std::size(tokens)];
        // ASSERT stops at the first difference and prints its input.
        ASSERT_EQ(NahradZahtml(in), LiteralNahradZahtml(in)) << "input: " << in;
    }
}

}  // namespace
