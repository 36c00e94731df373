// The block texts are read back by the page composition and the mail group: their bytes matter.
#include <gtest/gtest.h>

#include "dom.h"
#include "mail_render.h"
#include "refresh_blocks.h"
#include "text_helpers.h"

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
    // The reason follows the same words.
    EXPECT_EQ(FailedDownloadLine("http://x.sk/a.htm", {dravolin::DownloadFailure::Status, 404}),
              "<li>Nepodarilo sa stiahnuť stránku <a href=http://x.sk/a.htm>http://x.sk/a.htm</a>: "
              "server odpovedal chybou 404.");
    EXPECT_EQ(FailedDownloadLine("http://x.sk/a.htm", {dravolin::DownloadFailure::Cancelled}),
              FailedDownloadLine("http://x.sk/a.htm"));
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

// A re-render puts back the mail lists of the mailboxes checked in this run, into the stored page
// that has none (or old ones, when mails are kept): as the refresh wrote the block, digit and
// prefix included. A mailbox not checked in this run keeps the stored line.
TEST(RefreshBlocks, ReRenderPutsBackTheLastChecksMails) {
    news::WatchEntry jo, ja, page;
    jo.nazov = "jo@x.sk";
    jo.prefixKind = 2;
    jo.prefix = "<b>*</b>\r\n";
    jo.ibanove = 1;
    ja.nazov = "ja@y.sk";
    page.nazov = "Noviny";
    page.url = "http://x.sk/";
    for (auto* e : {&jo, &ja, &page}) e->enabled = true;
    const std::string joLines = "<li><input type=checkbox name=\"@jo@x.sk@5@1@u61\">Subject: a\r\n<li>Označené";
    const std::string body = PageBlock('1', "", "Noviny", "http://x.sk/", "<li>A1") + MailBlock('6', jo.prefix, jo.nazov, "<li>old") +
                             MailBlock('5', "", ja.nazov, "<li>its mails") + OfflineMailBlock(jo.prefix, jo.nazov);
    const std::vector<news::WatchEntry> entries{jo, ja, page};
    const auto lastLines = [&](const news::WatchEntry& e) -> std::optional<std::string> {
        if (e.nazov == jo.nazov) return joLines;
        return std::nullopt;
    };
    const std::string joBlock = MailBlock('6', jo.prefix, jo.nazov, joLines);
    const std::string stripped = "<dvcaption>>" + news::CollapseWhitespace(jo.prefix) + "jo@x.sk</dvcaption><li>Maily nie sú k dispozícii.";
    const std::string offline = "<dvcaption>" + news::CollapseWhitespace(jo.prefix) + "jo@x.sk</dvcaption><li>Maily nie sú k dispozícii.";

    // Mails not kept: jo's block (the digit's and the offline form) back; ja's stays as stored.
    const std::string stored = news::CollapseWhitespace(news::mail::StripMailLists(body, false));
    ASSERT_NE(stored.find(stripped), std::string::npos) << stored;
    std::string expected = stored;
    expected.replace(expected.find(stripped), stripped.size(), joBlock);
    expected.replace(expected.find(offline), offline.size(), joBlock);
    EXPECT_EQ(WithLastMailBlocks(stored, entries, true, lastLines), expected);
    EXPECT_NE(expected.find("<dvcaption>>ja@y.sk</dvcaption><li>Maily nie sú k dispozícii."), std::string::npos);

    // Mails kept: the stored old lines give way to the last check's.
    const std::string kept = news::CollapseWhitespace(news::mail::StripMailLists(body, true));
    const std::string keptJo = "<dvcaption6>" + news::CollapseWhitespace(jo.prefix) + "jo@x.sk</dvcaption><li>old ";
    ASSERT_NE(kept.find(keptJo), std::string::npos) << kept;
    EXPECT_NE(WithLastMailBlocks(kept, entries, true, lastLines).find(joBlock + "<dvcaption5>ja@y.sk"), std::string::npos);

    // Not an entry of the list, or not enabled, or nothing checked: the stored page as it is.
    news::WatchEntry off = jo;
    off.enabled = false;
    EXPECT_EQ(WithLastMailBlocks(stored, {off, ja, page}, true, lastLines), stored);
    EXPECT_EQ(WithLastMailBlocks(stored, entries, true, [](const news::WatchEntry&) { return std::optional<std::string>(); }),
              stored);
}

}  // namespace
}  // namespace dravolin
