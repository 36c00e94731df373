// TLS over a connection the HTTP client already holds (the system's Schannel provider), so that
// an https download runs on the program's own socket: the same silence and transfer limits, the
// same reply rules and the same end of the connection as plain http. The server's certificate
// must lead to a root the system trusts and name the host asked for.
#pragma once
#include <string>
#include <string_view>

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
// (DER) that counts as a trusted root in this process besides the system's. The program never sets it.
void TrustRootForTests(std::string der);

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

private:
    struct State;
    ByteChannel& raw_;
    State* state_;
};

}  // namespace dravolin
