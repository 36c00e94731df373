// The news page over its whole pipeline: no outside item, whatever it holds and wherever the
// program puts it, brings a command or a form field onto the page (see pipeline_check.h).
#include <gtest/gtest.h>

#include <random>

#include "pipeline_check.h"

namespace {

constexpr char kShippedCaption[] =
    "<table width=100% cellspacing=0 cellpadding=2 border=0>\r\n<tr><td bgcolor=#dde4ee><font face=Arial size=2><b>"
    "<dravolin-caption></b> <font color=#555555>(nové: <dravolin-nove>, spolu: <dravolin-spolu>)</font></font></td></tr>\r\n"
    "</table>\r\n<dravolin-lis>\r\n<br>\r\n";

// The case an independent check found: with the template "<li>{$}</li><li>{$}</li>" and an item
// limit of 300, the cut inside the first item's quoted value left the quote open, and the second
// item's text closed it into a live mail deletion. With the shipped skin, with one that shows the
// rest of a shortened item, as a watched page and as webmail rows.
TEST(Pipeline, AQuoteCutOpenByTheShorteningClosesNothing) {
    const std::string p450(450, 'P');
    const std::string page = "<ul><li><a title='x>" + p450 + "'>z</li><li>' href=dravolin:zmazoznmaily >y</li></ul>";
    std::string templ = "<li>{$}</li><li>{$}</li>", format;
    const std::string items = news::ApplyTemplate(page, templ, format);
    const std::string rows = news::mail::ParseInbox(
        "<table><tr valign=middle>h<tr valign=middle><td>" + p450 + "</a></td><td><a title='x>" + p450 +
            "'>z</a><tr valign=middle><td>s</a></td><td><a x>' href=dravolin:zmazoznmaily >y</a></table>",
        "http://webmail.example/inbox").lines;
    for (std::string_view rest : {"", "<dravolin-li2>", " <span><dravolin-li2></span>"}) {
        news::CompositionSettings settings;
        settings.skin.caption = kShippedCaption;
        settings.skin.item = "<li><dravolin-li>\r\n";
        settings.skin.shortItem = "<li><dravolin-li1> <font color=#777777>(skrátené)</font>" + std::string(rest) + "\r\n";
        settings.itemLimit = 300;
        const std::string blocks[] = {
            dravolin::PageBlock('6', "", "Dve", "http://127.0.0.3/issue.htm",
                                news::OsetriLinky(items, "http://127.0.0.3/issue.htm")),
            dravolin::MailBlock('6', "", "tester@webmail.example", rows),
        };
        for (const std::string& block : blocks) {
            std::string body = block;
            news::CompositionState state;
            news::OsetriLi(body, "", "", settings, state);
            pipeline_test::Written written;
            pipeline_test::Count(written, rows, 1);
            EXPECT_EQ(pipeline_test::PageProblem(news::PageText(body, settings.skin), written), "") << body;
        }
    }
}

// Random outside items of every kind, random skins (with and without a shown rest), item limits
// from 1 to 1000 and every block kind.
TEST(Pipeline, NoOutsideItemPutsACommandOrAFieldOnThePage) {
    std::mt19937 rng(26);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(600, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        pipeline_test::Source source(bytes);
        std::string page;
        const std::string problem = pipeline_test::PipelineProblem(source, &page);
        EXPECT_EQ(problem, "") << "round " << round << "\n" << page;
    }
}

}  // namespace
