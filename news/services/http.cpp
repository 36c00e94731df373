#include "http.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "home.h"
#include "host.h"
#include "http_reply.h"
#include "options.h"
#include "progress.h"
#include "pump.h"
#include "url.h"

namespace dravolin {
namespace {

struct InternetCloser {
    void operator()(void* handle) const { InternetCloseHandle(static_cast<HINTERNET>(handle)); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

constexpr DWORD kNoCacheWrite = 0x04000000;  // INTERNET_FLAG_NO_CACHE_WRITE
constexpr DWORD kReload = 0x80000000;        // INTERNET_FLAG_RELOAD
constexpr DWORD kAddReplace = 0xA0000000;    // HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE

HttpLimits& Limits() {
    static HttpLimits limits;
    return limits;
}

bool QueryNumber(HINTERNET request, DWORD what, DWORD& number) {
    DWORD size = sizeof number, index = 0;
    return HttpQueryInfoA(request, what | HTTP_QUERY_FLAG_NUMBER, &number, &size, &index) != FALSE;
}

// Without a status line (a non-HTTP answer) there is nothing to trust.
bool StatusIsSuccess(HINTERNET request) {
    DWORD status = 0;
    return QueryNumber(request, HTTP_QUERY_STATUS_CODE, status) && IsSuccessStatus(status);
}

// A Content-Length too long for the buffer is no length that can be checked.
bool ReplyIsComplete(HINTERNET request, size_t received) {
    char text[64] = "";
    DWORD size = sizeof text - 1, index = 0;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, &index))
        return GetLastError() == ERROR_HTTP_HEADER_NOT_FOUND;
    return BodyIsComplete(std::string_view(text, size), received);
}

// Every wait for the server ends after the step limit: connecting, sending and receiving.
void LimitWaits(HINTERNET handle) {
    DWORD ms = Limits().waitMilliseconds;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        InternetSetOptionA(handle, option, &ms, sizeof ms);
}

// Ends a request whose reply the server holds back or never finishes (headers without end, a
// peer that trickles them): WinINet cannot stop a blocking send from outside, so when the deadline
// passes this shuts down the program's connections to the server, which makes WinINet's read fail.
class SendWatchdog {
public:
    SendWatchdog(std::string host, INTERNET_PORT port, DWORD milliseconds)
        : host_(std::move(host)), port_(port), milliseconds_(milliseconds),
          stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        if (stop_) thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~SendWatchdog() {
        if (thread_) {
            SetEvent(stop_);
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        if (stop_) CloseHandle(stop_);
    }
    SendWatchdog(const SendWatchdog&) = delete;
    SendWatchdog& operator=(const SendWatchdog&) = delete;

    bool Fired() const { return fired_; }

private:
    static DWORD WINAPI Run(void* self) {
        auto* dog = static_cast<SendWatchdog*>(self);
        if (WaitForSingleObject(dog->stop_, dog->milliseconds_) == WAIT_TIMEOUT) {
            dog->fired_ = true;
            dog->ShutDownConnections();
        }
        return 0;
    }

    // The server's addresses as the connections see them.
    std::vector<sockaddr_storage> ServerAddresses() const {
        std::vector<sockaddr_storage> found;
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &list) != 0) return found;
        for (addrinfo* a = list; a; a = a->ai_next) {
            sockaddr_storage address{};
            memcpy(&address, a->ai_addr, a->ai_addrlen < sizeof address ? a->ai_addrlen : sizeof address);
            found.push_back(address);
        }
        freeaddrinfo(list);
        return found;
    }

    static bool SamePeer(const sockaddr_storage& a, const sockaddr_storage& b) {
        if (a.ss_family != b.ss_family) return false;
        if (a.ss_family == AF_INET) {
            const auto& x = reinterpret_cast<const sockaddr_in&>(a);
            const auto& y = reinterpret_cast<const sockaddr_in&>(b);
            return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
        }
        if (a.ss_family == AF_INET6) {
            const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
            const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
            return x.sin6_port == y.sin6_port && memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
        }
        return false;
    }

    // Sockets are handles of the process; a handle that is no socket answers WSAENOTSOCK.
    void ShutDownConnections() const {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
        const auto server = ServerAddresses();
        for (UINT_PTR handle = 4; handle < 0x10000 && !server.empty(); handle += 4) {
            sockaddr_storage peer{};
            int length = sizeof peer;
            if (getpeername(static_cast<SOCKET>(handle), reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
            for (const auto& address : server)
                if (SamePeer(peer, address)) shutdown(static_cast<SOCKET>(handle), SD_BOTH);
        }
        WSACleanup();
    }

    std::string host_;
    INTERNET_PORT port_;
    DWORD milliseconds_;
    HANDLE stop_ = nullptr;
    HANDLE thread_ = nullptr;
    std::atomic<bool> fired_{false};
};

// Sends the request; false when it fails or the server did not finish its reply's head in time.
bool SendWithin(HINTERNET request, const std::string& host, INTERNET_PORT port, std::string* body) {
    SendWatchdog watchdog(host, port, Limits().transferMilliseconds);
    const BOOL sent = HttpSendRequestA(request, nullptr, 0, body && !body->empty() ? body->data() : nullptr,
                                       body ? static_cast<DWORD>(body->size()) : 0);
    return sent && !watchdog.Fired();
}

// Reads the body in chunks of at most chunkSize bytes until the end, calling afterRead(bytes, last)
// after each read. Each read takes only what the server has delivered, so that a server trickling
// bytes is caught by the time limit; false when a read fails, the time limit passes or the body
// grows beyond the size limit.
template <typename AfterRead>
bool ReadBody(HINTERNET request, size_t chunkSize, std::string& body, AfterRead afterRead) {
    const HttpLimits limits = Limits();
    unsigned long long waited = 0;
    char chunk[2048];
    for (;;) {
        const DWORD started = GetTickCount();
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request, &available, 0, 0)) return false;
        DWORD want = static_cast<DWORD>(chunkSize);
        if (available > 0 && available < want) want = available;
        DWORD got = 0;
        if (!InternetReadFile(request, chunk, want, &got)) return false;
        waited += GetTickCount() - started;
        if (waited > limits.transferMilliseconds) return false;
        body.append(chunk, got);
        if (body.size() > limits.maxBytes) return false;
        afterRead(got == 0);
        if (got == 0) return true;
    }
}

// Opens the address as InternetOpenUrl would, but on a request handle of its own, so that the
// wait limits apply to it from the first byte on. https addresses go over TLS.
bool OpenGet(HINTERNET session, const std::string& address, InternetHandle& connection, InternetHandle& request) {
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    parts.dwUserNameLength = parts.dwPasswordLength = 1;
    if (!InternetCrackUrlA(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    auto piece = [](const char* text, DWORD length) { return text ? std::string(text, length) : std::string(); };
    const std::string hostName = piece(parts.lpszHostName, parts.dwHostNameLength);
    const std::string user = piece(parts.lpszUserName, parts.dwUserNameLength);
    const std::string password = piece(parts.lpszPassword, parts.dwPasswordLength);
    std::string object = piece(parts.lpszUrlPath, parts.dwUrlPathLength) +
                         piece(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (object.empty()) object = "/";
    connection.reset(InternetConnectA(session, hostName.c_str(), parts.nPort, user.empty() ? nullptr : user.c_str(),
                                      password.empty() ? nullptr : password.c_str(), INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return false;
    LimitWaits(static_cast<HINTERNET>(connection.get()));
    DWORD flags = kNoCacheWrite;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    const char* acceptAnything[] = {"*/*", nullptr};
    request.reset(HttpOpenRequestA(static_cast<HINTERNET>(connection.get()), "GET", object.c_str(), nullptr, nullptr,
                                   acceptAnything, flags, 0));
    if (!request) return false;
    LimitWaits(static_cast<HINTERNET>(request.get()));
    return SendWithin(static_cast<HINTERNET>(request.get()), hostName, parts.nPort, nullptr);
}

}  // namespace

void SetHttpLimits(const HttpLimits& limits) { Limits() = limits; }
HttpLimits CurrentHttpLimits() { return Limits(); }

std::string HttpGet(const std::string& url, int32_t expectedLength, int16_t entry, int16_t entryCount) {
    Host& host = CurrentHost();
    InternetHandle session(InternetOpenA("wininet", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!session) return "";
    LimitWaits(static_cast<HINTERNET>(session.get()));
    const std::string address = WithHttpPrefix(url);
    // Declared in this order so that the request closes before its connection.
    InternetHandle connection, request;
    if (!OpenGet(static_cast<HINTERNET>(session.get()), address, connection, request)) {
        vbrt::DoEvents();
        return "";
    }
    const HINTERNET req = static_cast<HINTERNET>(request.get());
    if (!StatusIsSuccess(req)) return "";

    std::string page;
    bool first = true;
    const bool read = ReadBody(req, 128, page, [&](bool) {
        // Every read but the first, the final empty one included, is followed by the pacing.
        if (!first) {
            host.Cakaj(GetSliderSetting(false) * 10L);
            if (IsMainWindowActive()) {
                if (const auto position = DownloadProgress(static_cast<int64_t>(page.size()), expectedLength, entry,
                                                           entryCount))
                    host.SetProgress(*position);
            }
            std::string size = ReceivedSizeText(static_cast<int64_t>(page.size()));
            host.SetStatus1(size, 3);
        }
        first = false;
    });
    if (!read || !ReplyIsComplete(req, page.size())) return "";
    return page;
}

std::string HttpPost(const std::string& path, const std::string& formData) {
    Host& host = CurrentHost();
    if (StartsWithNoCase(path, "http://")) {
        std::string message = "POST Error";
        host.Msg(message);
        return "";
    }
    const std::string address = StartsWithNoCase(path, "www.") ? "http://" + path : HomeAddress() + path;

    InternetHandle session(InternetOpenA("dravolin", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return "";
    LimitWaits(static_cast<HINTERNET>(session.get()));
    InternetHandle connection(InternetConnectA(static_cast<HINTERNET>(session.get()), UrlHost(address).c_str(), 80, "",
                                               "", INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return "";
    LimitWaits(static_cast<HINTERNET>(connection.get()));
    const std::string object = UrlPath(address);
    InternetHandle request(HttpOpenRequestA(static_cast<HINTERNET>(connection.get()), "POST", object.c_str(),
                                            "HTTP/1.0", nullptr, nullptr, kReload, 0));
    if (!request) return "";
    HINTERNET req = static_cast<HINTERNET>(request.get());
    LimitWaits(req);
    const std::string header = "Content-Type:  application/x-www-form-urlencoded\r\n";
    HttpAddRequestHeadersA(req, header.c_str(), static_cast<DWORD>(header.size()), kAddReplace);
    std::string body = formData;  // the send call takes a non-const buffer
    if (!SendWithin(req, UrlHost(address), 80, &body)) return "";
    if (!StatusIsSuccess(req)) return "";

    std::string reply;
    const bool read = ReadBody(req, 2048, reply, [&](bool last) {
        if (!last) host.Cakaj(50);
    });
    if (!read || !ReplyIsComplete(req, reply.size())) return "";
    return reply;
}

}  // namespace dravolin
