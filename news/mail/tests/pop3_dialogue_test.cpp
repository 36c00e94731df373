// The POP3 dialogue driven by transcripts of a scripted server: the commands it sends, the result
// it ends with and the deletion list it leaves. Every transcript is also replayed with the
// server's bytes split at every position and trickled byte by byte: the outcome must not change.
#include "pop3_dialogue.h"

#include "mail_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

namespace news::mail {
namespace {

// 'S' the server sends, 'C' the client must send, 'R' the client opens a new connection, 'T' the
// client's TLS handshake succeeds ('F': fails) after it began TLS.
struct Line {
    char who;
    std::string text;
};
using Transcript = std::vector<Line>;

struct Outcome {
    std::vector<std::string> commands;
    std::string mailText;
    bool finished = false;
    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    std::string deleteList;
    std::vector<std::string> ids;
    int mailsReceived = 0;
    int waits = 0;
    bool operator==(const Outcome& o) const {
        return commands == o.commands && mailText == o.mailText && finished == o.finished && messages == o.messages &&
               deleteList == o.deleteList && ids == o.ids && mailsReceived == o.mailsReceived && waits == o.waits;
    }
};

// Plays a transcript against the dialogue. splitAt: offsets in the server's whole byte stream at
// which a piece ends; bytewise: every byte its own piece.
class Player : public Pop3Effects {
public:
    Player(const Transcript& t, std::set<size_t> splitAt, bool bytewise) : t_(t), splitAt_(std::move(splitAt)), bytewise_(bytewise) {}

    Outcome Run(int mailtop, std::string deleteList, std::string user = "jo", std::string password = "tajne") {
        MailLog log;
        Pop3Dialogue dialogue(*this, log, "pop.example.sk", user, password, mailtop, deleteList);
        dialogue_ = &dialogue;
        QueueServerLines();
        while (!dialogue.Finished() && (!pending_.empty() || tls_)) {
            if (tls_) {
                const char outcome = tls_;
                tls_ = 0;
                if (outcome == 'T') {
                    dialogue.TlsReady();
                } else {
                    dialogue.TlsFailed("handshake failed");
                }
                continue;
            }
            Deliver();
        }
        if (!dialogue.Finished()) dialogue.TimedOut();
        out_.mailText = dialogue.MailText();
        out_.ids = dialogue.MailIds();
        out_.finished = dialogue.Finished();
        out_.deleteList = deleteList;
        log_ = log.Text();
        return out_;
    }
    std::string log_;
    size_t unconsumed() const { return t_.size() - next_; }

    void Send(const std::string& command) override {
        out_.commands.push_back(command);
        if (next_ < t_.size() && t_[next_].who == 'C') {
            EXPECT_EQ(t_[next_].text, command);
            ++next_;
            QueueServerLines();
        } else {
            ADD_FAILURE() << "unexpected command " << command;
        }
    }
    void Close() override { pending_.clear(); }
    void Connect() override {
        out_.commands.push_back("<connect>");
        if (next_ < t_.size() && t_[next_].who == 'R') ++next_;
        QueueServerLines();
    }
    void Status(const std::string& text) override { out_.statuses.push_back(text); }
    void Message(const std::string& text) override { out_.messages.push_back(text); }
    void Wait(long) override { ++out_.waits; }
    void MailReceived() override { ++out_.mailsReceived; }
    bool StartTls() override {
        out_.commands.push_back("<starttls>");
        // From here on the server's bytes are TLS: what it sent after its answer in the clear never
        // reaches the dialogue as plain text.
        pending_.clear();
        if (next_ < t_.size() && (t_[next_].who == 'T' || t_[next_].who == 'F')) {
            tls_ = t_[next_++].who;
        } else {
            ADD_FAILURE() << "TLS begun where the transcript has none";
        }
        return true;
    }

private:
    void QueueServerLines() {
        while (next_ < t_.size() && t_[next_].who == 'S') pending_ += t_[next_++].text;
    }
    void Deliver() {
        size_t n = pending_.size();
        if (bytewise_) {
            n = 1;
        } else {
            auto split = splitAt_.upper_bound(offset_);
            if (split != splitAt_.end() && *split - offset_ < n) n = *split - offset_;
        }
        std::string piece = pending_.substr(0, n);
        pending_.erase(0, n);
        offset_ += n;
        dialogue_->Data(piece);
    }

    const Transcript& t_;
    std::set<size_t> splitAt_;
    bool bytewise_;
    size_t next_ = 0;
    size_t offset_ = 0;
    std::string pending_;
    Pop3Dialogue* dialogue_ = nullptr;
    char tls_ = 0;  // the handshake's outcome, due once the current data is handled
    Outcome out_;
};

size_t ServerBytes(const Transcript& t) {
    size_t n = 0;
    for (const auto& line : t)
        if (line.who == 'S') n += line.text.size();
    return n;
}

struct Case {
    const char* name;
    Transcript transcript;
    int mailtop;
    std::string deleteList;
    std::string expectedText;
    std::vector<std::string> expectedMessages;
    std::string expectedDeleteList;
    std::vector<std::string> expectedIds;
};

const std::string kMail1 = "Subject: Ahoj\r\nFrom: Jo <jo@x.sk>\r\n\r\nriadok\r\n";
const std::string kMail2 = "Subject: Druhy\r\n\r\n--b1\r\n-ERR timeout\r\n-- \r\n..bodka\r\n<li>x\r\n";

// A server without CAPA: the login of old.
Transcript Login() {
    return {{'S', "+OK ready\r\n"}, {'C', "capa\r\n"}, {'S', "-ERR unknown command\r\n"}, {'C', "user jo\r\n"},
            {'S', "+OK\r\n"}, {'C', "pass tajne\r\n"}, {'S', "+OK 2 messages (320 octets)\r\n"}};
}
// A CAPA reply that offers STLS (the name in any case).
const std::string kCapaStls = "+OK Capability list follows\r\nTOP\r\nUIDL\r\nstls\r\nUSER\r\n.\r\n";

Transcript operator+(Transcript a, const Transcript& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A check's first connection over STLS that deletes mail 1, then the next connection up to its
// CAPA, whose answer is the caller's.
Transcript StlsDeletionRound() {
    return {{'S', "+OK ready\r\n"}, {'C', "capa\r\n"}, {'S', kCapaStls}, {'C', "stls\r\n"}, {'S', "+OK Begin TLS\r\n"},
            {'T', ""}, {'C', "user jo\r\n"}, {'S', "+OK\r\n"}, {'C', "pass tajne\r\n"}, {'S', "+OK 1 message\r\n"},
            {'C', "list 1\r\n"}, {'S', "+OK 1 120\r\n"}, {'C', "uidl 1\r\n"}, {'S', "+OK 1 abc\r\n"},
            {'C', "dele 1\r\n"}, {'S', "+OK deleted\r\n"}, {'C', "quit\r\n"}, {'S', "+OK bye\r\n"},
            {'R', ""}, {'S', "+OK ready\r\n"}, {'C', "capa\r\n"}};
}

// The id a mail's header lines give, as TOP n 0 returns them.
std::string HeaderId(const std::string& headerLines) {
    Pop3Reply reply;
    reply.multiLine = true;
    reply.text = "+OK\r\n" + headerLines + "\r\n";
    return HeaderMailId(reply);
}

std::vector<Case> Cases() {
    const Transcript twoMailsTop = {{'C', "top 1 30\r\n"}, {'S', "+OK\r\n" + kMail1 + ".\r\n"},
                                    {'C', "list 1\r\n"},   {'S', "+OK 1 120\r\n"},
                                    {'C', "uidl 1\r\n"},   {'S', "+OK 1 abc\r\n"},
                                    {'C', "top 2 30\r\n"}, {'S', "+OK top follows\r\n" + kMail2 + ".\r\n"},
                                    {'C', "list 2\r\n"},   {'S', "+OK 2 200 extra text\r\n"},
                                    {'C', "uidl 2\r\n"},   {'S', "+OK 2 xyz\r\n"},
                                    {'C', "top 3 30\r\n"}, {'S', "-ERR no such message\r\n"}};
    const std::string twoMailsText = "<li>+ok 120 octets\r\n+OK\r\n" + kMail1 +
                                     "<li>+ok 200 octets\r\n+OK top follows\r\nSubject: Druhy\r\n\r\n--b1\r\n-ERR "
                                     "timeout\r\n-- \r\n.bodka\r\n<LI>x";
    // Mails 2 and 3 of one size; which one a box names, its id tells.
    const std::string same2 = "@jo@pop.example.sk@304@2@u" , same3 = "@jo@pop.example.sk@304@3@u";
    const std::string kHeaders2 = "Subject: dva\r\nMessage-ID: <2@x>", kHeaders3 = "Subject: tri\r\nMessage-ID: <3@x>";
    return {
        {"two mails by TOP, bodies with lines that look like replies", Login() + twoMailsTop, 30, "", twoMailsText, {}, "",
         {"u616263", "u78797a"}},
        // A server without UIDL: it is asked once, and the mails' ids are their header lines.
        {"whole mails by RETR from a server without UIDL",
         Login() + Transcript{{'C', "retr 1\r\n"}, {'S', "+OK 57 octets\r\n" + kMail1 + ".\r\n"},
                              {'C', "uidl 1\r\n"}, {'S', "-ERR unknown command\r\n"},
                              {'C', "retr 2\r\n"}, {'S', "+OK\r\n.\r\n"},
                              {'C', "retr 3\r\n"}, {'S', "-ERR no such message\r\n"}},
         0, "", "<li>+OK 57 octets\r\n" + kMail1 + "<li>+OK", {}, "", {HeaderId("Subject: Ahoj\r\nFrom: Jo <jo@x.sk>"), ""}},
        // UIDL answers that name no id of this mail (another number, no id, an id too long or of odd
        // bytes): the mail's header lines are its id, and UIDL is asked again for the next mail.
        {"UIDL answers of another form",
         Login() + Transcript{{'C', "retr 1\r\n"}, {'S', "+OK 57 octets\r\n" + kMail1 + ".\r\n"},
                              {'C', "uidl 1\r\n"}, {'S', "+OK 2 abc\r\n"},
                              {'C', "retr 2\r\n"}, {'S', "+OK\r\nSubject: 2\r\n.\r\n"},
                              {'C', "uidl 2\r\n"}, {'S', "+OK 2\r\n"},
                              {'C', "retr 3\r\n"}, {'S', "+OK\r\nSubject: 3\r\n.\r\n"},
                              {'C', "uidl 3\r\n"}, {'S', "+OK 3 " + std::string(71, 'x') + "\r\n"},
                              {'C', "retr 4\r\n"}, {'S', "+OK\r\nSubject: 4\r\n.\r\n"},
                              {'C', "uidl 4\r\n"}, {'S', "+OK 4 \x80\r\n"},
                              {'C', "retr 5\r\n"}, {'S', "-ERR no such message\r\n"}},
         0, "", "<li>+OK 57 octets\r\n" + kMail1 + "<li>+OK\r\nSubject: 2\r\n<li>+OK\r\nSubject: 3\r\n<li>+OK\r\nSubject: 4",
         {}, "",
         {HeaderId("Subject: Ahoj\r\nFrom: Jo <jo@x.sk>"), HeaderId("Subject: 2"), HeaderId("Subject: 3"),
          HeaderId("Subject: 4")}},
        // A LIST reply with a bare LF: its size is read whole.
        {"bare LF after the size",
         Login() + Transcript{{'C', "top 1 30\r\n"}, {'S', "+OK\r\nSubject: a\r\n\r\n.\r\n"},
                              {'C', "list 1\r\n"}, {'S', "+OK 1 1200\n"},
                              {'C', "uidl 1\r\n"}, {'S', "+OK 1 u-1\n"},
                              {'C', "top 2 30\r\n"}, {'S', "-ERR no such message\r\n"}},
         30, "", "<li>+ok 1200 octets\r\n+OK\r\nSubject: a\r\n", {}, "", {"u752d31"}},
        // A server that offers STLS: TLS before USER and PASS, on the connection after the
        // deletions too.
        {"STLS before the login, again after the deletions",
         StlsDeletionRound() + Transcript{{'S', kCapaStls}, {'C', "stls\r\n"}, {'S', "+OK Begin TLS\r\n"}, {'T', ""},
                                          {'C', "user jo\r\n"}, {'S', "+OK\r\n"}, {'C', "pass tajne\r\n"},
                                          {'S', "+OK 0 messages\r\n"}},
         30, "@jo@pop.example.sk@120@1@u616263\r\n", "", {}, "", {}},
        // The server offered STLS on the check's first connection; the connection after the
        // deletions offers no STLS (capabilities without it, or no CAPA): someone on the way took
        // it out, and the login is not sent in the clear.
        {"STLS offered before the deletions, capabilities without it after them",
         StlsDeletionRound() + Transcript{{'S', "+OK\r\nTOP\r\nUSER\r\n.\r\n"}}, 30,
         "@jo@pop.example.sk@120@1@u616263\r\n", "6;server pri ďalšom spojení šifrovanie neponúkol", {}, "", {}},
        {"STLS offered before the deletions, CAPA refused after them",
         StlsDeletionRound() + Transcript{{'S', "-ERR unknown command\r\n"}}, 30,
         "@jo@pop.example.sk@120@1@u616263\r\n", "6;server pri ďalšom spojení šifrovanie neponúkol", {}, "", {}},
        // Once STLS was offered, the name and password go over TLS or not at all.
        {"STLS offered, the handshake fails",
         {{'S', "+OK ready\r\n"}, {'C', "capa\r\n"}, {'S', kCapaStls}, {'C', "stls\r\n"}, {'S', "+OK Begin TLS\r\n"},
          {'F', ""}},
         30, "", "6;handshake failed", {}, "", {}},
        {"STLS offered, then refused",
         {{'S', "+OK ready\r\n"}, {'C', "capa\r\n"}, {'S', kCapaStls}, {'C', "stls\r\n"}, {'S', "-ERR not now\r\n"}},
         30, "", "6;server odmietol šifrovanie, hoci ho ponúkol", {}, "", {}},
        // Whatever follows the answer to STLS in the clear is no answer of the server's inside TLS.
        {"plain text after the answer to STLS",
         {{'S', "+OK ready\r\n"}, {'C', "capa\r\n"}, {'S', kCapaStls}, {'C', "stls\r\n"},
          {'S', "+OK Begin TLS\r\n-ERR forged\r\n+OK 0 messages\r\n"}, {'T', ""}, {'C', "user jo\r\n"},
          {'S', "+OK\r\n"}, {'C', "pass tajne\r\n"}, {'S', "+OK 1 message\r\n"}, {'C', "top 1 30\r\n"},
          {'S', "-ERR no such message\r\n"}},
         30, "", "", {}, "", {}},
        // Capabilities without STLS (or names that only look like it): the login of old.
        {"capabilities without STLS",
         {{'S', "+OK ready\r\n"}, {'C', "capa\r\n"}, {'S', "+OK\r\nTOP\r\nX-STLS\r\nSTLSX\r\nUSER\r\n.\r\n"},
          {'C', "user jo\r\n"}, {'S', "+OK\r\n"}, {'C', "pass tajne\r\n"}, {'S', "+OK 0 messages\r\n"}},
         30, "", "", {}, "", {}},
        {"greeting refused", {{'S', "-ERR busy\r\n"}}, 30, "", "2;-ERR busy\r\n", {}, "", {}},
        {"user refused", {{'S', "+OK\r\n"}, {'C', "capa\r\n"}, {'S', "-ERR\r\n"}, {'C', "user jo\r\n"}, {'S', "-ERR who\r\n"}}, 30, "", "3;-ERR who\r\n", {}, "", {}},
        {"password refused",
         {{'S', "+OK\r\n"}, {'C', "capa\r\n"}, {'S', "-ERR\r\n"}, {'C', "user jo\r\n"}, {'S', "+OK\r\n"}, {'C', "pass tajne\r\n"}, {'S', "-ERR bad <b>pass</b>\r\n"}},
         30, "", "4;-ERR bad <b>pass</b>\r\n", {}, "", {}},
        {"no mail",
         {{'S', "+OK\r\n"}, {'C', "capa\r\n"}, {'S', "-ERR\r\n"}, {'C', "user jo\r\n"}, {'S', "+OK\r\n"}, {'C', "pass tajne\r\n"}, {'S', "+OK 0 messages\r\n"}},
         30, "", "", {}, "", {}},
        {"server time-out",
         Login() + Transcript{{'C', "top 1 30\r\n"}, {'S', "-ERR Timeout waiting for command\r\n"}}, 30, "", "1;", {}, "", {}},
        {"two deletions, then the list on a new connection",
         Login() + Transcript{{'C', "list 2\r\n"}, {'S', "+OK 2 200\r\n"}, {'C', "uidl 2\r\n"}, {'S', "+OK 2 xyz\r\n"},
                              {'C', "dele 2\r\n"}, {'S', "+OK deleted\r\n"},
                              {'C', "list 1\r\n"}, {'S', "+OK 1 120 x\r\n"}, {'C', "top 1 0\r\n"},
                              {'S', "+OK\r\nSubject: Ahoj\r\nFrom: Jo <jo@x.sk>\r\n\r\n.\r\n"},
                              {'C', "dele 1\r\n"}, {'S', "+OK deleted\r\n"},
                              {'C', "quit\r\n"}, {'S', "+OK bye\r\n"}, {'R', ""}, {'S', "+OK ready\r\n"},
                              {'C', "capa\r\n"}, {'S', "-ERR\r\n"}, {'C', "user jo\r\n"}, {'S', "+OK\r\n"}, {'C', "pass tajne\r\n"}, {'S', "+OK 0 messages\r\n"}},
         30,
         "@jo@pop.example.sk@200@2@u78797a\r\n@iny@pop.example.sk@5@1@u61\r\n@jo@pop.example.sk@120@1@" +
             HeaderId("Subject: Ahoj\r\nFrom: Jo <jo@x.sk>") + "\r\n",
         "", {}, "@iny@pop.example.sk@5@1@u61\r\n", {}},
        // The box said 12 bytes; the server now has 1234 there ("+OK 3 1234" holds " 12"), and a
        // box whose size equals the number ("+OK 2 1234" holds " 2"): neither is deleted.
        {"size check is exact",
         Login() + Transcript{{'C', "list 3\r\n"}, {'S', "+OK 3 1234\r\n"}, {'C', "noop\r\n"}, {'S', "+OK\r\n"},
                              {'C', "list 2\r\n"}, {'S', "+OK 2 1234\r\n"}, {'C', "noop\r\n"}, {'S', "+OK\r\n"},
                              {'C', "list 4\r\n"}, {'S', "-ERR 4 12\r\n"}, {'C', "noop\r\n"}, {'S', "+OK\r\n"},
                              {'C', "quit\r\n"}, {'S', "+OK\r\n"}, {'R', ""}, {'S', "-ERR busy\r\n"}},
         30, "@jo@pop.example.sk@12@3@u61\r\n@jo@pop.example.sk@2@2@u61\r\n@jo@pop.example.sk@12@4@u61\r\n",
         "2;-ERR busy\r\n",
         {"Nepodarilo sa zmazať mail(3)\r\n<>12", "Nepodarilo sa zmazať mail(2)\r\n<>2", "Nepodarilo sa zmazať mail(4)\r\n<>12"},
         "", {}},
        // Number and size match, but the mail there is another one (or the server cannot say): no
        // deletion, and the next line is handled.
        {"another mail of the same size at the ticked number",
         Login() + Transcript{{'C', "list 2\r\n"}, {'S', "+OK 2 304\r\n"}, {'C', "uidl 2\r\n"}, {'S', "+OK 2 tri\r\n"},
                              {'C', "noop\r\n"}, {'S', "+OK\r\n"},
                              {'C', "list 3\r\n"}, {'S', "+OK 3 304\r\n"}, {'C', "uidl 3\r\n"}, {'S', "-ERR unknown\r\n"},
                              {'C', "noop\r\n"}, {'S', "+OK\r\n"},
                              {'C', "list 2\r\n"}, {'S', "+OK 2 304\r\n"}, {'C', "top 2 0\r\n"},
                              {'S', "+OK\r\n" + kHeaders3 + "\r\n\r\n.\r\n"}, {'C', "noop\r\n"}, {'S', "+OK\r\n"},
                              {'C', "list 3\r\n"}, {'S', "+OK 3 304\r\n"}, {'C', "top 3 0\r\n"},
                              {'S', "-ERR no TOP\r\n"}, {'C', "noop\r\n"}, {'S', "+OK\r\n"},
                              {'C', "list 2\r\n"}, {'S', "+OK 2 304\r\n"}, {'C', "uidl 2\r\n"}, {'S', "+OK 3 dva\r\n"},
                              {'C', "noop\r\n"}, {'S', "+OK\r\n"},
                              {'C', "list 2\r\n"}, {'S', "+OK 2 304\r\n"}, {'C', "top 2 0\r\n"},
                              {'S', "+OK\r\n" + kHeaders2 + "\r\n\r\n.\r\n"}, {'C', "dele 2\r\n"}, {'S', "+OK\r\n"},
                              {'C', "quit\r\n"}, {'S', "+OK\r\n"}, {'R', ""}, {'S', "-ERR busy\r\n"}},
         30,
         same2 + "647661\r\n" + same3 + "647661\r\n" + "@jo@pop.example.sk@304@2@" + HeaderId(kHeaders2) + "\r\n" +
             "@jo@pop.example.sk@304@3@" + HeaderId(kHeaders3) + "\r\n" + same2 + "647661\r\n" +
             "@jo@pop.example.sk@304@2@" + HeaderId(kHeaders2) + "\r\n",
         "2;-ERR busy\r\n",
         {"Nepodarilo sa zmazať mail(2)\r\n<>304", "Nepodarilo sa zmazať mail(3)\r\n<>304",
          "Nepodarilo sa zmazať mail(2)\r\n<>304", "Nepodarilo sa zmazať mail(3)\r\n<>304",
          "Nepodarilo sa zmazať mail(2)\r\n<>304"},
         "", {}},
        {"deletion lines the page could not have written are dropped unsent",
         Login() + Transcript{{'C', "top 1 30\r\n"}, {'S', "-ERR none\r\n"}}, 30,
         "@jo@pop.example.sk@12@1@u61 junk\r\n@jo@pop.example.sk@-1@1@u61\r\n@jo@pop.example.sk@1@0@u61\r\n"
         "@jo@pop.example.sk@9@99999999999@u61\r\n@jo@pop.example.sk@12@1\r\n@jo@pop.example.sk@12@1@u6\r\n"
         "@jo@pop.example.sk@12@1@x61\r\n@jo@pop.example.sk@12@1@h0123\r\n@jo@pop.example.sk@12@1@u61@u61\r\n",
         "", {}, "", {}},
    };
}

TEST(Pop3Dialogue, TranscriptsGiveTheirResultWhateverThePieces) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Player whole(c.transcript, {}, false);
        Outcome expected = whole.Run(c.mailtop, c.deleteList);
        EXPECT_TRUE(expected.finished);
        EXPECT_EQ(0u, whole.unconsumed());
        EXPECT_EQ(c.expectedText, expected.mailText);
        EXPECT_EQ(c.expectedMessages, expected.messages);
        EXPECT_EQ(c.expectedDeleteList, expected.deleteList);
        EXPECT_EQ(c.expectedIds, expected.ids);

        size_t bytes = ServerBytes(c.transcript);
        for (size_t k = 1; k < bytes; ++k) {
            Player split(c.transcript, {k}, false);
            Outcome got = split.Run(c.mailtop, c.deleteList);
            ASSERT_EQ(expected, got) << "split at " << k;
        }
        Player trickle(c.transcript, {}, true);
        EXPECT_EQ(expected, trickle.Run(c.mailtop, c.deleteList));
    }
}

// A POP3 server over a maildrop, as the dialogue's peer: it answers each command at once as a
// real server does (UIDL when it has it), marks deletions and carries them out at QUIT.
class Maildrop : public Pop3Effects {
public:
    struct Mail {
        std::string uid, bytes;  // bytes: header lines, a blank line, body lines; CR LF line ends
    };
    std::vector<Mail> mails;
    bool uidl = true;
    std::vector<std::string> deleted;  // the uids of the mails deleted
    std::vector<std::string> deletedMails;  // and their bytes
    std::vector<std::string> messages;

    // One check against the maildrop: its page lines, the names of their boxes in boxes.
    std::string Check(int mailtop, std::string deleteList, std::vector<std::string>* boxes = nullptr) {
        MailLog log;
        Pop3Dialogue dialogue(*this, log, "pop.x.sk", "jo", "tajne", mailtop, deleteList);
        Connect();
        while (!dialogue.Finished() && !outgoing_.empty()) {
            const std::string piece = std::move(outgoing_);
            outgoing_.clear();
            dialogue.Data(piece);
        }
        EXPECT_TRUE(dialogue.Finished());
        EXPECT_EQ("", deleteList);
        return RenderMails(dialogue.MailText(), "jo", "pop.x.sk", dialogue.MailIds(), boxes);
    }

    void Send(const std::string& command) override { outgoing_ += Answer(command); }
    void Close() override { outgoing_.clear(); }
    void Connect() override {
        marked_.clear();
        outgoing_ += "+OK ready\r\n";
    }
    void Status(const std::string&) override {}
    void Message(const std::string& text) override { messages.push_back(text); }
    void Wait(long) override {}
    void MailReceived() override {}
    bool StartTls() override { return false; }

private:
    std::string Answer(const std::string& command) {
        std::istringstream in(command);
        std::string name;
        size_t n = 0, lines = 0;
        in >> name >> n >> lines;
        if (name == "user") return "+OK\r\n";
        if (name == "pass") return "+OK " + std::to_string(mails.size()) + " messages\r\n";
        if (name == "noop") return "+OK\r\n";
        if (name == "quit") {
            for (auto it = marked_.rbegin(); it != marked_.rend(); ++it) {
                deleted.push_back(mails[*it - 1].uid);
                deletedMails.push_back(mails[*it - 1].bytes);
                mails.erase(mails.begin() + static_cast<long>(*it - 1));
            }
            return "+OK bye\r\n";
        }
        if (name == "uidl" && !uidl) return "-ERR unknown command\r\n";
        if (n < 1 || n > mails.size() || marked_.count(n)) return "-ERR no such message\r\n";
        const Mail& mail = mails[n - 1];
        const std::string number = std::to_string(n), size = std::to_string(mail.bytes.size());
        if (name == "list") return "+OK " + number + " " + size + "\r\n";
        if (name == "uidl") return "+OK " + number + " " + mail.uid + "\r\n";
        if (name == "dele") {
            marked_.insert(n);
            return "+OK deleted\r\n";
        }
        if (name == "retr") return "+OK " + size + " octets\r\n" + mail.bytes + ".\r\n";
        if (name == "top") {
            size_t end = mail.bytes.find("\r\n\r\n") + 4;
            for (size_t k = 0; k < lines && end < mail.bytes.size(); ++k) end = mail.bytes.find("\r\n", end) + 2;
            return "+OK\r\n" + mail.bytes.substr(0, end) + ".\r\n";
        }
        return "-ERR unknown command\r\n";
    }
    std::string outgoing_;
    std::set<size_t> marked_;
};

// Whatever another client did to the maildrop between the check that listed the mails and the
// deletion of the ticked ones, only a ticked mail is deleted: a mail at the ticked number with
// the ticked size is deleted only when it is the mail that was listed. With and without UIDL (the
// header lines then tell the mails apart), listed by TOP and by RETR.
TEST(Pop3Dialogue, OnlyTheTickedMailIsDeletedWhateverChangedMeanwhile) {
    auto mail = [](const std::string& uid, const std::string& subject) {
        return Maildrop::Mail{uid, "Subject: " + subject + "\r\nMessage-ID: <" + uid + "@x.sk>\r\n\r\ntelo\r\n"};
    };
    // Four mails of one size.
    const Maildrop::Mail mA = mail("A1", "jeden"), mB = mail("B2", "dvaaa"), mC = mail("C3", "triii"),
                         mD = mail("D4", "styri");
    struct {
        const char* name;
        std::vector<int> ticked;             // message numbers ticked on the page listing A, B, C
        std::vector<Maildrop::Mail> after;  // the maildrop when the deletion runs
        std::vector<std::string> deleted;
    } cases[] = {
        {"unchanged", {2}, {mA, mB, mC}, {"B2"}},
        {"unchanged, two ticked", {3, 1}, {mA, mB, mC}, {"C3", "A1"}},
        {"mail 1 deleted elsewhere: the ticked mail and the one after it moved up", {2}, {mB, mC}, {}},
        {"the ticked mails deleted elsewhere", {2, 3}, {mA, mC}, {}},
        {"mail 1 deleted elsewhere and a mail of the same size arrived", {2, 3}, {mB, mC, mD}, {}},
        {"every other mail replaced by one of the same size", {1, 2, 3}, {mD, mB, mA}, {"B2"}},
        {"a mail after the ticked one deleted elsewhere", {2}, {mA, mB}, {"B2"}},
    };
    for (bool uidl : {true, false}) {
        for (int mailtop : {30, 0}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (uidl ? ", UIDL" : ", no UIDL") + ", mailtop " + std::to_string(mailtop));
                Maildrop server;
                server.uidl = uidl;
                server.mails = {mA, mB, mC};
                std::vector<std::string> boxes;
                server.Check(mailtop, "", &boxes);
                ASSERT_EQ(3u, boxes.size());
                std::string ticks;
                for (int n : c.ticked) {
                    const auto fields = ParseMailBoxName(boxes[n - 1]);
                    ASSERT_TRUE(fields && fields->number == n) << boxes[n - 1];
                    ticks += boxes[n - 1] + "\r\n";
                }
                server.mails = c.after;
                const std::string page = server.Check(mailtop, ticks);
                EXPECT_EQ(c.deleted, server.deleted);
                // Every ticked mail not deleted is reported, and the list shows what is left.
                EXPECT_EQ(c.ticked.size() - c.deleted.size(), server.messages.size());
                EXPECT_EQ(c.after.size() - c.deleted.size(), server.mails.size());
                for (const auto& left : server.mails)
                    EXPECT_NE(std::string::npos, page.find(left.bytes.substr(9, 5))) << left.uid;
            }
        }
    }
}

// Two mails of one size that their ids cannot tell apart: the same header lines (all a server
// without UIDL gives to tell them apart) and the same UIDL (a broken server), but other text.
// Whichever box the check wrote is ticked, and however the maildrop was rearranged before the
// deletion (every order of every non-empty part of it), the server deletes the ticked mail or
// nothing: exactly the ticked mail when it is still at its number. The mail with an id of its own
// keeps its box.
TEST(Pop3Dialogue, MailsTheirIdsCannotTellApartAreNeverDeletedInEachOthersPlace) {
    const std::string twinHeader = "Subject: rovnaky\r\nMessage-ID: <twin@x.sk>\r\n\r\n";
    const std::vector<Maildrop::Mail> listed = {
        {"A", "Subject: iny\r\nMessage-ID: <a@x.sk>\r\n\r\ntelo A\r\n"},
        {"B", twinHeader + "prvy\r\n"},
        {"B", twinHeader + "druh\r\n"},
    };
    std::vector<std::vector<size_t>> arrangements;  // indexes into the listed mails
    for (int mask = 1; mask < 8; ++mask) {
        std::vector<size_t> part;
        for (size_t k = 0; k < 3; ++k)
            if (mask & (1 << k)) part.push_back(k);
        do arrangements.push_back(part);
        while (std::next_permutation(part.begin(), part.end()));
    }
    for (bool uidl : {true, false}) {
        for (int mailtop : {30, 0}) {
            SCOPED_TRACE(std::string(uidl ? "UIDL" : "no UIDL") + ", mailtop " + std::to_string(mailtop));
            Maildrop first;
            first.uidl = uidl;
            first.mails = listed;
            std::vector<std::string> boxes;
            first.Check(mailtop, "", &boxes);
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(1, ParseMailBoxName(boxes[0])->number);
            for (const std::string& box : boxes) {
                const size_t ticked = static_cast<size_t>(ParseMailBoxName(box)->number) - 1;
                for (const auto& after : arrangements) {
                    SCOPED_TRACE(box + " ticked, then " + ::testing::PrintToString(after));
                    Maildrop server;
                    server.uidl = uidl;
                    for (size_t k : after) server.mails.push_back(listed[k]);
                    server.Check(mailtop, box + "\r\n");
                    const bool stillThere = ticked < after.size() && after[ticked] == ticked;
                    EXPECT_EQ(stillThere ? std::vector<std::string>{listed[ticked].bytes} : std::vector<std::string>{},
                              server.deletedMails);
                }
            }
        }
    }
}

// Events that arrive while a reply is being handled (the pause before DELE lets the message loop
// run) are handled after it, in order.
class ReentrantEffects : public Pop3Effects {
public:
    Pop3Dialogue* dialogue = nullptr;
    std::vector<std::string> sent;
    void Send(const std::string& c) override { sent.push_back(c); }
    void Close() override {}
    void Connect() override {}
    void Status(const std::string&) override {}
    void Message(const std::string&) override {}
    void Wait(long) override { dialogue->Data("+OK\r\n"); }
    void MailReceived() override {}
    bool StartTls() override { return false; }
};

TEST(Pop3Dialogue, DataDuringAWaitIsHandledAfterTheReply) {
    ReentrantEffects fx;
    MailLog log;
    std::string list = "@jo@h@5@1@u61\r\n";
    Pop3Dialogue d(fx, log, "h", "jo", "p", 30, list);
    fx.dialogue = &d;
    d.Data("+OK\r\n-ERR\r\n+OK\r\n+OK 1 message\r\n+OK 1 5\r\n+OK 1 a\r\n");
    EXPECT_EQ((std::vector<std::string>{"capa\r\n", "user jo\r\n", "pass p\r\n", "list 1\r\n", "uidl 1\r\n", "dele 1\r\n",
                                        "quit\r\n"}),
              fx.sent);
}

// The log holds every piece the server sent as it came, every command (the password masked) and
// the check's notes, in order.
TEST(Pop3Dialogue, LogHoldsServerDataCommandsAndNotes) {
    Transcript t = Login() + Transcript{{'C', "list 2\r\n"}, {'S', "+OK 2 200\r\n"}, {'C', "uidl 2\r\n"},
                                        {'S', "+OK 2 xyz\r\n"}, {'C', "dele 2\r\n"}, {'S', "+OK\r\n"},
                                        {'C', "quit\r\n"}, {'S', "+OK\r\n"}, {'R', ""}, {'S', "-ERR busy\r\n"}};
    Player p(t, {}, false);
    Outcome o = p.Run(30, "@jo@pop.example.sk@200@2@u78797a\r\n");
    EXPECT_EQ(1, o.waits);  // the pause before DELE
    auto s = [](const std::string& data) { return "\r\nS:\r\n" + data + "\r\n"; };
    auto c = [](const std::string& command) { return "C:\r\n" + command + "\r\n"; };
    EXPECT_EQ(s("+OK ready\r\n") + c("capa\r\n") + s("-ERR unknown command\r\n") + c("user jo\r\n") + s("+OK\r\n") + c("pass ***\r\n") +
                  s("+OK 2 messages (320 octets)\r\n") + s("Check :2 - 200 oct") + c("list 2\r\n") + s("+OK 2 200\r\n") +
                  c("uidl 2\r\n") + s("+OK 2 xyz\r\n") + c("dele 2\r\n") + s("+OK\r\n") + c("quit\r\n") +
                  s("+OK\r\n") + s("closing..") + s("-ERR busy\r\n") + s("Ukonci.."),
              p.log_);
    EXPECT_EQ((std::vector<std::string>{"Prihlasovanie..", "Mazanie..", "Prihlasovanie.."}), o.statuses);

    // A server that closes in the middle: its data, then "closed.."; a bare line end alone is not
    // worth an entry.
    ReentrantEffects fx;
    MailLog log;
    std::string list;
    Pop3Dialogue d(fx, log, "h", "jo", "p", 30, list);
    d.Data("+OK hi\r\n");
    d.Data("\r\n");
    d.Closed();
    EXPECT_EQ(s("+OK hi\r\n") + c("capa\r\n") + s("closed..") + s("Ukonci.."), log.Text());
}

TEST(Pop3Dialogue, ErrorAndEarlyCloseEndTheCheck) {
    ReentrantEffects fx;
    MailLog log;
    std::string list;
    {
        Pop3Dialogue d(fx, log, "h", "jo", "p", 30, list);
        d.Error("Connection refused");
        EXPECT_TRUE(d.Finished());
        EXPECT_EQ("5;", d.MailText());
        EXPECT_NE(std::string::npos, log.Text().find("error..Connection refused"));
    }
    {
        Pop3Dialogue d(fx, log, "h", "jo", "p", 30, list);
        d.Data("+OK\r\n-ERR\r\n+OK\r\n+OK 1\r\n+OK\r\nSubject: half");
        d.Closed();
        EXPECT_TRUE(d.Finished());
        EXPECT_EQ("1;", d.MailText());
    }
}

TEST(Pop3Dialogue, HugeMailIsReadToItsEndButKeptShort) {
    ReentrantEffects fx;
    MailLog log;
    std::string list;
    Pop3Dialogue d(fx, log, "h", "jo", "p", 0, list);
    d.Data("+OK\r\n-ERR\r\n+OK\r\n+OK 1\r\n");
    d.Data("+OK 30000000 octets\r\nSubject: big\r\n\r\n");
    std::string line(1000, 'a');
    line += "\r\n";
    for (int i = 0; i < 20000; ++i) d.Data(line);
    std::string noLineEnd(3 * 1024 * 1024, 'b');
    d.Data(noLineEnd);
    d.Data("\r\n.\r\n-ERR no UIDL\r\n-ERR no more\r\n");
    ASSERT_TRUE(d.Finished());
    EXPECT_LE(d.MailText().size(), Pop3Framer::kMaxMultiLine + 16);
    EXPECT_EQ(0u, d.MailText().find("<li>+OK 30000000 octets\r\nSubject: big\r\n\r\naaa"));
    EXPECT_LE(log.Size(), MailLog::kMaxTotal);
    EXPECT_EQ((std::vector<std::string>{"capa\r\n", "user jo\r\n", "pass p\r\n", "retr 1\r\n", "uidl 1\r\n", "retr 2\r\n"}), fx.sent);
}

// A reply without end (mail lines, one endless line, blank lines) ends the check as a failed
// connection once it passes its bound, and no more of it is taken; so does a server that keeps
// sending while a reply is handled.
class CountingEffects : public ReentrantEffects {
public:
    std::vector<std::string> messages;
    int closes = 0;
    std::string duringWait;
    void Close() override { ++closes; }
    void Message(const std::string& text) override { messages.push_back(text); }
    void Wait(long) override {
        for (int i = 0; i < 40; ++i) dialogue->Data(duringWait);
    }
};

TEST(Pop3Dialogue, EndlessReplyEndsTheCheckAsAFailedConnection) {
    const std::string lines = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i) s += std::string(62, 'x') + "\r\n";
        return s;
    }();
    struct {
        const char* name;
        std::string start, piece;
    } cases[] = {
        {"mail lines", "+OK\r\n-ERR\r\n+OK\r\n+OK 1\r\n+OK\r\n", lines},
        {"one line", "+OK\r\n-ERR\r\n+OK\r\n+OK 1\r\n+OK\r\n", std::string(64 * 1024, 'y')},
        {"greeting without end", "+OK", std::string(64 * 1024, 'z')},
        {"blank lines", "+OK\r\n-ERR\r\n+OK\r\n+OK 1\r\n", std::string(32 * 1024, '\n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingEffects fx;
        MailLog log;
        std::string list;
        Pop3Dialogue d(fx, log, "h", "jo", "p", 30, list);
        fx.dialogue = &d;
        d.Data(c.start);
        size_t fed = 0;
        while (!d.Finished() && fed < 2 * Pop3Framer::kMaxReply) {
            d.Data(c.piece);
            fed += c.piece.size();
        }
        ASSERT_TRUE(d.Finished());
        EXPECT_GT(fed, Pop3Framer::kMaxReply - 2 * c.piece.size());
        EXPECT_LE(fed, Pop3Framer::kMaxReply + c.piece.size());
        EXPECT_EQ("5;", d.MailText());
        EXPECT_EQ((std::vector<std::string>{"Neznama chyba pri spojeni s mail serverom."}), fx.messages);
        EXPECT_NE(std::string::npos, log.Text().find("error..reply too long"));
        EXPECT_GE(fx.closes, 1);
    }
    {
        SCOPED_TRACE("sending while a reply is handled");
        CountingEffects fx;
        fx.duringWait = lines;  // 40 pieces of 64 KB: more than may wait
        MailLog log;
        std::string list = "@jo@h@5@1@u61\r\n";
        Pop3Dialogue d(fx, log, "h", "jo", "p", 30, list);
        fx.dialogue = &d;
        d.Data("+OK\r\n-ERR\r\n+OK\r\n+OK 1 message\r\n+OK 1 5\r\n+OK 1 a\r\n");
        ASSERT_TRUE(d.Finished());
        EXPECT_EQ("5;", d.MailText());
        EXPECT_EQ((std::vector<std::string>{"capa\r\n", "user jo\r\n", "pass p\r\n", "list 1\r\n", "uidl 1\r\n", "dele 1\r\n"}),
                  fx.sent);
    }
}

// The ends of a check: the caller's wait running out, an error or a close after the dialogue
// ended change nothing; a server that never answered is a time-out.
TEST(Pop3Dialogue, TimeOutPathKeepsAFinishedCheckAsItEnded) {
    const std::string twoMails =
        "+OK\r\n-ERR\r\n+OK\r\n+OK 2\r\n+OK 1 octets\r\nSubject: a\r\n\r\nx\r\n.\r\n-ERR no UIDL\r\n-ERR no such message\r\n";
    struct {
        const char* name;
        std::string data;
        int mailtop;
        std::string result;
    } cases[] = {
        {"silent server", "", 30, "1;"},
        {"silent after the greeting", "+OK ready\r\n", 30, "1;"},
        {"silent in the middle of a mail", "+OK\r\n-ERR\r\n+OK\r\n+OK 1\r\n+OK\r\nSubject: half", 30, "1;"},
        {"list complete", twoMails, 0, "<li>+OK 1 octets\r\nSubject: a\r\n\r\nx"},
        {"no mail", "+OK\r\n-ERR\r\n+OK\r\n+OK 0 messages\r\n", 30, ""},
        {"password refused", "+OK\r\n-ERR\r\n+OK\r\n-ERR bad\r\n", 30, "4;-ERR bad\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int after = 0; after < 3; ++after) {
            CountingEffects fx;
            MailLog log;
            std::string list;
            Pop3Dialogue d(fx, log, "h", "jo", "p", c.mailtop, list);
            fx.dialogue = &d;
            d.Data(c.data);
            const bool endedByServer = c.result != "1;";
            EXPECT_EQ(endedByServer, d.Finished());
            // What may come after: the wait runs out, then an error, a close or more data.
            d.TimedOut();
            if (after == 0) d.Error("Connection reset");
            if (after == 1) d.Closed();
            if (after == 2) d.Data("-ERR timeout\r\n");
            EXPECT_TRUE(d.Finished());
            EXPECT_EQ(c.result, d.MailText());
            EXPECT_TRUE(fx.messages.empty());
            EXPECT_EQ(std::string::npos, log.Text().find("error.."));
        }
    }
}

// The mail text stops at its bound after the mail that passed it: no further mail is fetched, and
// every mail fetched is listed.
TEST(Pop3Dialogue, MailTextCapStopsAfterTheMailThatPassesIt) {
    for (int mailtop : {0, 30}) {
        SCOPED_TRACE(mailtop);
        const std::string body = [] {
            std::string b;
            while (b.size() < 200 * 1024) b += "riadok textu mailu " + std::to_string(b.size()) + "\r\n";
            return b;
        }();
        ReentrantEffects fx;
        MailLog log;
        std::string list;
        Pop3Dialogue d(fx, log, "h", "jo", "p", mailtop, list);
        fx.dialogue = &d;
        d.Data("+OK\r\n-ERR\r\n+OK\r\n+OK 99 messages\r\n");
        int fetched = 0;
        while (!d.Finished() && fetched < 99) {
            ++fetched;
            d.Data("+OK\r\nSubject: mail " + std::to_string(fetched) + "\r\n\r\n" + body + ".\r\n");
            if (mailtop) d.Data("+OK " + std::to_string(fetched) + " 300000\r\n");
            d.Data("+OK " + std::to_string(fetched) + " id" + std::to_string(fetched) + "\r\n");
        }
        ASSERT_TRUE(d.Finished());
        const size_t perMail = d.MailText().size() / fetched;
        EXPECT_GE(d.MailText().size(), Pop3Dialogue::kMaxMailText);
        EXPECT_LT(d.MailText().size() - perMail, Pop3Dialogue::kMaxMailText);
        const std::string fetch = mailtop ? "top " : "retr ";
        EXPECT_EQ(fetch + std::to_string(fetched) + (mailtop ? " 30" : "") + "\r\n",
                  fx.sent[fx.sent.size() - (mailtop ? 3 : 2)]);
        EXPECT_EQ(body.substr(body.size() - 40, 38), d.MailText().substr(d.MailText().size() - 38));
        std::vector<std::string> names;
        const std::string page = RenderMails(d.MailText(), "jo", "h", d.MailIds(), &names);
        for (int n = 1; n <= fetched; ++n)
            EXPECT_NE(std::string::npos, page.find("Subject: mail " + std::to_string(n) + "<br>")) << n;
        EXPECT_EQ(mailtop ? static_cast<size_t>(fetched) : 0u, names.size());
    }
}

TEST(Pop3Reply, ListAndUidlReplies) {
    struct {
        std::string reply;
        int32_t number, size;  // 0, 0: not a LIST answer
    } lists[] = {
        {"+OK 1 1200\r\n", 1, 1200}, {"+OK 1 1200\n", 1, 1200}, {"+ok 2 5 extra text\r\n", 2, 5},
        {"+OK 1 1200", 1, 1200},        {"+OK 1\r\n", 0, 0},     {"-ERR 1 5\r\n", 0, 0},
        {"+OK x 5\r\n", 0, 0},         {"+OK 1 -5\r\n", 0, 0},  {"+OK 1 5\r\r\n", 0, 0},
        // Only "+OK" and a blank begin one: not a refusal whose text runs on, not another blank.
        {"-ERR3 120\r\n", 0, 0},       {"+OK\t3 120\r\n", 0, 0}, {"+OKK 3 120\r\n", 0, 0},
    };
    for (const auto& c : lists) {
        const auto entry = ParseListReply(c.reply);
        EXPECT_EQ(c.number != 0, entry.has_value()) << c.reply;
        if (entry) {
            EXPECT_EQ(std::make_pair(c.number, c.size), std::make_pair(entry->number, entry->size)) << c.reply;
        }
    }
    struct {
        std::string reply;
        int32_t number;  // 0: not a UIDL answer
        std::string uid;
    } uidls[] = {
        {"+OK 2 QhdPYR:00WBw1Ph7x7\r\n", 2, "QhdPYR:00WBw1Ph7x7"},
        {"+OK 2 abc\n", 2, "abc"},
        {"+OK 2 abc more\r\n", 2, "abc"},
        {"+OK 3 " + std::string(70, '~') + "\r\n", 3, std::string(70, '~')},
        {"+OK 3 " + std::string(71, 'a') + "\r\n", 0, ""},
        {"+OK 2 \r\n", 0, ""},
        {"+OK 2 a\x01b\r\n", 0, ""},
        {"+OK 2 a\xe1\r\n", 0, ""},
        {"-ERR unknown command\r\n", 0, ""},
        {"+OK abc\r\n", 0, ""},
    };
    for (const auto& c : uidls) {
        const auto entry = ParseUidlReply(c.reply);
        EXPECT_EQ(c.number != 0, entry.has_value()) << c.reply;
        if (entry) {
            EXPECT_EQ(std::make_pair(c.number, c.uid), std::make_pair(entry->number, entry->uid)) << c.reply;
        }
    }
    EXPECT_EQ("u516864", UidlMailId("Qhd"));
}

// The header lines name a mail however it was fetched (TOP with any number of lines, RETR, any
// status text); one byte more or less is another mail; lines cut off name none.
TEST(Pop3Reply, HeaderLinesNameAMail) {
    auto reply = [](std::string text, bool cut = false) {
        Pop3Reply r;
        r.text = std::move(text);
        r.multiLine = true;
        r.cut = cut;
        return HeaderMailId(r);
    };
    const std::string head = "Subject: a\r\nMessage-ID: <1@x>\r\n";
    const std::string id = reply("+OK\r\n" + head + "\r\n");
    EXPECT_TRUE(IsMailId(id)) << id;
    EXPECT_EQ('h', id[0]);
    EXPECT_EQ(id, reply("+OK 1200 octets\r\n" + head + "\r\nbody\r\n\r\nmore\r\n"));
    EXPECT_EQ(id, reply("+OK\r\n" + head + "\r\nline\r\n", true));
    EXPECT_EQ(id, reply("+OK\r\n" + head));  // a mail of header lines only
    EXPECT_NE(id, reply("+OK\r\n" + head + "X: y\r\n\r\n"));
    EXPECT_NE(id, reply("+OK\r\nSubject: b\r\nMessage-ID: <1@x>\r\n\r\n"));
    EXPECT_NE(id, reply("+OK\r\nSubject: a\r\nMessage-ID: <1@x> \r\n\r\n"));
    EXPECT_EQ("", reply("+OK\r\n" + head, true));  // cut before the blank line
    EXPECT_EQ("", reply("+OK\r\n\r\nbody\r\n"));   // no header lines at all
    EXPECT_EQ("", reply("+OK"));
    const std::string lf = reply("+OK\nSubject: a\nMessage-ID: <1@x>\n\nbody\n");
    EXPECT_TRUE(IsMailId(lf));
    EXPECT_NE(id, lf);
}

// Over-long lines: a single-line reply is cut at kMaxLine and the rest of its line dropped; a body
// line longer than the piece the framer takes at a time is kept whole (dot-stuffing undone once);
// a bare LF before the greeting is noise. The same whatever the pieces the bytes come in.
TEST(Pop3Framer, OverLongLinesAndBareLineEnds) {
    const size_t kLine = Pop3Framer::kMaxLine;
    const std::string longBody(80 * 1024, 'b');  // longer than a piece, three fit in one reply
    struct Reply {
        bool multiLine;
        std::string text;
    };
    struct {
        const char* name;
        std::string bytes;
        std::vector<bool> multi;  // which replies are answers to TOP/RETR
        std::vector<Reply> replies;
    } cases[] = {
        {"single line over the limit",
         "+OK " + std::string(3 * kLine, 'a') + "\r\n+OK next\r\n",
         {false, false},
         {{false, "+OK " + std::string(kLine - 4, 'a')}, {false, "+OK next\r\n"}}},
        {"single line exactly at the limit",
         "+OK " + std::string(kLine - 6, 'a') + "\r\n" + "+OK " + std::string(kLine - 5, 'c') + "\r\n+OK\r\n",
         {false, false, false},
         {{false, "+OK " + std::string(kLine - 6, 'a') + "\r\n"},
          {false, "+OK " + std::string(kLine - 5, 'c') + "\r"},
          {false, "+OK\r\n"}}},
        {"long body lines",
         "+OK\r\n" + longBody + "\r\n.." + longBody + "\r\n" + longBody + "\r\n.\r\n-ERR no\r\n",
         {true, false},
         {{true, "+OK\r\n" + longBody + "\r\n." + longBody + "\r\n" + longBody + "\r\n"}, {false, "-ERR no\r\n"}}},
        {"long status line of a multi-line reply",
         "+OK " + std::string(2 * kLine, 's') + "\r\nbody\r\n.\r\n",
         {true},
         {{true, "+OK " + std::string(kLine - 4, 's') + "\r\nbody\r\n"}}},
        {"bare LF before and in the greeting", "\n\n+OK ready\n+OK\r\n", {false, false},
         {{false, "+OK ready\n"}, {false, "+OK\r\n"}}},
        // Lines before it in the same piece, a blank one among them, and its end a few bytes into
        // the next piece (of 2 * kLine): the long line is handed out once, cut, and the reply
        // after it follows.
        {"single line over the limit after other lines",
         "+OK first\r\n\r\n+OK " + std::string(2 * kLine - 14, 'a') + "\r\n+OK next\r\n",
         {false, false, false},
         {{false, "+OK first\r\n"}, {false, "+OK " + std::string(kLine - 4, 'a')}, {false, "+OK next\r\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, kLine + 1, 2 * kLine, size_t{65536}, size_t{65537},
                             c.bytes.size()}) {
            if (piece == 1 && c.bytes.size() > 64 * 1024) continue;  // a trickle of long lines is slow, not different
            SCOPED_TRACE(piece);
            Pop3Framer framer;
            std::vector<Reply> got;
            size_t expectIndex = 0;
            auto expectNext = [&] {
                if (expectIndex < c.multi.size() && c.multi[expectIndex]) framer.ExpectMultiLine();
            };
            expectNext();
            for (size_t at = 0; at < c.bytes.size(); at += piece) {
                framer.Feed(std::string_view(c.bytes).substr(at, piece));
                while (auto reply = framer.Next()) {
                    ASSERT_LT(got.size(), c.replies.size()) << "a reply more than sent, at " << at;
                    got.push_back({reply->multiLine, reply->text});
                    ++expectIndex;
                    expectNext();
                }
                ASSERT_FALSE(framer.Overflowed()) << "at " << at;
            }
            ASSERT_EQ(c.replies.size(), got.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(c.replies[i].multiLine, got[i].multiLine) << i;
                EXPECT_TRUE(c.replies[i].text == got[i].text) << i << ": " << got[i].text.size() << " bytes, begins "
                                                                << got[i].text.substr(0, 40);
            }
            EXPECT_FALSE(framer.HasPartialReply());
        }
    }
}

// After a line over the limit the rest of it is dropped up to its line end, wherever the pieces
// cut it: between its CR and LF, or before a bare LF that comes pieces later. The next reply
// begins at the byte after that LF, for a single line and for the status line of a multi-line
// reply alike.
TEST(Pop3Framer, AfterAnOverLongLineTheNextReplyBeginsAfterItsLineEnd) {
    const size_t kLine = Pop3Framer::kMaxLine;
    const std::string a(2 * kLine, 'a');
    const std::string cutLine = "+OK " + std::string(kLine - 4, 'a');
    struct {
        const char* name;
        bool multiLine;
        std::vector<std::string> pieces;
        std::string first;
    } cases[] = {
        {"CR and LF apart", false, {"+OK " + a + "\r", "\n+OK next\r\n"}, cutLine},
        {"CR alone in a piece", false, {"+OK " + a, "aa\r", "\n", "+OK next\r\n"}, cutLine},
        {"bare LF pieces later", false, {"+OK " + a, "aaaa", "aa\n+OK next\r\n"}, cutLine},
        {"status line: CR and LF apart", true, {"+OK " + a + "\r", "\nbody\r\n.\r\n+OK next\r\n"},
         cutLine + "\r\nbody\r\n"},
        {"status line: bare LF pieces later", true, {"+OK " + a, "aaa", "a\nbody\n.\n+OK next\r\n"},
         cutLine + "\r\nbody\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pop3Framer framer;
        if (c.multiLine) framer.ExpectMultiLine();
        std::vector<std::string> got;
        for (const std::string& piece : c.pieces) {
            framer.Feed(piece);
            while (auto reply = framer.Next()) got.push_back(reply->text);
        }
        EXPECT_EQ((std::vector<std::string>{c.first, "+OK next\r\n"}), got);
        EXPECT_FALSE(framer.HasPartialReply());
    }
}

// TLS as the log and the connection's state tell it: begun after the answer to STLS, noted once
// the caller's handshake is done, before USER; on a connection that is TLS from the first byte no
// CAPA is asked; a TLS that cannot even begin ends the check without the login.
TEST(Pop3Dialogue, TlsIsNotedAndTheLoginWaitsForIt) {
    class TlsEffects : public ReentrantEffects {
    public:
        int starts = 0;
        bool begins = true;
        bool StartTls() override {
            ++starts;
            return begins;
        }
    };
    {
        TlsEffects fx;
        MailLog log;
        std::string list;
        Pop3Dialogue d(fx, log, "h", "jo", "p", 30, list);
        fx.dialogue = &d;
        d.Data("+OK ready\r\n" + kCapaStls + "+OK Begin TLS\r\n");
        EXPECT_EQ(1, fx.starts);
        EXPECT_FALSE(d.Encrypted());
        EXPECT_EQ((std::vector<std::string>{"capa\r\n", "stls\r\n"}), fx.sent);
        d.TlsReady();
        EXPECT_TRUE(d.Encrypted());
        d.Data("+OK\r\n");
        EXPECT_EQ((std::vector<std::string>{"capa\r\n", "stls\r\n", "user jo\r\n", "pass p\r\n"}), fx.sent);
        EXPECT_NE(std::string::npos, log.Text().find("C:\r\nstls\r\n\r\n\r\nS:\r\ntls..\r\nC:\r\nuser jo\r\n"))
            << log.Text();
        EXPECT_EQ(std::string::npos, log.Text().find("pass p"));
    }
    {
        TlsEffects fx;
        MailLog log;
        std::string list;
        Pop3Dialogue d(fx, log, "h", "jo", "p", 30, list, Pop3Tls::Implicit);
        fx.dialogue = &d;
        d.TlsReady();
        EXPECT_TRUE(d.Encrypted());
        d.Data("+OK ready\r\n");
        EXPECT_EQ((std::vector<std::string>{"user jo\r\n"}), fx.sent);
        EXPECT_EQ(0, fx.starts);
        EXPECT_EQ(0u, log.Text().find("\r\nS:\r\ntls..\r\n"));
    }
    {
        TlsEffects fx;
        fx.begins = false;
        MailLog log;
        std::string list;
        Pop3Dialogue d(fx, log, "h", "jo", "p", 30, list);
        fx.dialogue = &d;
        d.Data("+OK ready\r\n" + kCapaStls + "+OK Begin TLS\r\n");
        EXPECT_TRUE(d.Finished());
        EXPECT_EQ("6;šifrované spojenie sa nepodarilo nadviazať", d.MailText());
        EXPECT_EQ((std::vector<std::string>{"capa\r\n", "stls\r\n"}), fx.sent);
    }
}

// A bare LF line end before and after the greeting: the dialogue logs in as usual.
TEST(Pop3Dialogue, BareLineFeedsBeforeTheGreeting) {
    ReentrantEffects fx;
    MailLog log;
    std::string list;
    Pop3Dialogue d(fx, log, "h", "jo", "p", 30, list);
    fx.dialogue = &d;
    d.Data("\n");
    d.Data("\r\n\n+OK ready\n");
    d.Data("-ERR\n");
    d.Data("+OK\n");
    EXPECT_EQ((std::vector<std::string>{"capa\r\n", "user jo\r\n", "pass p\r\n"}), fx.sent);
    EXPECT_FALSE(d.Finished());
}

}  // namespace
}  // namespace news::mail
