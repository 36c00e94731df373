/*
 * Reads HTTP/1 replies from the bytes of a connection, passed in pieces however the network split
 * them. ReplyReader takes each piece through Feed: it reads the status line and headers one line
 * at a time, chooses the body's framing in StartBody once the head ends, and then collects the
 * body within its bounds; End settles the reply when the connection closes, and Header, Headers
 * and TakeBody give out the result. Alongside the reader are helpers that split web addresses,
 * percent-encode request targets, resolve redirects, choose a proxy from proxy and bypass lists,
 * and keep cookies per host.
 */
#include "http_reply.h"

#include "cp1250.h"

namespace dravolin {
namespace {

// Every status line must begin with these bytes, and Feed rejects a reply as soon as its first
// bytes differ from them.
constexpr std::string_view kStatusStart = "HTTP/1.";
// Longest chunk-size or chunk-end line accepted, its line end included; longer lines are
// BadFraming. Trailer lines count against the head bound instead.
constexpr size_t kMaxChunkLine = 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Strips only blanks and tabs; CR and LF stay, so callers remove line ends first.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// At most 15 hex digits keeps the value below 2^60, so the sum cannot overflow. For example, "1a"
// gives 26. An empty text, or any byte that is not a hex digit, gives none.
std::optional<uint64_t> ParseHex(std::string_view text) {
    if (text.empty() || text.size() > 15) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (IsDigit(c)) digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return value;
}

// A line without its LF and an optional CR before it.
std::string_view LineText(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Only bytes below 0x20 and DEL count; bytes 0x80 and above do not.
bool HasControl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// A Content-Encoding value naming a coding that changes the bytes (a list of codings, any case).
// Any other value ("none", a charset name: servers and scripts send such) changes nothing, and
// browsers show the page as it came.
bool HasContentCoding(std::string_view value) {
    // These are matched whole against each comma-separated element, without regard to case.
    static constexpr std::string_view kCodings[] = {"gzip", "x-gzip", "deflate", "compress", "x-compress", "br",
                                                    "zstd", "dcb", "dcz", "aes128gcm", "exi", "pack200-gzip"};
    // The loop runs while start <= size, so an empty value or a trailing comma yields an empty
    // element, which matches nothing. For example, "identity, GZIP" is compressed through its
    // second element.
    for (size_t start = 0; start <= value.size();) {
        const size_t comma = value.find(',', start);
        const std::string_view coding = Trim(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        for (std::string_view known : kCodings)
            if (text1250::EqualsNoCase(coding, known)) return true;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return false;
}

}  // namespace

// 206 is a part of a page, never the page: the program asks for no range.
bool IsSuccessStatus(unsigned long status) { return status >= 200 && status < 300 && status != 206; }

// For example, "10, 10" gives 10, while "10, 12", "", "10," and "+10" each give none.
std::optional<uint64_t> ParseContentLength(std::string_view value) {
    // A list of the same length (two headers folded into one) is that length; lengths that
    // disagree are none.
    std::optional<uint64_t> length;
    for (;;) {
        const size_t comma = value.find(',');
        const std::string_view element = Trim(value.substr(0, comma));
        // At most 19 digits always fits in uint64_t, so the sum below cannot overflow.
        if (element.empty() || element.size() > 19) return std::nullopt;
        uint64_t announced = 0;
        for (char c : element) {
            if (!IsDigit(c)) return std::nullopt;
            announced = announced * 10 + static_cast<unsigned>(c - '0');
        }
        if (length && *length != announced) return std::nullopt;
        length = announced;
        if (comma == std::string_view::npos) return length;
        value.remove_prefix(comma + 1);
    }
}

// No announced length counts as complete. A length that cannot be read counts as incomplete, and
// so does one larger than what was received.
bool BodyIsComplete(std::optional<std::string_view> announcedLength, size_t received) {
    if (!announcedLength) return true;
    const std::optional<uint64_t> announced = ParseContentLength(*announcedLength);
    return announced && received >= *announced;
}

// bodyless makes StartBody complete the reply as soon as the head ends, whatever the headers
// announce. chunkedAllowed decides whether chunked framing is accepted at all.
ReplyReader::ReplyReader(ReplyBounds bounds, bool chunkedAllowed, bool bodyless)
    : bounds_(bounds), chunked_allowed_(chunkedAllowed), bodyless_(bodyless) {}

// Gives the first header with this name, compared without regard to case, in the order the headers
// were received.
std::optional<std::string> ReplyReader::Header(std::string_view name) const {
    for (const auto& [key, value] : headers_)
        if (text1250::EqualsNoCase(key, name)) return value;
    return std::nullopt;
}

// Gives every value of the name in received order, for headers that may repeat, such as
// Set-Cookie.
std::vector<std::string> ReplyReader::Headers(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers_)
        if (text1250::EqualsNoCase(key, name)) values.push_back(value);
    return values;
}

// Moves the body out: a second call returns the empty string.
std::string ReplyReader::TakeBody() {
    std::string out;
    out.swap(body_);
    return out;
}

// Returns false only for a malformed status line, and when StartBody fails; Feed turns the first
// case into NotHttp.
bool ReplyReader::HeadLine(std::string_view line) {
    if (!status_seen_) {
        // "HTTP/1.x SSS" (a status of the classes 1 to 5) and an optional reason after a blank.
        if (line.size() < 12 || line.substr(0, kStatusStart.size()) != kStatusStart || !IsDigit(line[7]) ||
            line[8] != ' ' || line[9] < '1' || line[9] > '5' || !IsDigit(line[10]) || !IsDigit(line[11]) ||
            (line.size() > 12 && line[12] != ' '))
            return false;
        // For example, "HTTP/1.1 200 OK" gives 200. The minor version may be any digit.
        status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
        status_seen_ = true;
        return true;
    }
    // head_bytes_ is not reset here, so interim heads also count against the head bound.
    if (line.empty()) {
        if (status_ >= 100 && status_ < 200) {
            // An interim reply: the real one follows.
            status_seen_ = false;
            headers_.clear();
            return true;
        }
        // When StartBody fails, the false returned keeps its own reason, because Feed calls
        // Fail(NotHttp) only when the state is not already Failed.
        StartBody();
        return state_ != State::Failed;
    }
    // A folded line is joined to the previous header with one blank. A folded line before any
    // header is dropped.
    if (line.front() == ' ' || line.front() == '\t') {
        if (!headers_.empty()) headers_.back().second = std::string(Trim(headers_.back().second + " " + std::string(Trim(line))));
        return true;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;  // not a header line: nothing to take from it
    // Duplicate names are kept in order; Header and StartBody go through them in that order.
    headers_.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    return true;
}

// Transfer-Encoding and Content-Length problems fail the reply as soon as they are met. After
// that, checks follow a set order: a bodyless reply, 204 or 304 wins; compression then fails the
// reply; chunked framing is preferred over a Content-Length; otherwise the body runs until the
// connection closes.
void ReplyReader::StartBody() {
    head_done_ = true;
    state_ = State::Body;
    bool coded = false, lengthSeen = false, compressed = false;
    uint64_t length = 0;
    for (const auto& [key, value] : headers_) {
        if (text1250::EqualsNoCase(key, "Transfer-Encoding")) {
            if (!text1250::EqualsNoCase(value, "chunked")) {
                Fail(Failure::Encoded);
                return;
            }
            // A second chunked header, or chunked framing when the constructor did not allow it,
            // makes the reply's length unknowable.
            if (coded || !chunked_allowed_) {
                Fail(Failure::BadFraming);
                return;
            }
            coded = true;
        } else if (text1250::EqualsNoCase(key, "Content-Length")) {
            const std::optional<uint64_t> n = ParseContentLength(value);
            if (!n || (lengthSeen && *n != length)) {
                Fail(Failure::BadFraming);
                return;
            }
            lengthSeen = true;
            length = *n;
        } else if (text1250::EqualsNoCase(key, "Content-Encoding")) {
            compressed = compressed || HasContentCoding(value);
        }
    }
    if (bodyless_ || status_ == 204 || status_ == 304) {
        framing_ = Framing::None;
        state_ = State::Complete;
    } else if (compressed) {
        // The program asks for no compression (no Accept-Encoding): compressed bytes are no page.
        Fail(Failure::Encoded);
    } else if (coded) {
        framing_ = Framing::Chunked;
        chunk_ = Chunk::Size;
    } else if (lengthSeen) {
        // An announced length is checked before any body byte arrives. For example, Content-Length
        // 5000000 against a 4 MiB (4194304-byte) bound fails at once.
        if (length > bounds_.maxBodyBytes) {
            Fail(Failure::BodyTooLarge);
            return;
        }
        framing_ = Framing::Length;
        remaining_ = length;
        // A zero length is complete at the end of the head, so later bytes are dropped by Feed.
        if (length == 0) state_ = State::Complete;
    } else {
        framing_ = Framing::UntilClose;
    }
}

bool ReplyReader::AddBody(std::string_view bytes) {
    // The size is compared with the remaining room, not the sum, so nothing overflows, and
    // body_total_ never passes maxBodyBytes. For example, 10 bytes with 4 bytes of room fails, and
    // nothing is appended.
    if (bytes.size() > bounds_.maxBodyBytes - body_total_) {
        Fail(Failure::BodyTooLarge);
        return false;
    }
    body_.append(bytes);
    body_total_ += bytes.size();
    return true;
}

// Takes what it can of bytes for the chunked body; false once failed (and the reply failed).
bool ReplyReader::ChunkedBytes(std::string_view& bytes) {
    // Each call takes either chunk data or bytes up to one line end, and Feed loops for the rest.
    // A line may arrive over several calls, gathered in line_.
    if (chunk_ == Chunk::Data) {
        const size_t take = remaining_ < bytes.size() ? static_cast<size_t>(remaining_) : bytes.size();
        if (!AddBody(bytes.substr(0, take))) return false;
        bytes.remove_prefix(take);
        remaining_ -= take;
        if (remaining_ == 0) chunk_ = Chunk::DataEnd;
        return true;
    }
    const size_t nl = bytes.find('\n');
    const size_t take = nl == std::string_view::npos ? bytes.size() : nl + 1;
    line_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (chunk_ == Chunk::Trailer) {
        head_bytes_ += take;
        // Trailer lines continue the count begun with the head, so a long trailer section is
        // bounded like a head.
        if (head_bytes_ > bounds_.maxHeadBytes) return Fail(Failure::HeadTooLarge), false;
    } else if (line_.size() > kMaxChunkLine) {
        return Fail(Failure::BadFraming), false;
    }
    if (nl == std::string_view::npos) return true;
    const std::string_view line = LineText(line_);
    switch (chunk_) {
    case Chunk::Size: {
        // Chunk extensions after ';' are ignored; "1A;x=y" gives 26.
        const std::optional<uint64_t> size = ParseHex(Trim(line.substr(0, line.find(';'))));
        if (!size) return Fail(Failure::BadFraming), false;
        // The whole chunk must fit the remaining room before its data is taken.
        if (*size > bounds_.maxBodyBytes - body_total_) return Fail(Failure::BodyTooLarge), false;
        remaining_ = *size;
        // A zero-size chunk ends the data, and trailer lines follow.
        chunk_ = *size == 0 ? Chunk::Trailer : Chunk::Data;
        break;
    }
    case Chunk::DataEnd:
        // The data of each chunk must be followed by an empty line.
        if (!line.empty()) return Fail(Failure::BadFraming), false;
        chunk_ = Chunk::Size;
        break;
    case Chunk::Trailer:
        // Trailer fields are read and dropped; only the blank line that ends them matters.
        if (line.empty()) state_ = State::Complete;
        break;
    case Chunk::Data: break;
    }
    line_.clear();
    return true;
}

// Feed may be called with any split of the stream and reaches the same verdict. It returns the
// state after the bytes, and further calls once Complete or Failed change nothing.
ReplyReader::State ReplyReader::Feed(std::string_view bytes) {
    while (!bytes.empty() && state_ != State::Failed) {
        if (state_ == State::Complete) {
            // Bytes after a whole reply belong to the connection, not to the page: dropped, so
            // that the verdict does not depend on how the network split the stream.
            break;
        } else if (state_ == State::Head) {
            // head_bytes_ counts every head byte, line ends included, before the line is stored.
            const size_t nl = bytes.find('\n');
            const size_t take = nl == std::string_view::npos ? bytes.size() : nl + 1;
            head_bytes_ += take;
            if (head_bytes_ > bounds_.maxHeadBytes) return Fail(Failure::HeadTooLarge);
            line_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            // A reply that does not begin as HTTP/1 is judged at its first bytes.
            if (!status_seen_) {
                // Only the bytes seen so far are compared. For example, "HT" still passes, while
                // "<htm" fails at once, before the head bound or a line end is reached.
                const size_t n = line_.size() < kStatusStart.size() ? line_.size() : kStatusStart.size();
                if (std::string_view(line_).substr(0, n) != kStatusStart.substr(0, n)) return Fail(Failure::NotHttp);
            }
            if (nl == std::string_view::npos) break;
            const std::string line(LineText(line_));
            line_.clear();
            if (!HeadLine(line) && state_ != State::Failed) Fail(Failure::NotHttp);
        } else if (framing_ == Framing::Length) {
            // Only what the announced length still allows is taken; the rest falls to the Complete
            // branch.
            const size_t take = remaining_ < bytes.size() ? static_cast<size_t>(remaining_) : bytes.size();
            if (!AddBody(bytes.substr(0, take))) break;
            bytes.remove_prefix(take);
            remaining_ -= take;
            if (remaining_ == 0) state_ = State::Complete;
        } else if (framing_ == Framing::Chunked) {
            // On failure ChunkedBytes has already set Failed, which ends the loop.
            ChunkedBytes(bytes);
        } else {
            // A failed AddBody leaves the state Failed, which ends the loop.
            AddBody(bytes);
            bytes = {};
        }
    }
    return state_;
}

// A reply still in its head, or a length or chunked body that is not yet whole, is Cut; a body
// framed by the close is complete; Complete and Failed stay as they are.
ReplyReader::State ReplyReader::End() {
    if (state_ == State::Head) {
        Fail(Failure::Cut);
    } else if (state_ == State::Body) {
        if (framing_ == Framing::UntilClose) state_ = State::Complete;
        else Fail(Failure::Cut);
    }
    return state_;
}

// Only http and https pass, the scheme compared without regard to case; https also sets port 443.
std::optional<WebAddress> SplitWebAddress(std::string_view address) {
    WebAddress out;
    size_t skip;
    if (text1250::EqualsNoCase(address.substr(0, 7), "http://")) {
        skip = 7;
    } else if (text1250::EqualsNoCase(address.substr(0, 8), "https://")) {
        out.secure = true;
        out.port = 443;
        skip = 8;
    } else {
        return std::nullopt;
    }
    std::string_view rest = address.substr(skip);
    if (HasControl(rest)) return std::nullopt;
    const size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view target = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // The fragment is never sent to a server.
    target = target.substr(0, target.find('#'));
    // Anything up to the last '@' is user information and is dropped.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority, port;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty()) return std::nullopt;
    }
    if (host.empty() || host.find(' ') != std::string_view::npos) return std::nullopt;
    if (!port.empty()) {
        if (port.size() > 5) return std::nullopt;
        unsigned value = 0;
        for (char c : port) {
            if (!IsDigit(c)) return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        // Up to five digits, from 1 to 65535: "h:0" and "h:70000" are refused.
        if (value == 0 || value > 65535) return std::nullopt;
        out.port = static_cast<uint16_t>(value);
    }
    out.host = std::string(host);
    const std::string path = target.empty() || target.front() == '?' ? "/" + std::string(target) : std::string(target);
    out.target = RequestTarget(path);
    return out;
}

// As a browser sends an address: bytes that a request line cannot carry raw (the address's own
// windows-1250 letters, controls, the blank, and " < > { } ^ \ `) are percent-encoded; what is
// already encoded, a "%" that starts no code, and the reserved characters stay as written.
std::string RequestTarget(std::string_view pathAndQuery) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : pathAndQuery) {
        const auto byte = static_cast<unsigned char>(c);
        // For example, a blank becomes "%20" and byte 0xE9 becomes "%E9"; '%' itself is not a
        // listed byte, so it passes.
        if (byte <= 0x20 || byte >= 0x7f || std::string_view("\"<>{}^\\`").find(c) != std::string_view::npos) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// These are the statuses whose Location is followed.
bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> RedirectTarget(std::string_view from, std::string_view location) {
    location = Trim(location);
    if (location.empty() || HasControl(location)) return std::nullopt;
    std::string target;
    const size_t colon = location.find(':');
    const size_t stop = location.find_first_of("/?#");
    // A colon before any '/', '?' or '#' marks a scheme, so "ftp:..." or "mailto:..." is taken
    // whole and refused below.
    if (colon != std::string_view::npos && (stop == std::string_view::npos || colon < stop)) {
        target = std::string(location);  // has a scheme of its own: only web addresses pass below
    } else {
        const size_t schemeEnd = from.find("://");
        if (schemeEnd == std::string_view::npos) return std::nullopt;
        const std::string_view scheme = from.substr(0, schemeEnd + 1);  // "http:"
        const std::string_view afterScheme = from.substr(schemeEnd + 3);
        const size_t authorityEnd = afterScheme.find_first_of("/?#");
        // The origin is the scheme, "://" and the authority, without a path.
        const std::string_view origin = from.substr(0, schemeEnd + 3 + (authorityEnd == std::string_view::npos ? afterScheme.size() : authorityEnd));
        if (location.substr(0, 2) == "//") {
            target = std::string(scheme) + std::string(location);
        } else if (location.front() == '/') {
            target = std::string(origin) + std::string(location);
        } else if (location.front() == '?' || location.front() == '#') {
            // The same document: another query, or only a place in it.
            const std::string_view document = from.substr(0, from.find_first_of(location.front() == '?' ? "?#" : "#"));
            target = std::string(document) + std::string(location);
        } else {
            // The base is the path up to its last slash; an address with no path gives "/".
            std::string_view path = from.substr(origin.size());
            path = path.substr(0, path.find_first_of("?#"));
            const size_t slash = path.rfind('/');
            target = std::string(origin) + (slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash + 1))) +
                     std::string(location);
        }
    }
    // Whatever was built must split as an http or https address, or there is no redirect.
    if (!SplitWebAddress(target)) return std::nullopt;
    return target;
}

namespace {

// Entries are separated by ';', ',', blanks or tabs; empty entries are dropped.
std::vector<std::string_view> ListEntries(std::string_view list) {
    std::vector<std::string_view> entries;
    size_t start = 0;
    for (size_t i = 0; i <= list.size(); ++i) {
        if (i == list.size() || list[i] == ';' || list[i] == ' ' || list[i] == ',' || list[i] == '\t') {
            if (i > start) entries.push_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    return entries;
}

// '*' matches any run of bytes, trying every length; other bytes are compared one at a time
// without regard to case. For example, "*.local" matches "mail.local" but not "local".
bool WildcardMatch(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) return text.empty();
    if (pattern.front() == '*') {
        for (size_t skip = 0; skip <= text.size(); ++skip)
            if (WildcardMatch(text.substr(skip), pattern.substr(1))) return true;
        return false;
    }
    return !text.empty() && text1250::EqualsNoCase(text.substr(0, 1), pattern.substr(0, 1)) &&
           WildcardMatch(text.substr(1), pattern.substr(1));
}

}  // namespace

// Returns none when the host is bypassed or no proxy entry splits as an address.
std::optional<WebAddress> HttpProxyFor(std::string_view host, std::string_view proxyList, std::string_view bypassList) {
    for (std::string_view entry : ListEntries(bypassList)) {
        // Entries over 255 bytes are skipped.
        if (entry.size() > 255) continue;
        // "<local>" bypasses any host without a dot.
        if (text1250::EqualsNoCase(entry, "<local>") ? host.find('.') == std::string_view::npos : WildcardMatch(host, entry))
            return std::nullopt;
    }
    for (std::string_view entry : ListEntries(proxyList)) {
        // For a "scheme=address" entry, only http= is used, and a bare entry serves every scheme.
        // The first entry that splits wins: "http=px:8080;https=p2:8443" gives host "px" and port
        // 8080.
        if (const size_t equals = entry.find('='); equals != std::string_view::npos) {
            if (!text1250::EqualsNoCase(entry.substr(0, equals), "http")) continue;
            entry.remove_prefix(equals + 1);
        }
        const std::string address = text1250::EqualsNoCase(entry.substr(0, 7), "http://") ? std::string(entry)
                                                                                          : "http://" + std::string(entry);
        std::optional<WebAddress> proxy = SplitWebAddress(address);
        if (proxy) return proxy;
    }
    return std::nullopt;
}

// Only the name=value pair before the first ';' is kept, and the cookie's attributes are ignored.
void CookieJar::Take(const std::string& host, const std::vector<std::string>& setCookies) {
    for (const std::string& set : setCookies) {
        // Pairs without '=', pairs over 4096 bytes, empty names and names or values with control
        // bytes are skipped.
        const std::string_view pair = Trim(std::string_view(set).substr(0, set.find(';')));
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos || pair.size() > 4096) continue;
        const std::string name(Trim(pair.substr(0, equals))), value(Trim(pair.substr(equals + 1)));
        if (name.empty() || HasControl(name) || HasControl(value)) continue;
        bool replaced = false;
        // An existing cookie with the same host and name takes the new value.
        for (Cookie& c : cookies_) {
            if (c.host == host && c.name == name) {
                c.value = value;
                replaced = true;
            }
        }
        // The jar holds at most 50 cookies, and new ones beyond that are dropped.
        if (!replaced && cookies_.size() < 50) cookies_.push_back({host, name, value});
    }
}

// Gives the host's cookies in the order they were stored, such as "a=1; b=2", or the empty string
// when there are none.
std::string CookieJar::HeaderFor(const std::string& host) const {
    std::string header;
    for (const Cookie& c : cookies_) {
        if (!text1250::EqualsNoCase(c.host, host)) continue;
        if (!header.empty()) header += "; ";
        header += c.name + "=" + c.value;
    }
    return header;
}

}  // namespace dravolin
