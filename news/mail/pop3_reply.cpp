#include "pop3_reply.h"

#include <utility>

#include "cp1250.h"

namespace news::mail {

namespace {
constexpr size_t kMaxBodyLineChunk = 64 * 1024;  // a longer line is taken in pieces

std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}
}  // namespace

std::optional<int32_t> ParseDigits(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

namespace {
// "+OK" (any case) SP number SP: the number and the rest of the line without its end.
std::optional<std::pair<int32_t, std::string_view>> NumberedOk(std::string_view reply) {
    std::string_view line = WithoutLineEnd(reply);
    if (line.size() < 4 || !text1250::EqualsNoCase(line.substr(0, 4), "+ok ")) return std::nullopt;
    line.remove_prefix(4);
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto number = ParseDigits(line.substr(0, blank));
    if (!number) return std::nullopt;
    return std::make_pair(*number, line.substr(blank + 1));
}
}  // namespace

std::optional<ListEntry> ParseListReply(std::string_view reply) {
    const auto numbered = NumberedOk(reply);
    if (!numbered) return std::nullopt;
    const auto size = ParseDigits(numbered->second.substr(0, numbered->second.find(' ')));
    if (!size) return std::nullopt;
    return ListEntry{numbered->first, *size};
}

std::optional<UidlEntry> ParseUidlReply(std::string_view reply) {
    const auto numbered = NumberedOk(reply);
    if (!numbered) return std::nullopt;
    const std::string_view uid = numbered->second.substr(0, numbered->second.find(' '));
    if (uid.empty() || uid.size() > 70) return std::nullopt;
    for (char c : uid)
        if (c < '!' || c > '~') return std::nullopt;
    return UidlEntry{numbered->first, std::string(uid)};
}

namespace {
constexpr char kHex[] = "0123456789abcdef";
}

std::string UidlMailId(std::string_view uid) {
    std::string id = "u";
    for (unsigned char c : uid) {
        id += kHex[c >> 4];
        id += kHex[c & 15];
    }
    return id;
}

std::string HeaderMailId(const Pop3Reply& reply) {
    std::string_view text = reply.text;
    const size_t statusEnd = text.find('\n');
    if (statusEnd == std::string_view::npos) return {};
    size_t end = statusEnd + 1, headerEnd = std::string_view::npos;
    while (end < text.size()) {
        size_t lineEnd = text.find('\n', end);
        if (lineEnd == std::string_view::npos) break;
        std::string_view line = text.substr(end, lineEnd + 1 - end);
        if (line == "\r\n" || line == "\n") {
            headerEnd = end;
            break;
        }
        end = lineEnd + 1;
    }
    if (headerEnd == std::string_view::npos) {
        // No blank line: a mail of header lines only, unless the reply was cut before its end.
        if (reply.cut) return {};
        headerEnd = text.size();
    }
    const std::string_view header = text.substr(statusEnd + 1, headerEnd - (statusEnd + 1));
    if (header.empty()) return {};
    uint64_t digest = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : header) {
        digest ^= c;
        digest *= 1099511628211ull;
    }
    std::string id = "h";
    for (int shift = 60; shift >= 0; shift -= 4) id += kHex[(digest >> shift) & 15];
    return id;
}

bool IsMailId(std::string_view id) {
    if (id.size() < 2 || (id[0] != 'u' && id[0] != 'h')) return false;
    const std::string_view digits = id.substr(1);
    if (id[0] == 'u' ? digits.size() % 2 != 0 || digits.size() > 140 : digits.size() != 16) return false;
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// One line of the input with its line end, or nothing when no whole line is there yet. A line
// that outgrows kMaxLine is cut there and the rest of it dropped when it arrives.
std::optional<std::string> Pop3Framer::TakeLine() {
    for (;;) {
        size_t end = input_.find('\n', inputStart_);
        if (skipToLineEnd_) {
            if (end == std::string::npos) {
                replyBytes_ += input_.size() - inputStart_;
                input_.clear();
                inputStart_ = 0;
                return std::nullopt;
            }
            skipToLineEnd_ = false;
            replyBytes_ = 0;
            inputStart_ = end + 1;
            continue;
        }
        if (end == std::string::npos) {
            if (input_.size() - inputStart_ <= kMaxLine) {
                input_.erase(0, inputStart_);
                inputStart_ = 0;
                return std::nullopt;
            }
            lineCut_ = true;
            std::string line = input_.substr(inputStart_, kMaxLine);
            replyBytes_ += input_.size() - inputStart_;
            input_.clear();
            inputStart_ = 0;
            skipToLineEnd_ = true;
            return line;
        }
        lineCut_ = end + 1 - inputStart_ > kMaxLine;
        std::string line = input_.substr(inputStart_, std::min(end + 1 - inputStart_, kMaxLine));
        replyBytes_ += end + 1 - inputStart_;
        inputStart_ = end + 1;
        return line;
    }
}

void Pop3Framer::Keep(std::string_view bytes) {
    size_t room = kMaxMultiLine - std::min(kMaxMultiLine, body_.text.size());
    if (bytes.size() > room) {
        body_.cut = true;
        bytes = bytes.substr(0, room);
    }
    body_.text.append(bytes);
}

std::optional<Pop3Reply> Pop3Framer::ContinueBody() {
    if (skipToLineEnd_) {
        // The rest of a cut status line.
        size_t end = input_.find('\n', inputStart_);
        if (end == std::string::npos) {
            replyBytes_ += input_.size() - inputStart_;
            input_.clear();
            inputStart_ = 0;
            return std::nullopt;
        }
        replyBytes_ += end + 1 - inputStart_;
        inputStart_ = end + 1;
        skipToLineEnd_ = false;
    }
    for (;;) {
        size_t end = input_.find('\n', inputStart_);
        if (end == std::string::npos) {
            // No line end yet: a long line is taken in pieces so that a huge mail without line
            // ends cannot pile up; a short remainder waits (it may be the terminator).
            if (input_.size() - inputStart_ > kMaxBodyLineChunk) {
                std::string_view piece(input_.data() + inputStart_, input_.size() - inputStart_);
                replyBytes_ += piece.size();
                if (atLineStart_ && piece.front() == '.') piece.remove_prefix(1);
                Keep(piece);
                atLineStart_ = false;
                input_.clear();
            } else {
                input_.erase(0, inputStart_);
            }
            inputStart_ = 0;
            return std::nullopt;
        }
        std::string_view line(input_.data() + inputStart_, end + 1 - inputStart_);
        inputStart_ = end + 1;
        replyBytes_ += line.size();
        if (atLineStart_ && (line == ".\r\n" || line == ".\n")) {
            inBody_ = false;
            replyBytes_ = 0;
            Pop3Reply reply = std::move(body_);
            body_ = Pop3Reply();
            return reply;
        }
        if (atLineStart_ && line.front() == '.') line.remove_prefix(1);
        Keep(line);
        atLineStart_ = true;
    }
}

std::optional<Pop3Reply> Pop3Framer::Next() {
    if (inBody_) return ContinueBody();
    for (;;) {
        auto line = TakeLine();
        if (!line) return std::nullopt;
        // Blank lines between replies are noise, not an answer (but they count against the bound).
        if (*line == "\r\n" || *line == "\n") continue;
        if (expectMultiLine_ && line->front() == '+') {
            expectMultiLine_ = false;
            inBody_ = true;
            atLineStart_ = true;
            body_ = Pop3Reply();
            body_.multiLine = true;
            Keep(*line);
            // A status line cut at kMaxLine keeps a line end of its own; the rest of it is dropped
            // (ContinueBody) wherever the pieces of the input end.
            if (lineCut_) Keep("\r\n");
            return ContinueBody();
        }
        expectMultiLine_ = false;
        if (!skipToLineEnd_) replyBytes_ = 0;
        Pop3Reply reply;
        reply.text = std::move(*line);
        return reply;
    }
}

}  // namespace news::mail
