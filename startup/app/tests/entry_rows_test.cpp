/*
 * Checks the pure functions that turn the startup catalogue, the service and driver lists, version
 * details and list state into rows, status texts, a sort order and a Manage action. Each test
 * builds its input by hand and compares what comes back with literal expectations. Names reduces
 * rows to their names, so that a whole order is checked in one comparison. Row order, locations,
 * images and the choice of action are all pinned down here.
 */
#include "entry_rows.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace tolvaro;

namespace {

// Reduces std::string_view::compare to exactly -1, 0 or 1 and is handed to CompareRows as its
// comparer, so the expected signs can be checked with equality; "alpha" against "beta" gives -1.
int Bytewise(std::string_view a, std::string_view b) { return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0; }

std::vector<std::string> Names(const std::vector<EntryRow>& rows) {
    std::vector<std::string> names;
    for (const EntryRow& r : rows) names.push_back(r.name);
    return names;
}

}  // namespace

// The entries go in mixed: HKLM Run first, Winlogon before Load, and the common folder before the
// user folder. Each expected list below therefore shows a reordering done by CatalogueRows, not
// the order of adding.
TEST(CatalogueRows, EachTabTakesItsListsInItsOwnOrderWithTheirLocations) {
    TStartup catalogue;
    // Added in the catalogue's order; the Registry tab lists the HKCU lists first.
    catalogue.AddEntry(skHKLMRun, "lm", "lm.exe");
    catalogue.AddEntry(skHKCURun, "cu", "cu.exe");
    catalogue.AddEntry(skWinlogon, "Shell", "explorer.exe");
    catalogue.AddEntry(skHKCULoad, "Load", "load.exe");
    catalogue.AddEntry(skBootExecute, "BootExecute", "autocheck autochk *");
    catalogue.AddEntry(skHKLMRunOnceEx, "lmex", "ex.exe");
    catalogue.AddEntry(skHKCURunOnce, "cuonce", "once.exe");
    catalogue.AddEntry(skCommonStartup, "common", "c.exe ");
    catalogue.AddEntry(skUserStartup, "user", "u.exe ");
    catalogue.AddEntry(skSystemIni, "shell", "Explorer.exe");
    catalogue.AddEntry(skWinIni, "run", "w.exe");
    const StartupFolders folders{"C:\\u\\Startup", "C:\\all\\Startup"};

    // HKCU Run, RunOnce and Load come first, then HKLM Run, RunOnceEx, BootExecute and Winlogon;
    // no folder or INI entry reaches this tab.
    EXPECT_EQ(Names(CatalogueRows(catalogue, kTabRegistry, folders)),
              (std::vector<std::string>{"cu", "cuonce", "Load", "lm", "lmex", "BootExecute", "Shell"}));
    auto registry = CatalogueRows(catalogue, kTabRegistry, folders);
    EXPECT_EQ(registry[0].location, "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    // The command line comes through exactly as it was added.
    EXPECT_EQ(registry[0].commandLine, "cu.exe");
    EXPECT_EQ(registry[2].location, "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows");
    EXPECT_EQ(registry[4].location, "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx");
    EXPECT_EQ(registry[5].location, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager");
    EXPECT_EQ(registry[6].location, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon");

    auto startupFolders = CatalogueRows(catalogue, kTabFolders, folders);
    // The user folder is listed before the common one, and each row's location is the matching
    // folder of StartupFolders.
    ASSERT_EQ(Names(startupFolders), (std::vector<std::string>{"user", "common"}));
    EXPECT_EQ(startupFolders[0].location, folders.user);
    EXPECT_EQ(startupFolders[1].location, folders.common);

    auto ini = CatalogueRows(catalogue, kTabIni, folders);
    // WIN.INI's entry comes before SYSTEM.INI's, although it was added after it.
    ASSERT_EQ(Names(ini), (std::vector<std::string>{"run", "shell"}));
    EXPECT_EQ(ini[0].location, "WIN.INI");
    EXPECT_EQ(ini[1].location, "SYSTEM.INI");

    // The services tab takes nothing from the catalogue, and an unknown tab number such as 7 gives
    // an empty list.
    EXPECT_TRUE(CatalogueRows(catalogue, kTabServices, folders).empty());
    EXPECT_TRUE(CatalogueRows(catalogue, 7, folders).empty());
}

// Start values 2, 3, 0, -1 and 4: only svc0 (2) and svc2 (0) remain. Drivers with 1, -1, 3 and 0
// keep drv0 and drv3, so 3, 4 and -1 are dropped in both lists. The location is the group and the
// command line the image path.
TEST(ServiceAndDriverRows, OnlyBootSystemAndAutomaticStartsInListOrder) {
    TNTServiceList services(5);
    const std::int32_t starts[] = {2, 3, 0, -1, 4};
    for (int i = 0; i < 5; ++i) {
        services[i].DisplayName = "svc" + std::to_string(i);
        services[i].KeyName = "key" + std::to_string(i);
        services[i].Group = "group" + std::to_string(i);
        services[i].ImagePath = "path" + std::to_string(i);
        services[i].Start = starts[i];
    }
    auto rows = ServiceRows(services);
    ASSERT_EQ(Names(rows), (std::vector<std::string>{"svc0", "svc2"}));
    EXPECT_EQ(rows[1].location, "group2");
    EXPECT_EQ(rows[1].commandLine, "path2");

    TNTDriverList drivers(4);
    const std::int32_t driverStarts[] = {1, -1, 3, 0};
    for (int i = 0; i < 4; ++i) {
        drivers[i].KeyName = "drv" + std::to_string(i);
        drivers[i].DisplayName = "Driver " + std::to_string(i);
        drivers[i].Group = "g" + std::to_string(i);
        drivers[i].ImagePath = "p" + std::to_string(i);
        drivers[i].Start = driverStarts[i];
    }
    auto driverRows = DriverRows(drivers);
    ASSERT_EQ(Names(driverRows), (std::vector<std::string>{"drv0", "drv3"}));  // the key name, not the display name
    EXPECT_EQ(driverRows[1].location, "g3");
    EXPECT_EQ(driverRows[1].commandLine, "p3");
}

TEST(DetailRows, CommandLineAlwaysVersionRowsOnlyWithAResource) {
    // With no version details there is exactly one row, and it carries the program image.
    auto plain = DetailRows("\"C:\\a b\\x.exe\" /s", nullptr);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].name, "Command line");
    EXPECT_EQ(plain[0].value, "\"C:\\a b\\x.exe\" /s");  // as given, quotes kept
    EXPECT_EQ(plain[0].image, kProgramImage);

    VersionDetails version{"Sample", "1.2.3.4", ""};
    auto full = DetailRows("x.exe", &version);
    ASSERT_EQ(full.size(), 4u);
    EXPECT_EQ(full[1].name, "Description");
    EXPECT_EQ(full[1].value, "Sample");
    EXPECT_EQ(full[2].name, "Version");
    EXPECT_EQ(full[2].value, "1.2.3.4");
    EXPECT_EQ(full[3].name, "Copyright");
    EXPECT_EQ(full[3].value, "");  // a missing string stays an empty row
    for (size_t i = 1; i < full.size(); ++i) EXPECT_EQ(full[i].image, kDetailImage);
}

// The count text is "Count: " plus the number; the total text names what it leaves out.
TEST(Counters, Texts) {
    EXPECT_EQ(CountText(0), "Count: 0");
    EXPECT_EQ(CountText(12), "Count: 12");
    EXPECT_EQ(TotalText(37), "Total count (except services and drivers): 37");
}

// Column 0 compares the names ("alpha" against "beta" gives -1) and column 1 the locations ("zeta"
// against "eta" gives 1). Every other column, -1 included, gives 0.
TEST(CompareRows, ByNameByLocationOtherColumnsEqual) {
    struct Case {
        int column;
        int expected;
    } cases[] = {{0, -1}, {1, 1}, {2, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CompareRows("alpha", "zeta", "beta", "eta", c.column, Bytewise), c.expected) << c.column;
    // Equal names on column 0 give 0 even though the locations differ: there is no fallback to the
    // other column.
    EXPECT_EQ(CompareRows("same", "a", "same", "b", 0, Bytewise), 0);
}

// Rules shown here: a blank location on the folders tab gives Nothing. The registry tab starts the
// editor even with nothing focused, with an empty last key. The services tab always opens the
// console. A focused driver opens the editor at its key under Services. An unknown tab gives
// Nothing.
TEST(ManageAction, ByTabAndFocus) {
    struct Case {
        int tab;
        bool focused;
        std::string name, location;
        ManageAction::Kind kind;
        std::string target, lastKey;
    } cases[] = {
        {kTabFolders, true, "app", "C:\\Start, Menu\\Startup", ManageAction::ExploreFolder, "C:\\Start, Menu\\Startup", ""},
        {kTabFolders, false, "", "", ManageAction::Nothing, "", ""},
        {kTabFolders, true, "app", " \t", ManageAction::Nothing, "", ""},
        {kTabRegistry, true, "app", "HKEY_CURRENT_USER\\Software\\X\\Run", ManageAction::RegistryEditor, "",
         "HKEY_CURRENT_USER\\Software\\X\\Run"},
        {kTabRegistry, false, "", "", ManageAction::RegistryEditor, "", ""},  // empty LastKey, editor still starts
        {kTabIni, true, "shell", "SYSTEM.INI", ManageAction::OpenIniFile, "SYSTEM.INI", ""},
        {kTabIni, false, "", "", ManageAction::Nothing, "", ""},
        {kTabServices, false, "", "", ManageAction::ServicesConsole, "", ""},
        {kTabServices, true, "Svc", "grp", ManageAction::ServicesConsole, "", ""},
        {kTabDrivers, true, "mydrv", "Boot Bus", ManageAction::RegistryEditor, "",
         "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\mydrv"},
        {kTabDrivers, false, "", "", ManageAction::Nothing, "", ""},
        {9, true, "x", "y", ManageAction::Nothing, "", ""},
    };
    for (const Case& c : cases) {
        ManageAction a = ManageActionFor(c.tab, c.focused, c.name, c.location);
        EXPECT_EQ(a.kind, c.kind) << c.tab << " " << c.location;
        EXPECT_EQ(a.target, c.target) << c.tab;
        EXPECT_EQ(a.lastKey, c.lastKey) << c.tab;
    }
}

// The path is wrapped in double quotes, and an embedded double quote is dropped: C:\a"b becomes
// "C:\ab".
TEST(QuotedArgument, KeepsBlanksAndCommasInOneArgument) {
    EXPECT_EQ(QuotedArgument("C:\\Documents and Settings\\u\\Start Menu\\Programs\\Startup"),
              "\"C:\\Documents and Settings\\u\\Start Menu\\Programs\\Startup\"");
    EXPECT_EQ(QuotedArgument("C:\\a\"b"), "\"C:\\ab\"");
}
