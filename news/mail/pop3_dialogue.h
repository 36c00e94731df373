// One mailbox check's POP3 dialogue: an event-driven state machine fed with the bytes a TCP
// connection delivers. It first deletes the mails of the deletion list that belong to this
// mailbox, then reconnects and collects the waiting mails (TOP with `mailtop` lines, or RETR when
// `mailtop` is 0) as the raw mail text that RenderMails turns into page lines, with each mail's id
// (its UIDL, or a digest of its header lines when the server has no UIDL). A mail is deleted only
// when the server's mail at its number still has the size (LIST) and the id (UIDL, or the header
// lines that TOP n 0 gives) that the deletion line carries: other clients may have deleted or
// added mails since the list was shown, and mails of one size are common. On a plain connection
// it asks CAPA first and, when the server offers STLS, has the caller start TLS before USER and
// PASS; once STLS was offered, the name and password go over TLS or not at all. Portable: the
// connection and its TLS, the status line, message boxes, waits and the sound are effects of the
// caller.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mail_log.h"
#include "pop3_reply.h"

namespace news::mail {

class Pop3Effects {
public:
    virtual ~Pop3Effects() = default;
    virtual void Send(const std::string& command) = 0;      // the command with its CRLF
    virtual void Close() = 0;                               // drop the connection
    virtual void Connect() = 0;                             // a new connection to the same server
    virtual void Status(const std::string& text) = 0;       // status line, panel 3
    virtual void Message(const std::string& text) = 0;      // message box with an OK button
    virtual void Wait(long milliseconds) = 0;               // a wait that lets the message loop run
    virtual void MailReceived() = 0;                        // one mail fetched (the mail sound)
    // Begin TLS on the connection (the server agreed to STLS): every byte from now on goes
    // through it. The caller answers with TlsReady or TlsFailed, once the handshake is done;
    // false when it could not even begin.
    virtual bool StartTls() = 0;
};

// How the connection is secured: a plain one (port 110) that turns to TLS when the server offers
// STLS, or TLS from the first byte (the caller's; the dialogue sees the decrypted bytes).
enum class Pop3Tls { Starttls, Implicit };

// Result codes of a finished check (the raw mail text otherwise).
inline constexpr char kResultTimeout[] = "1;";
inline constexpr char kResultGreeting[] = "2;";
inline constexpr char kResultUser[] = "3;";
inline constexpr char kResultPassword[] = "4;";
inline constexpr char kResultSocketError[] = "5;";
// "6;" + a few words why: TLS could not be started or was refused (nothing of the login was sent).
inline constexpr char kResultTls[] = "6;";

class Pop3Dialogue {
public:
    static constexpr size_t kMaxMailText = 4 * 1024 * 1024;  // no further mail is fetched beyond
    // Data that may arrive while a reply is being handled (its waits and boxes let events run).
    static constexpr size_t kMaxQueued = 1024 * 1024;

    // deleteList is the program's deletion list (lines "@login@server@size@number" CRLF); the
    // lines of this mailbox are taken out of it as they are handled. mailtop 0 or less fetches
    // whole mails.
    Pop3Dialogue(Pop3Effects& effects, MailLog& log, std::string server, std::string user, std::string password,
                 int mailtop, std::string& deleteList, Pop3Tls tls = Pop3Tls::Starttls);

    // A piece of data arrived on the current connection. A reply that passes
    // Pop3Framer::kMaxReply (or a server that keeps sending while a reply is handled) ends the
    // check as a failed connection.
    void Data(std::string_view bytes);
    // The connection failed (refused, reset, name not found, ...).
    void Error(const std::string& description);
    // The server closed the connection before the dialogue ended: nothing more can come, so the
    // check ends as one that timed out.
    void Closed();
    // The caller's wait ran out.
    void TimedOut();
    // The TLS handshake is done and the server's certificate accepted (after StartTls, or on a
    // connection that is TLS from the first byte, before its greeting).
    void TlsReady();
    // TLS failed (its handshake, the certificate, or the server's STLS refused); why, in a few
    // words for the mailbox's line. The check ends with kResultTls.
    void TlsFailed(const std::string& why);

    bool Finished() const { return finished_; }
    // The connection in use is TLS.
    bool Encrypted() const { return encrypted_; }
    // The raw mail text, the empty text, or a result code.
    const std::string& MailText() const { return mailText_; }
    // The id of each mail of the raw mail text, by message number from 1 ("" when none could be
    // made, or when another mail of the list has the same id).
    const std::vector<std::string>& MailIds() const { return ids_; }

private:
    enum class State { Greeting, CapaSent, StlsSent, TlsStarting, UserSent, PassSent, LoggedIn, Receiving, ListSent, UidlSent };
    void Reply(const Pop3Reply& reply);
    void SendUser();
    void DeletionStep(const Pop3Reply& reply);
    void Verified(bool same);
    void AskId();
    void NextMessage();
    void SendCommand(const std::string& command);
    void Fetch();
    void End();

    Pop3Effects& effects_;
    MailLog& log_;
    std::string server_, user_, password_;
    std::string fetchCommand_, fetchSuffix_;
    std::string& deleteList_;
    Pop3Tls tls_;
    bool encrypted_ = false;
    bool stlsOffered_ = false;  // on any connection of this check: every later one needs TLS too
    Pop3Framer framer_;
    State state_ = State::Greeting;
    int32_t number_ = 0;
    // After LIST n (Dele), then UIDL n or TOP n 0 (Verify), the check of a mail to delete.
    enum class Pending { None, Dele, Verify, Quit, Close } pending_ = Pending::None;
    int32_t pendingNumber_ = 0, pendingSize_ = 0;
    std::string pendingId_;
    std::string mailText_;
    std::vector<std::string> ids_;
    std::string headerId_;      // the id the header lines of the mail being fetched give
    bool noUidl_ = false;       // the server refused UIDL: ids come from the header lines
    bool finished_ = false;
    size_t messageStart_ = 0;  // where the current mail's text begins in mailText_
    bool handling_ = false;    // a reply is being handled (its waits and boxes let events run)
    std::string queued_;       // data that arrived meanwhile
    bool closedMeanwhile_ = false;
    bool overrun_ = false;     // more arrived meanwhile than kMaxQueued
};

}  // namespace news::mail
