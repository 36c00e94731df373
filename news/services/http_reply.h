// What a server's reply must be before its body is handed on, read by the program itself as the
// bytes arrive: a status line that begins with "HTTP/1.", a head of bounded size, a body in no
// coding the request did not ask for, and a body that is whole (exactly its Content-Length, a
// chunked body up to its last chunk, or all bytes until the server closes). Also the addresses a download may go to and the redirects it may follow.
// Portable: the HTTP client feeds the bytes it receives and asks these rules.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravolin {

// The reply is usable only with a 2xx status other than 206 (a part of the page).
bool IsSuccessStatus(unsigned long status);

// An announced length: a decimal number (blanks around it allowed, at most 19 digits, so that it
// fits 64 bits), or a comma-separated list of the same number; nothing for any other text, which
// cannot be checked and is not trusted.
std::optional<uint64_t> ParseContentLength(std::string_view value);

// The body is whole when the server announced no length (nullopt: no Content-Length header), or
// when it announced such a number and at least that many bytes arrived.
bool BodyIsComplete(std::optional<std::string_view> announcedLength, size_t received);

// Bounds on one reply, whatever the server sends.
struct ReplyBounds {
    size_t maxHeadBytes = 64 * 1024;      // status line and header lines together
    size_t maxBodyBytes = 4 * 1024 * 1024;  // the body after any chunked framing is removed
};

// One HTTP/1.x reply read as it arrives. Feed every received piece, then End when the server
// closed the connection. The reply is failed when it has no "HTTP/1." status line, a head above its
// bound, an announced length that is no number, a transfer coding other than chunked (or chunked
// when the request asked for HTTP/1.0), a content coding that compresses (gzip, deflate, br, ...: the
// program asks for none, and compressed bytes are never a page; a value that names no such coding,
// as "none", is passed over as browsers pass it over), a chunk size that is no hexadecimal number, a body
// above its bound, or an end before its body is whole. Interim 1xx replies are skipped; bytes after a
// whole reply are dropped (the connection ends with the reply).
class ReplyReader {
public:
    enum class State { Head, Body, Complete, Failed };
    // Why a reply failed: it ended before it was whole, its body is above its bound, it comes in a
    // coding the request never asked for (compressed: a Content-Encoding that names a compression, or a
    // transfer coding other than chunked), it is no HTTP/1 reply, its head is above its bound, or
    // its length or chunks cannot be read.
    enum class Failure { None, Cut, BodyTooLarge, Encoded, NotHttp, HeadTooLarge, BadFraming };

    explicit ReplyReader(ReplyBounds bounds = {}, bool chunkedAllowed = true, bool bodyless = false);

    State Feed(std::string_view bytes);
    State End();
    State state() const { return state_; }
    Failure failure() const { return failure_; }
    bool HeadDone() const { return state_ == State::Body || state_ == State::Complete || head_done_; }

    int status() const { return status_; }
    // The value of the first header of that name (any case), blanks around it removed.
    std::optional<std::string> Header(std::string_view name) const;
    // The values of every header of that name.
    std::vector<std::string> Headers(std::string_view name) const;
    // The body bytes decoded since the last call (moved out: the reader keeps no copy).
    std::string TakeBody();
    // Body bytes decoded so far.
    uint64_t BodyBytes() const { return body_total_; }

private:
    enum class Framing { Length, Chunked, UntilClose, None };
    enum class Chunk { Size, Data, DataEnd, Trailer };
    State Fail(Failure why) {
        failure_ = why;
        return state_ = State::Failed;
    }
    bool HeadLine(std::string_view line);
    void StartBody();
    void BodyBytesIn(std::string_view bytes);
    bool ChunkedBytes(std::string_view& bytes);
    bool AddBody(std::string_view bytes);

    ReplyBounds bounds_;
    bool chunked_allowed_;
    bool bodyless_;
    State state_ = State::Head;
    Failure failure_ = Failure::None;
    bool head_done_ = false;
    std::string line_;  // a head, chunk size or trailer line not yet ended
    size_t head_bytes_ = 0;
    bool status_seen_ = false;
    int status_ = 0;
    std::vector<std::pair<std::string, std::string>> headers_;
    Framing framing_ = Framing::None;
    uint64_t remaining_ = 0;  // of the announced length, or of the current chunk
    Chunk chunk_ = Chunk::Size;
    std::string body_;
    uint64_t body_total_ = 0;
};

// A web address split for a request: only "http://" and "https://" addresses (any case) with a
// host; the port is the scheme's unless given; target is the path with its query ("/" when
// empty); a user name and password before the host are dropped, as is a fragment.
struct WebAddress {
    bool secure = false;
    std::string host;
    uint16_t port = 80;
    std::string target;
};
std::optional<WebAddress> SplitWebAddress(std::string_view address);
// A path with its query as a request line carries it (percent-encoded as a browser sends it).
std::string RequestTarget(std::string_view pathAndQuery);

// Where a redirect leads: the Location value taken against the address that answered (absolute,
// scheme-relative "//host/..", host-relative "/..", or relative to the address's folder); nothing
// when it leads to anything but an http or https address.
std::optional<std::string> RedirectTarget(std::string_view from, std::string_view location);
inline constexpr int kMaxRedirects = 5;

// The proxy that the system's settings name for http requests to host: the proxy list (entries
// "host:port", "http=host:port" or "http://host:port", separated by ";" or blanks; an entry for
// another scheme is not taken) unless the bypass list names the host ("<local>" for a host name
// without a dot, "*" standing for any text). Nothing for a direct connection.
std::optional<WebAddress> HttpProxyFor(std::string_view host, std::string_view proxyList, std::string_view bypassList);

// Cookies a server sets on its way through redirects (a page that sets one and sends the browser
// back to itself): kept for the one download only, and sent back only to the host that set them.
class CookieJar {
public:
    // Takes "name=value" of each Set-Cookie value (attributes are not kept; a later value of the same
    // name replaces the earlier one). At most 50 cookies of 4 KB each are kept.
    void Take(const std::string& host, const std::vector<std::string>& setCookies);
    // "name=value; ..." for the host, empty when it set none.
    std::string HeaderFor(const std::string& host) const;

private:
    struct Cookie {
        std::string host, name, value;
    };
    std::vector<Cookie> cookies_;
};
// Statuses that redirect (with a Location header).
bool IsRedirectStatus(int status);

}  // namespace dravolin
