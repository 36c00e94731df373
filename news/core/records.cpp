/*
 * Turns store records (key and value texts) and watch entries into a little-endian byte layout and
 * reads them back, stopping at the first record that cannot be decoded or, for entries, one that
 * is wholly empty. Reading for a rewrite keeps a copy of a damaged file beside it before handing
 * on the records that could be read, and reports the copy through the callback set by
 * SetDamagedFileNotice. File failures go to the innermost live FileFailures scope, without
 * duplicates, and FileFailureMessage turns a list of them into Slovak text.
 */
#include "records.h"

#include <algorithm>
#include <cstring>

#include "files.h"
#include "text_helpers.h"

namespace news {
namespace {

// A length below 0xFFFF takes two bytes; any longer text writes 0xFFFF and then four bytes. For
// example, 70000 bytes are written as FF FF 70 11 01 00.
constexpr uint16_t kLongText = 0xFFFF;  // escape: a 32-bit byte count follows

// Low byte first: 0x1234 is written as 34 12.
void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, std::string_view text) {
    // A text of exactly 0xFFFF bytes also takes the long form, because the reader takes 0xFFFF as
    // the escape.
    if (text.size() < kLongText) {
        PutU16(out, static_cast<uint16_t>(text.size()));
    } else {
        PutU16(out, kLongText);
        PutU32(out, static_cast<uint32_t>(text.size()));
    }
    out.append(text);
}

// True is written as 0xFFFF and false as 0; the reader takes any nonzero value as true.
void PutBool(std::string& out, bool v) { PutU16(out, v ? 0xFFFF : 0); }
// A negative value keeps its two's-complement bits, so -1 becomes FF FF and Int() reads it back as
// -1.
void PutInt(std::string& out, int16_t v) { PutU16(out, static_cast<uint16_t>(v)); }

// The double's raw bits, least significant byte first; Date() copies them back bit for bit, so the
// value comes back exactly.
void PutDate(std::string& out, DayNumber d) {
    static_assert(sizeof(double) == 8);
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Reads fields front to back; once a read runs past the end, every later read fails too.
class Reader {
public:
    Reader(std::string_view bytes, size_t pos) : bytes_(bytes), pos_(pos) {}

    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }

    uint64_t Unsigned(int size) {
        // Checking the bytes that remain, rather than pos_ plus size, cannot overflow. pos_ only
        // advances after this check passes, so it never passes the end.
        if (!ok_ || bytes_.size() - pos_ < static_cast<size_t>(size)) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < size; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += size;
        return v;
    }

    std::string Text() {
        uint64_t size = Unsigned(2);
        // If the two-byte read failed, it returned 0 and cleared ok_, so the check below fails
        // too.
        if (size == kLongText) size = Unsigned(4);
        if (!ok_ || bytes_.size() - pos_ < size) {
            ok_ = false;
            return {};
        }
        std::string s(bytes_.substr(pos_, size));
        pos_ += size;
        return s;
    }

    bool Bool() { return Unsigned(2) != 0; }
    int16_t Int() { return static_cast<int16_t>(Unsigned(2)); }
    DayNumber Date() {
        uint64_t bits = Unsigned(8);
        DayNumber d;
        std::memcpy(&d, &bits, 8);
        return d;
    }

private:
    std::string_view bytes_;
    size_t pos_;
    bool ok_ = true;
};

// reachedEnd is true only when every byte went into a kept record. A truncated last record, a
// record judged damaged, or reaching kMaxRecords with bytes left over all make it false.
template <typename Record, typename Decode, typename IsDamage>
std::vector<Record> DecodeAll(std::string_view bytes, bool& reachedEnd, Decode decode, IsDamage isDamage) {
    std::vector<Record> records;
    size_t pos = 0;
    Record r;
    while (pos < bytes.size() && records.size() < kMaxRecords) {
        const size_t start = pos;
        if (!decode(bytes, pos, r)) break;
        if (isDamage(r)) {
            // The damaged record is left unread, so pos still marks its start and reachedEnd comes
            // out false.
            pos = start;
            break;
        }
        records.push_back(std::move(r));
    }
    reachedEnd = pos == bytes.size();
    return records;
}

// No entry is wholly empty (the editor never writes one): such records are zero bytes where
// entries should be, as in a file padded after a crash.
bool IsEmptyEntry(const WatchEntry& e) { return e == WatchEntry{}; }
// A store record may be empty: compaction writes one when it keeps nothing.
bool NoDamagedStoreRecord(const StoreRecord&) { return false; }

// One notice for the whole program, empty until SetDamagedFileNotice sets it; an empty notice
// means nobody is told.
std::function<void(const DamagedFile&)>& Notice() {
    static std::function<void(const DamagedFile&)> notice;
    return notice;
}

// The file's name without its folder, as the user knows it.
std::string_view FileName(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string RecordCount(size_t n) {
    // Slovak number forms: 1 gives "1 záznam", 3 gives "3 záznamy", and 0 or 7 give "záznamov".
    const char* word = n == 1 ? " záznam" : n >= 2 && n <= 4 ? " záznamy" : " záznamov";
    return std::to_string(n) + word;
}

// Keeps the damaged file's bytes beside it, under the first of its names for a kept copy that is
// free, and tells the user. False when no copy could be written.
bool KeepDamagedFile(const std::string& path, std::string_view bytes, size_t wholeRecords) {
    // An earlier copy is never overwritten: it may hold the only trace of an older damage.
    for (int n = 1; n < 1000; ++n) {
        // The names tried are path.poskodeny, then path.poskodeny2, path.poskodeny3, and so on up
        // to 999.
        const std::string kept = path + ".poskodeny" + (n == 1 ? std::string() : std::to_string(n));
        if (const auto there = ReadFileBytes(kept)) {
            if (*there == bytes) return true;  // kept and told before (the rewrite after it failed)
            continue;
        }
        // ReadFileBytes found nothing readable here; ReadFileIfPresent tells an absent file from
        // one that is there but cannot be read.
        std::string unreadable;
        if (!ReadFileIfPresent(kept, unreadable)) continue;  // there, but not to be read: not ours to replace
        FileFailure failure;
        if (!ReplaceFileContents(kept, bytes, &failure)) {
            NoteFileFailure(failure);
            return false;
        }
        // The user is told only after the copy has been written.
        if (Notice()) Notice()(DamagedFile{path, kept, wholeRecords});
        return true;
    }
    // All 999 names are taken by other or unreadable files.
    return false;
}

// On a read failure, or when a damaged file's copy cannot be kept, this returns false and leaves
// records untouched, so the caller does not rewrite the file and lose the part that could not be
// read.
template <typename Record>
bool ReadForRewrite(const std::string& path, std::vector<Record>& records,
                    std::vector<Record> (*decode)(std::string_view, bool&)) {
    std::string bytes;
    FileFailure failure;
    if (!ReadFileIfPresent(path, bytes, &failure)) {
        NoteFileFailure(failure);
        return false;
    }
    bool reachedEnd = true;
    std::vector<Record> decoded = decode(bytes, reachedEnd);
    if (!reachedEnd && !KeepDamagedFile(path, bytes, decoded.size())) return false;
    records = std::move(decoded);
    return true;
}

}  // namespace

void AppendStoreRecord(std::string& out, const StoreRecord& record) {
    PutText(out, record.key);
    PutText(out, record.value);
}

// The order of the fields is the file's layout: DecodeWatchEntry must read them in exactly this
// order.
void AppendWatchEntry(std::string& out, const WatchEntry& e) {
    PutText(out, e.nazov);
    PutBool(out, e.enabled);
    PutText(out, e.sablona);
    PutText(out, e.url);
    PutText(out, e.zobrazenie);
    PutBool(out, e.poslane);
    PutDate(out, e.date);
    PutInt(out, e.pocetzob);
    PutText(out, e.prefix);
    PutInt(out, e.trytopost);
    PutInt(out, e.prefixKind);
    PutInt(out, e.ibanove);
    PutText(out, e.spare);
}

// The record is decoded into a local, so on failure neither record nor pos changes.
bool DecodeStoreRecord(std::string_view bytes, size_t& pos, StoreRecord& record) {
    Reader r(bytes, pos);
    StoreRecord out;
    out.key = r.Text();
    out.value = r.Text();
    if (!r.ok()) return false;
    record = std::move(out);
    pos = r.pos();
    return true;
}

bool DecodeWatchEntry(std::string_view bytes, size_t& pos, WatchEntry& entry) {
    Reader r(bytes, pos);
    WatchEntry e;
    e.nazov = r.Text();
    e.enabled = r.Bool();
    e.sablona = r.Text();
    e.url = r.Text();
    e.zobrazenie = r.Text();
    e.poslane = r.Bool();
    e.date = r.Date();
    e.pocetzob = r.Int();
    e.prefix = r.Text();
    e.trytopost = r.Int();
    e.prefixKind = r.Int();
    e.ibanove = r.Int();
    e.spare = r.Text();
    if (!r.ok()) return false;
    entry = std::move(e);
    pos = r.pos();
    return true;
}

std::vector<StoreRecord> DecodeStoreRecords(std::string_view bytes, bool& reachedEnd) {
    return DecodeAll<StoreRecord>(bytes, reachedEnd, DecodeStoreRecord, NoDamagedStoreRecord);
}

std::vector<WatchEntry> DecodeWatchEntries(std::string_view bytes, bool& reachedEnd) {
    return DecodeAll<WatchEntry>(bytes, reachedEnd, DecodeWatchEntry, IsEmptyEntry);
}

// These shorter forms drop reachedEnd: a damaged file silently reads as its readable front.
std::vector<StoreRecord> DecodeStoreRecords(std::string_view bytes) {
    bool reachedEnd;
    return DecodeStoreRecords(bytes, reachedEnd);
}

std::vector<WatchEntry> DecodeWatchEntries(std::string_view bytes) {
    bool reachedEnd;
    return DecodeWatchEntries(bytes, reachedEnd);
}

// A missing or unreadable file reads as no records.
std::vector<StoreRecord> ReadStoreFile(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    return bytes ? DecodeStoreRecords(*bytes) : std::vector<StoreRecord>{};
}

std::vector<WatchEntry> ReadEntryFile(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    return bytes ? DecodeWatchEntries(*bytes) : std::vector<WatchEntry>{};
}

bool ReadStoreFileForRewrite(const std::string& path, std::vector<StoreRecord>& records) {
    return ReadForRewrite<StoreRecord>(path, records, DecodeStoreRecords);
}

bool ReadEntryFileForRewrite(const std::string& path, std::vector<WatchEntry>& entries) {
    return ReadForRewrite<WatchEntry>(path, entries, DecodeWatchEntries);
}

std::string DamagedFileMessage(const DamagedFile& file, bool plainWords) {
    // plainWords strips diacritics only from the fixed words; file names and paths go in
    // unchanged.
    const auto words = [plainWords](const std::string& text) { return plainWords ? StripDiacritics(text) : text; };
    return words("Súbor „") + std::string(FileName(file.path)) +
           words("“ je poškodený: prečítať sa dá iba jeho začiatok (" + RecordCount(file.wholeRecords) +
                 "), ktorý zostáva v súbore. Celý pôvodný súbor, aj s tým, čo sa nedalo prečítať, je uschovaný ako\r\n") +
           file.kept + words("\r\n\r\nSúbor: ") + file.path;
}

void SetDamagedFileNotice(std::function<void(const DamagedFile&)> notice) { Notice() = std::move(notice); }

namespace {

// A file of more records than a reader takes would read back as damaged, so such a write is refused.
bool WriteRecords(const std::string& path, size_t count, const std::string& bytes) {
    // The failure starts out as TooManyRecords for the count check. When the count passes, the
    // same object goes to ReplaceFileContents.
    FileFailure failure{path, false, FileFailureCause::TooManyRecords, ""};
    if (count <= kMaxRecords && ReplaceFileContents(path, bytes, &failure)) return true;
    NoteFileFailure(failure);
    return false;
}

// The most recently made FileFailures that is still alive; null when there is none, and
// NoteFileFailure then drops the failure.
FileFailures*& Innermost() {
    static FileFailures* innermost = nullptr;
    return innermost;
}

std::string_view CauseWords(FileFailureCause cause) {
    switch (cause) {
        case FileFailureCause::DiskFull: return "na disku nie je dosť miesta";
        case FileFailureCause::ReadOnly: return "súbor je iba na čítanie alebo k nemu nie je povolený prístup";
        case FileFailureCause::InUse: return "súbor práve používa iný program";
        case FileFailureCause::TooManyRecords: return "mal by viac ako 32767 záznamov";
        case FileFailureCause::Other: break;
    }
    return "";
}

// The system's words without the blanks, line ends and full stop they may end with.
std::string_view Trimmed(std::string_view words) {
    while (!words.empty() && (static_cast<unsigned char>(words.back()) <= ' ' || words.back() == '.')) words.remove_suffix(1);
    return words;
}

}  // namespace

bool WriteStoreFile(const std::string& path, const std::vector<StoreRecord>& records) {
    std::string bytes;
    // Over the limit nothing is encoded, because WriteRecords refuses the write anyway.
    if (records.size() <= kMaxRecords)
        for (const auto& r : records) AppendStoreRecord(bytes, r);
    return WriteRecords(path, records.size(), bytes);
}

bool WriteEntryFile(const std::string& path, const std::vector<WatchEntry>& entries) {
    std::string bytes;
    if (entries.size() <= kMaxRecords)
        for (const auto& e : entries) AppendWatchEntry(bytes, e);
    return WriteRecords(path, entries.size(), bytes);
}

// Each scope saves the one it covers and restores it when destroyed, so scopes must end in the
// reverse order they began, as stack objects do.
FileFailures::FileFailures() : outer_(Innermost()) { Innermost() = this; }

FileFailures::~FileFailures() { Innermost() = outer_; }

void NoteFileFailure(const FileFailure& failure) {
    FileFailures* list = Innermost();
    if (!list) return;
    // Duplicates are matched by path, direction and cause only, so the first failure's
    // systemReason is the one kept.
    for (const FileFailure& f : list->list_)
        if (f.path == failure.path && f.reading == failure.reading && f.cause == failure.cause) return;
    list->list_.push_back(failure);
}

std::string FileFailureMessage(std::string_view heading, const std::vector<FileFailure>& failures, bool plainWords) {
    const auto words = [plainWords](std::string_view text) {
        return plainWords ? StripDiacritics(text) : std::string(text);
    };
    std::string text = words(heading) + "\r\n";
    std::vector<std::string_view> files;
    for (const FileFailure& f : failures) {
        text += words("\r\nSúbor „") + std::string(FileName(f.path)) +
                words(f.reading ? "“ sa nedá prečítať: " : "“ sa nedá zapísať: ");
        // A known cause gets fixed words. Other gets the system's trimmed reason, or words saying
        // the system gives none.
        if (f.cause != FileFailureCause::Other) {
            text += words(CauseWords(f.cause));
        } else if (!Trimmed(f.systemReason).empty()) {
            text += words("systém hlási: ") + std::string(Trimmed(f.systemReason));
        } else {
            text += words("systém nehlási prečo");
        }
        text += ".\r\n" + f.path + "\r\n";
        // Distinct paths are counted to choose between the singular and the plural closing
        // sentence.
        if (std::find(files.begin(), files.end(), f.path) == files.end()) files.push_back(f.path);
    }
    text += words(files.size() > 1 ? "\r\nSúbory zostali také, aké boli." : "\r\nSúbor zostal taký, aký bol.");
    return text;
}

}  // namespace news
