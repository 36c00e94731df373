/*
 * Upload of watch entries to a server, with the network left to the caller. UploadPass picks
 * entries with Qualifies, counts their passes, calls the caller's send function and judges each
 * reply with Accepted. UploadBody builds the form-encoded body from SentName, FormEncode and
 * SiteRootUrl. ApplyUploadCounters then copies the counters a pass changed onto another vector of
 * entries, matched by position, nazov and url.
 */
#include "upload_logic.h"

#include <cstdio>

#include "url.h"

namespace news::library {
namespace {

// Both counters saturate at the int16_t maximum instead of being incremented past it.
constexpr int16_t kMaxCount = 32767;

// Drops every CR and LF wherever it stands, not only at the ends, so "a\r\nb" becomes "ab".
std::string WithoutLineEnds(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// An entry qualifies only when all four hold: nazov has no '@', sablona and zobrazenie are
// non-empty, and enabled is set.
bool Qualifies(const WatchEntry& e) {
    return e.nazov.find('@') == std::string::npos && !e.sablona.empty() && !e.zobrazenie.empty() && e.enabled;
}

// Only the first two characters are checked, in any case, so "OK", "ok done" and "okay" are all
// accepted, while "o" or an empty reply is not.
bool Accepted(std::string_view reply) {
    return reply.size() >= 2 && (reply[0] == 'o' || reply[0] == 'O') && (reply[1] == 'k' || reply[1] == 'K');
}

}  // namespace

std::string SiteRootUrl(std::string_view url) {
    if (dravolin::StartsWithNoCase(url, "http://")) url.remove_prefix(7);
    return "http://" + std::string(url.substr(0, url.find('/'))) + "/";
}

std::string FormEncode(std::string_view value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Each byte is read as unsigned char, so a byte above 0x7F splits into two hex digits. For
    // example, "a b&" becomes "a+b%26".
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
            c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Line ends are removed before the cut, so the 30 characters are counted on the cleaned name.
std::string SentName(std::string_view name) { return WithoutLineEnds(name).substr(0, 30); }

std::string UploadBody(std::string_view name, std::string_view url, std::string_view pattern, std::string_view display,
                       DayNumber date) {
    // Domena is derived from this already cut address, so both fields agree.
    const std::string address = WithoutLineEnds(url).substr(0, 127);
    const DateParts parts = SplitDate(date);
    char day[16];
    // "%04d-%02d-%02d" gives 10 characters plus the terminator, which fits the 16-byte buffer for
    // four-digit years.
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
    return "nazov=" + FormEncode(SentName(name)) + "&url=" + FormEncode(address) + "&patt=" +
           FormEncode(WithoutLineEnds(pattern)) + "&zobraz=" + FormEncode(WithoutLineEnds(display)) +
           "&date=" + FormEncode(day) + "&domena=" + FormEncode(SiteRootUrl(address));
}

// Only one entry can be accepted per pass. Entries after it are still counted but not sent.
// Changed becomes true as soon as any qualifying unsent entry is visited, even when its counter is
// already saturated.
bool UploadPass(std::vector<WatchEntry>& entries, const std::function<std::string(const WatchEntry&)>& send,
                std::string& log) {
    bool changed = false, accepted = false;
    for (WatchEntry& e : entries) {
        if (!Qualifies(e) || e.poslane) continue;
        if (e.pocetzob < kMaxCount) ++e.pocetzob;
        changed = true;
        // An entry whose pocetzob was 20 before this pass reaches 21 here and is sent in this same
        // pass.
        if (e.pocetzob < 21 || accepted) continue;
        const std::string reply = send(e);
        // Only the first 1000 characters of the reply go to the log.
        log += "Posielanie:" + SentName(e.nazov) + "\r\n:" + reply.substr(0, 1000) + "\r\n";
        if (Accepted(reply)) {
            e.poslane = true;
            log += "..ok\r\n";
            accepted = true;
        } else {
            if (e.trytopost < kMaxCount) ++e.trytopost;
            // A refusal that takes trytopost from 5 to 6 sets poslane, so later passes skip the
            // entry without sending it.
            if (e.trytopost > 5) e.poslane = true;
            log += "..fail\r\n";
        }
    }
    return changed;
}

void ApplyUploadCounters(std::vector<WatchEntry>& current, const std::vector<WatchEntry>& passed) {
    // Entries past the end of the shorter vector are left untouched.
    for (size_t i = 0; i < current.size() && i < passed.size(); ++i) {
        // A position whose nazov or url differ keeps its own counters, so a reordered or edited
        // list never takes another entry's counts.
        if (current[i].nazov != passed[i].nazov || current[i].url != passed[i].url) continue;
        current[i].pocetzob = passed[i].pocetzob;
        current[i].trytopost = passed[i].trytopost;
        current[i].poslane = passed[i].poslane;
    }
}

}  // namespace news::library
