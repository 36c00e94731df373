/*
 * Tests TStartup::Refresh against registry values, INI profile entries and startup-folder
 * shortcuts that fixture objects create and remove again when they are destroyed. AllSources
 * plants entries for all 17 lists. The first test compares one refresh with a baseline refresh
 * taken before the planting, so entries already on the machine only shift the counts. Other tests
 * check that a non-text value stops a refresh partway, how BootExecute is read for each registry
 * type, that blank Load and INI lines are dropped, and how wide names, a pipe and an empty folder
 * path are handled in the startup folders. The helpers look entries up by name and turn a
 * CatalogueError into its message.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "catalogue_error.h"
#include "cp1250.h"
#include "startup_catalogue.h"
#include "system_helpers_win.h"
#include "testkit.h"
#include "wine_fixtures.h"

namespace {

using namespace std::string_literals;

// Registry paths shared by several tests; kCV ends in a backslash so a subkey name can be appended
// directly, as in kCV + "Run".
const std::string kCV = "Software\\Microsoft\\Windows\\CurrentVersion\\";
const std::string kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const std::string kWinlogon = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
const std::string kWindows = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// The sample executable next to the test program; every shortcut in these tests points at it or at
// a copy, and the expected startup-folder commands begin with this path.
std::string Sample() { return testkit::ProgramDir() + "catalogue_verres_full.exe"; }

// The command of the entry with this name, or "(none)".
std::string CommandOf(const TStartup& catalogue, TStartupKind kind, const std::string& name) {
    // Scans the list in order and returns the first exact, case-sensitive name match;
    // CommandOfNoCase below is the case-blind form.
    for (int i = 0; i < catalogue.Count(kind); ++i)
        if (catalogue.Name(kind, i) == name) return catalogue.EntryCommand(kind, i);
    // The sentinel is a command no fixture uses, so an entry whose command is empty, such as
    // UserInit's "", still counts as present.
    return "(none)";
}

bool Has(const TStartup& catalogue, TStartupKind kind, const std::string& name) {
    return CommandOf(catalogue, kind, name) != "(none)";
}

// Returns the CatalogueError message, or "(no failure)" when Refresh returns normally; exceptions
// of any other type reach the test itself.
std::string RefreshFailure(TStartup& catalogue) {
    try {
        catalogue.Refresh();
    } catch (const CatalogueError& e) {
        return e.what();
    }
    return "(no failure)";
}

using Expected = std::map<TStartupKind, std::vector<std::pair<std::string, std::string>>>;

// Entries in every one of the 17 sources, all removed again at the end.
struct AllSources {
    // Each fixture object owns what it planted, so the lifetime of an AllSources value bounds the
    // planted entries; the first test relies on this when it refreshes again after the scope ends.
    AllSources() {
        // Creates the key before writing a REG_SZ value into it, and keeps both fixtures so
        // neither is removed before the object goes.
        auto run = [&](HKEY root, const std::string& key, const std::string& name, const std::string& command) {
            keys.push_back(std::make_unique<fixture::Key>(root, key));
            values.push_back(std::make_unique<fixture::Value>(fixture::Value::String(root, key, name, command)));
        };
        run(HKEY_CURRENT_USER, kCV + "Run", "CatHKCURun", "C:\\cat\\hkcu_run.exe /x");
        run(HKEY_LOCAL_MACHINE, kCV + "Run", "CatHKLMRun", "C:\\cat\\hklm_run.exe");
        run(HKEY_CURRENT_USER, kCV + "RunOnce", "CatHKCURunOnce", "hkcu_once.exe");
        run(HKEY_LOCAL_MACHINE, kCV + "RunOnce", "CatHKLMRunOnce", "hklm_once.exe");
        // The pipe-separated RunOnceEx form: the expected command drops the two leading separators
        // and turns the next one into a space, so "||shell32.dll|Control_RunDLL|desk.cpl" becomes
        // "shell32.dll Control_RunDLL|desk.cpl".
        run(HKEY_CURRENT_USER, kCV + "RunOnceEx\\0001", "CatHKCUEx", "||shell32.dll|Control_RunDLL|desk.cpl");
        // Subkeys named depend are skipped in either case, as the HKLM "DEPEND" below shows, so
        // CatSkipped1 and CatSkipped2 must not appear in any list.
        run(HKEY_CURRENT_USER, kCV + "RunOnceEx\\depend", "CatSkipped1", "skipped.dll");
        run(HKEY_LOCAL_MACHINE, kCV + "RunOnceEx\\Setup", "CatHKLMEx", "hklm_ex.exe");
        run(HKEY_LOCAL_MACHINE, kCV + "RunOnceEx\\DEPEND", "CatSkipped2", "skipped.dll");
        run(HKEY_LOCAL_MACHINE, kCV + "RunServices", "CatHKLMSvc", "hklm_svc.exe");
        run(HKEY_LOCAL_MACHINE, kCV + "RunServicesOnce", "CatHKLMSvcOnce", "hklm_svc_once.exe");
        run(HKEY_CURRENT_USER, kCV + "RunServices", "CatHKCUSvc", "hkcu_svc.exe");
        run(HKEY_CURRENT_USER, kCV + "RunServicesOnce", "CatHKCUSvcOnce", "hkcu_svc_once.exe");
        // REG_EXPAND_SZ with its terminating NUL given explicitly; the expected command keeps
        // %windir% unexpanded and drops the terminator.
        values.push_back(std::make_unique<fixture::Value>(HKEY_CURRENT_USER, kCV + "Run", "CatExpand",
                                                          REG_EXPAND_SZ, "%windir%\\cat.exe\0"s));
        // REG_MULTI_SZ holding two strings; only the first, "autocheck cat *", is expected as the
        // BootExecute command.
        values.push_back(std::make_unique<fixture::Value>(HKEY_LOCAL_MACHINE, kSessionManager, "BootExecute",
                                                          REG_MULTI_SZ, "autocheck cat *\0second\0\0"s));
        // An empty UserInit is still expected as an entry, with an empty command.
        run(HKEY_LOCAL_MACHINE, kWinlogon, "UserInit", "");
        run(HKEY_LOCAL_MACHINE, kWinlogon, "Shell", "cat_shell.exe");
        // This one HKCU Load value is expected twice: under skHKCULoad and again under skWinIni.
        run(HKEY_CURRENT_USER, kWindows, "Load", "cat_load.exe");

        // Folders 7 and 24 feed the user and the common startup lists respectively, as the
        // expected map below shows.
        userFolder = SpecialFolderPath(nullptr, 7);
        commonFolder = SpecialFolderPath(nullptr, 24);
        paths.AddFolder(userFolder);
        paths.AddFolder(commonFolder);
        // The expected command is the target, a space, then the arguments, so the shortcut without
        // arguments yields the target followed by a trailing space.
        paths.AddShortcut(userFolder + "\\Cat With.lnk", Sample(), "/min -x");
        paths.AddShortcut(userFolder + "\\Cat Without.lnk", Sample(), "");
        // The hidden shortcut, the folder with a .lnk name and the file that is not a shell link
        // exercise the filters; of these, only the corrupt file is still listed.
        paths.AddShortcut(userFolder + "\\Cat Hidden.lnk", Sample(), "", FILE_ATTRIBUTE_HIDDEN);
        paths.AddFolder(userFolder + "\\Cat Folder.lnk");
        paths.AddFile(userFolder + "\\Cat Corrupt.lnk", "not a shell link");
        paths.AddShortcut(commonFolder + "\\Cat Common.lnk", Sample(), "common");

        // Blanks are removed from the whole line, not only its ends, so "  one.exe   two.exe " is
        // expected as "one.exetwo.exe".
        ini.push_back(std::make_unique<fixture::ProfileValue>("WIN.INI", "windows", "Run", "  one.exe   two.exe "));
        ini.push_back(std::make_unique<fixture::ProfileValue>("SYSTEM.INI", "boot", "Shell", "cat_shell.exe"));
        // Only selected keys of the SYSTEM.INI boot section are read: Shell is listed, CatOther is
        // not.
        ini.push_back(std::make_unique<fixture::ProfileValue>("SYSTEM.INI", "boot", "CatOther", "ignored.exe"));
    }

    // What must be found, list by list (and no more than these new names).
    Expected expected() const {
        std::string target = Sample();
        return {
            {skHKCURun, {{"CatHKCURun", "C:\\cat\\hkcu_run.exe /x"}, {"CatExpand", "%windir%\\cat.exe"}}},
            {skHKLMRun, {{"CatHKLMRun", "C:\\cat\\hklm_run.exe"}}},
            {skHKLMRunOnce, {{"CatHKLMRunOnce", "hklm_once.exe"}}},
            {skHKCURunOnce, {{"CatHKCURunOnce", "hkcu_once.exe"}}},
            {skHKLMRunOnceEx, {{"CatHKLMEx", "hklm_ex.exe"}}},
            {skHKCURunOnceEx, {{"CatHKCUEx", "shell32.dll Control_RunDLL|desk.cpl"}}},
            {skHKLMRunServices, {{"CatHKLMSvc", "hklm_svc.exe"}}},
            {skHKLMRunServicesOnce, {{"CatHKLMSvcOnce", "hklm_svc_once.exe"}}},
            {skHKCURunServices, {{"CatHKCUSvc", "hkcu_svc.exe"}}},
            {skHKCURunServicesOnce, {{"CatHKCUSvcOnce", "hkcu_svc_once.exe"}}},
            {skBootExecute, {{"BootExecute", "autocheck cat *"}}},
            {skWinlogon, {{"UserInit", ""}, {"Shell", "cat_shell.exe"}}},
            {skHKCULoad, {{"Load", "cat_load.exe"}}},
            {skUserStartup, {{"Cat With", target + " /min -x"}, {"Cat Without", target + " "}}},
            {skCommonStartup, {{"Cat Common", target + " common"}}},
            // On NT the "windows" section of WIN.INI is the registry key that holds "Load".
            {skWinIni, {{"Run", "one.exetwo.exe"}, {"Load", "cat_load.exe"}}},
            {skSystemIni, {{"Shell", "cat_shell.exe"}}},
        };
    }

    std::string userFolder, commonFolder;
    // Owners of the planted registry keys, values and INI entries; the key fixtures are filled
    // before the values written into them.
    std::vector<std::unique_ptr<fixture::Key>> keys;
    std::vector<std::unique_ptr<fixture::Value>> values;
    std::vector<std::unique_ptr<fixture::ProfileValue>> ini;
    fixture::Paths paths;
};

// Names are compared case-blind through the windows-1250 lowering, because startup-folder and INI
// names may come back in another case.
std::string Lower(const std::string& s) { return text1250::Lower(s); }

TEST(Refresh, FillsAll17ListsFromEverySource) {
    // A refresh before any fixture exists records what the machine already holds; every later
    // count is this baseline plus the names the fixtures add.
    TStartup baseline;
    EXPECT_EQ(baseline.RunsCount(), 0);
    baseline.Refresh();

    // Declared outside the fixture scope so it outlives the planted entries and can be refreshed
    // once they are gone.
    TStartup catalogue;
    {
        AllSources sources;
        catalogue.Refresh();
        const Expected expected = sources.expected();
        // One expected list per kind shows that no source was left out of AllSources.
        ASSERT_EQ(expected.size(), 17u);

        int added = 0;
        for (const auto& [kind, entries] : expected) {
            // Counts only names the baseline lacked; a planted name the machine already had, such
            // as a Winlogon value, adds nothing to the expected count.
            int fresh = 0;
            for (const auto& [name, command] : entries) {
                std::string found = "(none)";
                // Startup-folder and INI names may come back in the file system's or file's case.
                for (int i = 0; i < catalogue.Count(kind); ++i)
                    if (Lower(catalogue.Name(kind, i)) == Lower(name)) found = catalogue.EntryCommand(kind, i);
                // Startup commands hold file-system paths whose case may differ, so they are
                // compared case-blind; every other command must match exactly.
                if (kind == skUserStartup || kind == skCommonStartup) {
                    EXPECT_TRUE(text1250::EqualsNoCase(found, command)) << kind << " " << name << ": " << found;
                } else {
                    EXPECT_EQ(found, command) << "kind " << kind << " " << name;
                }
                bool known = false;
                for (int i = 0; i < baseline.Count(kind); ++i)
                    known = known || Lower(baseline.Name(kind, i)) == Lower(name);
                fresh += known ? 0 : 1;
            }
            if (kind == skUserStartup) fresh += 1;  // the corrupt shortcut is an entry too
            // Each list grows by exactly its new names: HKCU Run gains 2 (CatHKCURun and
            // CatExpand) unless the baseline already held either, and the user startup list gains
            // one more for the corrupt shortcut.
            EXPECT_EQ(catalogue.Count(kind), baseline.Count(kind) + fresh) << "kind " << kind;
            added += fresh;
        }
        // The total across all lists must equal the baseline total plus every list's fresh count,
        // so no entry can have landed in a list that was not checked.
        EXPECT_EQ(catalogue.RunsCount(), baseline.RunsCount() + added);

        // The filters: depend subkeys, the hidden shortcut, the folder with a .lnk name and the
        // unread SYSTEM.INI key give no entry, while the corrupt link does.
        EXPECT_FALSE(Has(catalogue, skHKCURunOnceEx, "CatSkipped1"));
        EXPECT_FALSE(Has(catalogue, skHKLMRunOnceEx, "CatSkipped2"));
        EXPECT_FALSE(Has(catalogue, skUserStartup, "Cat Hidden"));
        EXPECT_FALSE(Has(catalogue, skUserStartup, "Cat Folder"));
        EXPECT_TRUE(Has(catalogue, skUserStartup, "Cat Corrupt"));
        EXPECT_FALSE(Has(catalogue, skSystemIni, "CatOther"));
        // The crossed kind numbers: each kind still names its own list.
        EXPECT_EQ(catalogue.EntryCommand(skHKLMRunOnce, 0), CommandOf(catalogue, skHKLMRunOnce,
                                                                        catalogue.GetHKLMRunOnceName(0)));
        // HKLM RunOnce must not receive the HKCU entry, nor HKCU RunOnceEx the HKLM one, although
        // their kind numbers and list positions are swapped.
        EXPECT_FALSE(Has(catalogue, skHKLMRunOnce, "CatHKCURunOnce"));
        EXPECT_FALSE(Has(catalogue, skHKCURunOnceEx, "CatHKLMEx"));
    }

    // Everything the fixtures added is gone again, and a refresh starts from empty lists.
    catalogue.Refresh();
    // With the fixtures destroyed, a second refresh of the same catalogue must come back to the
    // baseline count, so lists are emptied before they are refilled.
    EXPECT_EQ(catalogue.RunsCount(), baseline.RunsCount());
    // The reports must match line for line, so no entry from the first refresh survives.
    std::vector<std::string> before, after;
    baseline.WriteReport(before);
    catalogue.WriteReport(after);
    EXPECT_EQ(after, before);
}

TEST(Refresh, ARunValueThatIsNotAStringEndsTheRefresh) {
    TStartup baseline;
    baseline.Refresh();
    // The DWORD value in HKLM RunOnce is what makes Refresh throw; CatEx in HKCU RunOnceEx is
    // planted as well, to show that later sources are never read.
    fixture::Key key(HKEY_LOCAL_MACHINE, kCV + "RunOnce");
    auto number = fixture::Value::Dword(HKEY_LOCAL_MACHINE, kCV + "RunOnce", "CatNumber", 1);
    fixture::Key exKey(HKEY_CURRENT_USER, kCV + "RunOnceEx\\0001");
    auto ex = fixture::Value::String(HKEY_CURRENT_USER, kCV + "RunOnceEx\\0001", "CatEx", "ex.exe");

    TStartup catalogue;
    // The message names the offending value.
    EXPECT_EQ(RefreshFailure(catalogue), "Invalid data type for 'CatNumber'");
    // The lists read before the value keep their entries; those after it stay empty.
    EXPECT_EQ(catalogue.GetHKCURunCount(), baseline.GetHKCURunCount());
    EXPECT_EQ(catalogue.GetHKLMRunCount(), baseline.GetHKLMRunCount());
    // Zero, although CatEx exists in HKCU RunOnceEx, shows that reading stopped at the failing
    // value.
    EXPECT_EQ(catalogue.GetHKCURunOnceExCount(), 0);
    EXPECT_EQ(catalogue.GetBootExecuteCount(), 0);
    EXPECT_EQ(catalogue.GetWinlogonCount(), 0);
}

TEST(Refresh, BootExecuteByType) {
    struct Case {
        DWORD type;
        std::string data;
        std::string expected;  // "(none)" for no entry, "(failure)" for the reader's failure
    } cases[] = {
        {REG_SZ, "autocheck one\0"s, "autocheck one"},
        {REG_EXPAND_SZ, "%SystemRoot%\\x.exe\0"s, "%SystemRoot%\\x.exe"},
        {REG_MULTI_SZ, "first\0second\0\0"s, "first"},
        {REG_MULTI_SZ, "  \0second\0\0"s, "(none)"},
        {REG_BINARY, "bin text"s, "bin text"},
        {REG_SZ, " \t \0"s, "(none)"},
        {REG_DWORD, "\1\0\0\0"s, "(failure)"},
    };
    // Each case writes BootExecute with one registry type and refreshes a new catalogue;
    // REG_BINARY bytes are taken as text, so "bin text" comes back unchanged.
    for (const Case& c : cases) {
        // The value fixture lives for one iteration only, so each case sees only its own data.
        fixture::Value value(HKEY_LOCAL_MACHINE, kSessionManager, "BootExecute", c.type, c.data);
        TStartup catalogue;
        std::string failure = RefreshFailure(catalogue);
        // REG_DWORD is the only type expected to make the refresh throw; that case skips the entry
        // checks.
        if (c.expected == "(failure)") {
            EXPECT_EQ(failure, "Invalid data type for 'BootExecute'");
            continue;
        }
        EXPECT_EQ(failure, "(no failure)");
        EXPECT_EQ(CommandOf(catalogue, skBootExecute, "BootExecute"), c.expected) << c.type;
        // A blank or empty first string gives no entry at all, not an entry with a blank command:
        // REG_MULTI_SZ "  ", "second" gives a count of 0.
        EXPECT_EQ(catalogue.GetBootExecuteCount(), c.expected == "(none)" ? 0 : 1);
    }
}

// Like CommandOf, but names are matched case-blind through windows-1250, for INI keys whose case
// may vary.
std::string CommandOfNoCase(const TStartup& catalogue, TStartupKind kind, const std::string& name) {
    for (int i = 0; i < catalogue.Count(kind); ++i)
        if (text1250::EqualsNoCase(catalogue.Name(kind, i), name)) return catalogue.EntryCommand(kind, i);
    return "(none)";
}

TEST(Refresh, BlankLoadAndIniLinesGiveNoEntry) {
    // The Windows key is created outside the inner block, so it outlives the Load value written
    // into it there.
    fixture::Key windowsKey(HKEY_CURRENT_USER, kWindows);
    {
        auto load = fixture::Value::String(HKEY_CURRENT_USER, kWindows, "Load", "   ");
        fixture::ProfileValue run("WIN.INI", "windows", "run", "    ");
        TStartup catalogue;
        catalogue.Refresh();
        // A Load value of only spaces gives no HKCU Load entry, and neither it nor the blank "run"
        // line shows under WIN.INI.
        EXPECT_EQ(catalogue.GetHKCULoadCount(), 0);
        EXPECT_EQ(CommandOfNoCase(catalogue, skWinIni, "run"), "(none)");
        EXPECT_EQ(CommandOfNoCase(catalogue, skWinIni, "load"), "(none)");
    }
    fixture::ProfileValue loadLine("WIN.INI", "windows", "load", "a.exe   b.exe");
    fixture::ProfileValue other("WIN.INI", "windows", "CatOther", "other.exe");
    fixture::ProfileValue systemLoad("SYSTEM.INI", "boot", "load", "sys_load.exe");
    fixture::ProfileValue systemOther("SYSTEM.INI", "boot", "CatOther", "other.exe");
    TStartup catalogue;
    catalogue.Refresh();
    // Blanks inside the load line are removed, as for Run: "a.exe   b.exe" becomes "a.exeb.exe".
    EXPECT_EQ(CommandOfNoCase(catalogue, skWinIni, "load"), "a.exeb.exe");
    // Only selected keys are read from the WIN.INI windows and SYSTEM.INI boot sections: load is
    // listed, CatOther is not, in either file.
    EXPECT_EQ(CommandOfNoCase(catalogue, skWinIni, "CatOther"), "(none)");
    EXPECT_EQ(CommandOfNoCase(catalogue, skSystemIni, "load"), "sys_load.exe");
    EXPECT_EQ(CommandOfNoCase(catalogue, skSystemIni, "CatOther"), "(none)");
}

// Shortcuts named in characters the ANSI code page lacks are read by their real names: each shows
// its target and arguments, and its name as well as the code page can spell it. A target named so
// shows in the command as well as the code page can spell it too.
TEST(StartupFolders, ShortcutsAreReadByTheirRealNamesWhateverTheCodePageLacks) {
    fixture::Paths paths;
    // Folder 7 is the user startup folder; the shortcuts are looked up in skUserStartup below.
    const std::string folder = SpecialFolderPath(nullptr, 7);
    paths.AddFolder(folder);
    const std::wstring in = WideText(folder) + L"\\", sample = WideText(Sample());
    // A target name the ANSI code page cannot spell; copying the sample there gives the last
    // shortcut a real file to point at.
    const std::wstring target = WideText(fixture::TempDir()) + L"tolvaro cat \u03a9mega \u65e5\u672c.exe";
    paths.CopyFile(sample, target);
    paths.AddShortcut(in + L"\u65e5\u672c\u8a9e.lnk", sample, L"/jp");
    paths.AddShortcut(in + L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.lnk", sample, L"-gr");
    paths.AddShortcut(in + L"emoji\U0001F600.lnk", sample, L"");
    paths.AddShortcut(in + L"\u0154 \u0150 \u0170 ok.lnk", sample, L"/ok");  // windows-1250 has these
    // Full-width letters: never spelt as the look-alike name of another program.
    paths.AddShortcut(in + L"\uff4e\uff4f\uff54\uff45\uff50\uff41\uff44.lnk", sample, L"/fw");
    // The only shortcut whose target and arguments both hold characters outside the code page.
    paths.AddShortcut(in + L"Cat Wide Target.lnk", target, L"/w \u03a9");

    TStartup catalogue;
    catalogue.Refresh();
    // One "?" per UTF-16 unit the code page lacks: the emoji is a surrogate pair and gives two,
    // while the three Japanese characters give three.
    const std::pair<std::string, std::string> expected[] = {
        {"???", Sample() + " /jp"},
        {"????????", Sample() + " -gr"},
        {"emoji??", Sample() + " "},
        {"Ŕ Ő Ű ok", Sample() + " /ok"},
        {"???????", Sample() + " /fw"},
        {"Cat Wide Target", "tolvaro cat ?mega ??.exe /w ?"},
    };
    for (const auto& [name, command] : expected) {
        // Only the end of the command is compared: for the wide target the listed command begins
        // with its temporary folder, so the file name and arguments are what can be checked.
        const std::string found = CommandOfNoCase(catalogue, skUserStartup, name);
        EXPECT_TRUE(found.size() >= command.size() &&
                    text1250::EqualsNoCase(found.substr(found.size() - command.size()), command))
            << name << ": " << found;
    }
    // The entry keeps the target the command cannot spell, and only that one.
    for (const TStartupEntry& entry : catalogue.Entries(skUserStartup)) {
        if (entry.Name == "Cat Wide Target")
            EXPECT_EQ(lstrcmpiW(entry.Target.c_str(), target.c_str()), 0) << AnsiText(entry.Target);
        else
            EXPECT_EQ(entry.Target, L"") << entry.Name;
    }
}

// A FIFO named like a shortcut in a startup folder is no shortcut: it is listed, never opened (it
// would keep its reader waiting for ever).
TEST(StartupFolders, APipeNamedLikeAShortcutIsListedNotOpened) {
    fixture::Paths paths;
    const std::string folder = SpecialFolderPath(nullptr, 7);
    paths.AddFolder(folder);
    // A blocking device made under a .lnk name in the user startup folder; ok() reports whether it
    // was created.
    testkit::BlockingDevice pipe(folder + "\\Cat Pipe.lnk");
    ASSERT_TRUE(pipe.ok());
    // Owned by the refresh, which may outlive the test when it waits.
    auto catalogue = std::make_shared<TStartup>();
    // Refresh runs under EndsWithin with a limit of 10000; the lambda holds its own copy of the
    // shared pointer, so the catalogue stays alive if the refresh is still running.
    const bool ended = fixture::EndsWithin(10000, [catalogue] { catalogue->Refresh(); });
    ASSERT_TRUE(ended) << "the refresh opened the pipe and waits";
    // The pipe is listed with an empty target and no arguments, which gives a command of a single
    // space.
    EXPECT_EQ(CommandOf(*catalogue, skUserStartup, "Cat Pipe"), " ");
}

}  // namespace

namespace {

TEST(StartupFolders, AnEmptyPathNamesNoFolder) {
    char saved[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, saved);
    fixture::Paths paths;
    paths.AddShortcut("C:\\Cat Root.lnk", Sample(), "root");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\windows"));

    TEntryList none = StartupFolderEntries(L"");
    TEntryList root = StartupFolderEntries(L"C:\\");
    // Restored straight after the two calls, before any check runs.
    SetCurrentDirectoryA(saved);

    EXPECT_TRUE(none.empty());
    bool found = false;
    for (const TStartupEntry& entry : root)
        found = found || (entry.Name == "Cat Root" && text1250::EqualsNoCase(entry.Command, Sample() + " root"));
    EXPECT_TRUE(found);
}

}  // namespace
