// The two record file formats of the news watcher: key/value stores (StoreRecord) and entry files
// (WatchEntry). Files are plain sequences of records without header, count or padding; numbers are
// little-endian. A text field is a 16-bit byte count followed by the bytes; a text of 65535 bytes
// or more is written as the count 0xFFFF followed by a 32-bit byte count (a shorter text keeps the
// plain layout, so older files read unchanged).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dates.h"
#include "files.h"

namespace news {

struct StoreRecord {
    std::string key;
    std::string value;
    bool operator==(const StoreRecord&) const = default;
};

struct WatchEntry {
    std::string nazov;        // block name; a mailbox's e-mail address (holds "@")
    bool enabled = false;     // shown and refreshed
    std::string sablona;      // template; a mailbox's POP3 user name
    std::string url;          // page address; a mailbox's POP3 server
    std::string zobrazenie;   // display format
    bool poslane = false;     // template is not to be uploaded
    DayNumber date = 0;       // date of the template
    int16_t pocetzob = 0;     // upload passes while not uploaded
    std::string prefix;       // HTML before each item; the comment of a library record
    int16_t trytopost = 0;    // refused upload attempts
    int16_t prefixKind = 0;   // 2 when a prefix was entered in the editor
    int16_t ibanove = 0;      // 1: always all items; 0: follows the NewOnly option
    std::string spare;        // carried along unchanged
    bool operator==(const WatchEntry&) const = default;
};

void AppendStoreRecord(std::string& out, const StoreRecord& record);
void AppendWatchEntry(std::string& out, const WatchEntry& entry);

// Decode one record at pos and move pos behind it; false (pos unchanged) when the bytes end before
// the record does.
bool DecodeStoreRecord(std::string_view bytes, size_t& pos, StoreRecord& record);
bool DecodeWatchEntry(std::string_view bytes, size_t& pos, WatchEntry& entry);

// The most records a record file holds: the program counts them in 16 bits.
constexpr size_t kMaxRecords = 32767;

// Every whole record from the front, up to the first bytes that are no whole record. reachedEnd
// tells whether the records filled the bytes to their end; it is false after a length that runs
// past the end, a record cut short, stray bytes, more than kMaxRecords records and, in an entry
// file, an entry with no text and every number zero (no entry is wholly empty: such records are
// damage, as the zero bytes of a file padded after a crash).
std::vector<StoreRecord> DecodeStoreRecords(std::string_view bytes, bool& reachedEnd);
std::vector<WatchEntry> DecodeWatchEntries(std::string_view bytes, bool& reachedEnd);
std::vector<StoreRecord> DecodeStoreRecords(std::string_view bytes);
std::vector<WatchEntry> DecodeWatchEntries(std::string_view bytes);

// Files: a missing file reads as no records and is not created. Writers replace the file in one
// step (see ReplaceFileContents) and report failure.
std::vector<StoreRecord> ReadStoreFile(const std::string& path);
std::vector<WatchEntry> ReadEntryFile(const std::string& path);
// For rewrites: false when the file is there but cannot be read (a missing file gives true and no
// records), so that a rewrite never replaces data it could not see. When the decoding does not
// reach the end of the file, the whole file is first kept beside it (see below) and the user told; false when it could not be kept. The records are the whole ones before the damage.
bool ReadStoreFileForRewrite(const std::string& path, std::vector<StoreRecord>& records);
bool ReadEntryFileForRewrite(const std::string& path, std::vector<WatchEntry>& entries);
// A damaged file is kept under its name and ".poskodeny" (".poskodeny2", ... when that name holds
// other bytes; a copy that already holds these bytes is kept as it is, and nothing is told again).
struct DamagedFile {
    std::string path;         // the damaged file
    std::string kept;         // its copy
    size_t wholeRecords = 0;  // the whole records that stay in it
};
// What the user is told of it, in Slovak: the file's name, the whole records that stay in it, the
// copy and the file's full path. With plainWords the message's own words lose their diacritics;
// file names and paths are never changed (they name files that exist).
std::string DamagedFileMessage(const DamagedFile& file, bool plainWords);
// Where the user is told of a damaged file kept aside (the program shows a message box). Nothing is
// told while none is set.
void SetDamagedFileNotice(std::function<void(const DamagedFile& file)> notice);
// Both refuse (false, the file left as it was) more than kMaxRecords records.
bool WriteStoreFile(const std::string& path, const std::vector<StoreRecord>& records);
bool WriteEntryFile(const std::string& path, const std::vector<WatchEntry>& entries);

// The record files that one action of the user (a refresh, a command of the entry editor) could
// not read for a rewrite or could not write, so that the action tells the user once, at its end,
// whatever code of it wrote. While one is open, every failure of ReadStoreFileForRewrite,
// ReadEntryFileForRewrite (a damaged file's copy included), WriteStoreFile and WriteEntryFile, and
// so of the store's writes, is noted in the innermost one, each file and cause once. Without an
// open one a failure is only returned. GUI thread only.
class FileFailures {
public:
    FileFailures();
    ~FileFailures();
    FileFailures(const FileFailures&) = delete;
    FileFailures& operator=(const FileFailures&) = delete;
    const std::vector<FileFailure>& list() const { return list_; }

private:
    friend void NoteFileFailure(const FileFailure& failure);
    FileFailures* outer_;
    std::vector<FileFailure> list_;
};
// Notes a failure in the innermost open FileFailures (nothing when none is open).
void NoteFileFailure(const FileFailure& failure);

// What the user is told of files an action could not read or write, in Slovak: the heading (what
// did not happen), each file's name with what failed and why, its full path, and that the files
// stayed as they were. With plainWords the message's own words lose their diacritics; file names,
// paths and the system's own words are never changed.
std::string FileFailureMessage(std::string_view heading, const std::vector<FileFailure>& failures, bool plainWords);

}  // namespace news
