// Whole POP3 replies out of the bytes a TCP connection delivers in arbitrary pieces, and the
// parse of a LIST reply. Portable.
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace news::mail {

struct Pop3Reply {
    // A single-line reply: the line with its line end (a line longer than kMaxLine: its first
    // kMaxLine bytes). A multi-line reply: the status line (cut like a single line, then CR LF) and
    // every line after it, dot-stuffing undone, without the terminating "." line; cut at
    // kMaxMultiLine bytes (the rest is read and dropped).
    std::string text;
    bool multiLine = false;
    bool cut = false;
};

// Frames replies. A single-line reply ends at its first line end. After ExpectMultiLine() the next
// reply is a multi-line one when its status line begins "+": it ends at the line "." (which may
// follow the status line at once); a status line beginning "-" is the whole reply.
class Pop3Framer {
public:
    static constexpr size_t kMaxLine = 8192;              // a longer single line is cut there
    static constexpr size_t kMaxMultiLine = 256 * 1024;    // bytes kept of one multi-line reply
    // Bytes one reply may take on the wire (kept or not): a whole mail of an ordinary mailbox fits,
    // a server that never ends its reply passes it.
    static constexpr size_t kMaxReply = 64 * 1024 * 1024;

    void Feed(std::string_view bytes) { input_.append(bytes); }
    // The next complete reply, or nothing until more bytes arrive.
    std::optional<Pop3Reply> Next();
    // The next reply (and only that one) is the answer to TOP or RETR.
    void ExpectMultiLine() { expectMultiLine_ = true; }
    // Forgets everything (a new connection).
    void Reset() { *this = Pop3Framer(); }
    // Bytes received but not yet part of a complete reply.
    bool HasPartialReply() const { return input_.size() > inputStart_ || inBody_; }
    // The reply being received has passed kMaxReply: it is not worth waiting for its end.
    bool Overflowed() const { return replyBytes_ + (input_.size() - inputStart_) > kMaxReply; }

private:
    std::optional<std::string> TakeLine();
    std::optional<Pop3Reply> ContinueBody();
    void Keep(std::string_view bytes);

    std::string input_;
    size_t inputStart_ = 0;  // bytes of input_ already consumed
    bool expectMultiLine_ = false;
    bool skipToLineEnd_ = false;  // the rest of a cut single line is being dropped
    bool lineCut_ = false;        // the line TakeLine gave last was cut at kMaxLine
    bool inBody_ = false;
    bool atLineStart_ = true;
    size_t replyBytes_ = 0;  // bytes taken from the input for the reply not yet complete
    Pop3Reply body_;
};

// "+OK" (any case) SP number SP size, optionally followed by SP and any text, then the line end. Numbers are
// plain decimal digits fitting 31 bits.
struct ListEntry {
    int32_t number = 0;
    int32_t size = 0;
};
std::optional<ListEntry> ParseListReply(std::string_view reply);

// Plain decimal digits (no sign, no blanks) with a value from 0 to 2^31 - 1.
std::optional<int32_t> ParseDigits(std::string_view text);

// "+OK" (any case) SP number SP unique id, optionally followed by SP and any text, then the line
// end. The id is 1 to 70 characters from "!" to "~".
struct UidlEntry {
    int32_t number = 0;
    std::string uid;
};
std::optional<UidlEntry> ParseUidlReply(std::string_view reply);

// What tells a listed mail from any other, carried with its check box so that a deletion can
// make sure the server's mail at that number is still the one shown: "u" and the hex digits of
// the mail's unique id (UIDL), or, from a server without UIDL, "h" and a 64-bit digest of its
// header lines as a TOP or RETR reply gives them (the status line left out). "" when the reply was
// cut before the end of the header lines.
std::string UidlMailId(std::string_view uid);
std::string HeaderMailId(const Pop3Reply& reply);
// True for a text of one of those two forms.
bool IsMailId(std::string_view id);

}  // namespace news::mail
