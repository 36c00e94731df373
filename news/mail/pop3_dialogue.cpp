#include "pop3_dialogue.h"

#include <map>

#include "cp1250.h"
#include "mail_render.h"
#include "text_helpers.h"

namespace news::mail {

namespace {
constexpr char kCrLf[] = "\r\n";

bool BeginsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

constexpr char kNoTls[] = "šifrované spojenie sa nepodarilo nadviazať";
constexpr char kStlsWithdrawn[] = "server pri ďalšom spojení šifrovanie neponúkol";

// A CAPA reply (its status line, then a capability a line) that names STLS.
bool OffersStls(std::string_view reply) {
    size_t start = reply.find('\n');
    while (start != std::string_view::npos) {
        ++start;
        const size_t end = reply.find('\n', start);
        std::string_view line = reply.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (text1250::EqualsNoCase(line.substr(0, line.find(' ')), "STLS")) return true;
        start = end;
    }
    return false;
}
}  // namespace

Pop3Dialogue::Pop3Dialogue(Pop3Effects& effects, MailLog& log, std::string server, std::string user,
                           std::string password, int mailtop, std::string& deleteList, Pop3Tls tls)
    : effects_(effects),
      log_(log),
      server_(std::move(server)),
      user_(std::move(user)),
      password_(std::move(password)),
      deleteList_(deleteList),
      tls_(tls) {
    if (mailtop > 0) {
        fetchCommand_ = "top ";
        fetchSuffix_ = " " + std::to_string(mailtop);
    } else {
        fetchCommand_ = "retr ";
    }
}

void Pop3Dialogue::Data(std::string_view bytes) {
    if (finished_ || bytes.empty()) return;
    // A bare line end is not worth a log entry, but it may end a reply sent in pieces.
    if (bytes != kCrLf) log_.Received(bytes);
    if (handling_) {
        // A wait or a message box of the reply being handled let this arrive: it is handled
        // after that reply, in order. A server has nothing to say meanwhile, so much of it is a
        // server that does not stop.
        if (queued_.size() + bytes.size() > kMaxQueued) {
            overrun_ = true;
            return;
        }
        queued_.append(bytes);
        return;
    }
    handling_ = true;
    framer_.Feed(bytes);
    for (;;) {
        while (!finished_ && !overrun_) {
            auto reply = framer_.Next();
            if (!reply) break;
            Reply(*reply);
        }
        if (finished_ || overrun_ || queued_.empty()) break;
        framer_.Feed(queued_);
        queued_.clear();
    }
    queued_.clear();
    handling_ = false;
    if (!finished_ && (overrun_ || framer_.Overflowed())) {
        // A reply without end: waiting longer would only take more of it.
        Error("reply too long");
        return;
    }
    if (closedMeanwhile_) {
        closedMeanwhile_ = false;
        Closed();
    }
}

void Pop3Dialogue::Error(const std::string& description) {
    if (finished_) return;
    mailText_ = kResultSocketError;
    finished_ = true;
    state_ = State::Greeting;
    effects_.Close();
    log_.Note("error.." + description);
    effects_.Message("Neznama chyba pri spojeni s mail serverom.");
}

void Pop3Dialogue::Closed() {
    if (finished_) return;
    if (handling_) {
        closedMeanwhile_ = true;
        return;
    }
    log_.Note("closed..");
    mailText_ = kResultTimeout;
    End();
}

void Pop3Dialogue::TimedOut() {
    if (finished_) return;
    mailText_ = kResultTimeout;
    finished_ = true;
}

void Pop3Dialogue::TlsReady() {
    if (finished_ || encrypted_) return;
    if (state_ == State::TlsStarting) {
        encrypted_ = true;
        log_.Note("tls..");
        SendUser();
    } else if (tls_ == Pop3Tls::Implicit && state_ == State::Greeting) {
        encrypted_ = true;
        log_.Note("tls..");
    }
}

void Pop3Dialogue::TlsFailed(const std::string& why) {
    if (finished_) return;
    log_.Note("tls error.." + why);
    mailText_ = kResultTls + why;
    End();
}

void Pop3Dialogue::SendUser() {
    state_ = State::UserSent;
    SendCommand("user " + user_ + kCrLf);
}

void Pop3Dialogue::SendCommand(const std::string& command) {
    log_.Command(command);
    effects_.Send(command);
}

void Pop3Dialogue::End() {
    // An id that two listed mails share (the same header lines from a server without UIDL, or a
    // server that repeats a UIDL) cannot tell the one ticked from the other: neither keeps it.
    std::map<std::string, int> uses;
    for (const std::string& id : ids_)
        if (!id.empty()) ++uses[id];
    for (std::string& id : ids_)
        if (!id.empty() && uses[id] > 1) id.clear();
    effects_.Close();
    log_.Note("Ukonci..");
    state_ = State::Greeting;
    finished_ = true;
}

void Pop3Dialogue::Reply(const Pop3Reply& reply) {
    const std::string& text = reply.text;
    if (BeginsWith(text, "-ERR") && text1250::Lower(text).find("timeout") != std::string::npos) {
        mailText_ = kResultTimeout;
        End();
        return;
    }
    switch (state_) {
    case State::Greeting:
        effects_.Status("Prihlasovanie..");
        if (!BeginsWith(text, "+")) {
            mailText_ = kResultGreeting + text;
            End();
            return;
        }
        if (tls_ == Pop3Tls::Starttls) {
            // Whether the server offers TLS; a server without CAPA refuses it and is spoken to
            // as before.
            state_ = State::CapaSent;
            framer_.ExpectMultiLine();
            SendCommand(std::string("capa") + kCrLf);
            return;
        }
        SendUser();
        return;
    case State::CapaSent:
        if (BeginsWith(text, "+") && reply.multiLine && OffersStls(text)) {
            stlsOffered_ = true;
            state_ = State::StlsSent;
            SendCommand(std::string("stls") + kCrLf);
            return;
        }
        // The server offered STLS earlier in this check (before the deletions): a connection
        // without it is one that someone on the way stripped, and gets no login in the clear.
        if (stlsOffered_) {
            TlsFailed(kStlsWithdrawn);
            return;
        }
        SendUser();
        return;
    case State::StlsSent:
        if (!BeginsWith(text, "+")) {
            // Offered, then refused: the login never goes in the clear.
            TlsFailed("server odmietol šifrovanie, hoci ho ponúkol");
            return;
        }
        // Whatever came after the server's answer came before TLS, unprotected, yet would be read
        // as the server's first answers inside it: it is dropped.
        framer_.Reset();
        queued_.clear();
        state_ = State::TlsStarting;
        if (!effects_.StartTls()) TlsFailed(kNoTls);
        return;
    case State::TlsStarting:
        return;  // nothing counts until the handshake is done
    case State::UserSent:
        if (BeginsWith(text, "+")) {
            state_ = State::PassSent;
            SendCommand("pass " + password_ + kCrLf);
        } else if (BeginsWith(text, "-")) {
            mailText_ = kResultUser + text;
            End();
        }
        return;
    case State::PassSent:
        if (!BeginsWith(text, "+")) {
            mailText_ = kResultPassword + text;
            End();
            return;
        }
        if (text.find(" 0 ") != std::string::npos) {
            mailText_.clear();
            End();
            return;
        }
        state_ = State::LoggedIn;
        DeletionStep(reply);
        return;
    case State::LoggedIn:
        DeletionStep(reply);
        return;
    case State::Receiving:
        if (BeginsWith(text, "-")) {
            // No such message: the list is complete. The line opened for it goes.
            if (mailText_.size() >= 6) {
                mailText_.resize(mailText_.size() - 6);
            } else {
                mailText_.clear();
            }
            End();
            return;
        }
        if (!reply.multiLine) return;  // neither an answer nor a refusal: wait for one
        mailText_ += news::ReplaceAllFrom(text, "<li>", "<LI>");
        headerId_ = HeaderMailId(reply);
        effects_.MailReceived();
        effects_.Status("e-mail " + std::to_string(number_) + " prijatý");
        if (fetchCommand_ == "top ") {
            state_ = State::ListSent;
            SendCommand("list " + std::to_string(number_) + kCrLf);
        } else {
            AskId();
        }
        return;
    case State::ListSent: {
        // The size is the LIST reply's second field, and only when the reply is about this mail.
        std::string size;
        if (auto entry = ParseListReply(text); entry && entry->number == number_) size = std::to_string(entry->size);
        mailText_.insert(messageStart_, "+ok " + size + " octets" + kCrLf);
        AskId();
        return;
    }
    case State::UidlSent: {
        // A server without UIDL refuses it: its mails are told apart by their header lines.
        std::string id = headerId_;
        if (BeginsWith(text, "-")) {
            noUidl_ = true;
        } else if (auto entry = ParseUidlReply(text); entry && entry->number == number_) {
            id = UidlMailId(entry->uid);
        }
        ids_.resize(number_);
        ids_[number_ - 1] = id;
        state_ = State::Receiving;
        NextMessage();
        return;
    }
    }
}

// The id of the mail just fetched: its UIDL while the server answers it, else its header lines.
void Pop3Dialogue::AskId() {
    if (noUidl_) {
        ids_.resize(number_);
        ids_[number_ - 1] = headerId_;
        state_ = State::Receiving;
        NextMessage();
        return;
    }
    state_ = State::UidlSent;
    SendCommand("uidl " + std::to_string(number_) + kCrLf);
}

// The end of a deletion check: the mail is deleted only when the server's mail at its number is
// the one ticked; otherwise the user is told, and the next line comes.
void Pop3Dialogue::Verified(bool same) {
    pending_ = Pending::Quit;
    if (same) {
        effects_.Wait(300);
        if (finished_) return;
        SendCommand("dele " + std::to_string(pendingNumber_) + kCrLf);
    } else {
        effects_.Message("Nepodarilo sa zmazať mail(" + std::to_string(pendingNumber_) + ")" + kCrLf + "<>" +
                         std::to_string(pendingSize_));
        if (finished_) return;
        SendCommand(std::string("noop") + kCrLf);
    }
}

void Pop3Dialogue::NextMessage() {
    if (mailText_.size() >= kMaxMailText) {
        // Enough for one page: what was collected is shown, no further mail is fetched.
        if (mailText_.size() >= 2 && mailText_.compare(mailText_.size() - 2, 2, kCrLf) == 0) mailText_.resize(mailText_.size() - 2);
        End();
        return;
    }
    ++number_;
    if (mailText_.size() < 2 || mailText_.compare(mailText_.size() - 2, 2, kCrLf) != 0) mailText_ += kCrLf;
    mailText_ += "<li>";
    messageStart_ = mailText_.size();
    Fetch();
}

void Pop3Dialogue::Fetch() {
    framer_.ExpectMultiLine();
    SendCommand(fetchCommand_ + std::to_string(number_) + fetchSuffix_ + kCrLf);
}

void Pop3Dialogue::DeletionStep(const Pop3Reply& reply) {
    if (pending_ == Pending::Dele) {
        auto entry = ParseListReply(reply.text);
        if (!entry || entry->number != pendingNumber_ || entry->size != pendingSize_) {
            Verified(false);
            return;
        }
        // Number and size match; whether it is the same mail, its id tells.
        pending_ = Pending::Verify;
        if (pendingId_[0] == 'u') {
            SendCommand("uidl " + std::to_string(pendingNumber_) + kCrLf);
        } else {
            framer_.ExpectMultiLine();
            SendCommand("top " + std::to_string(pendingNumber_) + " 0" + kCrLf);
        }
        return;
    }
    if (pending_ == Pending::Verify) {
        if (pendingId_[0] == 'u') {
            auto entry = ParseUidlReply(reply.text);
            Verified(entry && entry->number == pendingNumber_ && UidlMailId(entry->uid) == pendingId_);
        } else {
            Verified(reply.multiLine && HeaderMailId(reply) == pendingId_);
        }
        return;
    }
    // The next line of the deletion list for this mailbox: "@login@server@size@number@id".
    const std::string prefix = "@" + user_ + "@" + server_ + "@";
    size_t lineStart = 0;
    while (lineStart < deleteList_.size()) {
        size_t lineEnd = deleteList_.find(kCrLf, lineStart);
        size_t next = lineEnd == std::string::npos ? deleteList_.size() : lineEnd + 2;
        if (lineEnd == std::string::npos) lineEnd = deleteList_.size();
        std::string_view line(deleteList_.data() + lineStart, lineEnd - lineStart);
        if (!BeginsWith(line, prefix)) {
            lineStart = next;
            continue;
        }
        const auto fields = ParseMailBoxName(line);
        deleteList_.erase(lineStart, next - lineStart);
        if (!fields) continue;  // not a line the page could have written
        effects_.Status("Mazanie..");
        log_.Note("Check :" + std::to_string(fields->number) + " - " + std::to_string(fields->size) + " oct");
        pendingNumber_ = fields->number;
        pendingSize_ = fields->size;
        pendingId_ = fields->id;
        pending_ = Pending::Dele;
        SendCommand("list " + std::to_string(fields->number) + kCrLf);
        return;
    }
    if (pending_ == Pending::Quit) {
        pending_ = Pending::Close;
        SendCommand(std::string("quit") + kCrLf);
        return;
    }
    if (pending_ == Pending::Close) {
        pending_ = Pending::None;
        effects_.Close();
        log_.Note("closing..");
        framer_.Reset();
        queued_.clear();
        state_ = State::Greeting;
        encrypted_ = false;
        effects_.Connect();
        return;
    }
    effects_.Status("Prijímanie..");
    number_ = 1;
    ids_.clear();
    mailText_ = "<li>";
    messageStart_ = mailText_.size();
    state_ = State::Receiving;
    Fetch();
}

}  // namespace news::mail
