// Whether the program's help file can be shown, and what the user is told when it cannot.
// Portable.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace dravolin::menus {

enum class HelpProblem {
    None,
    Missing,       // no such file
    Empty,         // the file holds nothing
    NotHelp,       // not a compiled help file (no "ITSF" at its start)
    Damaged,       // a help file whose header, directory or content is cut short or does not fit
    NotShown,      // the help viewer ended without ever showing a window
    NoViewer,      // the help viewer could not be started
};

// Checks a compiled help file (CHM) before it is handed to the viewer: `head` holds the file's
// first bytes (at least its header and directory, when the file has them), `size` the size of the
// whole file. The header's length, the sections it names and every directory entry of the
// uncompressed section (the compressed content among them) must lie within the file: a file cut
// short anywhere after its directory is Damaged.
HelpProblem CheckHelpFile(std::string_view head, uint64_t size);

// The message for a problem, naming the help file (and the viewer where it is the viewer's).
std::string HelpProblemText(HelpProblem problem, const std::string& file, const std::string& viewer);

}  // namespace dravolin::menus
