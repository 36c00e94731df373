// Downloaded pages turned into text by their own charset, and on through the template engine and
// the page difference: converted text is exact and keeps every letter; text that was not
// converted keeps the charset repair it always had.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "charset_fixup.h"
#include "page_charset.h"
#include "page_difference.h"
#include "template_engine.h"

using namespace news;
using text1250::Charset;

namespace {

// The bytes of a UTF-8 literal (the sources are UTF-8; plain literals become windows-1250).
std::string U8(std::u8string_view s) { return std::string(reinterpret_cast<const char*>(s.data()), s.size()); }

// UTF-16 little-endian bytes with their byte-order mark.
std::string U16Le(std::u16string_view s) {
    std::string out = "\xFF\xFE";
    for (char16_t c : s) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// The item, with the characters the charset repair would change ("©", "«", "»", "·", "µ").
const std::u8string_view kItemUtf8 = u8"Obyčajná správa: šťastie, ľúbosť, žaba, Ťava © «citát» · µm";
const std::string kItem = "Obyčajná správa: šťastie, ľúbosť, žaba, Ťava © «citát» · µm";
// "šťastie, ľúbosť, žaba, Ťava" in ISO-8859-2.
const std::string kIso88592 = "\xB9\xBB" "astie, \xB5\xFA" "bos\xBB, \xBE" "aba, \xAB" "ava";

std::string Page(std::string_view head, std::string_view item) {
    return "<html><head>" + std::string(head) + "<title>Spravy</title></head><body><ul><li>" + std::string(item) +
           "</li></ul></body></html>";
}

}  // namespace

TEST(PageCharset, PagesThroughTheConversionTheTemplateAndTheDifference) {
    struct Case {
        const char* what;
        std::string contentType, bytes;
        std::string shown;  // the item as the template and the difference give it
        bool exact;
    };
    const std::string utf8Page = Page("", U8(kItemUtf8));
    const std::string slovak1250 = "Správy © 2024 ąno";
    const Case cases[] = {
        {"charset in the header", "text/html; charset=utf-8", utf8Page, kItem, true},
        {"meta charset", "text/html", Page("<meta charset=\"UTF-8\">", U8(kItemUtf8)), kItem, true},
        {"meta http-equiv, content first, other quoting", "",
         Page("<META content='text/html; charset=utf-8' HTTP-EQUIV='Content-Type'>", U8(kItemUtf8)), kItem, true},
        {"byte-order mark", "text/html", "\xEF\xBB\xBF" + utf8Page, kItem, true},
        {"UTF-16 with its byte-order mark", "text/html",
         U16Le(u"<ul><li>Obyčajná správa: šťastie, ľúbosť, žaba, Ťava © «citát» · µm</li></ul>"), kItem, true},
        {"undeclared UTF-8", "text/html", utf8Page, kItem, true},
        {"windows-1250 declared: unchanged and exact", "text/html; charset=windows-1250", Page("", slovak1250),
         slovak1250, true},
        {"windows-1250 undeclared: unchanged and repaired as always", "text/html", Page("", slovak1250),
         "Správy Š 2024 šno", false},
        {"ISO-8859-2 declared", "", Page("<meta http-equiv=Content-Type content=\"text/html; charset=iso-8859-2\">", kIso88592),
         "šťastie, ľúbosť, žaba, Ťava", true},
        {"a meta after 1,024 bytes is not read", "",
         Page(std::string(1100, ' ') + "<meta charset=iso-8859-2>", "šťastie ąno"), "šťastie šno", false},
        {"invalid bytes in a page declared UTF-8", "text/html;charset=UTF-8",
         Page("", U8(u8"správa ") + "\xC3(\xFF" + U8(u8" koniec")), "správa ?(? koniec", true},
        {"characters windows-1250 lacks", "text/html; charset=utf-8", Page("", U8(u8"5 € → 中文 😀 ő")),
         "5 € ? ?? ? ő", true},
        {"the header before a meta", "text/html; charset=ISO-8859-2", Page("<meta charset=utf-8>", kIso88592),
         "šťastie, ľúbosť, žaba, Ťava", true},
        {"a byte-order mark before the header", "text/html; charset=windows-1250", "\xEF\xBB\xBF" + utf8Page, kItem, true},
        {"a label nobody knows counts as none", "text/html; charset=x-klingon", Page("<meta charset=utf-8>", U8(kItemUtf8)),
         kItem, true},
        {"a meta naming UTF-16 means UTF-8", "", Page("<meta charset=utf-16>", U8(u8"šťastie") + "\xFF"), "šťastie?", true},
    };
    const std::string oldPage = WatchedPageText(Page("<meta charset=utf-8>", "Stará správa"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedPage decoded = DecodePage(c.bytes, c.contentType);
        EXPECT_EQ(decoded.exact, c.exact);
        const std::string page = WatchedPageText(c.bytes, c.contentType);
        EXPECT_EQ(IsExactText(page), c.exact);
        EXPECT_EQ(page, c.exact ? std::string(kExactTextMark) + decoded.text : decoded.text);

        std::string templ = "<li>{$}</li>", format;
        EXPECT_EQ(ApplyTemplate(page, templ, format), "\r\n<li>" + c.shown);
        const std::string difference = PageDifference(page, oldPage);
        EXPECT_NE(difference.find(c.shown), std::string::npos) << difference;
    }
    // An empty download is no page, whatever its reply said.
    EXPECT_EQ(WatchedPageText("", "text/html; charset=utf-8"), "");
}

// A copy stored before pages were converted carries no mark: its text keeps the repair, also when
// it is shown offline or compared with a new converted download (which gets none).
TEST(PageCharset, OnlyTextWithTheMarkSkipsTheRepair) {
    EXPECT_EQ(FixCharset("© ą", std::string(kExactTextMark) + "<p>"), "© ą");
    EXPECT_EQ(FixCharset("© ą", "<p>" + std::string(kExactTextMark)), "Š š");
    const std::string stored = Page("", "Staré © správy");
    EXPECT_NE(PageDifference(WatchedPageText(Page("", U8(u8"Nové © správy")), "text/html; charset=utf-8"), stored)
                  .find("Nové © správy"),
              std::string::npos);
    EXPECT_NE(PageDifference(stored, Page("", "iné")).find("Staré Š správy"), std::string::npos);
}

TEST(PageCharset, TheMetaPrescanReadsAsABrowserDoes) {
    struct Case {
        std::string bytes;
        Charset charset;
    };
    const Case cases[] = {
        {"<meta charset=utf-8>", Charset::Utf8},
        {"<meta/charset='iso-8859-2'>", Charset::Iso88592},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" charset=\"iso-8859-2\">", Charset::Iso88592},
        {"<meta content='text/html;charset=\"windows-1252\"' http-equiv=content-type>", Charset::Windows1252},
        {"<meta content=\"text/html; charset=utf-8\">", Charset::Unknown},  // no http-equiv: no declaration
        {"<meta http-equiv=content-type>", Charset::Unknown},
        {"<!-- <meta charset=utf-8> --><meta charset=iso-8859-2>", Charset::Iso88592},
        {"<!--><meta charset=utf-8>", Charset::Utf8},
        {"<div title=\"<meta charset=utf-8>\"><meta charset=windows-1250>", Charset::Windows1250},
        {"<!DOCTYPE html><?xml x?></p><meta charset=utf-8>", Charset::Utf8},
        {"<metas charset=utf-8>", Charset::Unknown},
        {"<meta charset=x-klingon><meta charset=utf-8>", Charset::Utf8},
        {"<meta charset=utf-16le>", Charset::Utf8},
        {"<meta charset=utf-8", Charset::Unknown},  // the tag never ends
        {"<!-- never closed <meta charset=utf-8>", Charset::Unknown},
        {std::string(1010, ' ') + "<meta charset=utf-8>", Charset::Unknown},  // reaches past 1,024 bytes
    };
    for (const Case& c : cases) EXPECT_EQ(MetaCharset(c.bytes), c.charset) << c.bytes;

    EXPECT_EQ(ContentTypeCharset("text/html; charset=UTF-8"), "UTF-8");
    EXPECT_EQ(ContentTypeCharset("text/html;Charset=\"iso-8859-2\";q=1"), "iso-8859-2");
    EXPECT_EQ(ContentTypeCharset("text/html"), "");
    EXPECT_EQ(ContentTypeCharset("text/html; xcharset=utf-8"), "");
    // One reader for HTTP's and a mail's Content-Type: a quoted ";" stays inside its value.
    EXPECT_EQ(ContentTypeParameter("multipart/mixed; boundary=\"a;b\"; charset=utf-8", "Boundary"), "a;b");
    EXPECT_EQ(ContentTypeParameter("multipart/mixed; boundary=\"a;b\"; charset=utf-8", "charset"), "utf-8");
    EXPECT_EQ(ContentTypeParameter("text/plain", "charset"), std::nullopt);
}
