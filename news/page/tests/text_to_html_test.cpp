#include "text_to_html.h"

#include <gtest/gtest.h>

#include "inert_check.h"

namespace {

using news::NahradZahtml;

TEST(Positions, SmallerAndLarger) {
    EXPECT_EQ(news::mensie(0, 7), 7);
    EXPECT_EQ(news::mensie(5, 7), 5);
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
    const std::string cases[] = {
        "http://x\thref=dravolin:vzdyonline", "http://x\rhref=dravolin:vzdyonline", "http://x\nhref=dravolin:vzdyonline",
        "http://x\0href=dravolin:vzdyonline"s, "http://x\fhref=dravolin:zmaz:1", "a\tb@c.sk\thref=dravolin:zmaz:1",
        "ab@cd\0href=dravolin:x"s, "<a href=dravolin:x>y</a>", "http://x/<a href=dravolin:x>",
        "mm@http://x\thref=dravolin:y", "http://u@h.sk/\thref=dravolin:y"};
    for (const std::string& c : cases) {
        std::string out = NahradZahtml(c);
        EXPECT_EQ(news_test::PageProblem("<li>" + news::CollapseWhitespace(out)), "") << c << " -> " << out;
        EXPECT_EQ(news_test::PageProblem("<li>" + out), "") << c << " -> " << out;
    }
}

TEST(NahradZahtml, LongTextsTakeLinearTime) {
    std::string big;
    for (int i = 0; i < 50000; ++i) big += "ab@cd http://x.sk/ a@b &amp;\r\n\r\n\r\n";
    std::string out = NahradZahtml(big);
    EXPECT_GT(out.size(), big.size());
    EXPECT_EQ(out.substr(0, 37), "<a href=mailto:ab@cd>ab@cd</a>  <a ti");
}

}  // namespace
