#include "page_cache.h"

#include "dravolin_settings.h"
#include "freshness.h"
#include "host.h"
#include "http.h"
#include "online.h"
#include "page_charset.h"
#include "store.h"

namespace dravolin {

std::string PageDateKey(const std::string& url) { return url + std::string(1, '\0') + "date"; }

std::string StoredPage(const std::string& url) { return news::IsOwnStoreKey(url) ? std::string() : news::StoreGet(true, url); }

std::string GetPageCached(const std::string& url, const std::string& previous, int16_t entry, int16_t entryCount,
                          DownloadOutcome* outcome) {
    if (outcome) *outcome = {};
    // The store keeps a page under its address: this one would be read from, and written over, the
    // news page or its copies.
    if (news::IsOwnStoreKey(url)) return "";
    Host& host = CurrentHost();
    const std::string dateKey = PageDateKey(url);
    std::string result;
    if (IsOnline()) {
        const FreshnessWindow window = SplitEveryMins(GetSettingInt("Options", "everymins", 30));
        const std::string stored = news::StoreGet(true, dateKey);
        if (StoredCopyFresh(stored, host.Now(), window)) {
            result = previous;
        } else {
            const int32_t expected = entryCount >= 1 ? static_cast<int32_t>(previous.size()) : 0;
            HttpReply reply = HttpGetReply(url, expected, entry, entryCount);
            // The page becomes text here, once: what is stored, compared and shown is that text.
            const std::string page = news::WatchedPageText(reply.body, reply.contentType);
            if (!page.empty()) news::StorePutAll(true, {{url, page}, {dateKey, news::FormatDate(host.Now())}});
            else if (reply.outcome.failure == DownloadFailure::None) reply.outcome = {DownloadFailure::Empty};
            if (outcome) *outcome = reply.outcome;
            result = page;
        }
    } else {
        // Online, reading the date (StoreGet) or writing it (StorePutAll) has marked it already.
        news::MarkStoreKeyUsed(dateKey);
    }
    if (result.empty() && entryCount == 0) result = StoredPage(url);
    return result;
}

}  // namespace dravolin
