#include "mail_check.h"

#include <winsock2.h>
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "cp1250.h"
#include "dravolin_settings.h"
#include "files.h"
#include "host.h"
#include "mail_log.h"
#include "mail_render.h"
#include "options.h"
#include "pop3_dialogue.h"
#include "pop3_result.h"
#include "sounds.h"
#include "tcp_client.h"
#include "tls_client.h"
#include "webmail_check.h"

namespace news::mail {

namespace {
uint16_t g_port = 110;

// The boxes of the page being shown.
std::set<std::string>& WrittenBoxes() {
    static std::set<std::string> names;
    return names;
}

// The last check of each mailbox in this run: its lines and the names of the boxes they hold. Kept
// in memory only: the stored page holds no mails unless the user wants them kept.
struct LastCheck {
    std::string lines;
    std::vector<std::string> boxes;
};
std::map<std::string, LastCheck>& LastChecks() {
    static std::map<std::string, LastCheck> checks;
    return checks;
}
std::string MailboxKey(const std::string& address, const std::string& server) {
    return address + '\n' + text1250::Lower(NormalisedMailServer(server));
}

// One check: the dialogue's effects go to the connection and the main window's services; the
// connection's events go to the dialogue. Once TLS is begun on a connection (from its first byte,
// or after STLS), every byte goes through it, decrypted as it arrives; nothing is sent in the
// clear on that connection any more.
class MailCheck : public Pop3Effects, public TcpEvents {
public:
    MailCheck(const Pop3Address& address, const std::string& server, const std::string& login,
              const std::string& password, int mailtop, std::string& deleteList)
        : address_(address),
          client_(*this),
          dialogue_(*this, ProgramMailLog(), server, login, password, mailtop, deleteList,
                    address.implicitTls ? Pop3Tls::Implicit : Pop3Tls::Starttls) {}

    bool Start() { return Open(); }
    Pop3Dialogue& Dialogue() { return dialogue_; }

    void Send(const std::string& command) override {
        if (!tls_) {
            if (!secured_) client_.Send(command);
            return;
        }
        if (tls_->Open() && tls_->Encrypt(command)) client_.Send(tls_->TakeOutgoing());
    }
    void Close() override {
        client_.Close();
        ++connection_;
    }
    void Connect() override {
        if (!Open()) dialogue_.Error("no socket");
    }
    void Status(const std::string& text) override {
        std::string t = text;
        dravolin::CurrentHost().SetStatus1(t, 3);
    }
    void Message(const std::string& text) override {
        std::string t = text;
        dravolin::CurrentHost().Msg(t);
    }
    void Wait(long milliseconds) override { dravolin::CurrentHost().Cakaj(milliseconds); }
    void MailReceived() override { dravolin::PlayMailSound(1); }
    bool StartTls() override { return BeginTls(); }

    void OnData(std::string_view bytes) override {
        heard_ = true;
        if (!tls_) return dialogue_.Data(bytes);
        dravolin::TlsSession& tls = *tls_;
        const uint32_t connection = connection_;
        const bool wasOpen = tls.Open();
        std::string plain;
        const bool ok = tls.Feed(bytes, plain);
        const bool ended = tls.Ended();
        const std::string out = tls.TakeOutgoing();
        if (!ok) {
            const std::string why = dravolin::TlsFailureText(tls.Failure());
            // A refusal before the login is the mailbox's line; a record that breaks later breaks
            // the connection.
            return wasOpen ? dialogue_.Error("tls: " + why) : dialogue_.TlsFailed(why);
        }
        if (!out.empty()) client_.Send(out);
        if (!wasOpen && tls.Open()) dialogue_.TlsReady();
        if (connection != connection_) return;
        if (!plain.empty()) dialogue_.Data(plain);
        if (ended && connection == connection_) dialogue_.Closed();
    }
    void OnError(int, const std::string& description) override {
        if (Handshaking()) return dialogue_.TlsFailed(dravolin::TlsFailureText(dravolin::TlsFailure::Handshake));
        dialogue_.Error(description);
    }
    void OnClosed() override {
        if (Handshaking()) return dialogue_.TlsFailed(dravolin::TlsFailureText(dravolin::TlsFailure::Handshake));
        dialogue_.Closed();
    }

private:
    // A connection that fails during the handshake, after the server was heard on it, failed TLS.
    bool Handshaking() const { return heard_ && tls_ && !tls_->Open() && !tls_->Ended(); }
    bool Open() {
        tls_.reset();
        secured_ = false;
        heard_ = false;
        ++connection_;
        if (!client_.Connect(address_.host, address_.port)) return false;
        // The client's first TLS bytes wait in the connection's queue until it is made.
        if (address_.implicitTls && !BeginTls())
            dialogue_.TlsFailed(dravolin::TlsFailureText(dravolin::TlsFailure::Handshake));
        return true;
    }
    bool BeginTls() {
        tls_ = std::make_unique<dravolin::TlsSession>();
        secured_ = true;
        if (!tls_->Start(address_.host)) return false;
        client_.Send(tls_->TakeOutgoing());
        return true;
    }

    Pop3Address address_;
    TcpClient client_;
    Pop3Dialogue dialogue_;
    std::unique_ptr<dravolin::TlsSession> tls_;
    bool secured_ = false;     // TLS was begun on this connection
    bool heard_ = false;       // the server sent something on it
    uint32_t connection_ = 0;  // one per connection, and per close
};

bool HasLineBreakOrNul(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }
}  // namespace

bool IsWrittenMailBox(const std::string& name) { return WrittenBoxes().count(name) != 0; }

void NoteMailPage(const std::string& body) {
    std::vector<std::string> names;
    for (const auto& [mailbox, check] : LastChecks()) names.insert(names.end(), check.boxes.begin(), check.boxes.end());
    WrittenBoxes() = MailBoxesOnPage(body, names);
}

std::optional<std::string> LastMailLines(const std::string& address, const std::string& server) {
    auto found = LastChecks().find(MailboxKey(address, server));
    if (found == LastChecks().end()) return std::nullopt;
    return found->second.lines;
}
size_t WrittenMailBoxCount() { return WrittenBoxes().size(); }

void SetPop3PortForTests(uint16_t port) { g_port = port; }

namespace {
std::string CheckMailbox(const std::string& address, const std::string& password, std::string& server,
                         std::string& deleteList, std::vector<std::string>& names) {
    const size_t at = address.find('@');
    const std::string login = address.substr(0, at);
    const std::string domain = at == std::string::npos ? std::string() : address.substr(at + 1);
    if (text1250::Lower(server) == "webmail") return CheckWebmail(domain, login, password);

    // A line break in the name or password would send commands of its own: no connection at all.
    if (HasLineBreakOrNul(login)) return RenderMails(kResultUser, login, server);
    if (HasLineBreakOrNul(password)) return RenderMails(kResultPassword, login, server);

    server = NormalisedMailServer(server);
    // A server field that names no port as it should is tried as a name, as before (and not found).
    const Pop3Address connectTo = ParsePop3Server(server, g_port).value_or(Pop3Address{server, g_port, false});

    int mailtop = dravolin::GetSettingInt("Options", "mailtop", 30);
    MailCheck check(connectTo, server, login, password, mailtop < 0 ? 0 : mailtop, deleteList);
    if (!check.Start()) return "<li>Neočakávaná chyba (1)";
    const DWORD seconds = static_cast<DWORD>(dravolin::getTimeOut());
    const DWORD start = GetTickCount();
    ProgramMailLog().Note("<<<<" + server + ">>>>");
    do {
        dravolin::CurrentHost().Cakaj(1000);
    } while (!check.Dialogue().Finished() && (GetTickCount() - start) / 1000 <= seconds);
    ProgramMailLog().Note("------------------");
    check.Close();
    check.Dialogue().TimedOut();  // a dialogue still running has run out of time

    if (auto line = CauseLine(check.Dialogue().MailText(), check.Dialogue().Encrypted())) return *line;
    return RenderMails(check.Dialogue().MailText(), login, server, check.Dialogue().MailIds(), &names);
}
}  // namespace

std::string VypisMaily(const std::string& address, const std::string& password, std::string& server,
                       std::string& deleteList) {
    const std::string key = MailboxKey(address, server);
    LastCheck last;
    try {
        last.lines = CheckMailbox(address, password, server, deleteList, last.boxes);
    } catch (const std::exception&) {
        last = LastCheck{"<li>Neočakávaná chyba (1)", {}};
    }
    LastChecks()[key] = last;
    return last.lines;
}

bool WriteMailLog() { return news::ReplaceFileContents(news::InProgramFolder("maillog.txt"), ProgramMailLog().Text()); }

std::string bezMailov(const std::string& page) {
    return StripMailLists(page, dravolin::GetSetting("Options", "MailSave") == "1");
}

}  // namespace news::mail
