#include <gtest/gtest.h>

#include "template_engine.h"

using namespace news;

namespace {

struct Applied {
    std::string result, templ, format;
};

Applied Apply(const std::string& page, std::string templ, std::string format = "") {
    std::string out = ApplyTemplate(page, templ, format);
    return {out, templ, format};
}

const std::string kRejected = "<li>Nesprávna šablóna !";

}  // namespace

TEST(CountOccurrences, CountsWithoutOverlapIgnoringCase) {
    EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(CountOccurrences("AbAB", "ab"), 2);
    EXPECT_EQ(CountOccurrences("ŠTÚR štúr", "štúr"), 2);
    EXPECT_EQ(CountOccurrences("abc", ""), 0);
    EXPECT_EQ(CountOccurrences("", "a"), 0);
    EXPECT_EQ(CountOccurrences(std::string("a\0a\0", 4), std::string("\0", 1)), 2);
}

TEST(RemoveCrLf, RemovesPairsOnly) {
    std::string text = "a\r\nb\rc\nd\n\re\r\n";
    RemoveCrLf(text);
    EXPECT_EQ(text, "ab\rc\nd\n\re");
}

TEST(ApplyTemplate, CapturesInThePagesOwnCase) {
    const auto a = Apply("<html><B>Text</B></html>", "<B>{$}</B>\r\n");
    EXPECT_EQ(a.result, "\r\n<li>Text");
    EXPECT_EQ(a.templ, "<b>{$}</b>");  // the caller's template: CR LF removed, lower case
    EXPECT_EQ(a.format, "<li>{$}");    // and the display format completed
}

TEST(ApplyTemplate, WithoutFieldsReturnsThePageUnchanged) {
    const auto a = Apply("<P>Page</P>", "no fields", "<li>x");
    EXPECT_EQ(a.result, "<P>Page</P>");
    EXPECT_EQ(a.format, "<li>x");
}

TEST(ApplyTemplate, DisplayFormats) {
    const std::string page = "<TD>a</TD><TD>b</TD><TD>c</TD><TD>d</TD>";
    const std::string templ = "<td>{$}</td><td>{$}</td><td>{$}</td><td>{$}</td>";
    struct Case {
        std::string format, result, completed;
    } cases[] = {
        {"", "\r\n<li>a\r\n<li>b\r\n<li>c\r\n<li>d", "<li>{$}<li>{$}<li>{$}<li>{$}"},
        {"<li>{$2} - {$1}<li>{$2} - {$1}", "\r\n<li>b\r\n - a\r\n<li>d\r\n - c", "<li>{$2} - {$1}<li>{$2} - {$1}"},
        {"<b>{$}</b>", "\r\n<li><b>a\r\n</b><li>b\r\n<li>c\r\n<li>d", "<li><b>{$}</b><li>{$}<li>{$}<li>{$}"},
        {"<LI>{$} {$}<LI>{$} {$}!", "\r\n<LI>a\r\n b\r\n<LI>c\r\n d!", "<LI>{$} {$}<LI>{$} {$}!"},
        {"<li>{$9}{$}<li>{$}{$}", "\r\n<li>\r\nb\r\n<li>c\r\nd", "<li>{$9}{$}<li>{$}{$}"},  // no field 9
    };
    for (const auto& c : cases) {
        const auto a = Apply(page, templ, c.format);
        EXPECT_EQ(a.result, c.result) << c.format;
        EXPECT_EQ(a.format, c.completed) << c.format;
    }
}

TEST(ApplyTemplate, CaseComesFromWhereTheCaptureStands) {
    // "d" first occurs inside "<TD>"; the capture keeps its own case all the same.
    EXPECT_EQ(Apply("<TD>x</TD><p>d</p><P>Dd</P>", "<p>{$}</p>{*}<p>{$}</p>").result, "\r\n<li>d\r\n<li>Dd");
}

TEST(ApplyTemplate, ANumberedFieldReadsOneDigit) {
    EXPECT_EQ(Apply("[a]", "[{$}]", "<li>{$10}").result, "\r\n<li>a0}");
}

TEST(ApplyTemplate, TagCleanUp) {
    const std::pair<std::string, std::string> cases[] = {
        {"x<b>y</b>z", "x y z"},
        {"<a href=q>y</a>", "<a href=q>y</a>"},
        {"<A HREF=1>x</A><br><a href=2>y</a>", "<A HREF=1>x</A><a href=2>y</a>"},
        {"x<br>", "x "},
        {"a < b", "a < b"},  // a "<" without ">" is text
    };
    for (const auto& [capture, cleaned] : cases) {
        EXPECT_EQ(Apply("[" + capture + "]", "[{$}]").result, "\r\n<li>" + cleaned) << capture;
    }
    // Two removed tags in a row: the first is joined without a blank (the text after it begins with
    // "<"), the second with one.
    EXPECT_EQ(Apply("[x<img src=1><b>y]", "[{$}]").result, "\r\n<li>x y");
}

TEST(ApplyTemplate, FinalReplacements) {
    // "&nbsp;" disappears; a run of blanks after ">" loses one blank.
    EXPECT_EQ(Apply("[a&nbsp;b]", "[{$}]", "<li><b>  {$}").result, "\r\n<li><b> ab");
}

TEST(ApplyTemplate, SkipsMoveTheSearchOn) {
    const std::string page = "<b>menu</b><h1>News</h1><b>story</b>";
    EXPECT_EQ(Apply(page, "<h1>{*}<b>{$}</b>").result, "\r\n<li>story");
    EXPECT_EQ(Apply(page, "<b>{$}</b>").result, "\r\n<li>menu");
    // A skip after the field only shortens the closing literal.
    EXPECT_EQ(Apply(page, "<h1>{$}</h1>{*}<b>").result, "\r\n<li>News");
}

TEST(ApplyTemplate, FortyPerCentRule) {
    // Each "#{*}" in front of a field is a skip whose literal is not on the page: one missing field.
    auto templateWithMissing = [](int fields, int missing) {
        std::string t;
        for (int i = 0; i < fields; ++i) t += (i < missing ? "#{*}" : "") + std::string("<i>{$}</i>");
        return t;
    };
    const std::string page = "<i>1</i><i>2</i><i>3</i><i>4</i><i>5</i>";
    EXPECT_NE(Apply(page, templateWithMissing(5, 2)).result, kRejected);  // Int(200 / 6) = 33
    const auto rejected = Apply(page, templateWithMissing(5, 3), "<li>{$}");  // 300 / 6 = 50
    EXPECT_EQ(rejected.result, kRejected);
    EXPECT_EQ(rejected.format, "");
    EXPECT_EQ(Apply(page, templateWithMissing(1, 1)).result, kRejected);  // 100 / 2 = 50
}

TEST(ApplyTemplate, AClosingLiteralOnlyBeforeTheFieldCountsAsMissing) {
    const std::string templ = "<i>{$}</b><u>#{*}{$}</u>";
    // The closing literal of field 1 stands before its opening literal: the field fails, and with
    // the skip of field 2 two of two fields are missing.
    EXPECT_EQ(Apply("</b><u># <i>x y</u>", templ).result, kRejected);
    EXPECT_EQ(Apply("<i>x</b><u># y</u>", templ).result, "\r\n<li>x\r\n<li>y");
}

TEST(ApplyTemplate, CapturesPassTheCharsetFixUp) {
    EXPECT_EQ(Apply("<b>ąno</b>", "<b>{$}</b>").result, "\r\n<li>šno");
    EXPECT_EQ(Apply("<meta charset=ISO-8859-2><b>ľudia</b>", "<b>{$}</b>").result, "\r\n<li>žudia");
}

TEST(ApplyTemplate, MissingLiteralsGiveEmptyCaptures) {
    EXPECT_EQ(Apply("<b>x</b>", "<u>{$}</u>").result, "\r\n<li>");
    EXPECT_EQ(Apply("", "<u>{$}</u>").result, "\r\n<li>");
}

TEST(ApplyWizardTemplate, MarksCapturesAndTagsWithNul) {
    const std::string templ = "<B>{$}</B>", format = "<li>{$}\r\n";
    const std::string out = ApplyWizardTemplate("<b>x<i>ą</i></b>", templ, format);
    EXPECT_EQ(out, std::string("\r\n<li>\0x\0ą\0\0", 12));
    // The wizard's boxes are not touched.
    EXPECT_EQ(templ, "<B>{$}</B>");
    EXPECT_EQ(format, "<li>{$}\r\n");

    const std::string missing = "#{*}<b>{$}</b>", wizardFormat = "<li>{$}";
    EXPECT_EQ(ApplyWizardTemplate("<b>x</b>", missing, wizardFormat), "Nesprávna šablóna !");
    EXPECT_EQ(wizardFormat, "<li>{$}");
}

TEST(ApplyTemplate, CapturesOfAnIso88592PageAreRepairedAsThePageDeclares) {
    // "\xBE" is ISO-8859-2's "ž" read as windows-1250's "ľ"; "\xB9" ("ą") is its "š".
    const std::string items = "<b>\xBE\xB9</b><b>x\xBE</b>";
    EXPECT_EQ(Apply("<meta charset=ISO-8859-2>" + items, "<b>{$}</b><b>{$}</b>").result, "\r\n<li>\x9E\x9A\r\n<li>x\x9E");
    EXPECT_EQ(Apply("<meta charset=windows-1250>" + items, "<b>{$}</b><b>{$}</b>").result, "\r\n<li>\xBE\x9A\r\n<li>x\xBE");
}
