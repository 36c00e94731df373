// The webmail service's pages: accounts, the login form, the inbox address and the inbox rows.
#include "webmail.h"

#include <gtest/gtest.h>

#include <regex>

#include "webmail_service.h"

namespace news::mail {
namespace {

// The domain and the server match in any case; "@" must come before the domain, and the server
// must be exactly "webmail", not a host name holding it.
TEST(Webmail, Accounts) {
    EXPECT_TRUE(IsWebmailAccount("jo@webmail.example", "webmail"));
    EXPECT_TRUE(IsWebmailAccount("jo@WebMail.Example", "WEBMAIL"));
    EXPECT_FALSE(IsWebmailAccount("jo.webmail.example", "webmail"));
    EXPECT_FALSE(IsWebmailAccount("jo@webmail.example", "pop.webmail.example"));
    EXPECT_FALSE(IsWebmailAccount("jo@other.example", "webmail"));
}

TEST(Webmail, LoginFormValuesAreEncoded) {
    // Reserved bytes, blank, CR, LF and the high byte 0x9A become %XX with upper-case digits, so
    // "&login=" cannot add a field. "%41" is sent as "%2541", not decoded, and a blank is "%20",
    // not "+".
    EXPECT_EQ("login=jo&_pswd=a%26login%3Dother%2B%2541%20%0D%0A%9Ax-._~", WebmailLoginForm("jo", "a&login=other+%41 \r\n\x9Ax-._~"));
    // "@" becomes "%40" and an empty password leaves nothing after "_pswd=".
    EXPECT_EQ("login=j%40o&_pswd=", WebmailLoginForm("j@o", ""));
}

// Only the last href= counts; "input" anywhere means the login form again. A quoted address must
// be followed by a blank and be http(s) on the service's host.
TEST(Webmail, InboxAddressOfTheLoginReply) {
    struct {
        std::string page;
        InboxLink expected;
        std::string address;
    } cases[] = {
        {"Dravolin webmail <a href=x>a</a> <a href=\"http://www.webmail.example/email/inbox.php?sid=S\" target=_top>",
         InboxLink::Found, "http://www.webmail.example/email/inbox.php?sid=S"},
        {"<a href='https://WWW.WEBMAIL.EXAMPLE:8080/in' x", InboxLink::Found, "https://WWW.WEBMAIL.EXAMPLE:8080/in"},
        {"<input name=login> <a href=\"http://www.webmail.example/in\" x", InboxLink::LoginForm, ""},
        {"<a href=\"dravolin:vzdyonline\" x", InboxLink::Unusable, ""},
        {"<a href=\"file:///C:/x\" x", InboxLink::Unusable, ""},
        {"<a href=\"inbox.php\" x", InboxLink::Unusable, ""},
        {"<a href=\"http://evil.example/in\" x", InboxLink::Unusable, ""},
        {"<a href=\"http://www.webmail.example@evil.example/in\" x", InboxLink::Unusable, ""},
        {"<a href=\"http://www.webmail.example/in\">", InboxLink::Failed, ""},
        {"no link at all", InboxLink::Failed, ""},
        {"href=", InboxLink::Failed, ""},
    };
    for (auto& c : cases) {
        // A copy, since FindInboxLink overwrites its argument on Found.
        std::string page = c.page;
        EXPECT_EQ(c.expected, FindInboxLink(page, "webmail.example")) << c.page;
        if (c.expected == InboxLink::Found) {
            // On Found the page string has become the address itself.
            EXPECT_EQ(c.address, page);
        }
    }
    std::string page = cases[0].page;
    // The same good page against a foreign domain gives Failed before the link is read.
    EXPECT_EQ(InboxLink::Failed, FindInboxLink(page, "other.example"));
}

// One inbox row as the parser reads it: a checkbox cell, the sender inside a link closed by
// "</a></td>", then the cell with the mail's link.
std::string Row(const std::string& sender, const std::string& link) {
    return "<tr valign=middle><td><input type=checkbox name=m1></td><td><a href=\"from.php?id=1\">" + sender +
           "</a></td><td>" + link + "</td></tr>\r\n";
}

// The header row comes first and is skipped; the footer's "</table>" followed by another row
// marker closes the last row. Bold tags vanish from sender and subject, and each link becomes
// absolute against the inbox address, with the same address as its title.
TEST(Webmail, InboxRows) {
    const std::string inbox = "http://www.webmail.example/email/inbox.php?sid=S";
    const std::string open = "<li>Otvoriť v <a href=\"http://www.webmail.example/email/inbox.php?sid=S\">prehliadači</a>";
    const std::string header = "<table><tr valign=middle><th>Od</th></tr>\r\n";
    const std::string footer = "</table><table><tr valign=middle><td>pata</td></tr></table>";
    InboxRows three = ParseInbox(header + Row("<B>Ana</B>", "<a href=\"read.php?id=1\">Ahoj</a>") +
                                     Row("Bo", "<a href=/email/read.php?id=2><B>Druhy</B></a>") +
                                     Row("Cy", "<a href='http://www.webmail.example/r?id=3'>Tretí</a>") + footer,
                                 inbox);
    EXPECT_EQ(3, three.mails);
    EXPECT_EQ("<li>Ana <a title=http://www.webmail.example/email/read.php?id=1 "
              "href=http://www.webmail.example/email/read.php?id=1>Ahoj</a> \r\n"
              "<li>Bo <a title=http://www.webmail.example/email/read.php?id=2 "
              "href=http://www.webmail.example/email/read.php?id=2>Druhy</a> \r\n"
              "<li>Cy <a title=http://www.webmail.example/r?id=3 href=http://www.webmail.example/r?id=3>Tretí</a> \r\n" +
                  open,
              three.lines);

    // substr(4) drops "<li>", since with no mails the open link follows "<br>" in the same item. A
    // table without mail rows and a page without any row marker both give this line.
    EXPECT_EQ("<li>Žiadne maily<br>" + open.substr(4), ParseInbox(header + footer, inbox).lines);
    EXPECT_EQ("<li>Žiadne maily<br>" + open.substr(4), ParseInbox("<html>nothing</html>", inbox).lines);
    // The last row has no marker after it: the rows cannot be cut.
    InboxRows cut = ParseInbox(header + Row("Ana", "<a href=\"read.php?id=1\">Ahoj</a>") +
                                   Row("Bo", "<a href=\"read.php?id=2\">Ahoj</a>") + "</table>",
                               inbox);
    // The two rows already read are dropped: only the failure line remains.
    EXPECT_EQ("<li>Chyba pri spracovaní HTML kódu.<br>" + open.substr(4), cut.lines);
    EXPECT_EQ(0, cut.mails);
}

// A sender holding "<dvcaption0", links to the "dravolin:" scheme, a checked input and a tab
// before href must all end as plain text or web links.
TEST(Webmail, HostileRowsAreMadeInert) {
    const std::string inbox = "http://www.webmail.example/email/inbox.php?sid=S";
    std::string page = "<tr valign=middle>h" +
                       Row("x<dvcaption0", "<a href=dravolin:zmaz:1>zmaz</a>") +
                       Row("Jo", "<a href=\"read.php?id=2\"><input type=checkbox checked name=@jo@h@1@1><dvcaption>"
                                 "<a\thref=dravolin:vzdyonline>in</a>") +
                       "</table><tr valign=middle>";
    InboxRows rows = ParseInbox(page, inbox);
    EXPECT_EQ(2, rows.mails);
    EXPECT_FALSE(std::regex_search(rows.lines, std::regex("<a[^<>]*href=[\"']?dravolin", std::regex::icase)));
    EXPECT_EQ(std::string::npos, rows.lines.find("<input"));
    EXPECT_EQ(std::string::npos, rows.lines.find("<dvcaption"));
    // The sender's "<" is escaped, not removed.
    EXPECT_EQ(0u, rows.lines.find("<li>x&lt;dvcaption0 "));
    EXPECT_NE(std::string::npos, rows.lines.find("\r\n<li>Jo <a title=http://www.webmail.example/email/read.php?id=2 "));
}

}  // namespace
}  // namespace news::mail
