// "synclog.txt": the exchange log, newest entry first, stored as one text variant (bytes 08 00,
// a 16-bit length, the text) as older versions and the log viewer read it. Portable.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "dates.h"

namespace news::library {

inline constexpr size_t kMaxSyncLogText = 65534;

// The stored bytes of a text (cut to the limit).
std::string EncodeSyncLog(std::string_view text);
// The text of stored bytes; nothing when they are no stored text (another type, a length beyond
// the file), so that a damaged log is started anew.
std::optional<std::string> DecodeSyncLog(std::string_view bytes);
// The log with a new entry in front: the time of writing, CR LF, the text, CR LF, "-", CR LF. The
// oldest whole entries are dropped so that the whole stays within the limit.
std::string PrependSyncLogEntry(std::string_view old, DayNumber now, std::string_view text);

}  // namespace news::library
