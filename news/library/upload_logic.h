// The upload of the user's own templates to the home server, apart from the network: which
// entries are sent, the form body, and what a reply does to an entry. Portable.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records.h"

namespace news::library {

// "http://" + the address without a leading "http://" (any case) up to its first "/", then "/".
std::string SiteRootUrl(std::string_view url);
// A form value as a standard form parser reads it back: bytes other than letters, digits and
// "-._*" as %XX, the blank as "+".
std::string FormEncode(std::string_view value);
// The body of one template: nazov, url, patt, zobraz, date (YYYY-MM-DD), domena, in this order;
// CR and LF removed from the four texts, then the name cut to 30 and the address to 127
// characters; every value encoded.
std::string UploadBody(std::string_view name, std::string_view url, std::string_view pattern, std::string_view display,
                       DayNumber date);
// The name as sent and logged (CR and LF removed, cut to 30 characters).
std::string SentName(std::string_view name);

// One pass over the entries. Each enabled entry with a template and a display format that is no
// mailbox and not yet uploaded counts one pass more (up to 32,767); from 21 passes on it is sent
// through send(entry), until one is accepted (a reply beginning "ok" in any case). A refused
// entry counts a refusal; after the fifth it is given up (marked as uploaded). The log lines of
// the sends are added to log. True when any entry changed.
bool UploadPass(std::vector<WatchEntry>& entries, const std::function<std::string(const WatchEntry&)>& send,
                std::string& log);

// The counters of an upload pass carried over to the entry file as it is now (it may have been
// changed while the pass waited for the server): only records at the same position with the same
// name and address take them.
void ApplyUploadCounters(std::vector<WatchEntry>& current, const std::vector<WatchEntry>& passed);

}  // namespace news::library
