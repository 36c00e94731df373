/*
 * Turns the numeric state, start, type and error-control values of service and driver records into
 * display texts, and flattens a dependency list into one line. Each mapper is a plain switch:
 * values it does not list give either an empty text or "<unknown>".
 */
#include "nt_records.h"

std::string ServiceStateText(std::int32_t state) {
    switch (state) {
    case 1: return "Stopped";
    case 2: return "Start/Pending";
    case 3: return "Stop/Pending";
    case 4: return "Running";
    case 5: return "Continue/Pending";
    case 6: return "Pause/Pending";
    case 7: return "Paused";
    // Status keeps its -1 when no state could be queried, so it lands here and shows no text.
    default: return std::string();
    }
}

std::string StartModeText(std::int32_t start) {
    switch (start) {
    case 0: return "Boot";
    case 1: return "System";
    case 2: return "Automatic";
    case 3: return "Manual";
    case 4: return "Disabled";
    default: return "<unknown>";
    }
}

std::string ServiceTypeText(std::int32_t type) {
    switch (type) {
    case 1: return "Kernel Driver";
    case 2: return "File System Driver";
    case 4: return "Adapter";
    case 8: return "Recognizer Driver";
    case 16: return "Own Process";
    case 32: return "Shared Process";
    case 256: return "Desktop Interactive Driver";
    default: return "<unknown>";
    }
}

std::string ErrorControlText(std::int32_t value) {
    switch (value) {
    case 0: return "Ignore";
    case 1: return "Normal";
    default: return std::string();
    }
}

std::string JoinDependencies(const char* data, std::size_t size) {
    std::string joined;
    if (data == nullptr) return joined;
    std::size_t pos = 0;
    // Example with size 7, data "A\0B C\0\0": the entry "A" gives "A", then the entry "B C" gives
    // "A B C", and the NUL at index 6 ends the walk.
    while (pos < size && data[pos] != '\0') {  // an empty entry ends the list
        std::size_t end = pos;
        while (end < size && data[end] != '\0') ++end;
        std::string_view entry(data + pos, end - pos);
        std::size_t w = 0;
        while (w < entry.size()) {
            std::size_t blank = entry.find(' ', w);
            if (blank == std::string_view::npos) blank = entry.size();
            // blank == w means two blanks in a row or a leading blank, so empty words are skipped.
            if (blank > w) {
                if (!joined.empty()) joined += ' ';
                joined.append(entry.substr(w, blank - w));
            }
            w = blank + 1;
        }
        pos = end + 1;
    }
    return joined;
}
