/*
 * Builds the rows Tolvaro's list shows for each tab and decides what "Manage" does with a row.
 * CatalogueSources fixes which catalogue lists a tab reads and the location shown for each, and
 * CatalogueRows walks them in that order. ServiceRows and DriverRows filter the NT records by
 * their start value. DetailRows and the two counter texts label an entry's child rows and the
 * counters, CompareRows orders rows by name or location, and ManageActionFor picks a tool from the
 * tab and the row's name and location. The functions here keep no state of their own and work only
 * on their arguments and the constant tables.
 */
#include "entry_rows.h"

#include <cstdint>
#include <cstdio>

namespace tolvaro {

// Indexed by the Tab values, so the captions must stay in the enum's order, 0 to 4.
const char* const kTabCaptions[kTabCount] = {"Startup folders", "Registry", "INI files", "Services (NT only)",
                                             "Drivers (NT only)"};

const char* const kRegeditKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
const char* const kLastKeyValue = "LastKey";
// Ends in a backslash so that a driver's key name can be appended directly when the registry
// editor's LastKey is built.
const char* const kDriverKeyPrefix = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\";

namespace {
// Prefixes spelled from the registry root, so a location shown on the Registry tab is also a full
// key path that ManageActionFor can hand to the registry editor unchanged.
const std::string kHKCU = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\";
const std::string kHKLM = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\";
}  // namespace

// The order of the returned sources is the order in which rows appear. The Services and Drivers
// tabs, and any out-of-range tab, get no sources here: their rows come from ServiceRows and
// DriverRows.
std::vector<TabSource> CatalogueSources(int tab, const StartupFolders& folders) {
    switch (tab) {
    case kTabFolders:
        return {{skUserStartup, folders.user}, {skCommonStartup, folders.common}};
    case kTabRegistry:
        return {
            {skHKCURun, kHKCU + "Run"},
            {skHKCURunOnce, kHKCU + "RunOnce"},
            {skHKCURunOnceEx, kHKCU + "RunOnceEx"},
            {skHKCURunServices, kHKCU + "RunServices"},
            {skHKCURunServicesOnce, kHKCU + "RunServicesOnce"},
            {skHKCULoad, "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows"},
            {skHKLMRun, kHKLM + "Run"},
            {skHKLMRunOnce, kHKLM + "RunOnce"},
            {skHKLMRunOnceEx, kHKLM + "RunOnceEx"},
            {skHKLMRunServices, kHKLM + "RunServices"},
            {skHKLMRunServicesOnce, kHKLM + "RunServicesOnce"},
            {skBootExecute, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager"},
            {skWinlogon, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon"},
        };
    case kTabIni:
        // The INI location is the bare file name, which ManageActionFor passes on as the file to
        // open.
        return {{skWinIni, "WIN.INI"}, {skSystemIni, "SYSTEM.INI"}};
    default:
        return {};
    }
}

// Rows follow the sources' order and then each list's own order. A kind with no entries adds
// nothing, and a tab with no sources gives an empty vector.
std::vector<EntryRow> CatalogueRows(const TStartup& catalogue, int tab, const StartupFolders& folders) {
    std::vector<EntryRow> rows;
    for (const TabSource& source : CatalogueSources(tab, folders)) {
        for (const TStartupEntry& entry : catalogue.Entries(source.kind))
            rows.push_back({entry.Name, source.location, entry.Command, entry.Target});
    }
    return rows;
}

namespace {
// 0, 1 and 2 pass, while 3 and above fail. A negative start such as -5 wraps to a value near
// 4294967295 and fails as well.
bool StartsByItself(std::int32_t start) { return static_cast<std::uint32_t>(start) < 3u; }
}  // namespace

std::vector<EntryRow> ServiceRows(const TNTServiceList& services) {
    std::vector<EntryRow> rows;
    for (const TNTService& s : services)
        if (StartsByItself(s.Start)) rows.push_back({s.DisplayName, s.Group, s.ImagePath, {}});
    return rows;
}

std::vector<EntryRow> DriverRows(const TNTDriverList& drivers) {
    std::vector<EntryRow> rows;
    for (const TNTDriver& d : drivers)
        if (StartsByItself(d.Start)) rows.push_back({d.KeyName, d.Group, d.ImagePath, {}});
    return rows;
}

std::vector<DetailRow> DetailRows(const std::string& commandLine, const VersionDetails* version) {
    // The command line row always comes first. With a null version it is the only row.
    std::vector<DetailRow> rows{{"Command line", commandLine, kProgramImage}};
    if (version) {
        rows.push_back({"Description", version->description, kDetailImage});
        rows.push_back({"Version", version->version, kDetailImage});
        rows.push_back({"Copyright", version->copyright, kDetailImage});
    }
    return rows;
}

std::string CountText(int topLevelRows) { return "Count: " + std::to_string(topLevelRows); }

std::string TotalText(int runsCount) {
    return "Total count (except services and drivers): " + std::to_string(runsCount);
}

// Both columns compare the text as variants through the caller's comparer, so case and locale
// rules are the caller's to choose.
int CompareRows(const std::string& nameA, const std::string& locationA, const std::string& nameB,
                const std::string& locationB, int column, TextComparer compareText) {
    switch (column) {
    case 0: return CompareVariantValues(TVariant::FromText(nameA), TVariant::FromText(nameB), compareText);
    case 1: return CompareVariantValues(TVariant::FromText(locationA), TVariant::FromText(locationB), compareText);
    default: return 0;
    }
}

ManageAction ManageActionFor(int tab, bool rowFocused, const std::string& entryName,
                             const std::string& entryLocation) {
    ManageAction action;
    switch (tab) {
    case kTabFolders:
        // A blank location leaves the kind as Nothing, so Manage does nothing for that row.
        if (!IsBlankText(entryLocation)) {
            action.kind = ManageAction::ExploreFolder;
            action.target = entryLocation;
        }
        break;
    case kTabRegistry:
        // With no row focused the editor still starts, at an empty "LastKey".
        action.kind = ManageAction::RegistryEditor;
        // rowFocused is not checked here. The location from CatalogueSources is already a full key
        // path, and with no row focused it is empty.
        action.lastKey = entryLocation;
        break;
    case kTabIni:
        if (!IsBlankText(entryLocation)) {
            action.kind = ManageAction::OpenIniFile;
            action.target = entryLocation;
        }
        break;
    case kTabServices:
        // Only the console is opened, whatever the row, so no target is set.
        action.kind = ManageAction::ServicesConsole;
        break;
    case kTabDrivers:
        // The key path is built from the entry's name, so without a focused row the action stays
        // Nothing.
        if (rowFocused) {
            action.kind = ManageAction::RegistryEditor;
            action.lastKey = kDriverKeyPrefix + entryName;
        }
        break;
    default:
        break;
    }
    return action;
}

// Quotes inside the path are dropped, not escaped. For example, C:\a"b becomes "C:\ab", and an
// empty path becomes "".
std::string QuotedArgument(const std::string& path) {
    std::string inner;
    for (char c : path)
        if (c != '"') inner += c;
    return "\"" + inner + "\"";
}

}  // namespace tolvaro
