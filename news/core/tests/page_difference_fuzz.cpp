// The indexed page difference against the plain one it replaced: any input, split at the first
// 0x01 byte into the new and the old page (also as downloads turned into text), must give both the
// same excerpt and the same pauses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "page_charset.h"
#include "page_difference.h"
#include "page_difference_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The plain implementation is quadratic; small pages find the same differences faster.
    if (size > 16384) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\x01');
    const std::string now = input.substr(0, split);
    const std::string old = split == std::string::npos ? std::string() : input.substr(split + 1);
    // As they come, and as UTF-8 downloads turned into text (which carry the mark of exact text).
    for (const bool converted : {false, true}) {
        const std::string n = converted ? news::WatchedPageText(now, "text/html; charset=utf-8") : now;
        const std::string o = converted ? news::WatchedPageText(old, "text/html; charset=utf-8") : old;
        int waits = 0, referenceWaits = 0;
        const std::string got = news::PageDifference(n, o, [&] { ++waits; });
        const std::string want = news::reference::PageDifference(n, o, [&] { ++referenceWaits; });
        if (got != want || waits != referenceWaits) std::abort();
    }
    return 0;
}
