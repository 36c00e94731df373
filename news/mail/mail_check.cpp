#include "mail_check.h"

#include <winsock2.h>
#include <windows.h>

#include <map>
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
#include "sounds.h"
#include "tcp_client.h"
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
// connection's events go to the dialogue.
class MailCheck : public Pop3Effects, public TcpEvents {
public:
    MailCheck(const std::string& server, const std::string& login, const std::string& password, int mailtop,
              std::string& deleteList)
        : server_(server), client_(*this), dialogue_(*this, ProgramMailLog(), server, login, password, mailtop, deleteList) {}

    bool Start() { return client_.Connect(server_, g_port); }
    Pop3Dialogue& Dialogue() { return dialogue_; }

    void Send(const std::string& command) override { client_.Send(command); }
    void Close() override { client_.Close(); }
    void Connect() override {
        if (!client_.Connect(server_, g_port)) dialogue_.Error("no socket");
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

    void OnData(std::string_view bytes) override { dialogue_.Data(bytes); }
    void OnError(int, const std::string& description) override { dialogue_.Error(description); }
    void OnClosed() override { dialogue_.Closed(); }

private:
    std::string server_;
    TcpClient client_;
    Pop3Dialogue dialogue_;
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

    int mailtop = dravolin::GetSettingInt("Options", "mailtop", 30);
    MailCheck check(server, login, password, mailtop < 0 ? 0 : mailtop, deleteList);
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
