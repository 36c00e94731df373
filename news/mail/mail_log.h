// The POP3 dialogue log written to "maillog.txt": every piece of data received, every command
// sent (the password masked) and the checker's own notes, in the order they happened.
// Portable. The log is bounded: a long piece of data keeps only its start, and the oldest entries
// are dropped whole once the log would pass its size.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace news::mail {

class MailLog {
public:
    static constexpr size_t kMaxPiece = 4096;        // bytes kept of one piece of received data
    static constexpr size_t kMaxTotal = 1024 * 1024;  // bytes kept of the whole log

    // CRLF "S:" CRLF data CRLF. Data longer than kMaxPiece keeps its start and a note of the rest.
    void Received(std::string_view data);
    // The checker's own notes are logged like received data.
    void Note(std::string_view note) { Received(note); }
    // "C:" CRLF command CRLF; the command carries its own CRLF. Any command beginning "pass " is
    // logged as "pass ***" CRLF, whatever follows.
    void Command(std::string_view command);

    std::string Text() const;
    size_t Size() const { return total_; }
    void Clear();

private:
    void Append(std::string entry);
    std::deque<std::string> entries_;
    size_t total_ = 0;
};

// The log of this run, shared by every mailbox check.
MailLog& ProgramMailLog();

}  // namespace news::mail
