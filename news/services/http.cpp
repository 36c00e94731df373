#include "http.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "home.h"
#include "host.h"
#include "http_reply.h"
#include "options.h"
#include "progress.h"
#include "pump.h"
#include "settings.h"
#include "url.h"

namespace dravolin {
namespace {

// The limits in force: tests of the whole program shorten them ("wait,transfer" in milliseconds)
// under a settings key of their own, which only the tests' Wine prefix holds, so that a silent
// server costs seconds, not minutes.
HttpLimits& Limits() {
    static HttpLimits limits = [] {
        HttpLimits l;
        const std::string shortened = vbrt::GetSetting("Dravolin tests", "Http", "limits", "");
        if (const char* text = shortened.empty() ? nullptr : shortened.c_str()) {
            char* end = nullptr;
            const unsigned long wait = std::strtoul(text, &end, 10);
            if (end && *end == ',' && wait > 0) {
                const unsigned long transfer = std::strtoul(end + 1, &end, 10);
                if (transfer > 0) {
                    l.waitMilliseconds = wait;
                    l.transferMilliseconds = transfer;
                }
            }
        }
        return l;
    }();
    return limits;
}

constexpr size_t kMaxHeadBytes = 64 * 1024;
constexpr DWORD kSlice = 50;  // how often a waiting network step looks whether it was called off

// What the window's thread asks of a transfer.
struct Request {
    std::string method;  // "GET" or "POST"
    std::string address;  // for redirects and https
    std::optional<WebAddress> first;  // where the first request goes
    std::string version;  // "HTTP/1.1" or "HTTP/1.0"
    std::string agent;
    std::string contentType;  // a header line's value, sent as it is (POST)
    std::string body;
    std::string proxies, bypass;  // the system's proxy settings, for requests that follow them
};

// One transfer, shared by the window's thread (which takes the body) and the network thread
// (which does every blocking step). Either may be the last to let go of it.
struct Transfer {
    enum class State { Running, Done, Failed };
    Request request;
    HttpLimits limits;
    DWORD started = GetTickCount();
    std::atomic<bool> cancelled{false};
    HANDLE changed = CreateEventA(nullptr, FALSE, FALSE, nullptr);  // new bytes, or the end

    CookieJar cookies;  // of the network thread only

    std::mutex lock;
    std::string bytes;  // received, not yet taken
    size_t taken = 0;
    State state = State::Running;

    ~Transfer() {
        if (changed) CloseHandle(changed);
    }
    DWORD Elapsed() const { return GetTickCount() - started; }
    bool OutOfTime() const { return cancelled || Elapsed() > limits.transferMilliseconds; }
    DWORD Remaining() const {
        const DWORD elapsed = Elapsed();
        return elapsed >= limits.transferMilliseconds ? 0 : limits.transferMilliseconds - elapsed;
    }
    void Deliver(std::string piece) {
        if (piece.empty()) return;
        {
            std::lock_guard<std::mutex> hold(lock);
            bytes += piece;
        }
        SetEvent(changed);
    }
    void Finish(State end) {
        {
            std::lock_guard<std::mutex> hold(lock);
            state = end;
        }
        SetEvent(changed);
    }
};

enum class Hop { Failed, Redirect, Done };

// ---- Plain HTTP over the program's own socket -------------------------------------------------

class Socket {
public:
    ~Socket() {
        if (s_ != INVALID_SOCKET) closesocket(s_);
    }
    SOCKET s_ = INVALID_SOCKET;
};

// Waits until the socket can be written (or read); false when the transfer is out of time, was
// called off, or nothing happened within the step limit since lastProgress.
bool WaitSocket(Transfer& t, SOCKET s, bool write, DWORD& lastProgress) {
    for (;;) {
        if (t.OutOfTime() || GetTickCount() - lastProgress > t.limits.waitMilliseconds) return false;
        fd_set ready, failed;
        FD_ZERO(&ready);
        FD_ZERO(&failed);
        FD_SET(s, &ready);
        FD_SET(s, &failed);
        timeval slice{0, static_cast<long>(kSlice * 1000)};
        const int n = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &slice);
        if (n == SOCKET_ERROR) return false;
        if (n > 0) return !FD_ISSET(s, &failed) || !write;
    }
}

bool Connect(Transfer& t, const WebAddress& a, Socket& sock) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    if (getaddrinfo(a.host.c_str(), std::to_string(a.port).c_str(), &hints, &list) != 0) return false;
    bool connected = false;
    for (addrinfo* ai = list; ai && !connected && !t.OutOfTime(); ai = ai->ai_next) {
        Socket attempt;
        attempt.s_ = socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
        if (attempt.s_ == INVALID_SOCKET) continue;
        u_long nonBlocking = 1;
        ioctlsocket(attempt.s_, FIONBIO, &nonBlocking);
        if (connect(attempt.s_, ai->ai_addr, static_cast<int>(ai->ai_addrlen)) == SOCKET_ERROR &&
            WSAGetLastError() != WSAEWOULDBLOCK)
            continue;
        DWORD since = GetTickCount();
        if (!WaitSocket(t, attempt.s_, true, since)) continue;
        int error = 0, size = sizeof error;
        getsockopt(attempt.s_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
        if (error != 0) continue;
        std::swap(sock.s_, attempt.s_);
        connected = true;
    }
    freeaddrinfo(list);
    return connected;
}

// Through a proxy the request names the whole address.
std::string RequestHead(const Request& r, const std::string& method, const WebAddress& a, size_t bodySize,
                        const std::string& cookies, bool proxied) {
    std::string host = a.host.find(':') != std::string::npos ? "[" + a.host + "]" : a.host;
    if (a.port != 80) host += ":" + std::to_string(a.port);
    const std::string target = proxied ? "http://" + host + a.target : a.target;
    std::string head = method + " " + target + " " + r.version + "\r\nHost: " + host + "\r\nUser-Agent: " + r.agent +
                       "\r\n";
    if (method == "GET") head += "Accept: */*\r\n";
    if (!cookies.empty()) head += "Cookie: " + cookies + "\r\n";
    if (method == "POST") {
        head += "Content-Type: " + r.contentType + "\r\nContent-Length: " + std::to_string(bodySize) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    return head;
}

Hop PlainHop(Transfer& t, const WebAddress& a, const std::string& method, const std::string& body, std::string& location) {
    Socket sock;
    const std::optional<WebAddress> proxy = HttpProxyFor(a.host, t.request.proxies, t.request.bypass);
    if (!Connect(t, proxy ? *proxy : a, sock)) return Hop::Failed;
    const std::string out =
        RequestHead(t.request, method, a, body.size(), t.cookies.HeaderFor(a.host), proxy.has_value()) + body;
    DWORD lastProgress = GetTickCount();
    for (size_t sent = 0; sent < out.size();) {
        if (!WaitSocket(t, sock.s_, true, lastProgress)) return Hop::Failed;
        const int n = send(sock.s_, out.data() + sent, static_cast<int>(out.size() - sent), 0);
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
            return Hop::Failed;
        }
        sent += static_cast<size_t>(n);
        lastProgress = GetTickCount();
    }
    ReplyBounds bounds;
    bounds.maxHeadBytes = kMaxHeadBytes;
    bounds.maxBodyBytes = t.limits.maxBytes;
    ReplyReader reader(bounds, t.request.version == "HTTP/1.1");
    bool judged = false;
    char buffer[16384];
    lastProgress = GetTickCount();
    for (;;) {
        if (!WaitSocket(t, sock.s_, false, lastProgress)) return Hop::Failed;
        const int n = recv(sock.s_, buffer, sizeof buffer, 0);
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
            return Hop::Failed;
        }
        lastProgress = GetTickCount();
        const ReplyReader::State state = n == 0 ? reader.End() : reader.Feed(std::string_view(buffer, n));
        if (!judged && reader.HeadDone()) {
            judged = true;
            t.cookies.Take(a.host, reader.Headers("Set-Cookie"));
            if (IsRedirectStatus(reader.status())) {
                if (const auto where = reader.Header("Location")) {
                    location = *where;
                    return Hop::Redirect;
                }
            }
            if (!IsSuccessStatus(static_cast<unsigned long>(reader.status()))) return Hop::Failed;
        }
        if (state == ReplyReader::State::Failed) return Hop::Failed;
        if (judged) t.Deliver(reader.TakeBody());
        if (state == ReplyReader::State::Complete) return Hop::Done;
        if (n == 0) return Hop::Failed;
    }
}

// ---- https through WinINet ----------------------------------------------------------------------

struct InternetCloser {
    void operator()(void* handle) const { InternetCloseHandle(static_cast<HINTERNET>(handle)); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

// WinINet cannot stop a blocking call from outside: when the transfer's time is over, this shuts
// down the program's connections to the server, which makes WinINet's call fail.
class Watchdog {
public:
    Watchdog(std::string host, INTERNET_PORT port, DWORD milliseconds)
        : host_(std::move(host)), port_(port), milliseconds_(milliseconds),
          stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        if (stop_) thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~Watchdog() {
        if (thread_) {
            SetEvent(stop_);
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        if (stop_) CloseHandle(stop_);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    bool Fired() const { return fired_; }

private:
    static DWORD WINAPI Run(void* self) {
        auto* dog = static_cast<Watchdog*>(self);
        if (WaitForSingleObject(dog->stop_, dog->milliseconds_) == WAIT_TIMEOUT) {
            dog->fired_ = true;
            dog->ShutDownConnections();
        }
        return 0;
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
        std::vector<sockaddr_storage> server;
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &list) != 0) return;
        for (addrinfo* a = list; a; a = a->ai_next) {
            sockaddr_storage address{};
            memcpy(&address, a->ai_addr, a->ai_addrlen < sizeof address ? a->ai_addrlen : sizeof address);
            server.push_back(address);
        }
        freeaddrinfo(list);
        for (UINT_PTR handle = 4; handle < 0x10000 && !server.empty(); handle += 4) {
            sockaddr_storage peer{};
            int length = sizeof peer;
            if (getpeername(static_cast<SOCKET>(handle), reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
            for (const auto& address : server)
                if (SamePeer(peer, address)) shutdown(static_cast<SOCKET>(handle), SD_BOTH);
        }
    }

    std::string host_;
    INTERNET_PORT port_;
    DWORD milliseconds_;
    HANDLE stop_ = nullptr;
    HANDLE thread_ = nullptr;
    std::atomic<bool> fired_{false};
};

std::optional<std::string> QueryText(HINTERNET request, DWORD what) {
    DWORD size = 0, index = 0;
    HttpQueryInfoA(request, what, nullptr, &size, &index);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0 || size > kMaxHeadBytes) return std::nullopt;
    std::string text(size, '\0');
    index = 0;
    if (!HttpQueryInfoA(request, what, text.data(), &size, &index)) return std::nullopt;
    text.resize(size);
    return text;
}

// A secure hop: asked as HTTP/1.0, so that a chunked reply (which WinINet would decode without
// telling whether it was whole) is no reply; the head must be HTTP/1 and within its bound, a
// length must be met exactly.
Hop SecureHop(Transfer& t, const WebAddress& a, std::string& location) {
    const DWORD remaining = t.Remaining();
    if (remaining == 0) return Hop::Failed;
    InternetHandle session(InternetOpenA(t.request.agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!session) return Hop::Failed;
    DWORD wait = t.limits.waitMilliseconds;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        InternetSetOptionA(static_cast<HINTERNET>(session.get()), option, &wait, sizeof wait);
    InternetHandle connection(InternetConnectA(static_cast<HINTERNET>(session.get()), a.host.c_str(), a.port, nullptr,
                                               nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return Hop::Failed;
    const char* acceptAnything[] = {"*/*", nullptr};
    const DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_SECURE | INTERNET_FLAG_NO_AUTO_REDIRECT;
    InternetHandle request(HttpOpenRequestA(static_cast<HINTERNET>(connection.get()), "GET", a.target.c_str(), "HTTP/1.0",
                                            nullptr, acceptAnything, flags, 0));
    if (!request) return Hop::Failed;
    const HINTERNET req = static_cast<HINTERNET>(request.get());
    Watchdog watchdog(a.host, a.port, remaining);
    if (!HttpSendRequestA(req, nullptr, 0, nullptr, 0) || watchdog.Fired()) return Hop::Failed;
    const std::optional<std::string> version = QueryText(req, HTTP_QUERY_VERSION);
    const std::optional<std::string> head = QueryText(req, HTTP_QUERY_RAW_HEADERS_CRLF);
    if (!version || version->rfind("HTTP/1.", 0) != 0 || !head) return Hop::Failed;
    DWORD status = 0, size = sizeof status, index = 0;
    if (!HttpQueryInfoA(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, &index)) return Hop::Failed;
    if (IsRedirectStatus(static_cast<int>(status))) {
        if (const auto where = QueryText(req, HTTP_QUERY_LOCATION)) {
            location = where->c_str();
            return Hop::Redirect;
        }
    }
    if (!IsSuccessStatus(status) || QueryText(req, HTTP_QUERY_TRANSFER_ENCODING)) return Hop::Failed;
    std::optional<uint64_t> announced;
    if (const auto length = QueryText(req, HTTP_QUERY_CONTENT_LENGTH)) {
        announced = ParseContentLength(length->c_str());
        if (!announced) return Hop::Failed;
    }
    uint64_t received = 0;
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(req, buffer, sizeof buffer, &got) || watchdog.Fired() || t.OutOfTime()) return Hop::Failed;
        if (got == 0) break;
        received += got;
        if (received > t.limits.maxBytes || (announced && received > *announced)) return Hop::Failed;
        t.Deliver(std::string(buffer, got));
    }
    return !announced || received == *announced ? Hop::Done : Hop::Failed;
}

// ---- The network thread -------------------------------------------------------------------------

void RunTransfer(const std::shared_ptr<Transfer>& t) {
    WSADATA data;
    const bool winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    std::string address = t->request.address;
    std::optional<WebAddress> where = t->request.first;
    std::string method = t->request.method;
    std::string body = t->request.body;
    Transfer::State end = Transfer::State::Failed;
    for (int redirects = 0; winsock && where && !t->OutOfTime(); ++redirects) {
        std::string location;
        const Hop hop = where->secure ? (method == "GET" ? SecureHop(*t, *where, location) : Hop::Failed)
                                      : PlainHop(*t, *where, method, body, location);
        if (hop == Hop::Done) end = Transfer::State::Done;
        if (hop != Hop::Redirect || redirects >= kMaxRedirects) break;
        const std::optional<std::string> next = RedirectTarget(address, location);
        if (!next) break;
        address = *next;
        where = SplitWebAddress(address);
        // A form that is sent on becomes a request for the page it leads to, as browsers do.
        method = "GET";
        body.clear();
    }
    if (winsock) WSACleanup();
    t->Finish(end);
}

// The window's side of a transfer: the network runs on a thread of its own while this thread
// waits in its message loop, so that nothing a server does holds the window.
class Download {
public:
    explicit Download(Request request) : t_(std::make_shared<Transfer>()) {
        t_->request = std::move(request);
        t_->limits = Limits();
        if (!t_->changed) {
            t_->state = Transfer::State::Failed;
            return;
        }
        try {
            std::thread([t = t_] {
                // A failure of the network thread is a failed download, never the program's end.
                try {
                    RunTransfer(t);
                } catch (...) {
                    t->Finish(Transfer::State::Failed);
                }
            }).detach();
        } catch (const std::exception&) {
            t_->state = Transfer::State::Failed;
        }
    }
    ~Download() { t_->cancelled = true; }
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // Waits until want bytes are there or the reply is whole, then appends at most want bytes to
    // out; got is 0 at the end of a whole reply. False when the transfer failed.
    bool Read(size_t want, std::string& out, size_t& got) {
        // Beyond the transfer's own limit the network thread may be stuck in a step it cannot
        // leave (a name look-up): the download is over for the window all the same.
        const DWORD giveUp = t_->limits.transferMilliseconds + t_->limits.waitMilliseconds;
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(t_->lock);
                const size_t available = t_->bytes.size() - t_->taken;
                if (t_->state == Transfer::State::Failed) return false;
                if (available >= want || t_->state == Transfer::State::Done) {
                    got = available < want ? available : want;
                    out.append(t_->bytes, t_->taken, got);
                    t_->taken += got;
                    if (t_->taken > 65536) {
                        t_->bytes.erase(0, t_->taken);
                        t_->taken = 0;
                    }
                    return true;
                }
            }
            MSG quit;
            if (t_->Elapsed() > giveUp || PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
                t_->cancelled = true;  // the program is ending, or the server had all its time
                return false;
            }
            MsgWaitForMultipleObjects(1, &t_->changed, FALSE, kSlice, QS_ALLINPUT);
            vbrt::DoEvents();
        }
    }

private:
    std::shared_ptr<Transfer> t_;
};

// The proxy settings the system gives a program that follows them (WinINet's configured access):
// the proxy list and the bypass list, both empty for direct access.
void SystemProxy(Request& request) {
    InternetHandle session(InternetOpenA(request.agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return;
    DWORD size = 0;
    InternetQueryOptionA(static_cast<HINTERNET>(session.get()), INTERNET_OPTION_PROXY, nullptr, &size);
    if (size < sizeof(INTERNET_PROXY_INFO) || size > 65536) return;
    std::vector<char> buffer(size);
    if (!InternetQueryOptionA(static_cast<HINTERNET>(session.get()), INTERNET_OPTION_PROXY, buffer.data(), &size)) return;
    const auto* info = reinterpret_cast<const INTERNET_PROXY_INFO*>(buffer.data());
    if (info->dwAccessType != INTERNET_OPEN_TYPE_PROXY) return;
    if (info->lpszProxy) request.proxies = reinterpret_cast<const char*>(info->lpszProxy);
    if (info->lpszProxyBypass) request.bypass = reinterpret_cast<const char*>(info->lpszProxyBypass);
}

}  // namespace

void SetHttpLimits(const HttpLimits& limits) { Limits() = limits; }
HttpLimits CurrentHttpLimits() { return Limits(); }

std::string HttpGet(const std::string& url, int32_t expectedLength, int16_t entry, int16_t entryCount) {
    Host& host = CurrentHost();
    Request request;
    request.method = "GET";
    request.address = WithHttpPrefix(url);
    request.first = SplitWebAddress(request.address);
    request.version = "HTTP/1.1";
    request.agent = "wininet";
    Download download(std::move(request));

    std::string page;
    bool first = true;
    for (;;) {
        size_t got = 0;
        if (!download.Read(128, page, got)) {
            vbrt::DoEvents();
            return "";
        }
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
        if (got == 0) return page;
    }
}

std::string HttpPost(const std::string& path, const std::string& formData) {
    Host& host = CurrentHost();
    if (StartsWithNoCase(path, "http://")) {
        std::string message = "POST Error";
        host.Msg(message);
        return "";
    }
    const std::string address = StartsWithNoCase(path, "www.") ? "http://" + path : HomeAddress() + path;
    Request request;
    request.method = "POST";
    request.address = address;
    // Always port 80 of the address's host.
    WebAddress to;
    to.host = UrlHost(address);
    to.port = 80;
    to.target = UrlPath(address);
    if (to.target.empty()) to.target = "/";
    if (!to.host.empty() && to.host.find_first_of(" \r\n") == std::string::npos &&
        to.target.find_first_of(" \r\n") == std::string::npos)
        request.first = to;
    request.version = "HTTP/1.0";
    request.agent = "dravolin";
    request.contentType = " application/x-www-form-urlencoded";  // two blanks after the colon
    request.body = formData;
    SystemProxy(request);
    Download download(std::move(request));

    std::string reply;
    for (;;) {
        size_t got = 0;
        if (!download.Read(2048, reply, got)) return "";
        if (got == 0) return reply;
        host.Cakaj(50);
    }
}

}  // namespace dravolin
