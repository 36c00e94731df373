// The webmail check against the loopback service: the login form posted through the system's
// access (values encoded), the inbox read directly, and the lines for every kind of reply.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>

#include "host.h"
#include "mail_check.h"
#include "mail_test_support.h"

namespace news::mail {
namespace {

// The loopback service writes every request it receives to this file.
std::string Requests() { return mailtest::ReadFile(mailtest::RecordDir() + "\\webmail_requests.txt"); }

// The server is written "WebMail", so its case is ignored on this path too.
std::string Check(const std::string& address, const std::string& password = "tajne") {
    std::string server = "WebMail";
    std::string deleteList;
    return VypisMaily(address, password, server, deleteList);
}

const std::string kOpen = "Otvoriť v <a href=\"http://www.webmail.example/email/inbox.php?sid=";

TEST(Webmail, InboxRowsOfTheService) {
    // Emptied first, so only this check's requests are searched.
    mailtest::WriteFile(mailtest::RecordDir() + "\\webmail_requests.txt", "");
    // The password holds "&", "=", a blank, "+" and "%41" to show the form encoding on the wire.
    std::string page = Check("jo@webmail.example", "t&a=1 b+%41");
    EXPECT_EQ(0u, page.find("<li>Ana Nová <a title=http://www.webmail.example/email/read.php?id=1 "
                            "href=http://www.webmail.example/email/read.php?id=1>Ahoj z webu</a>"))
        << page;
    EXPECT_NE(std::string::npos, page.find("<li>" + kOpen + "S1\">prehliadači</a>"));
    // The hostile row: its sender and link are text or web links only.
    EXPECT_FALSE(std::regex_search(page, std::regex("<a[^<>]*href=[\"']?dravolin", std::regex::icase)));
    EXPECT_EQ(std::string::npos, page.find("<input"));
    EXPECT_EQ(std::string::npos, page.find("<dvcaption"));

    std::string requests = Requests();
    EXPECT_NE(std::string::npos, requests.find("POST /email/dologin2.php HTTP/1.0\r\n"));
    EXPECT_NE(std::string::npos, requests.find("User-Agent: dravolin\r\n"));
    // The body follows the headers' blank line and is followed by "\n=====" in the record, so it
    // must end right after the encoded password.
    EXPECT_NE(std::string::npos, requests.find("\r\n\r\nlogin=jo&_pswd=t%26a%3D1%20b%2B%2541\n====="));
    // The inbox is fetched with the session id taken from the login reply.
    EXPECT_NE(std::string::npos, requests.find("GET /email/inbox.php?sid=S1 HTTP/1.1\r\n"));
    EXPECT_NE(std::string::npos, requests.find("User-Agent: wininet\r\n"));
}

// Each login name draws a different reply from the service: a refused login, an empty inbox and
// three failures each map to a fixed line. An address outside the service's domain gives the empty
// text.
TEST(Webmail, LinesForEveryReply) {
    struct {
        std::string address, expected;
    } cases[] = {
        {"zly@webmail.example", "<li>Chyba pri prihlasovaní. Skontrolujte meno a heslo."},
        {"prazdny@webmail.example", "<li>Žiadne maily<br>" + kOpen + "S0\">prehliadači</a>"},
        {"padnuty@webmail.example", "<li>Neočakávaná chyba."},
        {"cudzi@webmail.example", "<li>Neočakávaná chyba."},
        {"nikto@webmail.example", "<li>Neočakávaná chyba."},
        {"jo@other.example", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, Check(c.address)) << c.address;
}

}  // namespace
}  // namespace news::mail
