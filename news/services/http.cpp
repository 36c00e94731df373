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
#include <vector>

#include "dispatch_guard.h"
#include "download_failure.h"
#include "home.h"
#include "host.h"
#include "http_reply.h"
#include "options.h"
#include "page_charset.h"
#include "progress.h"
#include "pump.h"
#include "settings.h"
#include "tls_client.h"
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
    std::string contentType;  // of the reply whose body is delivered
    DownloadOutcome outcome;  // why it failed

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
    void Finish(State end, DownloadOutcome why) {
        {
            std::lock_guard<std::mutex> hold(lock);
            state = end;
            outcome = why;
        }
        SetEvent(changed);
    }
    void SetContentType(std::string type) {
        std::lock_guard<std::mutex> hold(lock);
        contentType = std::move(type);
    }
    // Why a waiting step ended without the socket getting ready.
    DownloadFailure TimeFailure() const {
        if (cancelled) return DownloadFailure::Cancelled;
        return Elapsed() > limits.transferMilliseconds ? DownloadFailure::TooSlow : DownloadFailure::Silent;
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

// Waits until the socket can be written (or read): None, or why not: the transfer is out of time
// or was called off, nothing happened within the step limit since lastProgress, or (while
// connecting) the server refused.
DownloadFailure WaitSocket(Transfer& t, SOCKET s, bool write, DWORD& lastProgress) {
    for (;;) {
        if (t.OutOfTime() || GetTickCount() - lastProgress > t.limits.waitMilliseconds) return t.TimeFailure();
        fd_set ready, failed;
        FD_ZERO(&ready);
        FD_ZERO(&failed);
        FD_SET(s, &ready);
        FD_SET(s, &failed);
        timeval slice{0, static_cast<long>(kSlice * 1000)};
        const int n = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &slice);
        if (n == SOCKET_ERROR) return DownloadFailure::Network;
        if (n > 0) return write && FD_ISSET(s, &failed) ? DownloadFailure::Refused : DownloadFailure::None;
    }
}

// Why the system could not connect, by its error: the server refused, no one answered (the
// system gave up waiting, or no host answers at that address), or no network leads there.
DownloadFailure ConnectFailure(int error) {
    switch (error) {
    case WSAETIMEDOUT:
    case WSAEHOSTUNREACH:
    case WSAEHOSTDOWN: return DownloadFailure::Silent;
    case WSAENETUNREACH:
    case WSAENETDOWN: return DownloadFailure::Network;
    default: return DownloadFailure::Refused;
    }
}

// A connection to the address: None, or why there is none (of the last address tried).
DownloadFailure Connect(Transfer& t, const WebAddress& a, Socket& sock) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    if (getaddrinfo(a.host.c_str(), std::to_string(a.port).c_str(), &hints, &list) != 0)
        return DownloadFailure::HostNotFound;
    DownloadFailure why = DownloadFailure::Refused;
    for (addrinfo* ai = list; ai && why != DownloadFailure::None && !t.OutOfTime(); ai = ai->ai_next) {
        Socket attempt;
        attempt.s_ = socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
        if (attempt.s_ == INVALID_SOCKET) continue;
        u_long nonBlocking = 1;
        ioctlsocket(attempt.s_, FIONBIO, &nonBlocking);
        if (connect(attempt.s_, ai->ai_addr, static_cast<int>(ai->ai_addrlen)) == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK) {
                why = ConnectFailure(error);
                continue;
            }
        }
        DWORD since = GetTickCount();
        why = WaitSocket(t, attempt.s_, true, since);
        // A connection that failed says why in the socket's error.
        if (why != DownloadFailure::None && why != DownloadFailure::Refused) continue;
        int error = 0, size = sizeof error;
        getsockopt(attempt.s_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
        if (error != 0 || why == DownloadFailure::Refused) {
            why = ConnectFailure(error);
            continue;
        }
        std::swap(sock.s_, attempt.s_);
    }
    freeaddrinfo(list);
    if (why != DownloadFailure::None && t.OutOfTime()) why = t.TimeFailure();
    return why;
}

// Through a proxy the request names the whole address.
std::string RequestHead(const Request& r, const std::string& method, const WebAddress& a, size_t bodySize,
                        const std::string& cookies, bool proxied) {
    std::string host = a.host.find(':') != std::string::npos ? "[" + a.host + "]" : a.host;
    if (a.port != (a.secure ? 443 : 80)) host += ":" + std::to_string(a.port);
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

// The socket's bytes within the transfer's limits: each step waits at most the silence limit since
// the server last did something, and nothing waits past the whole transfer's limit.
class SocketChannel : public ByteChannel {
public:
    SocketChannel(Transfer& t, SOCKET s) : t_(t), s_(s) {}
    bool Send(std::string_view bytes) override {
        for (size_t sent = 0; sent < bytes.size();) {
            if ((failure_ = WaitSocket(t_, s_, true, lastProgress_)) != DownloadFailure::None) return false;
            const int n = send(s_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
            if (n == SOCKET_ERROR) {
                if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
                failure_ = DownloadFailure::Cut;
                return false;
            }
            sent += static_cast<size_t>(n);
            lastProgress_ = GetTickCount();
        }
        return true;
    }
    int Receive(std::string& out) override {
        char buffer[16384];
        for (;;) {
            if ((failure_ = WaitSocket(t_, s_, false, lastProgress_)) != DownloadFailure::None) return -1;
            const int n = recv(s_, buffer, sizeof buffer, 0);
            if (n == SOCKET_ERROR) {
                if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
                failure_ = DownloadFailure::Cut;
                return -1;
            }
            lastProgress_ = GetTickCount();
            out.append(buffer, static_cast<size_t>(n));
            if (n == 0) closed_ = true;
            return n;
        }
    }
    // Why the connection failed a step; Cut when the server closed it. None while it serves.
    DownloadFailure Failure() const { return failure_ == DownloadFailure::None && closed_ ? DownloadFailure::Cut : failure_; }

private:
    Transfer& t_;
    SOCKET s_;
    DWORD lastProgress_ = GetTickCount();
    DownloadFailure failure_ = DownloadFailure::None;
    bool closed_ = false;
};

// The connection's failure, or Cut when it did not fail (the TLS layer found a record cut).
DownloadFailure ChannelFailure(const SocketChannel& raw) {
    const DownloadFailure why = raw.Failure();
    return why == DownloadFailure::None ? DownloadFailure::Cut : why;
}

// One request and its reply, over plain http or over TLS on the program's own socket: the same
// limits, the same reply rules and the same end of the connection either way. A hop that fails
// says why in outcome.
Hop WebHop(Transfer& t, const WebAddress& a, const std::string& method, const std::string& body, std::string& location,
           DownloadOutcome& outcome) {
    auto failed = [&](DownloadFailure why, int status = 0) {
        outcome = {why, status};
        return Hop::Failed;
    };
    Socket sock;
    const std::optional<WebAddress> proxy =
        a.secure ? std::nullopt : HttpProxyFor(a.host, t.request.proxies, t.request.bypass);
    if (const DownloadFailure why = Connect(t, proxy ? *proxy : a, sock); why != DownloadFailure::None) return failed(why);
    SocketChannel raw(t, sock.s_);
    std::optional<TlsClient> tls;
    if (a.secure) {
        tls.emplace(raw);
        if (!tls->Handshake(a.host)) {
            // The connection underneath failing (silence, time) is told as such; else TLS says why.
            if (const DownloadFailure why = raw.Failure(); why != DownloadFailure::None) return failed(why);
            outcome = {DownloadFailure::Secure, 0, tls->Failure()};
            return Hop::Failed;
        }
    }
    ByteChannel& channel = tls ? static_cast<ByteChannel&>(*tls) : static_cast<ByteChannel&>(raw);
    const std::string out =
        RequestHead(t.request, method, a, body.size(), t.cookies.HeaderFor(a.host), proxy.has_value()) + body;
    if (!channel.Send(out)) return failed(ChannelFailure(raw));
    ReplyBounds bounds;
    bounds.maxHeadBytes = kMaxHeadBytes;
    bounds.maxBodyBytes = t.limits.maxBytes;
    ReplyReader reader(bounds, t.request.version == "HTTP/1.1");
    bool judged = false;
    for (;;) {
        std::string piece;
        const int n = channel.Receive(piece);
        if (n < 0) return failed(ChannelFailure(raw));
        const ReplyReader::State state = n == 0 ? reader.End() : reader.Feed(piece);
        if (!judged && reader.HeadDone()) {
            judged = true;
            t.cookies.Take(a.host, reader.Headers("Set-Cookie"));
            if (IsRedirectStatus(reader.status())) {
                if (const auto where = reader.Header("Location")) {
                    location = *where;
                    return Hop::Redirect;
                }
            }
            if (!IsSuccessStatus(static_cast<unsigned long>(reader.status())))
                return failed(DownloadFailure::Status, reader.status());
            t.SetContentType(reader.Header("Content-Type").value_or(""));
        }
        if (state == ReplyReader::State::Failed) return failed(FromReplyFailure(reader.failure()));
        if (judged) t.Deliver(reader.TakeBody());
        // Whatever the server sends after a whole reply is dropped with the connection.
        if (state == ReplyReader::State::Complete) return Hop::Done;
        if (n == 0) return failed(DownloadFailure::Cut);
    }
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
    DownloadOutcome outcome{winsock ? DownloadFailure::BadAddress : DownloadFailure::Network};
    for (int redirects = 0; winsock && where; ++redirects) {
        if (t->OutOfTime()) {
            outcome = {t->TimeFailure()};
            break;
        }
        std::string location;
        const Hop hop = where->secure && method != "GET" ? Hop::Failed : WebHop(*t, *where, method, body, location, outcome);
        if (hop == Hop::Done) {
            end = Transfer::State::Done;
            outcome = {};
        }
        if (hop != Hop::Redirect) break;
        if (redirects >= kMaxRedirects) {
            outcome = {DownloadFailure::TooManyRedirects};
            break;
        }
        const std::optional<std::string> next = RedirectTarget(address, location);
        if (!next) {
            outcome = {DownloadFailure::BadRedirect};
            break;
        }
        address = *next;
        where = SplitWebAddress(address);
        // A form that is sent on becomes a request for the page it leads to, as browsers do.
        method = "GET";
        body.clear();
    }
    if (winsock) WSACleanup();
    t->Finish(end, outcome);
}

// The network thread's entry; it shares the transfer with the window's side. A failure of any
// kind is a failed download, never the program's end.
DWORD WINAPI TransferThread(void* parameter) {
    const std::unique_ptr<std::shared_ptr<Transfer>> held(static_cast<std::shared_ptr<Transfer>*>(parameter));
    const std::shared_ptr<Transfer> t = *held;
    if (!vbrt::RunGuarded("download", [&] { RunTransfer(t); })) t->Finish(Transfer::State::Failed, {DownloadFailure::Network});
    return 0;
}

// How long the window's side waits for a called-off network thread to end: every network step looks
// at the call-off within kSlice. Only a name look-up cannot be stopped from outside; such a thread
// ends by itself when the look-up returns, and then touches nothing more.
constexpr DWORD kThreadEndWait = 2000;

// The window's side of a transfer: the network runs on a thread of its own while this thread
// waits in its message loop, so that nothing a server does holds the window.
class Download {
public:
    explicit Download(Request request) : t_(std::make_shared<Transfer>()) {
        t_->request = std::move(request);
        t_->limits = Limits();
        t_->outcome = {DownloadFailure::Network};  // until the network thread tells otherwise
        if (!t_->changed) {
            t_->state = Transfer::State::Failed;
            return;
        }
        auto shared = std::make_unique<std::shared_ptr<Transfer>>(t_);
        thread_ = CreateThread(nullptr, 0, vbrt::GuardedThreadProc<TransferThread>, shared.get(), 0, nullptr);
        if (thread_) shared.release();  // the thread's own now
        else t_->state = Transfer::State::Failed;
    }
    // Nothing of a download outlives it: the network thread is called off and, with it, its
    // connection closed before the download returns.
    ~Download() {
        t_->cancelled = true;
        if (thread_) {
            WaitForSingleObject(thread_, kThreadEndWait);
            CloseHandle(thread_);
        }
    }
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
            const bool ending = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
            if (ending || t_->Elapsed() > giveUp) {
                t_->cancelled = true;  // the program is ending, or the server had all its time
                given_up_ = ending ? DownloadFailure::Cancelled : DownloadFailure::TooSlow;
                return false;
            }
            MsgWaitForMultipleObjects(1, &t_->changed, FALSE, kSlice, QS_ALLINPUT);
            vbrt::DoEvents();
        }
    }

    // Why the transfer failed, once Read said so; the reply's Content-Type once it is whole. Both
    // travel with this download only.
    DownloadOutcome Outcome() const {
        if (given_up_ != DownloadFailure::None) return {given_up_};
        std::lock_guard<std::mutex> hold(t_->lock);
        return t_->outcome;
    }
    std::string ContentType() const {
        std::lock_guard<std::mutex> hold(t_->lock);
        return t_->contentType;
    }

private:
    std::shared_ptr<Transfer> t_;
    HANDLE thread_ = nullptr;
    DownloadFailure given_up_ = DownloadFailure::None;  // the window's side ended it
};

struct InternetCloser {
    void operator()(void* handle) const { InternetCloseHandle(static_cast<HINTERNET>(handle)); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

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

HttpReply HttpGetReply(const std::string& url, int32_t expectedLength, int16_t entry, int16_t entryCount) {
    Host& host = CurrentHost();
    Request request;
    request.method = "GET";
    request.address = WithHttpPrefix(url);
    request.first = SplitWebAddress(request.address);
    request.version = "HTTP/1.1";
    request.agent = "wininet";
    Download download(std::move(request));

    HttpReply reply;
    std::string& page = reply.body;
    bool first = true;
    for (;;) {
        size_t got = 0;
        if (!download.Read(128, page, got)) {
            vbrt::DoEvents();
            page.clear();
            reply.outcome = download.Outcome();
            return reply;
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
        if (got == 0) {
            reply.contentType = download.ContentType();
            return reply;
        }
    }
}

std::string HttpGet(const std::string& url, int32_t expectedLength, int16_t entry, int16_t entryCount) {
    return HttpGetReply(url, expectedLength, entry, entryCount).body;
}

std::string HttpGetText(const std::string& url, int32_t expectedLength, int16_t entry, int16_t entryCount) {
    const HttpReply reply = HttpGetReply(url, expectedLength, entry, entryCount);
    return news::DecodePage(reply.body, reply.contentType).text;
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
    to.target = RequestTarget(UrlPath(address));
    if (to.target.empty()) to.target = "/";
    if (!to.host.empty() && to.host.find_first_of(" \r\n") == std::string::npos) request.first = to;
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
        if (got == 0) return news::DecodePage(reply, download.ContentType()).text;
        host.Cakaj(50);
    }
}

}  // namespace dravolin
