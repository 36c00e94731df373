// A small compiled help file made by the tests (the native checks and the help viewer's test).
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "help_file.h"

namespace helptest {

inline void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}
inline void Put64(std::string& out, uint64_t value) {
    Put32(out, static_cast<uint32_t>(value));
    Put32(out, static_cast<uint32_t>(value >> 32));
}
inline void PutEncInt(std::string& out, uint64_t value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while (value >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    out += bytes;
}

// A small compiled help file as the CHM compiler lays one out: header (version 3), header section,
// directory with one listing chunk, content. Its listing names "/" and "/a.htm" (the content's
// bytes) in the uncompressed section.
struct SmallHelpFile {
    static constexpr uint32_t kChunk = 0x200;
    std::string bytes;
    size_t directoryStart = 0, chunkStart = 0, contentStart = 0;

    explicit SmallHelpFile(uint64_t pageLength = 17) {
        std::string listing;
        for (const auto& [name, length] : {std::pair<std::string, uint64_t>{"/", 0}, {"/a.htm", pageLength}}) {
            PutEncInt(listing, name.size());
            listing += name;
            PutEncInt(listing, 0);
            PutEncInt(listing, 0);
            PutEncInt(listing, length);
        }
        std::string chunk = "PMGL";
        Put32(chunk, static_cast<uint32_t>(kChunk - 0x14 - listing.size()));
        Put32(chunk, 0);
        Put32(chunk, 0xFFFFFFFF);
        Put32(chunk, 0xFFFFFFFF);
        chunk += listing;
        chunk.resize(kChunk, '\0');
        std::string directory = "ITSP";
        for (uint32_t v : {1u, 0x54u, 10u, kChunk, 2u, 1u, 0xFFFFFFFFu, 0u, 0u, 0xFFFFFFFFu, 1u}) Put32(directory, v);
        directory.resize(0x54, '\0');
        const std::string section(0x18, '\x01');
        directoryStart = 0x60 + section.size();
        chunkStart = directoryStart + 0x54;
        contentStart = directoryStart + directory.size() + chunk.size();
        bytes = "ITSF";
        for (uint32_t v : {3u, 0x60u, 1u, 0u, 0x409u}) Put32(bytes, v);
        bytes.append(32, '\x7C');
        Put64(bytes, 0x60);
        Put64(bytes, section.size());
        Put64(bytes, directoryStart);
        Put64(bytes, directory.size() + chunk.size());
        Put64(bytes, contentStart);
        bytes += section + directory + chunk + "<html>Ahoj</html>";
    }
    dravolin::menus::HelpProblem Check() const { return dravolin::menus::CheckHelpFile(bytes, bytes.size()); }
};

}  // namespace helptest
