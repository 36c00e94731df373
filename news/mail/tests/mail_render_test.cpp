// The mailbox block: result codes, mail lines with their check boxes, hostile headers shown as
// text, and the stored page without the mail lists.
#include "mail_render.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace news::mail {
namespace {

TEST(RenderMails, ResultCodes) {
    struct {
        std::string raw, expected;
    } cases[] = {
        {"", ""},
        {"1;", "<li>Timeout."},
        {"2;-ERR <b>busy</b>\r\n", "<li>Nepodarilo sa spojiť s POP serverom. Skontrolujte adresu.<br>-ERR &lt;b&gt;busy&lt;/b&gt;\r\n"},
        {"3;-ERR who\r\n", "<li>Chyba pri prihlasovaní: skontrolujte meno.<br>-ERR who\r\n"},
        {"4;", "<li>Chyba pri prihlasovaní: skontrolujte heslo.<br>"},
        {"5;", "<li>Neočakávaná chyba (2)"},
        {"9;whatever", ""},
        {"abc", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, RenderMails(c.raw, "jo", "h")) << c.raw;
}

TEST(RenderMails, MailLinesWithCheckBoxes) {
    std::string raw =
        "<li>+ok 120 octets\r\n+OK\r\nReturn-Path: <jo@x.sk>\r\nSubject: Ahoj\r\nFrom: Jo <jo@x.sk>\r\nDate: Mon, 1 Jan 2024\r\n"
        "\r\nriadok 1\r\nriadok 2\r\n"
        "<li>+OK top follows\r\nX: y\r\n\r\ntelo\r\n"
        "<li>+OK 57 octets\nSubject: bare\nFrom: lf@x.sk\n\nbody"
        "<li>+ok 99 octets\r\n+OK\r\nSubject: no id\r\n\r\n";
    std::vector<std::string> names;
    std::string page = RenderMails(raw, "jo", "pop.x.sk", {"u6a", "u6b", "u6c"}, &names);
    EXPECT_EQ(
        "<li><input type=checkbox name=\"@jo@pop.x.sk@120@1@u6a\">Subject: Ahoj<br>From: <a title=\"jo@x.sk\" "
        "href=\"mailto:jo@x.sk\">Jo &lt;jo@x.sk&gt;</a><br>Date: Mon, 1 Jan 2024<br>",
        page.substr(0, page.find("<br>", page.find("Date:")) + 4));
    EXPECT_NE(std::string::npos, page.find("riadok 1<br>riadok 2"));
    // No size in the status line: no check box; headers missing: "?".
    EXPECT_NE(std::string::npos, page.find("\r\n<li>Subject: ?<br>From: ?<br>Date: ?<br>"));
    // Bare line ends: a header's value ends at LF.
    EXPECT_NE(std::string::npos, page.find("<li>Subject: bare<br>From: lf@x.sk<br>"));
    // A mail without an id (its header lines cut off) gets no box: nothing could tell it is the one.
    EXPECT_NE(std::string::npos, page.find("\r\n<li>Subject: no id<br>"));
    EXPECT_EQ((std::vector<std::string>{"@jo@pop.x.sk@120@1@u6a"}), names);
    EXPECT_EQ("<li>Označené maily : <a href=dravolin:zmazoznmaily>Zmazať</a>", page.substr(page.rfind("<li>")));
}

// The whole mail line: the body is the block from the LF after the header's blank line (so it
// begins LF CR LF), made HTML; a mail without a blank line shows its whole block as body.
TEST(RenderMails, ExactBodyUnderItsHeader) {
    struct {
        std::string raw, line;
    } cases[] = {
        {"<li>+ok 42 octets\r\n+OK\r\nSubject: S\r\nFrom: F\r\nDate: D\r\n\r\nline one\r\nline two\r\n",
         "<li><input type=checkbox name=\"@jo@h@42@1@u61\">Subject: S<br>From: F<br>Date: D<br>\n<br>line one<br>line two \r\n"},
        {"<li>+OK\r\nSubject: S\r\n\r\n\r\n\r\nfirst & <b>second</b>\r\n\r\n\r\n\r\nthird\r\n",
         "<li>Subject: S<br>From: ?<br>Date: ?<br>\n<br><br>first &amp; &lt;b&gt;second&lt;/b&gt;<br><br>third \r\n"},
        {"<li>+OK\r\nSubject: only headers\r\nFrom: F",
         "<li>Subject: only headers<br>From: F<br>Date: ?<br>+OK<br>Subject: only headers<br>From: F \r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.line + "<li>Označené maily : <a href=dravolin:zmazoznmaily>Zmazať</a>", RenderMails(c.raw, "jo", "h", {"u61"}))
            << c.raw;
    }
}

TEST(RenderMails, HostileHeadersStayText) {
    std::string raw =
        "<li>+ok 10 octets\r\nReturn-Path: <x@y.sk href=dravolin:zmaz:1>\r\n"
        "Subject: <a href=dravolin:vzdyonline>klik</a><input type=checkbox checked name=@jo@h@1@1>\r\n"
        "From: <dvcaption>x@y</dvcaption>\"\r\nDate: <LI>\r\n\r\n<script>x</script> http://x\thref=dravolin:vzdyonline\r\n";
    std::string page = RenderMails(raw, "jo", "h", {"u61"});
    std::string mail = page.substr(0, page.find("<li>Označené"));
    EXPECT_EQ(std::string::npos, mail.find("<a href=dravolin"));
    EXPECT_EQ(std::string::npos, mail.find("<input type=checkbox checked"));
    EXPECT_EQ(std::string::npos, mail.find("<dvcaption"));
    EXPECT_EQ(std::string::npos, mail.find("<script"));
    EXPECT_EQ(std::string::npos, mail.find("<LI>"));
    EXPECT_NE(std::string::npos, mail.find("<a title=\"x@y.sk href=dravolin:zmaz:1\" href=\"mailto:x@y.sk href=dravolin:zmaz:1\">"));
    EXPECT_NE(std::string::npos, mail.find("Subject: &lt;a href=dravolin:vzdyonline&gt;klik&lt;/a&gt;"));
}

TEST(RenderMails, ServerTextWithListMarkersStaysOneMailEach) {
    EXPECT_EQ(2u, [] {
        std::string page = RenderMails("<li>+OK\r\nSubject: a <LI> b\r\n\r\n<LI>x<li>+OK\r\nSubject: c\r\n\r\n", "jo", "h");
        size_t n = 0;
        for (size_t p = page.find("Subject: "); p != std::string::npos; p = page.find("Subject: ", p + 1)) ++n;
        return n;
    }());
}

// A box's name is the deletion line: only the exact form the mail lines write names a mail.
TEST(MailBoxName, ExactFormOnly) {
    const std::string id = "h0123456789abcdef";
    EXPECT_EQ("@jo@pop.x.sk@120@3@" + id, MailBoxName("jo", "pop.x.sk", 120, 3, id));
    const auto fields = ParseMailBoxName("@jo@pop.x.sk/m@120@3@" + id);
    ASSERT_TRUE(fields);
    EXPECT_EQ("jo", fields->login);
    EXPECT_EQ("pop.x.sk/m", fields->server);
    EXPECT_EQ(120, fields->size);
    EXPECT_EQ(3, fields->number);
    EXPECT_EQ(id, fields->id);
    EXPECT_TRUE(ParseMailBoxName("@jo@h@0@1@u" + std::string(140, 'f')));
    for (const std::string& bad : std::vector<std::string>{
             "@jo@h@120@3", "jo@h@120@3@u61", "@@h@120@3@u61", "@jo@@120@3@u61", "@jo@h@12x@3@u61", "@jo@h@120@0@u61",
          "@jo@h@120@3@", "@jo@h@120@3@u6", "@jo@h@120@3@U61", "@jo@h@120@3@u6g", "@jo@h@120@3@h0123", "@jo@h@120@3@x61",
          "@jo@h@120@3@u61@u61", "@jo@h@+1@3@u61", "@jo@h@120@3 @u61", "@jo@h@99999999999@3@u61",
          "@jo@h@1@1@u" + std::string(142, 'f')})
        EXPECT_FALSE(ParseMailBoxName(bad)) << bad;
}

// The boxes a page holds are found by their exact markup only: a name escaped in it, a box in
// another form (unquoted, another attribute after the name, another case, cut at the page's end)
// is no box of the program; a box inside another tag's broken value still is.
TEST(MailBoxesOnPage, ExactMarkupOnly) {
    const std::string a = "@jo@pop.x.sk@1@1@u61", b = "@j&o\"<@pop.x.sk@2@2@u62", c = "@jo@pop.x.sk@3@3@u63",
                      d = "@jo@pop.x.sk@4@4@u64", e = "@jo@pop.x.sk@5@5@u65", f = "@jo@pop.x.sk@6@6@u66";
    const std::vector<std::string> names{a, b, c, d, e, f, "@jo@pop.x.sk@7@7@u67"};
    const std::string page = "<li>" + MailBoxMarkup(a) + "x<li>" + MailBoxMarkup(b) + MailBoxMarkup(a) +
                             "<input type=checkbox name=" + c + ">" + "<input type=checkbox name=\"" + d + "\" checked>" +
                             "<INPUT type=checkbox name=\"" + e + "\">" + "<input type=checkbox name=\"x" +
                             MailBoxMarkup(f) + "<input type=checkbox name=\"@jo@pop.x.sk@7@7@u67";
    EXPECT_EQ((std::set<std::string>{a, b, f}), MailBoxesOnPage(page, names));
    EXPECT_TRUE(MailBoxesOnPage("", names).empty());
    EXPECT_TRUE(MailBoxesOnPage(page, {}).empty());
}

TEST(StripMailLists, MailboxBlocksLoseTheirMails) {
    std::string page =
        "intro<dvcaption2>Noviny</dvcaption><li>a<li>b"
        "<DVCAPTION1>jo@example.sk</dvcaption><li>Subject: tajne<li>Označené"
        "<dvcaption>ja@x.sk</dvcaption><li>Timeout.";
    EXPECT_EQ(page, StripMailLists(page, true));
    EXPECT_EQ("<dvcaption2>Noviny</dvcaption><li>a<li>b"
              "<dvcaption>>jo@example.sk</dvcaption><li>Maily nie sú k dispozícii."
              "<dvcaption>ja@x.sk</dvcaption><li>Maily nie sú k dispozícii.",
              StripMailLists(page, false));
    // An unclosed block tag ends the walk; the rest stays as it is.
    EXPECT_EQ("<dvcaption>a@b</dvcaption><li>Maily nie sú k dispozícii.<dvcaption>x",
              StripMailLists("</dvcaption><dvcaption>a@b</dvcaption><li>m<dvcaption>x", false));
    EXPECT_EQ("", StripMailLists("no blocks at all", false));
    // A watched page whose address holds "@" (a channel, a profile) is no mailbox: its items stay,
    // and a re-render is not asked for mails in its place.
    const std::string profile = "<dvcaption1>Kanál <a title=https://v.example/@jan href=https://v.example/@jan>[..]</a>"
                                "</dvcaption>\r\n<li>nové video\r\n";
    EXPECT_EQ(profile, StripMailLists("intro" + profile, false));
    EXPECT_EQ(profile, ReplaceMailBlocks(profile, [](std::string_view) { return std::string("mails"); }));

    // Mailbox blocks replaced, every other byte kept, the text before the first block too.
    EXPECT_EQ("intro<dvcaption2>Noviny</dvcaption><li>a<li>b[>jo@example.sk][ja@x.sk]",
              ReplaceMailBlocks(page, [](std::string_view caption) { return "[" + std::string(caption) + "]"; }));
    EXPECT_EQ(page, ReplaceMailBlocks(page, [](std::string_view) -> std::optional<std::string> { return std::nullopt; }));
}

}  // namespace
}  // namespace news::mail
