// The mailbox check against real loopback servers: the POP3 server on 127.0.4.2:110 (the dialogue
// over the Winsock client, deletions, failures, the log), the same server with TLS on
// 127.0.231.1 (STLS on port 110, TLS from the first byte on port 995, and on port 996 with a
// certificate whose authority's is to be fetched; its name pop.tls.example resolves there for this
// test) and the webmail service on port 80 of the host its name resolves
// to. A test host records the status line and answers the message boxes.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "dravolin_settings.h"
#include "files.h"
#include "host.h"
#include "mail_check.h"
#include "mail_log.h"
#include "mail_test_support.h"
#include "pump.h"
#include "settings.h"
#include "tcp_client.h"
#include "tls_client.h"

namespace news::mail {
namespace {

using mailtest::Json;
using mailtest::JsonList;
using mailtest::SetScenario;
using mailtest::Transcript;

class RecordingHost : public dravolin::Host {
public:
    std::vector<std::string> statuses, messages;
    int waits = 0;
    void Cakaj(long milliseconds) override {
        ++waits;
        vbrt::WaitWithEvents(milliseconds);
    }
    void SetStatus1(std::string& text, int panel) override {
        if (panel == 3) statuses.push_back(text);
    }
    int Msg(std::string& text, unsigned) override {
        messages.push_back(text);
        return 1;
    }
};

const char kServer[] = "127.0.4.2";
const std::string kMail1 = "Return-Path: <ana@x.sk>\r\nFrom: Ana <ana@x.sk>\r\nSubject: Prvy\r\nDate: Mon, 1 Jan 2024\r\n\r\nAhoj\r\n";
const std::string kMail2 =
    "From: Bo <bo@x.sk>\r\nSubject: =?x?= <a href=dravolin:vzdyonline>klik</a>\r\nContent-Type: multipart/mixed; "
    "boundary=b1\r\n\r\n--b1\r\n-ERR timeout in a body\r\n.hidden dot\r\n<li>not a new mail\r\n--b1--\r\n";

// The names of the check boxes of a mailbox's lines, in order.
std::vector<std::string> BoxNames(const std::string& lines) {
    std::vector<std::string> names;
    const std::string open = "<input type=checkbox name=\"";
    for (size_t at = lines.find(open); at != std::string::npos; at = lines.find(open, at + 1)) {
        const size_t start = at + open.size();
        names.push_back(lines.substr(start, lines.find('"', start) - start));
    }
    return names;
}

class MailCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(mailtest::RecordDir().empty()) << "run through run_with_mail_servers.sh";
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        dravolin::SaveSetting("Options", "timeout", "30");
        dravolin::SetHost(&host_);
        ProgramMailLog().Clear();
        deleteList_.clear();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "dravolin-mail-test";
        CreateDirectoryA(folder_.c_str(), nullptr);
        news::SetProgramFolder(folder_);
    }
    void TearDown() override {
        dravolin::TrustRootForTests("");
        dravolin::SetHost(nullptr);
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        DeleteFileA((folder_ + "\\maillog.txt").c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    std::string Check(const std::string& address = "jo@example.sk", const std::string& password = "tajne",
                      std::string server = kServer) {
        return VypisMaily(address, password, server, deleteList_);
    }
    static std::string Size(const std::string& mail) { return std::to_string(mail.size()); }

    RecordingHost host_;
    std::string folder_;
    std::string deleteList_;
};

TEST_F(MailCheckTest, ListsMailsByTopAndLogsTheDialogue) {
    SetScenario("{\"mails\":" + JsonList({kMail1, kMail2}) + ",\"split\":[\"--b1\",\"-ERR\",\"<l\",\"\\r\\n.\\r\\n\",\".hid\"]}");
    std::string server = std::string("http://") + kServer + "/";
    std::string page = VypisMaily("jo@example.sk", "tajne", server, deleteList_);
    EXPECT_EQ(kServer, server);
    // The server knows no CAPA: the login of old.
    EXPECT_EQ((std::vector<std::string>{"open 127.0.4.2", "C: capa\\r\\n", "C: user jo\\r\\n", "C: pass tajne\\r\\n", "C: top 1 30\\r\\n",
                                        "C: list 1\\r\\n", "C: uidl 1\\r\\n", "C: top 2 30\\r\\n", "C: list 2\\r\\n",
                                        "C: uidl 2\\r\\n", "C: top 3 30\\r\\n"}),
              Transcript());
    // Each box names its mail by the server's unique id.
    const std::vector<std::string> boxes = BoxNames(page);
    ASSERT_EQ(2u, boxes.size()) << page;
    EXPECT_EQ(0u, boxes[0].find("@jo@127.0.4.2@" + Size(kMail1) + "@1@u")) << boxes[0];
    EXPECT_EQ(0u, boxes[1].find("@jo@127.0.4.2@" + Size(kMail2) + "@2@u")) << boxes[1];
    EXPECT_NE(boxes[0].substr(boxes[0].rfind('@')), boxes[1].substr(boxes[1].rfind('@')));
    EXPECT_NE(std::string::npos, page.find("<li><input type=checkbox name=\"" + boxes[0] +
                                           "\">Subject: Prvy<br>From: <a title=\"ana@x.sk\""));
    EXPECT_NE(std::string::npos, page.find("<input type=checkbox name=\"" + boxes[1] +
                                           "\">Subject: =?x?= &lt;a href=dravolin:vzdyonline&gt;klik&lt;/a&gt;"));
    EXPECT_NE(std::string::npos, page.find("-ERR timeout in a body"));
    EXPECT_NE(std::string::npos, page.find(".hidden dot"));
    NoteMailPage(page);
    EXPECT_TRUE(IsWrittenMailBox(boxes[1]));
    EXPECT_FALSE(IsWrittenMailBox("@jo@127.0.4.2@" + Size(kMail2) + "@2"));
    EXPECT_TRUE(page.find("<li>Označené maily : <a href=dravolin:zmazoznmaily>Zmazať</a>") == page.rfind("<li>"));
    EXPECT_EQ("Prihlasovanie..", host_.statuses.front());
    EXPECT_NE(host_.statuses.end(), std::find(host_.statuses.begin(), host_.statuses.end(), "e-mail 2 prijatý"));

    ASSERT_TRUE(WriteMailLog());
    std::string log = mailtest::ReadFile(folder_ + "\\maillog.txt");
    EXPECT_EQ(0u, log.find("\r\nS:\r\n<<<<127.0.4.2>>>>\r\n"));
    EXPECT_NE(std::string::npos, log.find("C:\r\npass ***\r\n"));
    EXPECT_EQ(std::string::npos, log.find("tajne"));
    EXPECT_NE(std::string::npos, log.find("\r\nS:\r\nUkonci..\r\n"));
    EXPECT_NE(std::string::npos, log.find("\r\nS:\r\n------------------\r\n"));
}

TEST_F(MailCheckTest, DeletesExactlyTheTickedMailsThenListsAgain) {
    const std::string mail3 = "Subject: Treti\r\n\r\nx\r\n";
    SetScenario("{\"mails\":" + JsonList({kMail1, kMail2, mail3}) + "}");
    const std::vector<std::string> boxes = BoxNames(Check());
    ASSERT_EQ(3u, boxes.size());
    // Mail 3's box says 12 bytes: the server's mail 3 is another one now, so it stays.
    std::string box3 = boxes[2];
    box3.replace(box3.find("@" + Size(mail3) + "@3@"), Size(mail3).size() + 1, "@12");
    SetScenario("{\"mails\":" + JsonList({kMail1, kMail2, mail3}) + "}");
    deleteList_ = boxes[0] + "\r\n" + box3 + "\r\n" + boxes[1] + "\r\n@iny@127.0.4.2@5@1@u61\r\n";
    std::string page = Check();
    EXPECT_EQ((std::vector<std::string>{"open 127.0.4.2", "C: capa\\r\\n", "C: user jo\\r\\n", "C: pass tajne\\r\\n", "C: list 1\\r\\n",
                                        "C: uidl 1\\r\\n", "C: dele 1\\r\\n", "C: list 3\\r\\n", "C: noop\\r\\n",
                                        "C: list 2\\r\\n", "C: uidl 2\\r\\n", "C: dele 2\\r\\n", "C: quit\\r\\n",
                                        "open 127.0.4.2", "C: capa\\r\\n", "C: user jo\\r\\n", "C: pass tajne\\r\\n", "C: top 1 30\\r\\n",
                                        "C: list 1\\r\\n", "C: uidl 1\\r\\n", "C: top 2 30\\r\\n"}),
              Transcript());
    EXPECT_EQ((std::vector<std::string>{"Nepodarilo sa zmazať mail(3)\r\n<>12"}), host_.messages);
    EXPECT_EQ("@iny@127.0.4.2@5@1@u61\r\n", deleteList_);
    EXPECT_NE(std::string::npos, page.find("Subject: Treti"));
    EXPECT_EQ(std::string::npos, page.find("Subject: Prvy"));
    ASSERT_TRUE(WriteMailLog());
    std::string log = mailtest::ReadFile(folder_ + "\\maillog.txt");
    EXPECT_NE(std::string::npos, log.find("Check :1 - " + Size(kMail1) + " oct"));
    EXPECT_NE(std::string::npos, log.find("closing.."));
}

// Another client changed the maildrop between the check that listed the mails and the deletion.
// Mails 2 and 3 have one size, and the user ticked mail 2: when mail 1 is gone meanwhile, the
// server's mail 2 is the old mail 3, and nothing is deleted; unchanged, exactly mail 2 is. With a
// server that has UIDL and one that refuses it (the header lines tell the mails apart).
TEST_F(MailCheckTest, TickedMailIsDeletedOnlyWhileTheServerStillHasItThere) {
    const std::string same2 = "Subject: Novinky 2\r\nMessage-ID: <n2@x.sk>\r\n\r\nText.\r\n";
    const std::string same3 = "Subject: Novinky 3\r\nMessage-ID: <n3@x.sk>\r\n\r\nText.\r\n";
    ASSERT_EQ(same2.size(), same3.size());
    for (const bool uidl : {true, false}) {
        for (const bool changed : {true, false}) {
            SCOPED_TRACE(std::string(uidl ? "UIDL" : "no UIDL") + (changed ? ", mail 1 deleted meanwhile" : ", unchanged"));
            const std::string options = uidl ? "" : ",\"no_uidl\":true";
            host_.messages.clear();
            SetScenario("{\"mails\":" + JsonList({kMail1, same2, same3}) + options + "}");
            const std::vector<std::string> boxes = BoxNames(Check());
            ASSERT_EQ(3u, boxes.size());
            EXPECT_EQ(uidl ? 'u' : 'h', boxes[1][boxes[1].rfind('@') + 1]) << boxes[1];

            SetScenario("{\"mails\":" + (changed ? JsonList({same2, same3}) : JsonList({kMail1, same2, same3})) + options + "}");
            deleteList_ = boxes[1] + "\r\n";
            const std::string page = Check();
            std::vector<std::string> deletion;  // the first connection's commands after the login
            for (const auto& line : Transcript()) {
                if (line == "C: quit\\r\\n") break;
                if (line.rfind("C: user", 0) != 0 && line.rfind("C: pass", 0) != 0 && line.rfind("open", 0) != 0 &&
                    line.rfind("C: capa", 0) != 0)
                    deletion.push_back(line);
            }
            const std::string verify = uidl ? "C: uidl 2\\r\\n" : "C: top 2 0\\r\\n";
            if (changed) {
                EXPECT_EQ((std::vector<std::string>{"C: list 2\\r\\n", verify, "C: noop\\r\\n"}), deletion);
                EXPECT_EQ((std::vector<std::string>{"Nepodarilo sa zmazať mail(2)\r\n<>" + Size(same2)}), host_.messages);
                EXPECT_NE(std::string::npos, page.find("Subject: Novinky 2"));
                EXPECT_NE(std::string::npos, page.find("Subject: Novinky 3"));
            } else {
                EXPECT_EQ((std::vector<std::string>{"C: list 2\\r\\n", verify, "C: dele 2\\r\\n"}), deletion);
                EXPECT_TRUE(host_.messages.empty());
                EXPECT_EQ(std::string::npos, page.find("Subject: Novinky 2"));
                EXPECT_NE(std::string::npos, page.find("Subject: Novinky 3"));
                EXPECT_NE(std::string::npos, page.find("Subject: Prvy"));
            }
        }
    }
}

TEST_F(MailCheckTest, FailuresBecomeTheirLines) {
    struct {
        const char* name;
        std::string scenario, address, password, expected;
    } cases[] = {
        {"greeting", "{\"greeting\":\"-ERR <b>busy</b>\"}", "jo@x.sk", "tajne",
         "<li>Nepodarilo sa spojiť s POP serverom. Skontrolujte adresu.<br>-ERR &lt;b&gt;busy&lt;/b&gt;\r\n"},
        {"password", "{\"replies\":{\"pass\":\"-ERR bad <b>pass</b>\"}}", "jo@x.sk", "tajne",
         "<li>Chyba pri prihlasovaní: skontrolujte heslo.<br>-ERR bad &lt;b&gt;pass&lt;/b&gt;\r\n"},
        {"user", "{\"replies\":{\"user\":\"-ERR who\"}}", "jo@x.sk", "tajne",
         "<li>Chyba pri prihlasovaní: skontrolujte meno.<br>-ERR who\r\n"},
        {"no mail", "{\"mails\":[]}", "jo@x.sk", "tajne", ""},
        {"wrong password", "{\"mails\":[\"Subject: a\\r\\n\\r\\n\"]}", "jo@x.sk", "zle",
         "<li>Chyba pri prihlasovaní: skontrolujte heslo.<br>-ERR invalid password\r\n"},
        {"no TOP", "{\"mails\":[\"Subject: a\\r\\n\\r\\n\"],\"no_top\":true}", "jo@x.sk", "tajne", ""},
        {"closed after the greeting", "{\"close_after\":\"greeting\"}", "jo@x.sk", "tajne", "<li>Timeout."},
        {"line break in the password", "{}", "jo@x.sk", "a\r\ndele 1", "<li>Chyba pri prihlasovaní: skontrolujte heslo.<br>"},
        {"line break in the name", "{}", "jo\r\ndele 1@x.sk", "tajne", "<li>Chyba pri prihlasovaní: skontrolujte meno.<br>"},
        // A refusal that names its cause: the line names it.
        {"mailbox in use", "{\"replies\":{\"pass\":\"-ERR [IN-USE] Mailbox locked\"}}", "jo@x.sk", "tajne",
         "<li>Schránka je práve otvorená v inom programe. Skúste to neskôr.<br>-ERR [IN-USE] Mailbox locked\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetScenario(c.scenario);
        EXPECT_EQ(c.expected, Check(c.address, c.password));
        for (const auto& line : Transcript()) EXPECT_EQ(std::string::npos, line.find("dele")) << line;
        if (std::string(c.name).rfind("line break", 0) == 0) {
            EXPECT_TRUE(Transcript().empty());  // refused before connecting
        }
    }
    EXPECT_TRUE(host_.messages.empty());
}

TEST_F(MailCheckTest, RefusedOrResetConnectionIsAnError) {
    std::string page = Check("jo@x.sk", "tajne", "127.0.4.99");
    EXPECT_EQ("<li>Neočakávaná chyba (2)", page);
    EXPECT_EQ((std::vector<std::string>{"Neznama chyba pri spojeni s mail serverom."}), host_.messages);
    EXPECT_NE(std::string::npos, ProgramMailLog().Text().find("error..Connection refused"));
    EXPECT_LE(host_.waits, 2);

    // A connection reset in the middle of the dialogue ends the check at once (Wine reports the
    // reset as the peer's close, Windows as an error): never a wait for the time-out.
    SetScenario("{\"mails\":" + JsonList({kMail1}) + ",\"reset_after\":\"user\"}");
    DWORD start = GetTickCount();
    page = Check();
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_TRUE(page == "<li>Timeout." || page == "<li>Neočakávaná chyba (2)") << page;
}

TEST_F(MailCheckTest, HugeMailByRetrStaysBounded) {
    dravolin::SaveSetting("Options", "mailtop", "0");
    SetScenario("{\"mails\":[{\"generate\":60000,\"subject\":\"velky\"},\"Subject: maly\\r\\n\\r\\nx\\r\\n\"]}");
    std::string page = Check();
    EXPECT_NE(std::string::npos, page.find("Subject: velky"));
    EXPECT_NE(std::string::npos, page.find("Subject: maly"));
    EXPECT_LT(page.size(), 2u * 1024 * 1024);
    EXPECT_LE(ProgramMailLog().Size(), MailLog::kMaxTotal);
    EXPECT_EQ("C: retr 3\\r\\n", Transcript().back());
}

// Only the boxes of the page being shown count as written: a second check that lists other mails
// replaces the first check's names once its page is rendered, and a re-render of a stored page
// keeps those it still shows.
TEST_F(MailCheckTest, WrittenBoxesAreThoseOfThePageShown) {
    const std::string mail3 = "Subject: Treti\r\n\r\nx\r\n";
    SetScenario("{\"mails\":" + JsonList({kMail1, kMail2}) + "}");
    const std::string first = Check();
    NoteMailPage(first);
    const std::vector<std::string> firstBoxes = BoxNames(first);
    ASSERT_EQ(2u, firstBoxes.size());
    EXPECT_TRUE(IsWrittenMailBox(firstBoxes[0]));
    EXPECT_TRUE(IsWrittenMailBox(firstBoxes[1]));
    EXPECT_EQ(2u, WrittenMailBoxCount());
    // The last check of the mailbox is kept for a re-render, under the entry's address and server.
    EXPECT_EQ(first, LastMailLines("jo@example.sk", kServer));
    EXPECT_EQ(first, LastMailLines("jo@example.sk", std::string("HTTP://") + kServer + "/"));
    EXPECT_FALSE(LastMailLines("ja@example.sk", kServer));
    EXPECT_FALSE(LastMailLines("jo@example.sk", "127.0.4.3"));  // the entry's server changed meanwhile

    SetScenario("{\"mails\":" + JsonList({mail3}) + "}");
    const std::string second = Check();
    EXPECT_EQ(second, LastMailLines("jo@example.sk", kServer));
    NoteMailPage("<dvcaption>>jo@example.sk</dvcaption>" + second);
    const std::vector<std::string> secondBoxes = BoxNames(second);
    ASSERT_EQ(1u, secondBoxes.size());
    EXPECT_TRUE(IsWrittenMailBox(secondBoxes[0]));
    EXPECT_FALSE(IsWrittenMailBox(firstBoxes[0]));
    EXPECT_FALSE(IsWrittenMailBox(firstBoxes[1]));
    EXPECT_EQ(1u, WrittenMailBoxCount());

    // A re-render with the last check's lines keeps its box; a page without mails has none, and a
    // page that still shows an earlier check's box does not make it written again.
    NoteMailPage(second);
    EXPECT_TRUE(IsWrittenMailBox(secondBoxes[0]));
    EXPECT_EQ(1u, WrittenMailBoxCount());
    NoteMailPage("<dvcaption>>jo@example.sk</dvcaption><li>Maily nie sú k dispozícii.");
    EXPECT_EQ(0u, WrittenMailBoxCount());
    NoteMailPage(first);
    EXPECT_EQ(0u, WrittenMailBoxCount());
}

// The TLS server's certificate (for pop.tls.example) counts as a trusted root: the system's roots
// cannot be changed from a test under Wine.
void TrustTheTlsServer() { dravolin::TrustRootForTests(mailtest::ReadFile(mailtest::RecordDir() + "\\pop3_tls_cert.der")); }
const char kCapaStls[] = "\"capa\":[\"TOP\",\"UIDL\",\"STLS\",\"USER\"]";

// A mailbox over STLS on port 110 and one over TLS from the first byte (port 995): the mails come
// as over a plain connection, the box names carry the server as the entry names it, and a ticked
// mail is deleted, exactly that one. The name and password only ever cross inside TLS.
TEST_F(MailCheckTest, OverTlsMailsAreListedAndATickedOneDeleted) {
    TrustTheTlsServer();
    for (const std::string server : {"pop.tls.example", "pop.tls.example:995"}) {
        SCOPED_TRACE(server);
        const bool implicit = server.find(':') != std::string::npos;
        const std::vector<std::string> login =
            implicit ? std::vector<std::string>{"open 127.0.231.1", "tls", "C: user jo\\r\\n", "C: pass tajne\\r\\n"}
                     : std::vector<std::string>{"open 127.0.231.1", "C: capa\\r\\n", "C: stls\\r\\n", "tls",
                                                "C: user jo\\r\\n", "C: pass tajne\\r\\n"};
        SetScenario("{\"mails\":" + JsonList({kMail1, kMail2}) + "," + kCapaStls + "}");
        ProgramMailLog().Clear();
        const std::string page = Check("jo@example.sk", "tajne", server);
        std::vector<std::string> transcript = Transcript();
        ASSERT_GE(transcript.size(), login.size()) << page;
        EXPECT_EQ(login, std::vector<std::string>(transcript.begin(), transcript.begin() + login.size()));
        EXPECT_EQ("C: top 3 30\\r\\n", transcript.back());
        const std::vector<std::string> boxes = BoxNames(page);
        ASSERT_EQ(2u, boxes.size()) << page;
        EXPECT_EQ(0u, boxes[1].find("@jo@" + server + "@" + Size(kMail2) + "@2@u")) << boxes[1];
        NoteMailPage(page);
        EXPECT_TRUE(IsWrittenMailBox(boxes[1]));
        EXPECT_EQ(page, LastMailLines("jo@example.sk", "http://" + server + "/"));
        const std::string log = ProgramMailLog().Text();
        EXPECT_NE(std::string::npos, log.find("\r\nS:\r\ntls..\r\n"));
        EXPECT_NE(std::string::npos, log.find("C:\r\npass ***\r\n"));
        EXPECT_EQ(std::string::npos, log.find("tajne"));

        deleteList_ = boxes[1] + "\r\n";
        mailtest::WriteFile(mailtest::RecordDir() + "\\transcript.txt", "");
        const std::string after = Check("jo@example.sk", "tajne", server);
        transcript = Transcript();
        std::vector<std::string> deletions;
        for (const auto& line : transcript)
            if (line.find("dele") != std::string::npos) deletions.push_back(line);
        EXPECT_EQ((std::vector<std::string>{"C: dele 2\\r\\n"}), deletions);
        EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "tls"), 2) << "both connections";
        EXPECT_EQ("", deleteList_);
        EXPECT_NE(std::string::npos, after.find("Subject: Prvy"));
        EXPECT_EQ(std::string::npos, after.find("vzdyonline"));
        EXPECT_EQ(1u, BoxNames(after).size());
    }
    EXPECT_TRUE(host_.messages.empty());
}

// TLS that cannot be had says why on the mailbox's line; the name and password are then never
// sent, in the clear least of all (the server records whatever it still receives).
TEST_F(MailCheckTest, TlsRefusedSaysWhyAndNeverLogsInInTheClear) {
    const std::string refused = "<li>Nepodarilo sa nadviazať šifrované spojenie s POP serverom: ";
    const std::string nothingSent = ". Meno ani heslo neboli odoslané.";
    struct {
        const char* name;
        std::string scenario, server;
        bool trusted;
        std::string why;
    } cases[] = {
        {"STLS offered, then no TLS", std::string("{") + kCapaStls + ",\"stls_fail\":true}", "pop.tls.example", true,
         "šifrované spojenie sa nepodarilo nadviazať"},
        {"STLS, a certificate no trusted root vouches for", std::string("{") + kCapaStls + "}", "pop.tls.example", false,
         "certifikát servera nevydala dôveryhodná autorita"},
        {"port 995, a certificate no trusted root vouches for", "{}", "pop.tls.example:995", false,
         "certifikát servera nevydala dôveryhodná autorita"},
        {"port 995, a certificate for another name", "{}", "127.0.231.1:995", true,
         "certifikát servera je vydaný na iné meno"},
        // Its authority's certificate is where the server's certificate says (a server that
        // never answers there): the check does not go to fetch it, which would hold the window.
        {"port 996, a certificate whose authority is to be fetched", "{}", "pop.tls.example:996", true,
         "certifikát servera nevydala dôveryhodná autorita"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trusted) {
            TrustTheTlsServer();
        } else {
            dravolin::TrustRootForTests("");
        }
        SetScenario(c.scenario);
        EXPECT_EQ(refused + c.why + nothingSent, Check("jo@example.sk", "tajne", c.server));
        for (const auto& line : Transcript()) {
            EXPECT_NE(0u, line.rfind("C: user", 0)) << line;
            EXPECT_NE(0u, line.rfind("C: pass", 0)) << line;
        }
        EXPECT_EQ(std::string::npos, mailtest::ReadFile(mailtest::RecordDir() + "\\transcript.txt").find("aia fetch"));
    }
    dravolin::TrustRootForTests("");
    EXPECT_TRUE(host_.messages.empty());
}

// The server offered STLS on the check's first connection; on the connection after the deletions
// its capabilities name no STLS any more (as when someone on the way strips it): the login is not
// sent there, in the clear or at all.
TEST_F(MailCheckTest, ConnectionAfterTheDeletionsWithoutStlsGetsNoLogin) {
    TrustTheTlsServer();
    SetScenario("{\"mails\":" + JsonList({kMail1, kMail2}) + "," + kCapaStls +
                ",\"between_sessions\":{\"capa\":[\"TOP\",\"UIDL\",\"USER\"]}}");
    const std::vector<std::string> boxes = BoxNames(Check("jo@example.sk", "tajne", "pop.tls.example"));
    ASSERT_EQ(2u, boxes.size());
    deleteList_ = boxes[1] + "\r\n";
    mailtest::WriteFile(mailtest::RecordDir() + "\\transcript.txt", "");
    EXPECT_EQ("<li>Nepodarilo sa nadviazať šifrované spojenie s POP serverom: server pri ďalšom spojení šifrovanie "
              "neponúkol. Meno ani heslo neboli odoslané.",
              Check("jo@example.sk", "tajne", "pop.tls.example"));
    EXPECT_EQ((std::vector<std::string>{"open 127.0.231.1", "C: capa\\r\\n", "C: stls\\r\\n", "tls", "C: user jo\\r\\n",
                                        "C: pass tajne\\r\\n", "C: list 2\\r\\n", "C: uidl 2\\r\\n", "C: dele 2\\r\\n",
                                        "C: quit\\r\\n", "open 127.0.231.1", "C: capa\\r\\n"}),
              Transcript());
    EXPECT_TRUE(host_.messages.empty());
}

// The one case that waits for the time-out (the shortest the option allows); the next check of
// the same mailbox starts afresh and lists the mails.
TEST_F(MailCheckTest, SilentServerTimesOutAndTheNextCheckRecovers) {
    SetScenario("{\"mails\":" + JsonList({kMail1}) + ",\"silent_after\":\"pass\"}");
    DWORD start = GetTickCount();
    EXPECT_EQ("<li>Timeout.", Check());
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 30000u);
    EXPECT_LT(elapsed, 34000u);
    SetScenario("{\"mails\":" + JsonList({kMail1}) + "}");
    EXPECT_NE(std::string::npos, Check().find("Subject: Prvy"));
}

}  // namespace
}  // namespace news::mail
