// What a web server sends that Dravolin's own code judges: the reply as it arrives (status line,
// head, framing of the body, bounds), the announced body length against the bytes received, the
// progress shown while a body arrives, and addresses (of pages, of links in them, of the home
// server's files, of redirects) as they are split, completed, followed and handed to the browser,
// and the body turned into text by its charset.
// Input: a flags byte, then the Content-Length text (also the Content-Type), the address and the
// body, separated by 0x01 bytes. Nothing may crash, and each rule's promise is checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http_reply.h"
#include "page_charset.h"
#include "progress.h"
#include "url.h"

using namespace dravolin;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Leading zeros make long texts of small numbers: compared without them.
std::string_view Significant(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

void CheckLength(std::optional<std::string_view> announced, size_t received) {
    const bool complete = BodyIsComplete(announced, received);
    if (!announced) return Check(complete);
    // A list of elements that all name the same number of digits.
    std::string_view rest = *announced, first;
    for (bool more = true; more;) {
        const size_t comma = rest.find(',');
        const std::string_view value = TrimBlanks(rest.substr(0, comma));
        if (!IsDigits(value) || value.size() > 19) return Check(!complete);
        if (first.empty()) first = Significant(value);
        else if (Significant(value) != first) return Check(!complete);
        more = comma != std::string_view::npos;
        if (more) rest.remove_prefix(comma + 1);
    }
    const std::string count = std::to_string(received);
    const bool reached = first.size() != count.size() ? first.size() < count.size() : first <= count;
    Check(complete == reached);
}

void CheckProgress(int64_t received, int32_t expected, int16_t entry, int16_t count) {
    const std::optional<int> position = DownloadProgress(received, expected, entry, count);
    Check(position.has_value() == (expected >= 1 && count >= 1));
    // A download among the others never moves the bar past its own share or below its start.
    if (position && entry >= 1 && entry <= count) {
        Check(*position >= (entry - 1) * 100 / count);
        Check(*position <= 100);
    }
    const std::string size = ReceivedSizeText(received);
    Check(size.size() > 3 && size.compare(size.size() - 3, 3, " kb") == 0);
}

void CheckAddress(const std::string& url) {
    Check(UrlHost(url).find('/') == std::string::npos);
    const std::string path = UrlPath(url);
    Check(path.empty() || path.front() == '/');
    const std::string full = WithHttpPrefix(url);
    Check(StartsWithNoCase(full, "http://") || StartsWithNoCase(full, "https://"));

    // The browser gets one quoted argument of a web or mail address, nothing that ends it early.
    if (const std::optional<std::string> argument = BrowserArgument(url)) {
        Check(StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "mailto:"));
        Check(argument->size() >= 2 && argument->front() == '"' && argument->back() == '"');
        const std::string_view inside = std::string_view(*argument).substr(1, argument->size() - 2);
        for (unsigned char c : inside) Check(c != '"' && c >= 0x20 && c != 0x7F);
        Check(inside.empty() || inside.back() != '\\');
    }

    std::string typed = url;
    if (UpravURL(typed)) {
        Check(typed.rfind("http://", 0) == 0 && typed.size() > 7);
        const std::string_view rest = std::string_view(typed).substr(7);
        Check(rest.find('/') != std::string_view::npos && rest.find("//") == std::string_view::npos);
        for (char c : {' ', ',', '@', ':'}) Check(rest.find(c) == std::string_view::npos);
        Check(rest.front() != '.');
    }

    std::string address = url;
    const std::string folder = Domena(address);
    Check(folder.back() == '/');
    Check(folder.rfind(StartsWithNoCase(url, "https://") ? "https://" : "http://", 0) == 0);
}

// The reply read whole and in pieces reads the same; what it hands on stays within its bounds.
void CheckReply(std::string_view reply, uint8_t flags) {
    ReplyBounds bounds;
    bounds.maxHeadBytes = 512;
    bounds.maxBodyBytes = 1024;
    const bool chunked = flags & 8, bodyless = flags & 16;
    ReplyReader whole(bounds, chunked, bodyless), pieces(bounds, chunked, bodyless);
    whole.Feed(reply);
    std::string wholeBody = whole.TakeBody(), piecesBody;
    const size_t step = 1 + (flags >> 5);
    for (size_t at = 0; at < reply.size(); at += step) {
        pieces.Feed(reply.substr(at, step));
        piecesBody += pieces.TakeBody();
    }
    const bool end = flags & 2;
    if (end) {
        whole.End();
        pieces.End();
        wholeBody += whole.TakeBody();
        piecesBody += pieces.TakeBody();
    }
    Check(whole.state() == pieces.state());
    Check(whole.BodyBytes() <= bounds.maxBodyBytes);
    if (whole.state() != ReplyReader::State::Failed) {
        Check(wholeBody == piecesBody);
        Check(whole.status() == pieces.status());
    }
    if (whole.state() == ReplyReader::State::Complete) {
        Check(whole.HeadDone() && whole.status() >= 200 && whole.status() <= 599);
        Check(reply.substr(0, 7) == "HTTP/1.");
    }
    if (end) Check(whole.state() == ReplyReader::State::Complete || whole.state() == ReplyReader::State::Failed);
}

void CheckWebAddress(const std::string& from, const std::string& location) {
    for (const std::optional<std::string>& address : {std::optional<std::string>(from), RedirectTarget(from, location)}) {
        if (!address) continue;
        const std::optional<WebAddress> split = SplitWebAddress(*address);
        if (!split) {
            Check(address == from);  // a redirect target is always a web address
            continue;
        }
        Check(StartsWithNoCase(*address, "http://") || StartsWithNoCase(*address, "https://"));
        Check(!split->host.empty() && split->port != 0 && !split->target.empty() && split->target.front() == '/');
        for (unsigned char c : split->host + split->target) Check(c > 0x20 && c != 0x7F);
    }
}

// The body turned into text by the charset its reply, mark or meta names: unchanged when none is
// known; otherwise exact, with no byte that windows-1250 leaves unassigned (every character it
// lacks became "?").
void CheckPageText(std::string_view body, std::string_view contentType) {
    using text1250::Charset;
    const news::DecodedPage page = news::DecodePage(body, contentType);
    const Charset charset = news::PageCharset(body, contentType);
    Check(page.exact == (charset != Charset::Unknown && charset != Charset::Ascii));
    if (!page.exact || charset == Charset::Windows1250) return Check(page.text == body);
    for (unsigned char c : page.text) Check(c != 0x81 && c != 0x83 && c != 0x88 && c != 0x90 && c != 0x98);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 65536) return 0;
    const uint8_t flags = data[0];
    std::vector<std::string> parts(3);
    size_t part = 0;
    for (size_t i = 1; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\x01' && part < 2)
            ++part;
        else
            parts[part].push_back(c);
    }
    const size_t received = parts[2].size() << (flags >> 3 & 15);
    CheckLength(flags & 1 ? std::optional<std::string_view>(parts[0]) : std::nullopt, received);

    int32_t expected = 0;
    for (size_t i = 0; i < parts[0].size() && i < 4; ++i) expected = static_cast<int32_t>(expected * 256u + static_cast<uint8_t>(parts[0][i]));
    const int16_t count = static_cast<int16_t>(flags & 2 ? 1 + parts[1].size() % 40 : -static_cast<int>(parts[1].size() % 3));
    const int16_t entry = static_cast<int16_t>(1 + parts[2].size() % (count > 0 ? count : 1) - (flags & 4 ? 0 : 3));
    CheckProgress(static_cast<int64_t>(received), expected, entry, count);

    CheckAddress(parts[1]);
    CheckReply(parts[2], flags);
    CheckWebAddress(parts[1], parts[0]);
    CheckPageText(parts[2], parts[0]);
    const unsigned long status = 200 + parts[1].size() % 100;
    Check(IsSuccessStatus(status) == (status != 206) && !IsSuccessStatus(300 + parts[1].size() % 700));
    return 0;
}
