// The block texts are read back by the page composition and the mail group: their bytes matter.
#include <gtest/gtest.h>

#include "dom.h"
#include "refresh_blocks.h"

namespace dravolin {
namespace {

TEST(RefreshBlocks, DigitFollowsShorteningAndAlwaysAll) {
    news::WatchEntry e;
    EXPECT_EQ(DisplayDigit(e, false), '1');
    EXPECT_EQ(DisplayDigit(e, true), '5');
    e.ibanove = 1;
    EXPECT_EQ(DisplayDigit(e, false), '2');
    EXPECT_EQ(DisplayDigit(e, true), '6');
    e.prefix = "<b>*</b> ";
    EXPECT_EQ(EntryPrefix(e), "");
    e.prefixKind = 2;
    EXPECT_EQ(EntryPrefix(e), "<b>*</b> ");
}

TEST(RefreshBlocks, BlocksAreByteExact) {
    EXPECT_EQ(PageBlock('1', "", "Správy", "http://127.0.0.1/news.htm", "\r\n<li>A1"),
              "\r\n<dvcaption1>Správy <a title=http://127.0.0.1/news.htm href=http://127.0.0.1/news.htm>[..]</a>"
              "</dvcaption>\r\n\r\n<li>A1\r\n");
    EXPECT_EQ(PageMessageBlock("P ", "N", "http://x.sk/", kBadTemplateLine),
              "\r\n<dvcaption>P N <a title=http://x.sk/ href=http://x.sk/>[..]</a></dvcaption>\r\n"
              "<li>Nesprávna šablóna !\r\n");
    EXPECT_EQ(MailBlock('2', "", "jan@x.sk", "<li>m1<li>end"),
              "\r\n<dvcaption2>jan@x.sk</dvcaption><li>m1<li>end\r\n");
    EXPECT_EQ(OfflineMailBlock("", "jan@x.sk"),
              "\r\n<dvcaption>jan@x.sk</dvcaption><li>Maily sa nedajú stiahnuť, pretože ste offline.\r\n");
    EXPECT_EQ(FailedDownloadLine("http://x.sk/a.htm"),
              "<li>Nepodarilo sa stiahnuť stránku <a href=http://x.sk/a.htm>http://x.sk/a.htm</a>");
    EXPECT_EQ(OfflinePageLine("http://x.sk/"),
              "<li>Stránka <a href=http://x.sk/>http://x.sk/</a> nie je prístupná, pretože ste offline.");
}

// A name or address from a library record must not end the caption tag or plant a live link, as
// the view reads the page.
TEST(RefreshBlocks, OutsideNameAndAddressStayInert) {
    const std::string block = PageBlock('1', "<b>*</b> ", "<a href=dravolin:zmaz:1>x</a></dvcaption><input name=a>",
                                        "http://x href=dravolin:zmaz:1\t\"<>", "<li>A1");
    EXPECT_EQ(block.find("</dvcaption>"), block.rfind("</dvcaption>"));
    EXPECT_NE(block.find("<b>*</b> "), std::string::npos) << "the user's own prefix stays HTML";
    auto doc = htmlview::Document::Parse(block, "file:///C:/Dravolin/temp.htm");
    ASSERT_FALSE(doc->links().empty()) << "the caption's own link is there to check";
    for (htmlview::Node* link : doc->links()) EXPECT_NE(link->toString().rfind("dravolin:", 0), 0u) << link->toString();
    EXPECT_TRUE(doc->getElementsByTagName("INPUT").empty());
    EXPECT_NE(block.find("http://x%20href=dravolin:zmaz:1%09%22%3C%3E"), std::string::npos);
    // An address without scheme is shown as it is fetched; https stays https.
    EXPECT_EQ(CaptionAddress("x.sk/a"), "http://x.sk/a");
    EXPECT_EQ(CaptionAddress("https://x.sk/a?b=1&c=2"), "https://x.sk/a?b=1&c=2");
    EXPECT_EQ(FailedDownloadLine("http://x.sk/?a=1&b=<2>"),
              "<li>Nepodarilo sa stiahnuť stránku <a href=http://x.sk/?a=1&b=%3C2%3E>http://x.sk/?a=1&amp;b=&lt;2&gt;</a>");
}

TEST(RefreshBlocks, ComparisonCopies) {
    using W = std::vector<std::pair<std::string, std::string>>;
    // The store keeps "ct.htm" collapsed: the next refresh compares its body with that.
    const W first = ComparisonWrites("a  b", "", "", "1.1.2026", "");
    ASSERT_EQ(first.back().first, "ct.htm");
    const std::string stored = first.back().second;
    EXPECT_EQ(stored, "a b");
    // A body the store's copy equals is unchanged: only "ct.htm".
    EXPECT_EQ(ComparisonWrites("a b", stored, stored, "2.1.2026", "1.1.2026"), (W{{"ct.htm", "a b"}}));
    // A body with line breaks never equals its collapsed copy: it counts as changed.
    EXPECT_EQ(ComparisonWrites("a\r\nb", stored, stored, "2.1.2026", "1.1.2026"),
              (W{{"oldct.htm", "a b"}, {"oldct.htm-date", "2.1.2026"}, {"todct.htm", "a b"}, {"ct.htm", "a b"}}));
    // Changed on the same day: "todct.htm" gets the old page, "oldct.htm" stays.
    EXPECT_EQ(ComparisonWrites("new", "old", "old", "2.1.2026", "2.1.2026"),
              (W{{"todct.htm", "old"}, {"ct.htm", "new"}}));
    // Changed on a new day: "oldct.htm" and its date too.
    EXPECT_EQ(ComparisonWrites("new", "old", "old", "3.1.2026", "2.1.2026"),
              (W{{"oldct.htm", "old"}, {"oldct.htm-date", "3.1.2026"}, {"todct.htm", "old"}, {"ct.htm", "new"}}));
    EXPECT_TRUE(IsFullRefreshMode(""));
    EXPECT_TRUE(IsFullRefreshMode("menu"));
    EXPECT_FALSE(IsFullRefreshMode("mail"));
    EXPECT_FALSE(IsFullRefreshMode("skn"));
}

}  // namespace
}  // namespace dravolin
