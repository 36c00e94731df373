/*
 * Cuts a path at its last slash or backslash.
 */
#include "program_folder.h"

namespace vortel {

std::string FolderOf(const std::string& programPath) {
    const size_t slash = programPath.find_last_of("\\/");
    if (slash == std::string::npos) return {};
    // A drive root keeps its separator: "C:\Vortel.exe" gives "C:\".
    if (slash == 2 && programPath[1] == ':') return programPath.substr(0, 3);
    return programPath.substr(0, slash);
}

}  // namespace vortel
