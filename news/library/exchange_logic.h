// The rules of the exchange with the home server, apart from the network and the files: reading
// the info reply, when an info request is due and a library download needed, and the texts the
// exchange writes to "synclog.txt". Portable.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dates.h"

namespace news::library {

// Lines of a reply; CR LF, LF and a lone CR each end a line.
std::vector<std::string> ReplyLines(std::string_view reply);

// A library file name below "dvpat/": letters, digits, ".", "_", "-" and "/", at most 200
// characters, not beginning with "/" and without a ".." segment.
bool IsSafeLibraryName(std::string_view name);

// A server message as it is marked and shown: control characters become blanks, cut to 1,000
// characters.
std::string CleanMessage(std::string_view message);
inline constexpr size_t kMaxNewMessages = 20;

// An info reply: line 1 the date of the newest library, line 2 its file name, further non-empty
// lines messages (cleaned). Nothing when the reply is no exchange reply (a proxy or portal page):
// line 1 must read as a date and line 2 be a safe name.
struct InfoReply {
    DayNumber newest = 0;
    std::string name;
    std::vector<std::string> messages;
};
std::optional<InfoReply> ParseInfoReply(std::string_view reply);

// A stored date text ("d.m.yyyy") as a day, or nothing when it is no date or lies after today (a
// clock once set ahead must not stop the exchange).
std::optional<DayNumber> StoredDate(std::string_view text, DayNumber today);

// The info request is due when minSync is no date, the library is missing or empty, or at least
// everyDays days have passed since minSync.
bool InfoRequestDue(std::string_view minSync, bool libraryPresent, DayNumber today, int everyDays);
// The download is needed when Sync is no date, the library is missing or empty, or the server's
// newest library is more than everyDays days newer than Sync.
bool DownloadNeeded(std::string_view sync, bool libraryPresent, DayNumber newest, DayNumber today, int everyDays);

// The texts written to the exchange log.
inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kLogLight = "minisynchronizácia..";
inline constexpr std::string_view kLogFull = "synchronizácia..";
inline constexpr std::string_view kLogNewest = "najnovšie šablóny na internete:";
inline constexpr std::string_view kLogCurrent = "aktuálne šablóny na disku:";
inline constexpr std::string_view kLogNotNeeded = "netreba sťahovať";
inline constexpr std::string_view kLogDownloading = "sťahovanie nových šablón...";
inline constexpr std::string_view kLogShort = "chyba (1) pri sťahovaní šablón";
inline constexpr std::string_view kLogFewRecords = "chyba (2) pri sťahovaní šablón";
inline constexpr std::string_view kLogOk = "...OK";
inline constexpr std::string_view kErrUnreadable = "Invalid procedure call or argument";
inline constexpr std::string_view kErrFile = "Path/File access error";
// A library body shorter than this is a failed download.
inline constexpr size_t kMinLibraryBytes = 5000;

// One stage of the exchange as it runs: the log so far and the stage-2 step reached (0 in stage 1).
struct StageProgress {
    std::string log;
    int step = 0;
};
// Runs a stage. Any failure inside it (an exception) ends the stage with the failure entry: the
// log so far, the step reached, the failure's description and the reply kept at that moment.
// Returns the log the stage leaves (empty: nothing to write).
std::string RunStage(const std::function<void(StageProgress&)>& stage, const std::string& keptReply);
inline constexpr std::string_view kErrMemory = "Out of memory";
inline constexpr std::string_view kErrOther = "Application-defined or object-defined error";

// The failure entry: the log so far, then "Err(n):" description, a quote, and the reply kept from
// the info request (cut to 1,000 characters) between a line end and a quote.
std::string FailureText(std::string_view log, int step, std::string_view description, std::string_view keptReply);

}  // namespace news::library
