/*
 * Checks a compiled help file's header and directory against the file's real size before a viewer
 * gets it, and turns each problem into a message for the user. CheckHelpFile reads little-endian
 * numbers from the header and checks that the section and directory ranges fit both the file and
 * the bytes read. It then walks each listing chunk of the directory, where ListingFits decodes
 * every entry's variable-length numbers and checks that section 0 entries lie within the file. A
 * file passes only when at least one listing entry was found.
 */
#include "help_file.h"

namespace dravolin::menus {
namespace {

// Little-endian: the loop takes bytes 3 down to 0, so "01 00 00 00" gives 1. The caller must make
// sure that at + 4 fits in bytes.
uint32_t U32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

uint64_t U64(std::string_view bytes, size_t at) {
    // The low word comes first, the high word four bytes later.
    return static_cast<uint64_t>(U32(bytes, at + 4)) << 32 | U32(bytes, at);
}

// a + b <= limit without overflow.
bool FitsWithin(uint64_t a, uint64_t b, uint64_t limit) { return a <= limit && b <= limit - a; }

// The directory's variable-length numbers: seven bits a byte, the highest first, the top bit set on
// every byte but the last.
bool ReadEncInt(std::string_view area, size_t& at, uint64_t& value) {
    // Example: bytes 0x81 0x00 give 1 << 7 | 0 = 128. Checking the value before each shift stops
    // it overflowing, and an area that ends while the top bit is still set fails.
    value = 0;
    for (;;) {
        if (at >= area.size() || value > (UINT64_MAX >> 7)) return false;
        const auto byte = static_cast<unsigned char>(area[at++]);
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
}

// The entries of one listing chunk ("PMGL"): each a name, its section, offset and length; the files
// of section 0 must lie within the file behind the content's start. False when an entry runs past
// the chunk's used part or past the file.
bool ListingFits(std::string_view chunk, uint64_t contentStart, uint64_t size, int& entries) {
    // The chunk's last freeSpace bytes are unused, and the 0x14-byte chunk header must stay, so
    // entries lie in [0x14, size - freeSpace). chunkSize is at least 0x20, so the subtraction
    // cannot wrap.
    const uint32_t freeSpace = U32(chunk, 4);
    if (freeSpace > chunk.size() - 0x14) return false;
    const std::string_view area = chunk.substr(0, chunk.size() - freeSpace);
    size_t at = 0x14;
    while (at < area.size()) {
        uint64_t nameLength = 0, section = 0, offset = 0, length = 0;
        // A name must be non-empty and lie wholly inside the used area.
        if (!ReadEncInt(area, at, nameLength) || nameLength == 0 || nameLength > area.size() - at) return false;
        at += static_cast<size_t>(nameLength);
        if (!ReadEncInt(area, at, section) || !ReadEncInt(area, at, offset) || !ReadEncInt(area, at, length))
            return false;
        // Only entries of section 0 are checked against the file, with their offsets counted from
        // contentStart. The first FitsWithin proves contentStart + offset <= size, so the second
        // sum cannot overflow.
        if (section == 0 && (!FitsWithin(contentStart, offset, size) || !FitsWithin(contentStart + offset, length, size)))
            return false;
        // The count carries over across chunks, and the caller reads the total.
        ++entries;
    }
    return true;
}

}  // namespace

HelpProblem CheckHelpFile(std::string_view head, uint64_t size) {
    if (size == 0) return HelpProblem::Empty;
    if (head.size() < 4 || head.substr(0, 4) != "ITSF") return HelpProblem::NotHelp;
    // The checks below read header fields up to offset 0x57.
    if (head.size() < 0x58) return HelpProblem::Damaged;
    const uint32_t version = U32(head, 4);
    const uint32_t headerLength = U32(head, 8);
    // A version 3 header also holds the content start at 0x58, so it must be at least 0x60 bytes
    // long.
    const uint32_t least = version >= 3 ? 0x60 : 0x58;
    if (version < 2 || headerLength < least || headerLength > 0x1000 || headerLength > head.size()) return HelpProblem::Damaged;
    const uint64_t sectionStart = U64(head, 0x38), sectionLength = U64(head, 0x40);
    const uint64_t directoryStart = U64(head, 0x48), directoryLength = U64(head, 0x50);
    // The directory is read out of head, so it must fit within head as well as within the file.
    if (!FitsWithin(sectionStart, sectionLength, size) || !FitsWithin(directoryStart, directoryLength, head.size()) ||
        !FitsWithin(directoryStart, directoryLength, size))
        return HelpProblem::Damaged;
    // In version 2 the content follows right after the directory.
    const uint64_t contentStart = version >= 3 ? U64(head, 0x58) : directoryStart + directoryLength;
    if (contentStart > size) return HelpProblem::Damaged;

    // The directory: its header ("ITSP"), then chunks of one size, the listings among them.
    const std::string_view directory = head.substr(static_cast<size_t>(directoryStart), static_cast<size_t>(directoryLength));
    if (directory.size() < 0x30 || directory.substr(0, 4) != "ITSP") return HelpProblem::Damaged;
    const uint32_t directoryHeader = U32(directory, 8), chunkSize = U32(directory, 0x10), chunks = U32(directory, 0x2C);
    // The product is taken in 64 bits: for example, 3 chunks of 0x1000 bytes need 0x3000 bytes
    // behind the directory header.
    if (directoryHeader < 0x30 || directoryHeader > directory.size() || chunkSize < 0x20 || chunkSize > (1u << 20) ||
        static_cast<uint64_t>(chunks) * chunkSize > directory.size() - directoryHeader)
        return HelpProblem::Damaged;
    int entries = 0;
    for (uint32_t i = 0; i < chunks; ++i) {
        const std::string_view chunk = directory.substr(directoryHeader + static_cast<size_t>(i) * chunkSize, chunkSize);
        // Chunks that do not start with "PMGL" are not checked.
        if (chunk.substr(0, 4) == "PMGL" && !ListingFits(chunk, contentStart, size, entries)) return HelpProblem::Damaged;
    }
    // A directory with no listing entries counts as Damaged.
    return entries > 0 ? HelpProblem::None : HelpProblem::Damaged;
}

// Every message names the file. The viewer is named only for NotShown and NoViewer, and the
// reinstall hint goes only with problems of the file itself.
std::string HelpProblemText(HelpProblem problem, const std::string& file, const std::string& viewer) {
    const std::string reinstall = "\r\nZnova nainštalujte Dravolin.";
    switch (problem) {
        case HelpProblem::None: return {};
        case HelpProblem::Missing: return "Pomocníka nie je možné otvoriť, chýba súbor " + file + "." + reinstall;
        case HelpProblem::Empty: return "Pomocníka nie je možné otvoriť, súbor " + file + " je prázdny." + reinstall;
        case HelpProblem::NotHelp:
            return "Pomocníka nie je možné otvoriť, súbor " + file + " nie je súbor pomocníka." + reinstall;
        case HelpProblem::Damaged:
            return "Pomocníka nie je možné otvoriť, súbor " + file + " je poškodený alebo neúplný." + reinstall;
        case HelpProblem::NotShown:
            return "Pomocníka nie je možné otvoriť, prehliadač pomocníka " + viewer + " nezobrazil súbor " + file + ".";
        case HelpProblem::NoViewer:
            return "Pomocníka nie je možné otvoriť, nepodarilo sa spustiť prehliadač pomocníka " + viewer + ".";
    }
    // Reached only by a value outside the enum's cases.
    return {};
}

}  // namespace dravolin::menus
