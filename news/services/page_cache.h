// The cached page fetch: a watched page is downloaded only when the copy in the user's store is
// older than `Options` `everymins` minutes (default 30).
#pragma once
#include <cstdint>
#include <string>

#include "download_failure.h"

namespace dravolin {

// Online: the previous text when the stored download time lies within the freshness window before
// the clock (StoredCopyFresh; a time ahead of the clock is stale), else a download, which (when not empty) replaces the stored copy and its time. Offline, or after a
// failed download, the empty text, except that with entryCount 0 (the template tester) the stored
// copy is returned. The date record is marked used in every case. An address that names one of the
// store's own records (news::IsOwnStoreKey) is no page: the empty text, nothing fetched or stored.
// A download is turned into text by its charset (news::WatchedPageText) before it is stored or
// returned; copies stored before that are left as they are. outcome, when given, tells why a
// download brought no page (None when there was none to make, or it came).
std::string GetPageCached(const std::string& url, const std::string& previous, int16_t entry, int16_t entryCount,
                          DownloadOutcome* outcome = nullptr);

// The stored copy of the page at the address; empty when there is none, and for an address that
// names one of the store's own records.
std::string StoredPage(const std::string& url);

// The store key of a page's download time: the address, one NUL character and "date".
std::string PageDateKey(const std::string& url);

}  // namespace dravolin
