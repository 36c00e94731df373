#include "tls_client.h"

#include <windows.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>

#include <cstring>
#include <vector>

namespace dravolin {

namespace {

// The certificate is checked here, against the system's roots and the host's name, not left to
// the provider (which does not do it everywhere).
constexpr ULONG kRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                           ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_MANUAL_CRED_VALIDATION;
constexpr int kMaxHandshakeRounds = 64;
// A TLS record is at most 16 KB and its framing; more undecrypted bytes than this are no record.
constexpr size_t kMaxIncoming = 64 * 1024;
// The content type of a record that holds an alert (readable before the record is decrypted up
// to TLS 1.2).
constexpr unsigned char kAlertRecord = 21;

struct ContextBuffer {
    void* data = nullptr;
    ~ContextBuffer() {
        if (data) FreeContextBuffer(data);
    }
};

std::string& TestRoot() {
    static std::string root;
    return root;
}

// Whether the chain ends in the tests' own root, and only that keeps it from being trusted.
bool EndsInTestRoot(PCCERT_CHAIN_CONTEXT chain) {
    const std::string& root = TestRoot();
    if (root.empty() || chain->cChain == 0 || chain->rgpChain[0]->cElement == 0) return false;
    if (chain->TrustStatus.dwErrorStatus & ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT)) return false;
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    const CERT_CONTEXT* last = simple->rgpElement[simple->cElement - 1]->pCertContext;
    return last->cbCertEncoded == root.size() && memcmp(last->pbCertEncoded, root.data(), root.size()) == 0;
}

TlsFailure ChainFailure(DWORD errors) {
    if (errors & CERT_TRUST_IS_NOT_TIME_VALID) return TlsFailure::Expired;
    if (errors & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN)) return TlsFailure::UnknownAuthority;
    return TlsFailure::Untrusted;
}

TlsFailure PolicyFailure(DWORD error) {
    switch (static_cast<HRESULT>(error)) {
    case CERT_E_CN_NO_MATCH: return TlsFailure::OtherName;
    case CERT_E_EXPIRED: return TlsFailure::Expired;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING: return TlsFailure::UnknownAuthority;
    default: return TlsFailure::Untrusted;
    }
}

TlsFailure CheckCertificate(PCCERT_CONTEXT certificate, const std::string& host) {
    LPSTR usages[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH), const_cast<LPSTR>(szOID_SERVER_GATED_CRYPTO),
                      const_cast<LPSTR>(szOID_SGC_NETSCAPE)};
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
    para.RequestedUsage.Usage.cUsageIdentifier = sizeof usages / sizeof usages[0];
    para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    // The chain is built from what the server sent and what the system holds, never fetched from
    // where the certificate points: that would wait, on the window's thread for a mailbox, on a
    // place the server chose (and outside a download's limits). A server sends its chain.
    if (!CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &para,
                                 CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL, nullptr, &chain))
        return TlsFailure::Untrusted;
    // Any fault of the chain refuses it, whatever the SSL policy makes of it: some providers'
    // policy (Wine's) passes a chain that stops short of any root (a server that sent its own
    // certificate alone, issued by an authority that no store holds). The tests' root is a known
    // root, for itself only.
    const bool testRoot = EndsInTestRoot(chain);
    const DWORD errors = chain->TrustStatus.dwErrorStatus;
    TlsFailure failure = TlsFailure::None;
    if (errors != 0 && !testRoot) {
        failure = ChainFailure(errors);
    } else {
        const int length = MultiByteToWideChar(CP_ACP, 0, host.c_str(), -1, nullptr, 0);
        std::vector<WCHAR> name(length > 0 ? length : 1, L'\0');
        if (length > 0) MultiByteToWideChar(CP_ACP, 0, host.c_str(), -1, name.data(), length);
        HTTPSPolicyCallbackData https{};
        https.cbStruct = sizeof https;
        https.dwAuthType = AUTHTYPE_SERVER;
        https.pwszServerName = name.data();
        // The tests' root counts as known; the host's name is checked all the same.
        constexpr DWORD kIgnoreUnknownRoot = 0x00000100;
        if (testRoot) https.fdwChecks = kIgnoreUnknownRoot;
        CERT_CHAIN_POLICY_PARA policy{};
        policy.cbSize = sizeof policy;
        policy.pvExtraPolicyPara = &https;
        CERT_CHAIN_POLICY_STATUS status{};
        status.cbSize = sizeof status;
        if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status))
            failure = TlsFailure::Untrusted;
        else if (status.dwError != 0)
            failure = PolicyFailure(status.dwError);
    }
    CertFreeCertificateChain(chain);
    return failure;
}

}  // namespace

void TrustRootForTests(std::string der) { TestRoot() = std::move(der); }

struct TlsSession::State {
    CredHandle credentials{};
    bool haveCredentials = false;
    CtxtHandle context{};
    bool haveContext = false;
    SecPkgContext_StreamSizes sizes{};
    std::string host;
    std::string incoming;  // received, not yet taken by the provider
    std::string outgoing;  // for the server
    enum class Phase { Idle, Handshake, Open, Ended, Failed } phase = Phase::Idle;
    bool renegotiating = false;
    int rounds = 0;
    TlsFailure failure = TlsFailure::None;

    bool Fail(TlsFailure why) {
        phase = Phase::Failed;
        failure = why;
        outgoing.clear();
        return false;
    }
    bool Negotiate();
    bool Established();
    bool Decrypt(std::string& plain);
};

// The handshake's exchange of tokens with what has arrived, until the provider wants more bytes or
// is content. Rounds count the provider's answers; a message still incomplete is bounded by
// kMaxIncoming (and by the caller's limits on waiting).
bool TlsSession::State::Negotiate() {
    while (phase == Phase::Handshake && !incoming.empty()) {
        if (rounds >= kMaxHandshakeRounds) return Fail(TlsFailure::Handshake);
        SecBuffer in[2] = {{static_cast<ULONG>(incoming.size()), SECBUFFER_TOKEN, incoming.data()},
                           {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc inDesc{SECBUFFER_VERSION, 2, in};
        SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
        SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
        ULONG attributes = 0;
        TimeStamp expiry{};
        const SECURITY_STATUS next = InitializeSecurityContextA(&credentials, &context, host.data(), kRequest, 0, 0,
                                                                &inDesc, 0, nullptr, &outDesc, &attributes, &expiry);
        ContextBuffer token{out.pvBuffer};
        if (next == SEC_E_INCOMPLETE_MESSAGE) {
            if (incoming.size() > kMaxIncoming) return Fail(TlsFailure::Handshake);
            return true;
        }
        ++rounds;
        if (out.cbBuffer > 0 && out.pvBuffer) outgoing.append(static_cast<const char*>(out.pvBuffer), out.cbBuffer);
        // The server asks for a certificate of ours: there is none, the same input goes again.
        if (next == SEC_I_INCOMPLETE_CREDENTIALS) continue;
        if (next != SEC_E_OK && next != SEC_I_CONTINUE_NEEDED) return Fail(TlsFailure::Handshake);
        if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0 && in[1].cbBuffer <= incoming.size())
            incoming.erase(0, incoming.size() - in[1].cbBuffer);
        else
            incoming.clear();
        if (next == SEC_E_OK) return Established();
    }
    return true;
}

// The handshake is done: the server's certificate decides whether the session opens.
bool TlsSession::State::Established() {
    if (renegotiating) {
        renegotiating = false;
        phase = Phase::Open;
        return true;
    }
    PCCERT_CONTEXT certificate = nullptr;
    if (QueryContextAttributesA(&context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) != SEC_E_OK || !certificate)
        return Fail(TlsFailure::Untrusted);
    const TlsFailure refused = CheckCertificate(certificate, host);
    CertFreeCertificateContext(certificate);
    if (refused != TlsFailure::None) return Fail(refused);
    if (QueryContextAttributesA(&context, SECPKG_ATTR_STREAM_SIZES, &sizes) != SEC_E_OK || sizes.cbMaximumMessage == 0)
        return Fail(TlsFailure::Handshake);
    phase = Phase::Open;
    return true;
}

// Every whole record of what has arrived. The records are taken from the front in place, and what
// is left is moved once at the end: a piece of many small records (a server that floods them)
// costs time in proportion to its length, not to its square.
bool TlsSession::State::Decrypt(std::string& plain) {
    size_t taken = 0;
    auto dropTaken = [&] {
        incoming.erase(0, taken);
        taken = 0;
    };
    while (phase == Phase::Open && taken < incoming.size()) {
        char* record = incoming.data() + taken;
        const size_t left = incoming.size() - taken;
        SecBuffer b[4] = {{static_cast<ULONG>(left), SECBUFFER_DATA, record},
                          {0, SECBUFFER_EMPTY, nullptr},
                          {0, SECBUFFER_EMPTY, nullptr},
                          {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc d{SECBUFFER_VERSION, 4, b};
        // The record's type, read before the record is decrypted in place.
        const bool alert = static_cast<unsigned char>(record[0]) == kAlertRecord;
        const SECURITY_STATUS status = DecryptMessage(&context, &d, 0, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE) {
            dropTaken();
            if (incoming.size() > kMaxIncoming) return Fail(TlsFailure::Broken);
            return true;
        }
        if (status != SEC_E_OK && status != SEC_I_CONTEXT_EXPIRED && status != SEC_I_RENEGOTIATE)
            return Fail(TlsFailure::Broken);
        size_t data = 0, extra = 0;
        for (const SecBuffer& x : b) {
            if (x.BufferType == SECBUFFER_DATA && x.pvBuffer) {
                plain.append(static_cast<const char*>(x.pvBuffer), x.cbBuffer);
                data += x.cbBuffer;
            }
            // What follows the record: the end of what was given.
            if (x.BufferType == SECBUFFER_EXTRA && x.pvBuffer && x.cbBuffer <= left) extra = x.cbBuffer;
        }
        taken = incoming.size() - extra;
        // The server ended the session (close_notify). Some providers (Wine's) decrypt that
        // alert to nothing instead of saying so; the session is over all the same.
        if (status == SEC_I_CONTEXT_EXPIRED || (alert && data == 0)) {
            phase = Phase::Ended;
            incoming.clear();
            return true;
        }
        if (status == SEC_I_RENEGOTIATE) {
            dropTaken();
            phase = Phase::Handshake;
            renegotiating = true;
            rounds = 0;
            if (!Negotiate()) return false;
        }
    }
    dropTaken();
    return true;
}

TlsSession::TlsSession() : s_(std::make_unique<State>()) {}

TlsSession::~TlsSession() {
    if (s_->haveContext) DeleteSecurityContext(&s_->context);
    if (s_->haveCredentials) FreeCredentialsHandle(&s_->credentials);
}

bool TlsSession::Start(const std::string& host) {
    State& s = *s_;
    if (s.phase != State::Phase::Idle) return false;
    s.host = host;
    SCHANNEL_CRED credentials{};
    credentials.dwVersion = SCHANNEL_CRED_VERSION;
    credentials.dwFlags = SCH_CRED_NO_DEFAULT_CREDS | SCH_CRED_MANUAL_CRED_VALIDATION;
    TimeStamp expiry{};
    if (AcquireCredentialsHandleA(nullptr, const_cast<SEC_CHAR*>(UNISP_NAME_A), SECPKG_CRED_OUTBOUND, nullptr,
                                  &credentials, nullptr, nullptr, &s.credentials, &expiry) != SEC_E_OK)
        return s.Fail(TlsFailure::Handshake);
    s.haveCredentials = true;

    SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
    ULONG attributes = 0;
    const SECURITY_STATUS first = InitializeSecurityContextA(&s.credentials, nullptr, s.host.data(), kRequest, 0, 0,
                                                             nullptr, 0, &s.context, &outDesc, &attributes, &expiry);
    ContextBuffer token{out.pvBuffer};
    if (first != SEC_I_CONTINUE_NEEDED) return s.Fail(TlsFailure::Handshake);
    s.haveContext = true;
    if (out.cbBuffer > 0 && out.pvBuffer) s.outgoing.append(static_cast<const char*>(out.pvBuffer), out.cbBuffer);
    s.phase = State::Phase::Handshake;
    return true;
}

bool TlsSession::Feed(std::string_view received, std::string& plain) {
    State& s = *s_;
    if (s.phase == State::Phase::Failed || s.phase == State::Phase::Idle) return false;
    if (s.phase == State::Phase::Ended) return true;  // nothing after the session's end counts
    s.incoming.append(received);
    if (s.phase == State::Phase::Handshake && !s.Negotiate()) return false;
    return s.Decrypt(plain);
}

bool TlsSession::Encrypt(std::string_view plain) {
    State& s = *s_;
    if (s.phase != State::Phase::Open) return false;
    while (!plain.empty()) {
        const size_t n = plain.size() < s.sizes.cbMaximumMessage ? plain.size() : s.sizes.cbMaximumMessage;
        std::string record(s.sizes.cbHeader + n + s.sizes.cbTrailer, '\0');
        memcpy(record.data() + s.sizes.cbHeader, plain.data(), n);
        SecBuffer b[4] = {{s.sizes.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
                          {static_cast<ULONG>(n), SECBUFFER_DATA, record.data() + s.sizes.cbHeader},
                          {s.sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + s.sizes.cbHeader + n},
                          {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc d{SECBUFFER_VERSION, 4, b};
        if (EncryptMessage(&s.context, 0, &d, 0) != SEC_E_OK) return s.Fail(TlsFailure::Broken);
        record.resize(b[0].cbBuffer + b[1].cbBuffer + b[2].cbBuffer);
        s.outgoing += record;
        plain.remove_prefix(n);
    }
    return true;
}

std::string TlsSession::TakeOutgoing() {
    std::string out;
    out.swap(s_->outgoing);
    return out;
}

bool TlsSession::Open() const { return s_->phase == State::Phase::Open; }
bool TlsSession::Ended() const { return s_->phase == State::Phase::Ended; }
bool TlsSession::HoldsPartialRecord() const { return !s_->incoming.empty(); }
TlsFailure TlsSession::Failure() const { return s_->failure; }

TlsClient::TlsClient(ByteChannel& raw) : raw_(raw) {}
TlsClient::~TlsClient() = default;

TlsFailure TlsClient::Failure() const {
    return session_.Failure() != TlsFailure::None ? session_.Failure() : failure_;
}

bool TlsClient::Handshake(const std::string& host) {
    if (!session_.Start(host)) return false;
    for (;;) {
        const std::string out = session_.TakeOutgoing();
        if (!out.empty() && !raw_.Send(out)) return false;
        if (session_.Open()) return true;
        std::string piece;
        const int n = raw_.Receive(piece);
        if (n == 0) failure_ = TlsFailure::Handshake;  // the server ended the connection
        if (n <= 0) return false;
        if (!session_.Feed(piece, early_)) return false;
    }
}

bool TlsClient::Send(std::string_view plain) {
    if (!session_.Encrypt(plain)) return false;
    return raw_.Send(session_.TakeOutgoing());
}

int TlsClient::Receive(std::string& out) {
    if (!early_.empty()) {
        const int n = static_cast<int>(early_.size());
        out += early_;
        early_.clear();
        return n;
    }
    for (;;) {
        if (session_.Ended()) return 0;
        std::string piece;
        const int n = raw_.Receive(piece);
        // A close without the session's end: the reply's own framing tells whether it was whole,
        // unless the close cut a record, which shows that the stream was cut.
        if (n == 0) return session_.HoldsPartialRecord() ? -1 : 0;
        if (n < 0) return n;
        std::string plain;
        if (!session_.Feed(piece, plain)) return -1;
        const std::string reply = session_.TakeOutgoing();
        if (!reply.empty() && !raw_.Send(reply)) return -1;
        if (!plain.empty()) {
            out += plain;
            return static_cast<int>(plain.size());
        }
    }
}

}  // namespace dravolin
