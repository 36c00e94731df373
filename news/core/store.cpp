/*
 * Keeps the user's and the shared key/value stores and the user's entry file, reading the whole
 * file on each call and rewriting it whole through the record-file writers. One process-wide
 * StoreState holds the identity source, which names the per-user files, and the set of 1-based
 * record numbers used since the last reset. StoreGet, StorePutAll and MarkStoreKeyUsed add to that
 * set, and CompactStore rewrites the store with only those records and renumbers the set.
 * StorePutAll only changes values or appends, so numbers taken earlier still point at the same
 * records.
 */
#include "store.h"

#include <algorithm>
#include <set>
#include <vector>

#include "cp1250.h"
#include "files.h"
#include "records.h"

namespace news {
namespace {

struct StoreState {
    std::function<std::string()> identity;
    std::set<size_t> used;  // 1-based record numbers of the user's store
};

// A function-local static, built on first use and shared by every call for the run of the program.
StoreState& State() {
    static StoreState state;
    return state;
}

// Counts above 32767, the largest int16_t, read as 32767: 40000 records count as 32767.
int16_t Clamp16(size_t n) { return static_cast<int16_t>(std::min<size_t>(n, 32767)); }

// Position (0-based) of the first record whose key equals key exactly.
std::optional<size_t> FindKey(const std::vector<StoreRecord>& records, std::string_view key) {
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].key == key) return i;
    return std::nullopt;
}

bool IsReservedDeviceName(std::string_view stem) {
    static const char* const kNames[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* n : kNames)
        if (text1250::EqualsNoCase(stem, n)) return true;
    // COM1 to COM9 and LPT1 to LPT9: a four-character stem ending in a digit 1 to 9, so "com0" is
    // not reserved.
    if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9')
        return text1250::EqualsNoCase(stem.substr(0, 3), "com") || text1250::EqualsNoCase(stem.substr(0, 3), "lpt");
    return false;
}

}  // namespace

void SetUserIdentitySource(std::function<std::string()> source) { State().identity = std::move(source); }

std::string CurrentUserIdentity() { return State().identity ? State().identity() : std::string(); }

std::string SafeFileStem(std::string_view identity) {
    std::string stem(identity);
    for (char& c : stem) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes below 32 and the nine reserved characters become "_"; bytes 128 and above stay, so
        // cp1250 letters survive.
        if (u < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = '_';
    }
    // No ".." anywhere, counting the "." of the extension that follows the stem.
    const std::string original = stem;
    for (size_t i = 0; i < stem.size(); ++i) {
        // Looked up in the unchanged copy, so "x..y" becomes "x__y" (checking the changed stem
        // would leave "x_.y"); a final dot counts as followed by the extension's dot, so "a."
        // becomes "a_".
        const bool nextIsDot = i + 1 == stem.size() || original[i + 1] == '.';
        const bool prevIsDot = i > 0 && original[i - 1] == '.';
        if (original[i] == '.' && (nextIsDot || prevIsDot)) stem[i] = '_';
    }
    // Windows takes a device name for the device whatever extension or blanks follow it
    // ("nul.x.bin" is NUL), so the name is looked at up to its first dot, without trailing blanks.
    size_t baseEnd = std::min(stem.find('.'), stem.size());
    while (baseEnd > 0 && stem[baseEnd - 1] == ' ') --baseEnd;
    // The "_" goes after the device name, before any dot or trailing blanks: "nul.x" becomes
    // "nul_.x", "COM3 " becomes "COM3_ ", and an empty identity becomes "_".
    if (stem.empty() || IsReservedDeviceName(std::string_view(stem).substr(0, baseEnd))) stem.insert(baseEnd, "_");
    return stem;
}

bool IsOwnStoreKey(std::string_view key) {
    for (std::string_view own : {"ct.htm", "oldct.htm", "oldct.htm-date", "todct.htm"})
        if (text1250::EqualsNoCase(key, own)) return true;
    return false;
}

std::string DataFilePath(bool perUser) {
    // The per-user name follows the identity at each call; an empty identity gives "_.bin".
    return InProgramFolder(perUser ? SafeFileStem(CurrentUserIdentity()) + ".bin" : std::string("dv.bin"));
}

std::string EntryFilePath(bool perUser) { return DataFilePath(perUser) + ".pat"; }

int16_t CountStoreRecords(bool perUser) { return Clamp16(ReadStoreFile(DataFilePath(perUser)).size()); }

std::string StoreGet(bool perUser, std::string_view key) {
    const auto records = ReadStoreFile(DataFilePath(perUser));
    const auto found = FindKey(records, key);
    if (!found) return {};
    // Only the user's store is tracked, by the 1-based position of the first matching record, as
    // StorePutAll and MarkStoreKeyUsed also record it.
    if (perUser) State().used.insert(*found + 1);
    return records[*found].value;
}

bool StorePut(bool perUser, std::string_view key, std::string_view value) {
    return StorePutAll(perUser, {{key, value}});
}

bool StorePutAll(bool perUser, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    const std::string path = DataFilePath(perUser);
    std::vector<StoreRecord> records;
    // A file that is there but unreadable, or whose damaged bytes could not be kept aside, stops
    // the write so that data not seen is never overwritten.
    if (!ReadStoreFileForRewrite(path, records)) return false;
    std::vector<size_t> written;  // the record each key's StoreGet finds
    for (const auto& [key, value] : values) {
        auto first = FindKey(records, key);
        // Every record with the key gets the value, duplicates included, while the first one is
        // what StoreGet returns and what gets marked; a key given twice in values ends with its
        // later value.
        for (auto& r : records)
            if (r.key == key) r.value = value;
        if (!first) {
            records.push_back({std::string(key), std::string(value)});
            first = records.size() - 1;
        }
        written.push_back(*first);
    }
    if (!WriteStoreFile(path, records)) return false;
    // Marks are added only after a successful write, so a failed put marks nothing.
    if (perUser)
        for (size_t i : written) State().used.insert(i + 1);
    return true;
}

void MarkStoreKeyUsed(std::string_view key) {
    const auto records = ReadStoreFile(DataFilePath(true));
    if (auto found = FindKey(records, key)) State().used.insert(*found + 1);
}

void ResetUsedStoreKeys() { State().used.clear(); }

bool CompactStore() {
    const std::string path = DataFilePath(true);
    std::vector<StoreRecord> records;
    if (!ReadStoreFileForRewrite(path, records)) return false;
    // An empty or missing store is left as it is and not created.
    if (records.empty()) return true;
    std::vector<StoreRecord> kept;
    for (size_t i = 0; i < records.size(); ++i)
        if (State().used.count(i + 1)) kept.push_back(records[i]);
    const size_t keptCount = kept.size();
    // With nothing used the file gets one empty record instead of none; that record is not counted
    // as used.
    if (kept.empty()) kept.push_back({});
    if (!WriteStoreFile(path, kept)) return false;
    // The kept records are numbered afresh; all of them were used.
    State().used.clear();
    // With records 2 and 5 of 5 used, they become records 1 and 2 and the set becomes {1, 2}.
    for (size_t i = 1; i <= keptCount; ++i) State().used.insert(i);
    return true;
}

int16_t CountEnabledEntries() {
    const auto entries = ReadEntryFile(EntryFilePath(true));
    return Clamp16(std::count_if(entries.begin(), entries.end(), [](const WatchEntry& e) { return e.enabled; }));
}

std::string DumpEntryFile() {
    const auto entries = ReadEntryFile(EntryFilePath(true));
    auto yesNo = [](bool b) { return b ? "True" : "False"; };
    std::string out;
    size_t n = 0;
    for (const auto& e : entries) {
        ++n;
        // The fingerprint leaves out sablona and spare, so a change to only those does not show
        // when dumps are compared.
        out += std::to_string(n) + " :" + e.nazov + "  " + e.url + e.zobrazenie + "\r\n";
        out += std::string("enabled:") + yesNo(e.enabled) + ", date:" + FormatDate(e.date) + "\r\n";
        out += std::string("poslane:") + yesNo(e.poslane) + ", pocetzob:" + std::to_string(e.pocetzob) +
               ", trytopost:" + std::to_string(e.trytopost) + "\r\n";
        out += "prefix:" + std::to_string(e.prefixKind) + " " + e.prefix + " ibanove:" + std::to_string(e.ibanove) +
               "\r\n\r\n";
    }
    // The entry count closes the text after a blank line; an empty or missing file gives CRLF then
    // "0".
    out += "\r\n" + std::to_string(n);
    return out;
}

}  // namespace news
