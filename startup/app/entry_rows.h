// What Tolvaro's window shows and does, kept apart from the window: the rows of each tab built from
// the catalogue and the service and driver records, the detail rows of an entry, the counter texts,
// the list's sort, and which tool "Manage" hands an entry to.
#pragma once
#include <string>
#include <vector>

#include "nt_records.h"
#include "startup_catalogue.h"
#include "str_utils.h"

namespace tolvaro {

enum Tab : int { kTabFolders = 0, kTabRegistry = 1, kTabIni = 2, kTabServices = 3, kTabDrivers = 4 };
constexpr int kTabCount = 5;
extern const char* const kTabCaptions[kTabCount];

// Images of the list's image list that are always there; entry icons follow them.
constexpr int kDetailImage = 0;
constexpr int kProgramImage = 1;
constexpr int kFirstIconImage = 2;

// One top-level row of the list.
struct EntryRow {
    std::string name;
    std::string location;
    std::string commandLine;
    std::wstring target;  // the catalogue entry's Target: a shortcut target the command cannot spell
};

// The user's and the common startup folder, as the shell names them (CSIDL 7 and 24).
struct StartupFolders {
    std::string user;
    std::string common;
};

// The catalogue's lists shown on a tab, in the tab's order, each with the location shown for its
// entries (registry key spelled out from its root, folder, INI file name).
struct TabSource {
    TStartupKind kind;
    std::string location;
};
std::vector<TabSource> CatalogueSources(int tab, const StartupFolders& folders);

// The rows of the three catalogue tabs; empty for any other tab.
std::vector<EntryRow> CatalogueRows(const TStartup& catalogue, int tab, const StartupFolders& folders);
// Services and drivers that start by themselves: start value below 3 (boot, system, automatic),
// compared unsigned so that a start that could not be read (-1) is left out.
std::vector<EntryRow> ServiceRows(const TNTServiceList& services);
std::vector<EntryRow> DriverRows(const TNTDriverList& drivers);

// What a file's version resource gives the detail rows.
struct VersionDetails {
    std::string description;
    std::string version;
    std::string copyright;
};

struct DetailRow {
    std::string name;
    std::string value;
    int image;
};
// The child rows of an entry: its command line as given, then, only when the file has a version
// resource, its description, version and copyright.
std::vector<DetailRow> DetailRows(const std::string& commandLine, const VersionDetails* version);

std::string CountText(int topLevelRows);
std::string TotalText(int runsCount);

// The list's order for one column: column 0 compares names, column 1 locations, any other column
// gives 0.
int CompareRows(const std::string& nameA, const std::string& locationA, const std::string& nameB,
                const std::string& locationB, int column, TextComparer compareText);

// The registry editor's value that names the key it opens at.
extern const char* const kRegeditKey;     // under HKEY_CURRENT_USER
extern const char* const kLastKeyValue;
extern const char* const kDriverKeyPrefix;

// What "Manage" does for the entry of the focused row (or with no row focused).
struct ManageAction {
    enum Kind { Nothing, ExploreFolder, RegistryEditor, OpenIniFile, ServicesConsole } kind = Nothing;
    std::string target;   // the folder or INI file name
    std::string lastKey;  // written before the registry editor starts
};
ManageAction ManageActionFor(int tab, bool rowFocused, const std::string& entryName,
                             const std::string& entryLocation);

// A folder or file given to a program on its command line, in quotes so that blanks and commas
// stay part of the one argument.
std::string QuotedArgument(const std::string& path);

}  // namespace tolvaro
