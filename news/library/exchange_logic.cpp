/*
 * Parses and checks the home server's replies and decides when the exchange runs, with no network
 * or file access. ParseInfoReply splits a reply with ReplyLines and accepts it only when its first
 * line reads as a date and its second is a safe name, cleaning each further message line.
 * StoredDate backs both due checks, and RunStage turns any exception thrown by a stage into a
 * FailureText entry.
 */
#include "exchange_logic.h"

#include <new>
#include <stdexcept>

#include <cctype>

namespace news::library {
namespace {
constexpr size_t kMaxMessage = 1000;
constexpr size_t kMaxKeptReply = 1000;
// Further lines of a reply are not read: a reply of thousands of lines is no message list.
constexpr size_t kMaxReplyLines = 1000;
}  // namespace

std::vector<std::string> ReplyLines(std::string_view reply) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < reply.size(); ++i) {
        if (reply[i] != '\r' && reply[i] != '\n') continue;
        lines.emplace_back(reply.substr(start, i - start));
        // A CR directly followed by LF ends one line, not two: "a\r\nb" gives the lines "a" and
        // "b".
        if (reply[i] == '\r' && i + 1 < reply.size() && reply[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A trailing part without a line end still counts, while a reply that ends in a line end adds
    // no empty last line.
    if (start < reply.size()) lines.emplace_back(reply.substr(start));
    return lines;
}

bool IsSafeLibraryName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '/') return false;
    // Only ASCII letters and digits pass, because the isalnum check is limited to bytes below
    // 0x80.
    for (unsigned char c : name)
        if (!(std::isalnum(c) && c < 0x80) && c != '.' && c != '_' && c != '-' && c != '/') return false;
    size_t start = 0;
    // The <= also checks the segment after the last slash, and a name without any slash: in
    // "a/../b" the middle segment ".." fails.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string CleanMessage(std::string_view message) {
    std::string out(message.substr(0, kMaxMessage));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

std::optional<InfoReply> ParseInfoReply(std::string_view reply) {
    std::vector<std::string> lines = ReplyLines(reply);
    if (lines.size() < 2) return std::nullopt;
    InfoReply info;
    info.newest = ParseDate(lines[0]);
    info.name = lines[1];
    if (info.newest == 0 || !IsSafeLibraryName(info.name)) return std::nullopt;
    // Lines from the third up to index kMaxReplyLines - 1 are read, and empty ones are skipped.
    for (size_t i = 2; i < lines.size() && i < kMaxReplyLines; ++i)
        if (!lines[i].empty()) info.messages.push_back(CleanMessage(lines[i]));
    return info;
}

std::optional<DayNumber> StoredDate(std::string_view text, DayNumber today) {
    const std::optional<DayNumber> date = ConvertDateText(text, DateOrder::DayFirst);
    if (!date || static_cast<long>(*date) > static_cast<long>(today)) return std::nullopt;
    return date;
}

bool InfoRequestDue(std::string_view minSync, bool libraryPresent, DayNumber today, int everyDays) {
    const std::optional<DayNumber> last = StoredDate(minSync, today);
    return !last || !libraryPresent || static_cast<long>(today) - static_cast<long>(*last) >= everyDays;
}

bool DownloadNeeded(std::string_view sync, bool libraryPresent, DayNumber newest, DayNumber today, int everyDays) {
    const std::optional<DayNumber> last = StoredDate(sync, today);
    // The comparison is strict, unlike the >= in InfoRequestDue: with everyDays 14, a newest
    // library 14 days after Sync needs no download, but 15 days does.
    return !last || !libraryPresent || static_cast<long>(newest) - static_cast<long>(*last) > everyDays;
}

std::string FailureText(std::string_view log, int step, std::string_view description, std::string_view keptReply) {
    std::string text(log);
    text += kCrLf;
    text += "Err(" + std::to_string(step) + "):";
    text += description;
    text += "\"";
    text += kCrLf;
    text += keptReply.substr(0, kMaxKeptReply);
    text += "\"";
    text += kCrLf;
    return text;
}

std::string RunStage(const std::function<void(StageProgress&)>& stage, const std::string& keptReply) {
    StageProgress progress;
    try {
        stage(progress);
        return progress.log;
    } catch (const std::bad_alloc&) {
        return FailureText(progress.log, progress.step, kErrMemory, keptReply);
    } catch (const std::exception& failure) {
        return FailureText(progress.log, progress.step, failure.what(), keptReply);
    } catch (...) {
        return FailureText(progress.log, progress.step, kErrOther, keptReply);
    }
}

}  // namespace news::library
