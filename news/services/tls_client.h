// TLS on a connection the program already holds (the system's Schannel provider). One engine,
// TlsSession, is pushed bytes by its caller and hands back what to send and what it decrypted, so
// that it serves a blocking caller (TlsClient: an https download on its worker thread, with the
// same silence and transfer limits, reply rules and end of the connection as plain http) and an
// event-driven one alike (a mailbox check on the window's thread, which must never block). The
// server's certificate must lead to a root the system trusts, through a chain without any fault
// built from what the server sent and the system holds (nothing is fetched), and name the host
// asked for.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "download_failure.h"

namespace dravolin {

// The bytes of the connection underneath; each call waits within the transfer's limits.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;
    // Every byte sent; false on failure or when the limits ran out.
    virtual bool Send(std::string_view bytes) = 0;
    // Appends what arrived: > 0 bytes, 0 when the server closed, < 0 on failure or out of time.
    virtual int Receive(std::string& out) = 0;
};

// For tests only, as the system's roots cannot be changed from a test under Wine: a certificate
// (DER) that counts as a trusted root in this process besides the system's. Only a chain that ends
// in it, whole and without any other fault, gains by it. The program never sets it.
void TrustRootForTests(std::string der);

// One client session, driven by its caller: Start, then Feed with every byte the server sent, and
// send what TakeOutgoing gives after each call. Nothing here waits.
class TlsSession {
public:
    TlsSession();
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // Begins the handshake for host (its first bytes wait in TakeOutgoing); false when the
    // provider cannot begin one.
    bool Start(const std::string& host);
    // Bytes from the server: the handshake goes on, and once it is done (and the certificate
    // accepted) records are decrypted as they are whole, their data appended to plain. False
    // when the session failed (Failure says why); it stays failed.
    bool Feed(std::string_view received, std::string& plain);
    // Encrypts plain into records for the server (TakeOutgoing); only while Open.
    bool Encrypt(std::string_view plain);
    // The bytes to send to the server now, taken.
    std::string TakeOutgoing();

    bool Open() const;    // the handshake is done and the certificate accepted
    bool Ended() const;   // the server ended the session (close_notify)
    // Received bytes of a record not yet whole: a close now would cut it.
    bool HoldsPartialRecord() const;
    TlsFailure Failure() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// A session over a blocking channel.
class TlsClient : public ByteChannel {
public:
    explicit TlsClient(ByteChannel& raw);
    ~TlsClient() override;
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // The handshake for host, the server's certificate checked; false when it did not succeed.
    bool Handshake(const std::string& host);
    bool Send(std::string_view plain) override;
    // Appends decrypted bytes: > 0 bytes, 0 when the server ended the session or closed, < 0 on failure
    // (a close inside a record among them).
    int Receive(std::string& out) override;
    // Why the handshake or a record failed: None when it did not, or when the channel underneath
    // failed (silence, out of time) rather than the session.
    TlsFailure Failure() const;

private:
    ByteChannel& raw_;
    TlsSession session_;
    std::string early_;  // data decrypted with the handshake's last bytes
    TlsFailure failure_ = TlsFailure::None;
};

}  // namespace dravolin
