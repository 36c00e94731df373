// What the home server sends to the template library: the info reply (date, file name, messages),
// the library file of records and the reply to an upload, plus the stored exchange dates and the
// exchange log. Input: the reply, a search text and a stored date, each ended by a 0x01 byte, then
// the library bytes (which may hold 0x01 bytes themselves). Nothing may crash, and each rule's promise is checked: a record offered to the user
// carries no command link, not even one hidden behind character references as the view decodes
// them; a file name taken from a reply stays below the library folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cp1250.h"
#include "entities.h"
#include "exchange_logic.h"
#include "library_records.h"
#include "sync_log.h"
#include "upload_logic.h"

using namespace news;
using namespace news::library;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Holds(std::string_view text, std::string_view word) { return text1250::FindNoCase(text, word) != std::string_view::npos; }

bool HasControl(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

void CheckInfoReply(std::string_view reply) {
    for (const std::string& line : ReplyLines(reply)) Check(line.find_first_of("\r\n") == std::string::npos);
    const std::optional<InfoReply> info = ParseInfoReply(reply);
    if (!info) return;
    Check(info->newest != 0 && IsSafeLibraryName(info->name));
    Check(info->name.front() != '/' && info->name.find('\\') == std::string::npos && info->name.find(':') == std::string::npos);
    Check(info->name != ".." && info->name.rfind("../", 0) != 0 && info->name.find("/../") == std::string::npos &&
          (info->name.size() < 3 || info->name.compare(info->name.size() - 3, 3, "/..") != 0));
    for (const std::string& message : info->messages) Check(message.size() <= 1000 && !message.empty() && !HasControl(message));
    FailureText("log", 1, kErrUnreadable, reply);
}

void CheckDates(std::string_view text) {
    const DayNumber today = 46000;
    if (const std::optional<DayNumber> date = StoredDate(text, today)) Check(*date <= today);
    InfoRequestDue(text, true, today, 7);
    DownloadNeeded(text, true, today - 3, today, 14);
}

void CheckRecords(std::string_view bytes, std::string_view search, std::string_view reply) {
    std::vector<WatchEntry> records = DecodeWatchEntries(bytes);
    IsAcceptableLibrary(bytes);
    const std::string prepared = PrepareSearch(search);
    std::vector<std::string> taken;
    for (const WatchEntry& r : records) {
        SearchMatches(r, prepared);
        if (!IsOfferableRecord(r)) continue;
        Check(!r.nazov.empty() && r.nazov.size() <= 255 && !HasControl(r.nazov) &&
              r.nazov.find_first_of("@<>") == std::string::npos);
        Check(!r.url.empty() && !HasControl(r.url) && r.url.find_first_of("\"'<>") == std::string::npos);
        // The view decodes references in text and in attribute values alike before it acts on them.
        for (const std::string& shown : {r.zobrazenie, htmlview::DecodeEntities(r.zobrazenie, false),
                                         htmlview::DecodeEntities(r.zobrazenie, true)})
            Check(!Holds(shown, "dravolin") && !Holds(shown, "dvcaption"));
        for (std::string_view field : {"<input", "<select", "<textarea", "<form", "<button"})
            Check(!Holds(r.zobrazenie, field));
        const std::string name = FreeName(r.nazov, taken);
        for (const std::string& t : taken) Check(!text1250::EqualsNoCase(t, name));
        const WatchEntry copy = ImportedRecord(r, name);
        Check(copy.nazov == name && copy.prefix.empty() && copy.poslane && copy.enabled == r.enabled && copy.url == r.url);
        if (taken.size() < 8) taken.push_back(name);
        UploadBody(r.nazov, r.url, r.sablona, r.zobrazenie, r.date);
    }
    // The server's answer to each upload is outside input too.
    for (WatchEntry& r : records) r.poslane = false, r.pocetzob = 30;
    std::string log;
    UploadPass(records, [&](const WatchEntry&) { return std::string(reply); }, log);
}

void CheckSyncLog(std::string_view stored, std::string_view text) {
    const std::optional<std::string> old = DecodeSyncLog(stored);
    const std::string log = PrependSyncLogEntry(old.value_or(""), 46000.5, text);
    Check(log.size() <= kMaxSyncLogText);
    const std::optional<std::string> again = DecodeSyncLog(EncodeSyncLog(log));
    Check(again && *again == log);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::vector<std::string> parts(4);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\x01' && part < 3)
            ++part;
        else
            parts[part].push_back(c);
    }
    CheckInfoReply(parts[0]);
    CheckDates(parts[2]);
    CheckRecords(parts[3], parts[1], parts[0]);
    CheckSyncLog(parts[2], parts[0]);
    return 0;
}
