// Outside bytes through every reader of this folder: the POP3 dialogue fed in pieces (the first
// byte chooses the piece size, the fetch mode and whether the connection is TLS from the first
// byte; on a plain one, TLS begun after STLS succeeds at once and the pieces that follow are what
// it decrypted), the mailbox block (with the decoding of MIME mails) and the search for its boxes,
// the stored-page form and the webmail pages. Nothing may crash, hang or grow without bound, and
// no mail text may become a field or a command.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "mail_render.h"
#include "pop3_dialogue.h"
#include "pop3_result.h"
#include "webmail.h"

namespace {
class Effects : public news::mail::Pop3Effects {
public:
    void Send(const std::string&) override {}
    void Close() override {}
    void Connect() override {}
    void Status(const std::string&) override {}
    void Message(const std::string&) override {}
    void Wait(long) override {}
    void MailReceived() override {}
    bool StartTls() override {
        tlsBegun = true;
        return true;
    }
    bool tlsBegun = false;
};

size_t Count(const std::string& text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Mail text, decoded or not, is escaped: the only fields are the boxes written, the only command
// the deletion link under the list.
void InertMailLines(const std::string& lines, size_t boxes) {
    const size_t deletionLinks = lines.find("<li>Ozna") == std::string::npos ? 0 : 1;
    if (Count(lines, "<input") != boxes || Count(lines, "<a href=dravolin:") != deletionLinks)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t piece = 1 + data[0] % 17;
    Effects effects;
    news::mail::MailLog log;
    std::string deleteList = "@jo@h@5@1@u61\r\n@jo@h@7@2@h0123456789abcdef\r\n";
    const bool implicitTls = data[0] & 0x40;
    news::mail::Pop3Dialogue dialogue(effects, log, "h", "jo", "p", data[0] & 0x80 ? 0 : 30, deleteList,
                                      implicitTls ? news::mail::Pop3Tls::Implicit : news::mail::Pop3Tls::Starttls);
    if (implicitTls) dialogue.TlsReady();
    for (size_t at = 0; at < input.size() && !dialogue.Finished(); at += piece) {
        dialogue.Data(input.substr(at, piece));
        if (effects.tlsBegun) {
            effects.tlsBegun = false;
            dialogue.TlsReady();
        }
    }
    dialogue.Closed();
    // Every box the mail lines hold is found on them as the program's own.
    std::vector<std::string> boxes;
    news::mail::CauseLine(dialogue.MailText(), dialogue.Encrypted());
    const std::string lines = news::mail::RenderMails(dialogue.MailText(), "jo", "h", dialogue.MailIds(), &boxes);
    if (news::mail::MailBoxesOnPage(lines, boxes).size() != std::set<std::string>(boxes.begin(), boxes.end()).size())
        std::abort();
    InertMailLines(lines, boxes.size());
    news::mail::MailBoxesOnPage(input, {"@jo@h@5@1@u61", "@jo@h@7@2@h0123456789abcdef"});
    boxes.clear();
    const std::string inputLines = news::mail::RenderMails(input, "jo", "h", {"u61", "u62"}, &boxes);
    InertMailLines(inputLines, boxes.size());
    news::mail::StripMailLists(input, false);
    news::mail::ReplaceMailBlocks(input, [](std::string_view caption) { return std::string(caption); });
    std::string page = input;
    news::mail::FindInboxLink(page, "webmail.example");
    news::mail::ParseInbox(input, "http://www.webmail.example/email/inbox.php");
    return 0;
}
