// Dravolin.exe with a POP3 mailbox (the loopback server on 127.0.4.3:110) and a webmail mailbox
// (the loopback service, its host name resolving to 127.0.4.9 for this test): the news page shows
// both mailboxes' mails, a hostile header as text, a MIME mail with its Slovak letters, and ticking
// two mails and confirming deletes exactly those two on the server.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dom.h"
#include "driver.h"
#include "dravolin_settings.h"
#include "e2e_fixture.h"
#include "e2e_support.h"
#include "mail_test_support.h"
#include "menu_ids.h"
#include "records.h"
#include "scramble.h"
#include "testkit.h"

namespace {

using mailtest::JsonList;
using mailtest::Transcript;

using e2e::AnswerMessageBox;

const std::string kMail1 = "From: Ana <ana@x.sk>\r\nSubject: Prvy mail\r\n\r\nAhoj\r\n";
const std::string kMail2 =
    "From: Jo <jo@x.sk>\r\nSubject: <a href=dravolin:vzdyonline>klik</a><input type=checkbox checked "
    "name=@jo@127.0.4.3@1@1>\r\n\r\ntelo\r\n";
const std::string kMail3 = "From: Cyril <c@x.sk>\r\nSubject: Treti mail\r\n\r\nx\r\n";
// As today's mail programs send it: encoded words in the header, a UTF-8 text part in
// quoted-printable beside its HTML form.
const std::string kMime =
    "From: =?iso-8859-2?q?=AEofia_=CFur=E8ov=E1?= <zofia@x.sk>\r\n"
    "Subject: =?utf-8?B?RmFrdMO6cmEgxI0uIDE3IHphIHNlcHRlbWJlcg==?=\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/alternative; boundary=\"=_b\"\r\n\r\n"
    "--=_b\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
    "Dobr=C3=BD de=C5=88, posielam fakt=C3=BAru =C4=8D. 17.\r\n=C5=A0tvrtok o 8:00 v Ko=C5=A1iciach.\r\n"
    "--=_b\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "PHA+RG9icsO9IGRlxYg8L3A+\r\n--=_b--\r\n";

class MailE2E : public e2e::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(mailtest::RecordDir().empty()) << "run through run_with_mail_servers.sh";
        Install("mail_e2e");
        dravolin::SaveSetting("Options", "net", "online");
        dravolin::SaveSetting("Options", "EveryMins", "0");
        dravolin::SaveSetting("Options", "timeout", "30");
        dravolin::SaveSetting("pass", "jo@example.sk", news::Scramble("tajne", "tester"));
        dravolin::SaveSetting("pass", "jo@webmail.example", news::Scramble("heslo", "tester"));
        std::vector<news::WatchEntry> entries(2);
        entries[0].nazov = "jo@example.sk";
        entries[0].url = "127.0.4.3";
        entries[1].nazov = "jo@webmail.example";
        entries[1].url = "webmail";
        for (auto& e : entries) {
            e.enabled = true;
            e.sablona = "jo";
            e.prefixKind = 2;
            e.ibanove = 1;
        }
        ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat", entries));
        mailtest::SetScenario("{\"mails\":" + JsonList({kMail1, kMail2, kMail3, kMime}) + "}");
    }
    // The page once it holds text, answering no message box meanwhile.
    std::string WaitForPage(DWORD process, HWND view, const std::string& text, const std::string& gone = "") {
        std::string html;
        for (int i = 0; i < 400; ++i) {
            EXPECT_EQ("", AnswerMessageBox(process, IDOK));
            htmlview::DriveView(view, "get\thtml", &html);
            if (html.find(text) != std::string::npos && (gone.empty() || html.find(gone) == std::string::npos)) break;
            Sleep(100);
        }
        return html;
    }
};

// The start of the name of a mail's box: the id that follows is the server's.
std::string Box(const std::string& mail, int number) {
    return "@jo@127.0.4.3@" + std::to_string(mail.size()) + "@" + std::to_string(number) + "@";
}

// The names of the page's fields, in order.
std::vector<std::string> FieldNames(const std::string& html) {
    auto doc = htmlview::Document::Parse(html, "file:///C:/page.htm");
    std::vector<std::string> names;
    for (const htmlview::Node* input : doc->getElementsByTagName("INPUT")) names.push_back(input->name());
    return names;
}

TEST_F(MailE2E, MailboxesOnThePageAndTickedMailsDeleted) {
    testkit::ChildProcess program("\"" + folder_ + "\\Dravolin.exe\"", folder_);
    ASSERT_TRUE(program.started());
    const e2e::NewsWindow news = e2e::WaitForNewsWindow(program.id(), 10000);
    HWND view = news.view;
    ASSERT_NE(view, nullptr);

    std::string html = WaitForPage(program.id(), view, "Ahoj z webu");
    ASSERT_NE(std::string::npos, html.find("Treti mail")) << html;
    auto doc = htmlview::Document::Parse(html, "file:///C:/page.htm");
    // The hostile subject is text: the only command link is the deletion, the only fields the
    // four boxes the check wrote, none ticked.
    for (const htmlview::Node* link : doc->links()) {
        const std::string address = link->toString();
        if (address.rfind("dravolin:", 0) == 0) EXPECT_EQ("dravolin:zmazoznmaily", address);
    }
    for (const htmlview::Node* input : doc->getElementsByTagName("INPUT")) EXPECT_FALSE(input->checked());
    const std::vector<std::string> names = FieldNames(html);
    const std::string mails[] = {kMail1, kMail2, kMail3, kMime};
    ASSERT_EQ(4u, names.size());
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(0u, names[n - 1].find(Box(mails[n - 1], n))) << names[n - 1];
    std::string text;
    htmlview::DriveView(view, "get\ttext", &text);
    EXPECT_NE(std::string::npos, text.find("Subject: <a href=dravolin:vzdyonline>klik</a><input type=checkbox checked"));
    EXPECT_NE(std::string::npos, text.find("From: Jo <jo@x.sk>"));
    // The MIME mail as a mail program shows it: subject, sender and its first lines decoded.
    EXPECT_NE(std::string::npos, text.find("Subject: Faktúra č. 17 za september")) << text;
    EXPECT_NE(std::string::npos, text.find("From: Žofia Ďurčová <zofia@x.sk>")) << text;
    EXPECT_NE(std::string::npos, text.find("Dobrý deň, posielam faktúru č. 17.")) << text;
    EXPECT_NE(std::string::npos, text.find("Štvrtok o 8:00 v Košiciach.")) << text;
    EXPECT_EQ(std::string::npos, html.find("=?utf-8?")) << html;
    // The webmail mailbox: its inbox rows and the link to open it.
    EXPECT_NE(std::string::npos, html.find("href=http://www.webmail.example/email/read.php?id=1>Ahoj z webu</"));
    EXPECT_NE(std::string::npos, text.find("Otvoriť v prehliadači"));

    // A re-render (a changed skin shown again): the mails of the check and their boxes stay, though
    // the stored page holds none.
    dravolin::SaveSetting("Skin", "header", "<html><body><p>Druhy vzhlad</p>");
    ASSERT_TRUE(e2e::GiveCommand(news.window, view, dravolin::menus::kOKal, [&] {
        htmlview::DriveView(view, "get\thtml", &html);
        return html.find("Druhy vzhlad") != std::string::npos;
    }));
    EXPECT_EQ(names, FieldNames(html));
    EXPECT_NE(std::string::npos, html.find("Treti mail"));
    EXPECT_NE(std::string::npos, html.find("Ahoj z webu"));
    EXPECT_EQ(std::string::npos, html.find("Maily nie s")) << html;

    // Tick mails 1 and 3 and confirm.
    mailtest::WriteFile(mailtest::RecordDir() + "\\transcript.txt", "");
    ASSERT_TRUE(e2e::ActOnPage(view, "click-field\t" + names[0]));
    ASSERT_TRUE(e2e::ActOnPage(view, "click-field\t" + names[2]));
    const std::string question = e2e::ClickLink(program.id(), view, "dravolin:zmazoznmaily", IDYES);
    EXPECT_EQ("Naozaj zmazať :2 e-mailov?\r\nSťahuje sa len prvých 30 riadkov!", question);

    html = WaitForPage(program.id(), view, "klik", "Prvy mail");
    EXPECT_EQ(std::string::npos, html.find("Prvy mail"));
    EXPECT_EQ(std::string::npos, html.find("Treti mail"));
    EXPECT_NE(std::string::npos, html.find("klik"));
    EXPECT_NE(std::string::npos, html.find("Štvrtok o 8:00 v Košiciach."));
    std::vector<std::string> dialogue = Transcript();
    std::vector<std::string> deletions;
    for (const auto& line : dialogue)
        if (line.find("dele") != std::string::npos) deletions.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"C: dele 1\\r\\n", "C: dele 3\\r\\n"}), deletions);
    EXPECT_NE(dialogue.end(), std::find(dialogue.begin(), dialogue.end(), "C: quit\\r\\n"));
    program.Terminate();

    std::string log = mailtest::ReadFile(folder_ + "\\maillog.txt");
    EXPECT_NE(std::string::npos, log.find("C:\r\npass ***\r\n"));
    EXPECT_EQ(std::string::npos, log.find("tajne"));

    // Started again offline: the stored page never held the mails, so each mailbox says so.
    dravolin::SaveSetting("Options", "net", "offline");
    testkit::ChildProcess again("\"" + folder_ + "\\Dravolin.exe\"", folder_);
    ASSERT_TRUE(again.started());
    view = e2e::WaitForNewsWindow(again.id(), 10000).view;
    ASSERT_NE(view, nullptr);
    html = WaitForPage(again.id(), view, "Maily nie s");
    size_t unavailable = 0;
    for (size_t at = html.find("Maily nie sú k dispozícii."); at != std::string::npos;
         at = html.find("Maily nie sú k dispozícii.", at + 1))
        ++unavailable;
    EXPECT_EQ(2u, unavailable) << html;  // the POP3 mailbox and the webmail mailbox
    EXPECT_TRUE(FieldNames(html).empty());
    EXPECT_EQ(std::string::npos, html.find("klik"));
    EXPECT_EQ(std::string::npos, html.find("Ahoj z webu"));
    again.Terminate();
}

// A POP3 server that answers the first TOP with mail lines without end (its reply never ends): that
// mailbox's check gives up with its error line, while the program stays small and answering and
// the other mailboxes and the watched page of the same refresh still come.
TEST_F(MailE2E, EndlessReplyEndsOnlyItsMailbox) {
    dravolin::SaveSetting("pass", "jo@flood.sk", news::Scramble("tajne", "tester"));
    std::vector<news::WatchEntry> entries(4);
    entries[0].nazov = "jo@flood.sk";
    entries[0].url = "127.0.4.5";
    entries[1].nazov = "jo@example.sk";
    entries[1].url = "127.0.4.3";
    entries[2].nazov = "jo@webmail.example";
    entries[2].url = "webmail";
    entries[3].nazov = "Novinky";
    entries[3].url = "http://www.webmail.example/news.htm";
    entries[3].sablona = "<li>{$}</li>";
    for (auto& e : entries) {
        e.enabled = true;
        if (e.sablona.empty()) e.sablona = "jo";
        e.prefixKind = 2;
        e.ibanove = 1;
    }
    ASSERT_TRUE(news::WriteEntryFile(folder_ + "\\tester.bin.pat", entries));
    mailtest::SetScenario("{\"mails\":" + JsonList({kMail1}) + ",\"addresses\":{\"127.0.4.5\":{\"flood\":\"top\"}}}");

    testkit::ChildProcess program("\"" + folder_ + "\\Dravolin.exe\"", folder_);
    ASSERT_TRUE(program.started());
    const e2e::NewsWindow news = e2e::WaitForNewsWindow(program.id(), 10000);
    ASSERT_NE(news.view, nullptr);

    // While the refresh runs: the window answers within a few seconds each time it is asked, the
    // program's memory is sampled, and the message boxes are answered.
    size_t peak = 0;
    int unanswered = 0;
    std::vector<std::string> boxes;
    std::string html;
    bool alive = true;
    for (int i = 0; i < 600; ++i) {
        alive = WaitForSingleObject(program.handle(), 0) == WAIT_TIMEOUT;
        if (!alive) break;
        PROCESS_MEMORY_COUNTERS memory{};
        if (GetProcessMemoryInfo(program.handle(), &memory, sizeof memory))
            peak = std::max<size_t>(peak, std::max(memory.PagefileUsage, memory.WorkingSetSize));
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(news.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)) ++unanswered;
        const std::string box = AnswerMessageBox(program.id(), IDOK);
        if (!box.empty()) boxes.push_back(box);
        htmlview::DriveView(news.view, "get\thtml", &html);
        if (html.find("Novinky dna") != std::string::npos) break;
        Sleep(100);
    }
    ASSERT_TRUE(alive) << "the program ended";
    const std::string transcript = mailtest::ReadFile(mailtest::RecordDir() + "\\transcript.txt");
    EXPECT_NE(std::string::npos, transcript.find("flooded ")) << "the server never flooded";
    EXPECT_EQ(0, unanswered);
    EXPECT_LT(peak, 80u * 1024 * 1024);
    EXPECT_EQ((std::vector<std::string>{"Neznama chyba pri spojeni s mail serverom."}), boxes);

    std::printf("peak memory %.1f MB\n", peak / 1048576.0);
    // The flooding mailbox's block (the first) holds its error line; the blocks after it came.
    const size_t error = html.find("Neočakávaná chyba (2)"), next = html.find("Prvy mail");
    ASSERT_NE(std::string::npos, error) << html;
    EXPECT_LT(error, next) << html;
    EXPECT_NE(std::string::npos, html.find("Ahoj z webu"));
    EXPECT_NE(std::string::npos, html.find("Novinky dna"));
    EXPECT_TRUE(WaitForSingleObject(program.handle(), 0) == WAIT_TIMEOUT);
    program.Terminate();
}

}  // namespace
