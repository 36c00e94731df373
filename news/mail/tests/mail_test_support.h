// Shared by the Windows mail tests: the record folder of the loopback servers, the POP3 server's
// scenario and transcript, and JSON strings for the scenario.
#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mailtest {

inline std::string RecordDir() {
    const char* dir = std::getenv("MAIL_TEST_DIR");
    return dir ? dir : "";
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A JSON string whose code points are the bytes (the server reads them as latin-1).
inline std::string Json(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char buffer[8];
            snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

inline std::string JsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + Json(items[i]);
    return out + "]";
}

// Writes the scenario the next connections follow (the maildrop is loaded anew) and empties the
// transcript.
inline void SetScenario(const std::string& json) {
    static int serial = 0;
    // A changed file is a new scenario even within the file system's time resolution.
    WriteFile(RecordDir() + "\\scenario.json", json + std::string(++serial % 64, ' '));
    WriteFile(RecordDir() + "\\transcript.txt", "");
}

// The commands the server received ("C: " lines, CR LF written as \r\n), its "open" lines and
// its "tls" lines (TLS set up, or "tls failed").
inline std::vector<std::string> Transcript() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(RecordDir() + "\\transcript.txt"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("C: ", 0) == 0 || line.rfind("open", 0) == 0 || line.rfind("tls", 0) == 0) lines.push_back(line);
    return lines;
}

}  // namespace mailtest
