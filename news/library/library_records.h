// Records of the template library ("dv.bin.pat"): which of them may be offered to the user, how a
// search matches them, and how an offered record becomes one of the user's own entries. Library
// records come from the home server over plain HTTP, so they are outside input: a record is
// offered only when it cannot turn into a mailbox, a command link or a form field on the news page.
// Portable.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "records.h"

namespace news::library {

// True when the record may be listed and imported: a name of 1 to 255 bytes without "@", "<", ">"
// or control characters; an address that the editor's address rules accept unchanged in meaning,
// that holds no quote, "<", ">" or control character and that names none of the store's own
// records (news::IsOwnStoreKey: its page would be stored over them); a display format without
// "dravolin", "dvcaption" (also written with character references) and without form fields;
// every text shorter than 65,535 bytes.
bool IsOfferableRecord(const WatchEntry& record);

// A library file is accepted when it holds more than five whole records.
bool IsAcceptableLibrary(std::string_view bytes);

// The search text as compared: without diacritics, lower case.
std::string PrepareSearch(std::string_view text);
// True when the prepared search occurs in the prepared name, comment (prefix) or address; an
// empty search matches every record with one of the three non-empty.
bool SearchMatches(const WatchEntry& record, std::string_view preparedSearch);

// The first of name, name1, name2, ... that none of taken bears (ignoring case).
std::string FreeName(const std::string& name, const std::vector<std::string>& taken);

// The user's copy of a library record: name given, empty comment (prefix kind 0) and marked as not
// to be uploaded; the other members, its enabled state too, as in the library.
WatchEntry ImportedRecord(const WatchEntry& record, const std::string& name);

// The block chooser's change applied to the entry file as it is when the user saves (the refresh
// may have written upload counters since the chooser read it): each own block whose mark the user
// changed (enabled[i] differs from shown[i]'s) takes it where the file still holds that block
// (the same name and address; the n-th of equal blocks shown is the n-th in the file); then the
// chosen library records follow as the user's copies, each under a name that no entry and no copy
// before it bears.
std::vector<WatchEntry> ApplyChooserChange(std::vector<WatchEntry> current, const std::vector<WatchEntry>& shown,
                                           const std::vector<bool>& enabled, const std::vector<WatchEntry>& chosen);

}  // namespace news::library
