#include "device_names.h"

#include <array>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "X:" followed by a separator.
bool StartsWithDriveRoot(std::string_view path) {
    return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]);
}

// What follows "\\?\" or "\??\" names a file only when it is a drive's path or a UNC share;
// anything else there ("COM1", "pipe\x", "GLOBALROOT\Device\Serial0") is a device.
bool RestNamesFiles(std::string_view rest) {
    if (StartsWithDriveRoot(rest)) return true;
    return rest.size() >= 4 && EqualsAsciiNoCase(rest.substr(0, 3), "UNC") && IsSeparator(rest[3]);
}

// Whether the share of serverAndRest ("server\share\...") is "pipe" or "mailslot": no files, but
// the server's pipes and mailslots, this computer's too when it is named ("\\localhost\pipe\x").
bool ShareIsPipesOrMailslots(std::string_view serverAndRest) {
    size_t at = 0;
    while (at < serverAndRest.size() && !IsSeparator(serverAndRest[at])) ++at;
    if (at == serverAndRest.size()) return false;
    std::string_view share = serverAndRest.substr(at + 1);
    size_t end = 0;
    while (end < share.size() && !IsSeparator(share[end])) ++end;
    share = share.substr(0, end);
    return EqualsAsciiNoCase(share, "pipe") || EqualsAsciiNoCase(share, "mailslot");
}

bool IsReservedName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kFixed = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view fixed : kFixed)
        if (EqualsAsciiNoCase(name, fixed)) return true;
    if (name.size() == 4 && (EqualsAsciiNoCase(name.substr(0, 3), "COM") || EqualsAsciiNoCase(name.substr(0, 3), "LPT")))
        return name[3] >= '1' && name[3] <= '9';
    return false;
}

}  // namespace

bool NamesDevice(std::string_view path) {
    const bool namespaced = path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[3]) &&
                            ((IsSeparator(path[1]) && (path[2] == '.' || path[2] == '?')) ||
                             (path[1] == '?' && path[2] == '?'));
    // Of the namespaces only "\\?\" and "\??\" lead to files, and only to a drive's or a share's.
    if (namespaced && (path[2] == '.' || !RestNamesFiles(path.substr(4)))) return true;
    // A share of a server, plain ("\\server\share") or in the long form ("\\?\UNC\server\share").
    std::string_view serverAndRest;
    if (namespaced) {
        if (!StartsWithDriveRoot(path.substr(4))) serverAndRest = path.substr(8);
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        serverAndRest = path.substr(2);
    }
    if (ShareIsPipesOrMailslots(serverAndRest)) return true;

    // The last part of the path, after any folder or drive.
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i])) start = i + 1;
    if (start == 0 && path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') start = 2;
    std::string_view name = path.substr(start);
    // The device is named by what comes before any extension or colon, blanks before them dropped.
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return IsReservedName(name);
}
