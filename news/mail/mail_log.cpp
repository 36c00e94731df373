/*
 * MailLog keeps formatted entries in a deque together with a running byte total. Received and
 * Command build the entries, Append enforces the size bound, and Text joins the entries in order.
 * ProgramMailLog is a function-local static that every caller shares.
 */
#include "mail_log.h"

namespace news::mail {

void MailLog::Received(std::string_view data) {
    std::string entry = "\r\nS:\r\n";
    if (data.size() > kMaxPiece) {
        entry.append(data.substr(0, kMaxPiece));
        // The note counts the bytes that were dropped. For example, 5000 bytes keep 4096 and add
        // "[... 904 bytes more]".
        entry += "[... " + std::to_string(data.size() - kMaxPiece) + " bytes more]";
    } else {
        entry.append(data);
    }
    entry += "\r\n";
    Append(std::move(entry));
}

void MailLog::Command(std::string_view command) {
    std::string entry = "C:\r\n";
    if (command.substr(0, 5) == "pass ") {
        entry += "pass ***\r\n";
    } else if (command.size() > kMaxPiece) {
        // A long command is cut at kMaxPiece without the note that received data gets.
        entry.append(command.substr(0, kMaxPiece));
    } else {
        entry.append(command);
    }
    entry += "\r\n";
    Append(std::move(entry));
}

void MailLog::Append(std::string entry) {
    total_ += entry.size();
    entries_.push_back(std::move(entry));
    // The newest entry is always kept, so a single entry larger than kMaxTotal stays and the total
    // can exceed the bound.
    while (total_ > kMaxTotal && entries_.size() > 1) {
        total_ -= entries_.front().size();
        entries_.pop_front();
    }
}

std::string MailLog::Text() const {
    std::string text;
    text.reserve(total_);
    for (const auto& entry : entries_) text += entry;
    return text;
}

void MailLog::Clear() {
    entries_.clear();
    total_ = 0;
}

MailLog& ProgramMailLog() {
    static MailLog log;
    return log;
}

}  // namespace news::mail
