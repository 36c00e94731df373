// The mailbox check that the refresh runs for each mailbox entry, and the log and stored-page
// helpers that go with it. Windows (the POP3 dialogue runs over a TcpClient while the main window's
// wait lets events in).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace news::mail {

// The mailbox's block lines: address is the entry's e-mail address (login = the part before its
// first "@"), password the unscrambled stored password, server the entry's POP3 server ("http://"
// and one trailing "/" are removed in place) or "webmail". A server "host" is POP3 on port 110,
// over TLS when the server offers STLS; "host:port" with another port is POP3 over TLS from the
// first byte. The server's certificate must lead to a trusted root and name the host. deleteList holds the mails the user
// ticked for deletion (their box names, "@login@server@size@number@id" CR LF each); this
// mailbox's lines are deleted (only while the server's mail at that number still has that size
// and id) and removed from it. Returns after the dialogue ended or timed out (`Options` `timeout`).
// The lines and their boxes are kept as the mailbox's last check (LastMailLines).
std::string VypisMaily(const std::string& address, const std::string& password, std::string& server,
                       std::string& deleteList);

// The lines of the last check of that mailbox (entry address and server) in this run of the
// program, or nothing when it was not checked in this run. A re-render puts them back into the
// stored page, which holds no mails unless `MailSave` is "1".
std::optional<std::string> LastMailLines(const std::string& address, const std::string& server);

// True when a mailbox check wrote a check box of that name on the page being shown: only such a
// box can order a deletion.
bool IsWrittenMailBox(const std::string& name);
// The page about to be shown (its composed body, before the skin): from now on only the boxes on
// it that the last check of their mailbox wrote count as written. Called at every render.
void NoteMailPage(const std::string& body);
// How many box names count as written.
size_t WrittenMailBoxCount();

// Writes the dialogue log of this run to "maillog.txt" in the program's folder (whole, replaced).
bool WriteMailLog();

// The composed page as stored: mail lists removed unless `Options` `MailSave` is "1".
std::string bezMailov(const std::string& page);

// For test programs: the port of a server named without one (110 unless set).
void SetPop3PortForTests(uint16_t port);

}  // namespace news::mail
