// What the mailbox's line says of a refusal with a response code and of TLS that could not be
// had, and the server field's host, port and kind of connection.
#include "pop3_result.h"

#include <gtest/gtest.h>

namespace news::mail {
namespace {

// In these cases only 110 or no port gives a plain connection; every other accepted port (995,
// 8110, 0995) is expected with implicit TLS. The server is refused for port 0, 65536, an empty
// port, a sign, a non-digit or an empty host.
TEST(Pop3Server, PortAndKindOfConnection) {
    struct {
        const char* server;
        bool valid;
        const char* host;
        uint16_t port;
        bool implicitTls;
    } cases[] = {
        {"pop.a.sk", true, "pop.a.sk", 110, false},
        {"pop.a.sk:995", true, "pop.a.sk", 995, true},
        {"pop.a.sk:110", true, "pop.a.sk", 110, false},
        {"pop.a.sk:8110", true, "pop.a.sk", 8110, true},
        {"pop.a.sk:0995", true, "pop.a.sk", 995, true},
        {"pop.a.sk:0", false, "", 0, false},
        {"pop.a.sk:65536", false, "", 0, false},
        {"pop.a.sk:", false, "", 0, false},
        {"pop.a.sk:99x", false, "", 0, false},
        {"pop.a.sk:+995", false, "", 0, false},
        {":995", false, "", 0, false},
    };
    for (const auto& c : cases) {
        // Each failure inside this iteration names the server string.
        SCOPED_TRACE(c.server);
        const auto address = ParsePop3Server(c.server);
        // A mismatch here ends the whole test, since ASSERT returns from the test body, so later
        // cases are not checked.
        ASSERT_EQ(c.valid, address.has_value());
        // Refused servers have no fields to compare.
        if (!address) continue;
        EXPECT_EQ(c.host, address->host);
        EXPECT_EQ(c.port, address->port);
        EXPECT_EQ(c.implicitTls, address->implicitTls);
    }
    // A test's own port stands for 110 only where none is named.
    EXPECT_EQ(2110, ParsePop3Server("pop.a.sk", 2110)->port);
    // The test's own port is plain too, though it is not 110: it replaces the number only, not the
    // kind of connection.
    EXPECT_FALSE(ParsePop3Server("pop.a.sk", 2110)->implicitTls);
    // A port named in the server still wins over the test's port.
    EXPECT_EQ(995, ParsePop3Server("pop.a.sk:995", 2110)->port);
}

// A code counts only right after "-ERR " with one blank, in closed brackets and without a blank
// inside. Its name matches in any case ("in-use"), but "-ERR" must be upper case. SYS needs a
// known second level, and a deeper level (SYS/TEMP/QUOTA) still gives the second.
TEST(Pop3Result, ResponseCodes) {
    struct {
        const char* reply;
        ResponseCode code;
    } cases[] = {
        {"-ERR [IN-USE] Mailbox locked by another client\r\n", ResponseCode::InUse},
        {"-ERR [in-use] locked\r\n", ResponseCode::InUse},
        {"-ERR [LOGIN-DELAY] wait 15 minutes\r\n", ResponseCode::LoginDelay},
        {"-ERR [SYS/TEMP] try later\r\n", ResponseCode::SysTemp},
        {"-ERR [SYS/PERM] broken\r\n", ResponseCode::SysPerm},
        {"-ERR [SYS/TEMP/QUOTA] a level below\r\n", ResponseCode::SysTemp},
        {"-ERR [AUTH] Plaintext authentication disallowed on non-secure (SSL/TLS) connections.\r\n", ResponseCode::Auth},
        {"-ERR [AUTH]\r\n", ResponseCode::Auth},
        {"-ERR [SYS] no level below\r\n", ResponseCode::None},
        {"-ERR [SYS/OTHER] unknown\r\n", ResponseCode::None},
        {"-ERR [XYZ] unknown\r\n", ResponseCode::None},
        {"-ERR [IN-USE locked\r\n", ResponseCode::None},
        {"-ERR [IN USE] a blank\r\n", ResponseCode::None},
        {"-ERR locked [IN-USE]\r\n", ResponseCode::None},
        {"-ERR  [IN-USE] two blanks\r\n", ResponseCode::None},
        {"+OK [IN-USE]\r\n", ResponseCode::None},
        {"-err [IN-USE]\r\n", ResponseCode::None},
        {"-ERR\r\n", ResponseCode::None},
    };
    // The reply goes into the failure message, so the failing case is named.
    for (const auto& c : cases) EXPECT_EQ(c.code, ParseResponseCode(c.reply)) << c.reply;
}

// A result is a number, ";" and the server's reply or a TLS failure text. A known code gives a
// cause line, then "<br>" and the reply HTML-escaped ("<b>" becomes "&lt;b&gt;"); a TLS failure's
// text is set into its sentence with no reply after it.
TEST(Pop3Result, CauseLines) {
    struct {
        const char* result;
        // The two AUTH cases expect the port 995 advice when unencrypted and the name-or-password
        // line when encrypted.
        bool encrypted;
        std::optional<std::string> line;
    } cases[] = {
        {"4;-ERR [IN-USE] Mailbox <b>locked</b>\r\n", false,
         "<li>Schránka je práve otvorená v inom programe. Skúste to neskôr.<br>-ERR [IN-USE] Mailbox &lt;b&gt;locked&lt;/b&gt;\r\n"},
        {"4;-ERR [LOGIN-DELAY] wait\r\n", true,
         "<li>Server zatiaľ nedovolí ďalšie prihlásenie. Skúste to neskôr.<br>-ERR [LOGIN-DELAY] wait\r\n"},
        {"2;-ERR [SYS/TEMP] busy\r\n", false, "<li>Dočasná chyba POP servera. Skúste to neskôr.<br>-ERR [SYS/TEMP] busy\r\n"},
        {"3;-ERR [SYS/PERM] gone\r\n", false,
         "<li>Chyba POP servera, ktorá sama nepominie. Obráťte sa na poskytovateľa pošty.<br>-ERR [SYS/PERM] gone\r\n"},
        {"3;-ERR [AUTH] Plaintext authentication disallowed\r\n", false,
         "<li>Server odmieta prihlásenie bez šifrovania. Zadajte server s portom 995 (napríklad pop.server.sk:995)."
         "<br>-ERR [AUTH] Plaintext authentication disallowed\r\n"},
        {"4;-ERR [AUTH] Authentication failed.\r\n", true,
         "<li>Chyba pri prihlasovaní: server odmietol meno alebo heslo.<br>-ERR [AUTH] Authentication failed.\r\n"},
        {"6;certifikát servera je vydaný na iné meno", false,
         "<li>Nepodarilo sa nadviazať šifrované spojenie s POP serverom: certifikát servera je vydaný na iné meno. "
         "Meno ani heslo neboli odoslané."},
        // Without a code, and for every other result, the block's own lines hold.
        {"4;-ERR invalid password\r\n", false, std::nullopt},
        {"3;-ERR [XYZ] who\r\n", false, std::nullopt},
        {"1;", false, std::nullopt},
        {"5;", false, std::nullopt},
        {"", false, std::nullopt},
        {"<li>+ok 12 octets\r\n+OK\r\n-ERR [IN-USE]\r\n", false, std::nullopt},
    };
    // CauseLine gets the whole result string and the flag; the result is named on failure.
    for (const auto& c : cases) EXPECT_EQ(c.line, CauseLine(c.result, c.encrypted)) << c.result;
}

}  // namespace
}  // namespace news::mail
