/*
 * Decodes the dv.bin bytes once, then looks up each key of kShippedPages among the records in
 * turn.
 */
#include "shipped_pages.h"

#include "records.h"

namespace dravolin {

std::vector<std::string> MissingShippedPages(std::string_view bytes) {
    const std::vector<news::StoreRecord> records = news::DecodeStoreRecords(bytes);
    std::vector<std::string> missing;
    for (std::string_view key : kShippedPages) {
        const news::StoreRecord* found = nullptr;
        for (const news::StoreRecord& r : records)
            if (r.key == key) {
                found = &r;
                break;
            }
        // Only the first record with a key counts, so a later duplicate cannot replace an empty
        // first one.
        if (!found || found->value.empty()) missing.emplace_back(key);
    }
    return missing;
}

}  // namespace dravolin
