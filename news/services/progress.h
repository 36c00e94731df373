// What a download shows while it runs. Portable.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace dravolin {

// The progress bar's position while entry `entry` (1-based) of `count` downloads: its share of the
// bar starts at (entry - 1) * 100 / count, and its download fills at most 67.5 per cent of that
// share (the received per cent is capped at 90 and weighted by 0.75). Nothing when there is no
// expected length or no count to divide by.
std::optional<int> DownloadProgress(int64_t received, int64_t expected, int entry, int count);

// The received size for the status line: whole kilobytes followed by " kb".
std::string ReceivedSizeText(int64_t received);

}  // namespace dravolin
