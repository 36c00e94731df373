#include "progress.h"

#include <algorithm>
#include <cmath>

namespace dravolin {

std::optional<int> DownloadProgress(int64_t received, int64_t expected, int entry, int count) {
    if (expected < 1 || count < 1) return std::nullopt;
    const int64_t percent = std::min<int64_t>(received * 100 / expected, 90);
    // Round half to even, as the runtime's rounding did: 67.5 becomes 68, 22.5 becomes 22.
    const double share = std::nearbyint((entry - 1) * 100.0 + percent * 0.75);
    return static_cast<int>(static_cast<int64_t>(share) / count);
}

std::string ReceivedSizeText(int64_t received) { return std::to_string(received / 1024) + " kb"; }

}  // namespace dravolin
