/*
 * Decides which library records may be offered, how a search matches them, and how chosen records
 * join the user's entries. Each text check looks for control bytes, refused characters and refused
 * words. The words are also sought after decoding character references both as an attribute value
 * and as text. An address counts only when UpravURL accepts a copy of it. ApplyChooserChange first
 * carries the user's mark changes onto the entry file as reread, finding each block by name,
 * address and occurrence. It then appends the chosen records as copies under free names.
 */
#include "library_records.h"

#include <map>
#include <utility>

#include "cp1250.h"
#include "entities.h"
#include "store.h"
#include "text_helpers.h"
#include "url.h"

namespace news::library {
namespace {

// Every text must be shorter than this: a text of exactly 65,535 bytes is refused.
constexpr size_t kLongText = 65535;

// Control bytes are those below 0x20 and DEL (0x7F), so TAB, CR and LF count too.
bool HasControl(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

bool HasAny(std::string_view text, std::string_view chars) { return text.find_first_of(chars) != std::string_view::npos; }

bool HasWord(std::string_view text, std::string_view word) { return text1250::FindNoCase(text, word) != std::string_view::npos; }

bool SoundDisplayFormat(std::string_view display) {
    // Blanks and controls inside a word ("drav\tolin") are skipped by no browser, but references
    // are decoded, however many leading zeros they carry: check the text as the view decodes it
    // in an attribute value and in text too.
    for (const std::string& text : {std::string(display), htmlview::DecodeEntities(display, true),
                                    htmlview::DecodeEntities(display, false)}) {
        // The words may stand anywhere, inside longer words too, and case is ignored; for example
        // "&#100;ravolin" decodes to "dravolin" and is refused.
        for (std::string_view word : {"dravolin", "dvcaption", "<input", "<select", "<textarea", "<form", "<button"})
            if (HasWord(text, word)) return false;
    }
    return true;
}

bool SoundAddress(const std::string& url) {
    if (url.empty() || HasControl(url) || HasAny(url, "\"'<>") || IsOwnStoreKey(url)) return false;
    // UpravURL may rewrite its argument, so it works on a copy: only its verdict counts, and the
    // record keeps its address as stored.
    std::string copy = url;
    return dravolin::UpravURL(copy);
}

// Diacritics go first, then case, so the search and the record texts are made comparable in the
// same way.
std::string Prepared(std::string_view text) { return text1250::Lower(StripDiacritics(text)); }

// Another program may have added, removed or moved blocks since they were shown: a block is found
// by its name and address, the n-th of equal ones as the n-th.
void ApplyChangedMarks(std::vector<WatchEntry>& current, const std::vector<WatchEntry>& shown,
                       const std::vector<bool>& enabled) {
    using Identity = std::pair<std::string_view, std::string_view>;
    // Each name and address pair maps to its positions in the reread file, in file order.
    std::map<Identity, std::vector<size_t>> where;
    for (size_t i = 0; i < current.size(); ++i) where[{current[i].nazov, current[i].url}].push_back(i);
    std::map<Identity, size_t> seen;
    // Pairs beyond the shorter of shown and enabled are ignored.
    for (size_t i = 0; i < shown.size() && i < enabled.size(); ++i) {
        const Identity identity{shown[i].nazov, shown[i].url};
        // n counts the earlier shown blocks with the same pair, so the third shown block named "A"
        // at one address has n = 2 and meets the third such block in the file.
        const size_t n = seen[identity]++;
        // The counter was already raised above, so unchanged blocks still keep their place in the
        // occurrence order.
        if (enabled[i] == shown[i].enabled) continue;  // not the user's change
        const auto found = where.find(identity);
        // When the file now holds fewer such blocks than were shown, the change is dropped.
        if (found != where.end() && n < found->second.size()) current[found->second[n]].enabled = enabled[i];
    }
}

}  // namespace

bool IsOfferableRecord(const WatchEntry& r) {
    for (const std::string* text : {&r.nazov, &r.sablona, &r.url, &r.zobrazenie, &r.prefix, &r.spare})
        if (text->size() >= kLongText) return false;
    // The name's length limit is in bytes.
    if (r.nazov.empty() || r.nazov.size() > 255 || HasControl(r.nazov) || HasAny(r.nazov, "@<>")) return false;
    return SoundAddress(r.url) && SoundDisplayFormat(r.zobrazenie);
}

// Only whole records that DecodeWatchEntries yields are counted; six are the fewest accepted.
bool IsAcceptableLibrary(std::string_view bytes) { return DecodeWatchEntries(bytes).size() > 5; }

std::string PrepareSearch(std::string_view text) { return Prepared(text); }

bool SearchMatches(const WatchEntry& r, std::string_view search) {
    // An empty search still hides records whose name, comment and address are all empty.
    if (search.empty()) return !r.nazov.empty() || !r.prefix.empty() || !r.url.empty();
    for (const std::string* text : {&r.nazov, &r.prefix, &r.url})
        if (Prepared(*text).find(search) != std::string::npos) return true;
    return false;
}

std::string FreeName(const std::string& name, const std::vector<std::string>& taken) {
    // n = 0 tries the name itself; for "A" with "a" and "A1" taken, the result is "A2". The loop
    // ends because taken is finite.
    for (long n = 0;; ++n) {
        const std::string candidate = n == 0 ? name : name + std::to_string(n);
        bool used = false;
        for (const std::string& t : taken)
            if (text1250::EqualsNoCase(t, candidate)) { used = true; break; }
        if (!used) return candidate;
    }
}

WatchEntry ImportedRecord(const WatchEntry& record, const std::string& name) {
    WatchEntry copy = record;
    copy.nazov = name;
    copy.prefix.clear();
    copy.prefixKind = 0;
    copy.poslane = true;
    return copy;
}

std::vector<WatchEntry> ApplyChooserChange(std::vector<WatchEntry> current, const std::vector<WatchEntry>& shown,
                                           const std::vector<bool>& enabled, const std::vector<WatchEntry>& chosen) {
    ApplyChangedMarks(current, shown, enabled);
    std::vector<std::string> taken;
    for (const WatchEntry& e : current) taken.push_back(e.nazov);
    for (const WatchEntry& record : chosen) {
        const std::string name = FreeName(record.nazov, taken);
        // Each new name is taken at once, so two chosen records named "X" become "X" and "X1".
        taken.push_back(name);
        current.push_back(ImportedRecord(record, name));
    }
    return current;
}

}  // namespace news::library
