// The user's and the shared key/value stores, the user's entry file and their file names. The
// module keeps, for the run of the program, the list of the user's store records used since it was
// last reset; CompactStore keeps only those.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace news {

// Where the user identity comes from (the platform layer reads it from the registry or asks the
// user). It names the user's files and keys the password scrambling. Asked for at every use that
// needs it; the source caches.
void SetUserIdentitySource(std::function<std::string()> source);
// The identity, or the empty text when no source is set.
std::string CurrentUserIdentity();

// The identity as a file-name stem: path separators, reserved characters, control characters and
// dots that would make ".." become "_", a reserved device name gets "_" after it (also when an
// extension or blanks follow it, as in "nul.x"), and the empty identity becomes "_". Plain names stay as they are, so existing files are still found.
std::string SafeFileStem(std::string_view identity);

// program folder, separator, then the user's stem and ".bin" (perUser) or "dv.bin".
std::string DataFilePath(bool perUser);
// The entry file beside the store: DataFilePath(perUser) and ".pat".
std::string EntryFilePath(bool perUser);

// True for the keys under which the program keeps its own records in the user's store: the news
// page as composed ("ct.htm") and its comparison copies ("oldct.htm", its date "oldct.htm-date",
// "todct.htm"); compared ignoring case, as the marking of used records compares. A watched page is
// stored under its address, so no address may be one of them.
bool IsOwnStoreKey(std::string_view key);

int16_t CountStoreRecords(bool perUser);
// The value of the first record whose key equals key exactly; empty when none. On the user's
// store the record found is marked as used.
std::string StoreGet(bool perUser, std::string_view key);
// Sets the value of every record with that key, or appends one; on the user's store the record is
// marked as used. False when the file could not be written (it is then unchanged).
bool StorePut(bool perUser, std::string_view key, std::string_view value);
// StorePut of each (key, value) in turn, in one rewrite of the file: all of them are written or,
// when the file could not be written, none.
bool StorePutAll(bool perUser, std::initializer_list<std::pair<std::string_view, std::string_view>> values);
// Marks the user's store record that StoreGet(true, key) would find; nothing when there is none.
void MarkStoreKeyUsed(std::string_view key);
// Empties the used-record list (at the start of every refresh).
void ResetUsedStoreKeys();
// Rewrites the user's store with only the used records (one empty record when none was used);
// nothing when the store is empty or missing. False when the file could not be written.
bool CompactStore();

int16_t CountEnabledEntries();
// A text fingerprint of the user's entry file, compared before and after the entry editor.
std::string DumpEntryFile();

}  // namespace news
