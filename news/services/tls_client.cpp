#include "tls_client.h"

#include <windows.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>

#include <cstring>
#include <vector>

namespace dravolin {

struct TlsClient::State {
    CredHandle credentials{};
    bool haveCredentials = false;
    CtxtHandle context{};
    bool haveContext = false;
    SecPkgContext_StreamSizes sizes{};
    std::string host;
    std::string incoming;  // received, not yet decrypted
    bool ended = false;
};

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

bool CertificateTrusted(PCCERT_CONTEXT certificate, const std::string& host) {
    LPSTR usages[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH), const_cast<LPSTR>(szOID_SERVER_GATED_CRYPTO),
                      const_cast<LPSTR>(szOID_SGC_NETSCAPE)};
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
    para.RequestedUsage.Usage.cUsageIdentifier = sizeof usages / sizeof usages[0];
    para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    if (!CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &para, 0, nullptr, &chain))
        return false;
    const int length = MultiByteToWideChar(CP_ACP, 0, host.c_str(), -1, nullptr, 0);
    std::vector<WCHAR> name(length > 0 ? length : 1, L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, host.c_str(), -1, name.data(), length);
    HTTPSPolicyCallbackData https{};
    https.cbStruct = sizeof https;
    https.dwAuthType = AUTHTYPE_SERVER;
    https.pwszServerName = name.data();
    // The tests' root counts as known; the host's name is checked all the same.
    constexpr DWORD kIgnoreUnknownRoot = 0x00000100;
    if (EndsInTestRoot(chain)) https.fdwChecks = kIgnoreUnknownRoot;
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &https;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    const bool trusted =
        CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) && status.dwError == 0;
    CertFreeCertificateChain(chain);
    return trusted;
}

// The handshake's exchange of tokens from the given status on, until the provider is content.
bool Negotiate(ByteChannel& raw, CredHandle& credentials, CtxtHandle& context, std::string& host,
               std::string& incoming, SECURITY_STATUS status) {
    // Rounds count the provider's answers; waiting for more of a message is bounded by
    // kMaxIncoming and by the transfer's limits.
    for (int round = 0; round < kMaxHandshakeRounds;) {
        if (status == SEC_E_OK) return true;
        if (incoming.empty() || status == SEC_E_INCOMPLETE_MESSAGE) {
            if (incoming.size() > kMaxIncoming || raw.Receive(incoming) <= 0) return false;
        }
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
            status = next;
            continue;
        }
        ++round;
        if (out.cbBuffer > 0 && out.pvBuffer &&
            !raw.Send(std::string_view(static_cast<const char*>(out.pvBuffer), out.cbBuffer)))
            return false;
        if (next == SEC_I_INCOMPLETE_CREDENTIALS) {
            // The server asks for a certificate of ours: there is none, the same input goes again.
            status = SEC_I_CONTINUE_NEEDED;
            continue;
        }
        if (next != SEC_E_OK && next != SEC_I_CONTINUE_NEEDED) return false;
        if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0 && in[1].cbBuffer <= incoming.size())
            incoming.erase(0, incoming.size() - in[1].cbBuffer);
        else
            incoming.clear();
        status = next;
    }
    return false;
}

}  // namespace

void TrustRootForTests(std::string der) { TestRoot() = std::move(der); }

TlsClient::TlsClient(ByteChannel& raw) : raw_(raw), state_(new State) {}

TlsClient::~TlsClient() {
    if (state_->haveContext) DeleteSecurityContext(&state_->context);
    if (state_->haveCredentials) FreeCredentialsHandle(&state_->credentials);
    delete state_;
}

bool TlsClient::Handshake(const std::string& host) {
    State& s = *state_;
    s.host = host;
    SCHANNEL_CRED credentials{};
    credentials.dwVersion = SCHANNEL_CRED_VERSION;
    credentials.dwFlags = SCH_CRED_NO_DEFAULT_CREDS | SCH_CRED_MANUAL_CRED_VALIDATION;
    TimeStamp expiry{};
    if (AcquireCredentialsHandleA(nullptr, const_cast<SEC_CHAR*>(UNISP_NAME_A), SECPKG_CRED_OUTBOUND, nullptr,
                                  &credentials, nullptr, nullptr, &s.credentials, &expiry) != SEC_E_OK)
        return false;
    s.haveCredentials = true;

    SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
    ULONG attributes = 0;
    const SECURITY_STATUS first = InitializeSecurityContextA(&s.credentials, nullptr, s.host.data(), kRequest, 0, 0,
                                                             nullptr, 0, &s.context, &outDesc, &attributes, &expiry);
    ContextBuffer token{out.pvBuffer};
    if (first != SEC_I_CONTINUE_NEEDED) return false;
    s.haveContext = true;
    if (!raw_.Send(std::string_view(static_cast<const char*>(out.pvBuffer), out.cbBuffer))) return false;
    if (!Negotiate(raw_, s.credentials, s.context, s.host, s.incoming, SEC_I_CONTINUE_NEEDED)) return false;

    PCCERT_CONTEXT certificate = nullptr;
    if (QueryContextAttributesA(&s.context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) != SEC_E_OK ||
        !certificate)
        return false;
    const bool trusted = CertificateTrusted(certificate, host);
    CertFreeCertificateContext(certificate);
    if (!trusted) return false;
    return QueryContextAttributesA(&s.context, SECPKG_ATTR_STREAM_SIZES, &s.sizes) == SEC_E_OK &&
           s.sizes.cbMaximumMessage > 0;
}

bool TlsClient::Send(std::string_view plain) {
    State& s = *state_;
    while (!plain.empty()) {
        const size_t n = plain.size() < s.sizes.cbMaximumMessage ? plain.size() : s.sizes.cbMaximumMessage;
        std::string record(s.sizes.cbHeader + n + s.sizes.cbTrailer, '\0');
        memcpy(record.data() + s.sizes.cbHeader, plain.data(), n);
        SecBuffer b[4] = {{s.sizes.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
                          {static_cast<ULONG>(n), SECBUFFER_DATA, record.data() + s.sizes.cbHeader},
                          {s.sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + s.sizes.cbHeader + n},
                          {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc d{SECBUFFER_VERSION, 4, b};
        if (EncryptMessage(&s.context, 0, &d, 0) != SEC_E_OK) return false;
        record.resize(b[0].cbBuffer + b[1].cbBuffer + b[2].cbBuffer);
        if (!raw_.Send(record)) return false;
        plain.remove_prefix(n);
    }
    return true;
}

int TlsClient::Receive(std::string& out) {
    State& s = *state_;
    for (;;) {
        if (s.ended) return 0;
        if (!s.incoming.empty()) {
            SecBuffer b[4] = {{static_cast<ULONG>(s.incoming.size()), SECBUFFER_DATA, s.incoming.data()},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr}};
            SecBufferDesc d{SECBUFFER_VERSION, 4, b};
            // The record's type, read before the record is decrypted in place.
            const bool alert = static_cast<unsigned char>(s.incoming[0]) == kAlertRecord;
            const SECURITY_STATUS status = DecryptMessage(&s.context, &d, 0, nullptr);
            if (status == SEC_E_OK || status == SEC_I_CONTEXT_EXPIRED || status == SEC_I_RENEGOTIATE) {
                std::string plain, extra;
                for (const SecBuffer& x : b) {
                    if (x.BufferType == SECBUFFER_DATA && x.pvBuffer) plain.append(static_cast<const char*>(x.pvBuffer), x.cbBuffer);
                    if (x.BufferType == SECBUFFER_EXTRA && x.pvBuffer) extra.assign(static_cast<const char*>(x.pvBuffer), x.cbBuffer);
                }
                s.incoming.swap(extra);
                // The server ended the session (close_notify). Some providers (Wine's) decrypt that
                // alert to nothing instead of saying so; the session is over all the same.
                if (status == SEC_I_CONTEXT_EXPIRED || (alert && plain.empty())) s.ended = true;
                if (status == SEC_I_RENEGOTIATE &&
                    !Negotiate(raw_, s.credentials, s.context, s.host, s.incoming, SEC_I_CONTINUE_NEEDED))
                    return -1;
                if (!plain.empty()) {
                    out += plain;
                    return static_cast<int>(plain.size());
                }
                continue;
            }
            if (status != SEC_E_INCOMPLETE_MESSAGE || s.incoming.size() > kMaxIncoming) return -1;
        }
        // A close without the session's end: the reply's own framing tells whether it was whole,
        // unless the close cut a record, which shows that the stream was cut.
        const int n = raw_.Receive(s.incoming);
        if (n == 0 && !s.incoming.empty()) return -1;
        if (n <= 0) return n;
    }
}

}  // namespace dravolin
