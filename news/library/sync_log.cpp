/*
 * Stores the exchange log as a tagged text with a 16-bit length, and builds the log with a new
 * entry in front, dropping the oldest whole entries that no longer fit.
 */
#include "sync_log.h"

namespace news::library {

std::string EncodeSyncLog(std::string_view text) {
    text = text.substr(0, kMaxSyncLogText);
    // The length is little-endian: 300 bytes give 0x2C, 0x01. The cut to 65,534 keeps it within 16
    // bits.
    std::string out = {'\x08', '\x00', static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8)};
    out += text;
    return out;
}

std::optional<std::string> DecodeSyncLog(std::string_view bytes) {
    if (bytes.size() < 4 || bytes[0] != '\x08' || bytes[1] != '\x00') return std::nullopt;
    const size_t length = static_cast<unsigned char>(bytes[2]) | static_cast<size_t>(static_cast<unsigned char>(bytes[3])) << 8;
    // A length beyond the bytes present is refused; any bytes after the text are ignored.
    if (length > bytes.size() - 4) return std::nullopt;
    return std::string(bytes.substr(4, length));
}

std::string PrependSyncLogEntry(std::string_view old, DayNumber now, std::string_view text) {
    std::string entry = FormatDate(now) + "\r\n" + std::string(text) + "\r\n-\r\n";
    // An entry that reaches the limit alone is cut, and the old log is dropped entirely.
    if (entry.size() >= kMaxSyncLogText) return entry.substr(0, kMaxSyncLogText);
    const size_t room = kMaxSyncLogText - entry.size();
    if (old.size() > room) {
        // Keep the newest whole entries that fit.
        constexpr std::string_view kEnd = "\r\n-\r\n";
        size_t keep = 0;
        // keep ends at the last separator that ends within room. With room 100 and separators
        // ending at 40, 90 and 130, 90 bytes are kept. The newest entries come first, so the kept
        // prefix holds them.
        for (size_t at = old.find(kEnd); at != std::string_view::npos && at + kEnd.size() <= room; at = old.find(kEnd, at + 1))
            keep = at + kEnd.size();
        old = old.substr(0, keep);
    }
    return entry + std::string(old);
}

}  // namespace news::library
