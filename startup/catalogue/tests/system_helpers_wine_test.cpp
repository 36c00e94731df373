#include "system_helpers_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "catalogue_error.h"
#include "cp1250.h"
#include "registry_reader_win.h"
#include "testkit.h"
#include "wine_fixtures.h"

namespace {

using namespace std::string_literals;

std::string Sample(const char* name) { return testkit::ProgramDir() + "catalogue_" + name + ".exe"; }

TEST(VersionInfo, ReadsTheResourceOrReportsItsAbsence) {
    TVersionInfo info;
    ASSERT_TRUE(ReadFileVersionInfo(Sample("verres_full"), info));
    EXPECT_EQ(info.FileName, Sample("verres_full"));
    EXPECT_EQ(info.FileVersion, "1.2.3.4");
    EXPECT_EQ(info.Major, 1);
    EXPECT_EQ(info.Minor, 2);
    EXPECT_EQ(info.Release, 3);
    EXPECT_EQ(info.Build, 4);
    EXPECT_EQ(info.Description, "Sample startup program");
    EXPECT_EQ(info.Copyright, "Copyright 2026 Sample Company");
    EXPECT_EQ(info.Comments, "For the catalogue tests");
    EXPECT_EQ(info.ProductName, "Sample Product");
    EXPECT_EQ(info.CompanyName, "Sample Company");
    EXPECT_EQ(FileVersionText(Sample("verres_full")), "1.2.3.4");
    EXPECT_EQ(FileCopyrightText(Sample("verres_full")), "Copyright 2026 Sample Company");

    // Without a translation entry the strings cannot be found, but the resource is there.
    TVersionInfo bare;
    bare.Description = "stale";
    ASSERT_TRUE(ReadFileVersionInfo(Sample("verres_no_translation"), bare));
    EXPECT_EQ(bare.FileVersion, "10.0.65535.7");
    EXPECT_EQ(bare.Description, "");
    EXPECT_EQ(bare.CompanyName, "");

    TVersionInfo none;
    EXPECT_FALSE(ReadFileVersionInfo(Sample("verres_none"), none));
    EXPECT_FALSE(ReadFileVersionInfo("C:\\no\\such\\file.exe", none));
    EXPECT_FALSE(ReadFileVersionInfo("", none));
    EXPECT_EQ(FileVersionText(Sample("verres_none")), "");
    EXPECT_EQ(FileCopyrightText("C:\\no\\such\\file.exe"), "");

    // A name beyond any path, or cut by a NUL, is not the sample's: Wine would answer a name of
    // 64K characters and more for its leading piece.
    for (const std::string& name : {Sample("verres_full") + std::string(65536, 'x'),
                                    Sample("verres_full") + std::string(1000, 'x'),
                                    Sample("verres_full") + "\0.bak"s}) {
        TVersionInfo other;
        EXPECT_FALSE(ReadFileVersionInfo(name, other)) << name.size();
        EXPECT_EQ(other.FileName, name);
        EXPECT_EQ(other.FileVersion, "");
        EXPECT_EQ(FileVersionText(name), "");
    }
}

TEST(CommandToExistingFile, CutsTheCommandDownToAnExistingFile) {
    fixture::Paths paths;
    const std::string dir = fixture::TempDir() + "tolvaro cat dir";
    paths.AddFolder(dir);
    const std::string exe = dir + "\\prog file.exe";
    paths.CopyFile(Sample("verres_full"), exe);
    ASSERT_TRUE(SetEnvironmentVariableA("TOLVARO_CAT_DIR", dir.c_str()));

    struct Case { std::string command; std::string expected; } cases[] = {
        {exe, exe},
        {exe + " /background -x", exe},
        {"\"" + exe + "\" /arg", exe},
        {"%TOLVARO_CAT_DIR%\\prog file.exe --quiet", exe},
        {dir + "\\missing.exe /x", ""},
        {dir + " /x", ""},  // a folder is not a file
        {"", ""},
        // Wholly quoted: the closing quote is cut first, so callers strip the quotes beforehand.
        {"\"" + exe + "\"", ""},
        {StripQuotes("\"" + exe + "\"", '"'), exe},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandToExistingFile(c.command), c.expected) << c.command;
    // One set of probes shared by every command of a pass answers the same, twice over.
    TFileProbes probes;
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) EXPECT_EQ(CommandToExistingFile(c.command, probes), c.expected) << c.command;
    SetEnvironmentVariableA("TOLVARO_CAT_DIR", nullptr);
    // It keeps what it found (a list rebuilt from it is consistent); new probes see the change.
    EXPECT_EQ(CommandToExistingFile("%TOLVARO_CAT_DIR%\\prog file.exe", probes), exe);
    const std::string later = dir + "\\later.exe";
    EXPECT_EQ(CommandToExistingFile(later + " /x", probes), "");
    paths.CopyFile(Sample("verres_full"), later);
    EXPECT_EQ(CommandToExistingFile(later + " /x", probes), "");
    TFileProbes fresh;
    EXPECT_EQ(CommandToExistingFile(later + " /x", fresh), later);
    EXPECT_EQ(CommandToExistingFile("%TOLVARO_CAT_DIR%\\prog file.exe", fresh), "");

    // A run value can be megabytes long. Cutting it down takes time in proportion to its length
    // (not its square: this took many minutes), and a name longer than any path is never taken for
    // a file (Wine answers for a leading piece of a name over 64K characters).
    const std::string huge(2 << 20, 'x');
    auto cut = [](const std::string& command) {
        std::string file = CommandToExistingFile(command);
        return file.size() > 300 ? "(" + std::to_string(file.size()) + " characters)" : file;
    };
    EXPECT_EQ(cut(exe + " " + huge), exe);
    EXPECT_EQ(cut("\"" + exe + "\" " + huge), exe);
    EXPECT_EQ(cut(exe + " " + std::string(65536, 'x')), exe);
    EXPECT_EQ(cut(huge), "");
}

// A run value can name a device: a serial port (here a port of the prefix led to a FIFO that never
// gives data), a pipe, a reserved name in a folder. None is a file: nothing learns about it by
// opening it, which would wait for ever. Files whose names merely look like devices are still found.
TEST(CommandToExistingFile, DevicesAndPipesAreNoFilesAndAreNeverOpened) {
    fixture::Paths paths;
    const std::string dir = fixture::TempDir() + "tolvaro cat devices";
    paths.AddFolder(dir);
    testkit::BlockingDevice port(dir + "\\port", "COM1");
    ASSERT_TRUE(port.ok());
    ASSERT_TRUE(port.linked()) << "COM1 does not lead to the FIFO";
    paths.CopyFile(Sample("verres_full"), dir + "\\COM10.exe");
    paths.CopyFile(Sample("verres_full"), dir + "\\console.exe");

    // Each command, and the name its device goes by.
    const std::pair<std::string, std::string> devices[] = {
        {"COM1", "COM1"},
        {"com1 /x", "com1"},
        {"COM1: -s", "COM1:"},
        {"\\\\.\\COM1", "\\\\.\\COM1"},
        {dir + "\\com1.exe /x", dir + "\\com1.exe"},
        {"\\\\?\\COM1", "\\\\?\\COM1"},
        {"NUL", "NUL"},
        {"CON", "CON"},
        {"\"" + dir + "\\port\" -x", dir + "\\port"},
    };
    for (const auto& [command, file] : devices) {
        EXPECT_EQ(CommandToExistingFile(command), "") << command;
        // Owned by the reading, which may outlive the test when it waits.
        auto found = std::make_shared<bool>(true);
        const bool ended = fixture::EndsWithin(5000, [file = file, found] {
            TVersionInfo info;
            *found = ReadFileVersionInfo(file, info);
        });
        EXPECT_TRUE(ended) << file << " was opened and kept its reader waiting";
        if (ended) {
            EXPECT_FALSE(*found) << file;
        }
    }
    EXPECT_EQ(CommandToExistingFile(dir + "\\COM10.exe -x"), dir + "\\COM10.exe");
    EXPECT_EQ(CommandToExistingFile(dir + "\\console.exe"), dir + "\\console.exe");
    EXPECT_EQ(FileVersionText(dir + "\\COM10.exe"), "1.2.3.4");
}

// Windows takes the superscript digits of "COM¹", "COM²", "COM³" (and of LPT) for the port's number,
// so such a name opens the port whatever the folder holds: a shortcut's target, or a run value
// under a Western code page, can name one. Wine here holds a file of that name; it is still no file
// to learn about. Other superscripts make no port.
TEST(IsRegularFile, PortNamesWithSuperscriptDigitsAreNoFiles) {
    fixture::Paths paths;
    const std::string dir = fixture::TempDir() + "tolvaro cat superscripts";
    paths.AddFolder(dir);
    const std::wstring folder = WideText(dir) + L"\\";
    for (const wchar_t* name : {L"COM\u00b9", L"com\u00b2.exe", L"LPT\u00b3.exe"}) {
        const std::wstring path = folder + name;
        paths.CopyFile(WideText(Sample("verres_full")), path);
        ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << AnsiText(path);
        EXPECT_FALSE(IsRegularFile(path)) << AnsiText(path);
        TVersionInfo info;
        EXPECT_FALSE(ReadFileVersionInfo(path, info)) << AnsiText(path);
    }
    const std::wstring fourth = folder + L"COM\u2074.exe";
    paths.CopyFile(WideText(Sample("verres_full")), fourth);
    EXPECT_TRUE(IsRegularFile(fourth));
}

TEST(Environment, ProcessEnvironmentIsReadWholeAndExpanded) {
    // A variable far beyond the first 4,096 bytes of the block must still be seen.
    const std::string big(6000, 'b');
    ASSERT_TRUE(SetEnvironmentVariableA("AAAA_TOLVARO_BIG", big.c_str()));
    ASSERT_TRUE(SetEnvironmentVariableA("ZZZZ_TOLVARO_LAST", "last value"));
    auto lines = ReadEnvironment();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AAAA_TOLVARO_BIG=" + big), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ZZZZ_TOLVARO_LAST=last value"), lines.end());
    EXPECT_EQ(ExpandEnvironmentRefs("run %ZZZZ_TOLVARO_LAST% now"), "run last value now");

    char root[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableA("SystemRoot", root, MAX_PATH), 0u);
    EXPECT_EQ(ExpandEnvironmentRefs("\\SystemRoot\\system32\\drivers\\null.sys"),
              std::string(root) + "\\system32\\drivers\\null.sys");
    SetEnvironmentVariableA("AAAA_TOLVARO_BIG", nullptr);
    SetEnvironmentVariableA("ZZZZ_TOLVARO_LAST", nullptr);
}

TEST(WriteRegistryValue, WritesByKindAndCreatesTheKey) {
    const std::string path = "Software\\TolvaroCatalogueTest\\Writer\\Deeper";
    fixture::Key cleanup(HKEY_CURRENT_USER, "Software\\TolvaroCatalogueTest");
    WriteRegistryValue(HKEY_CURRENT_USER, path, "Plain", rvkString, TVariant::FromText("HKEY_CURRENT_USER\\x"));
    WriteRegistryValue(HKEY_CURRENT_USER, path, "Expand", rvkExpandString, TVariant::FromText("%windir%"));
    WriteRegistryValue(HKEY_CURRENT_USER, path, "Number", rvkInteger, TVariant::FromInteger(42));
    WriteRegistryValue(HKEY_CURRENT_USER, path, "Other", 4, TVariant::FromText("ignored"));
    WriteRegistryValue(HKEY_CURRENT_USER, path, "Empty", rvkString, TVariant::FromText(""));

    TRegistryReader reader(HKEY_CURRENT_USER);
    ASSERT_TRUE(reader.OpenKeyReadOnly(path));
    EXPECT_EQ(reader.ReadString("Plain"), "HKEY_CURRENT_USER\\x");
    EXPECT_EQ(reader.GetDataType("Expand"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(reader.ReadString("Expand"), "%windir%");
    EXPECT_EQ(reader.ReadInteger("Number"), 42);
    EXPECT_FALSE(reader.ValueExists("Other"));
    EXPECT_TRUE(reader.ValueExists("Empty"));
    EXPECT_EQ(reader.ReadString("Empty"), "");
}

TEST(ComputerName, RegistryNameInUpperCase) {
    std::string name = ReadComputerName();
    EXPECT_FALSE(name.empty());
    std::string upper = name;
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    EXPECT_EQ(LocalComputerName(), upper);
}

TEST(SpecialFolders, StartupFoldersHavePaths) {
    for (int folder : {7, 24}) {
        std::string path = SpecialFolderPath(nullptr, folder);
        EXPECT_FALSE(path.empty()) << folder;
    }
    EXPECT_EQ(SpecialFolderPath(nullptr, 0x7FFF), "");
}

// Any program of the user can write the startup folders' values. One that names no folder is no
// folder (no path, no entries); one in the host's own form ("/tmp", an existing folder) is the
// path the shell gives, though the shell's item parser faults on it. Neither ends the program.
TEST(SpecialFolders, HostileFolderValuesEndNothing) {
    const std::string shellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const struct {
        HKEY root;
        const char* name;
        int folder;
        TStartupKind kind;
        const char* value;
        const char* path;
    } cases[] = {
        {HKEY_CURRENT_USER, "Startup", 7, skUserStartup, "/desktop=rt,640x480 rtmark x", ""},
        {HKEY_CURRENT_USER, "Startup", 7, skUserStartup, "/tmp", "/tmp"},
        {HKEY_LOCAL_MACHINE, "Common Startup", 24, skCommonStartup, "/tmp", "/tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value);
        fixture::Value hostile(c.root, shellFolders, c.name, REG_EXPAND_SZ, c.value + "\0"s);
        EXPECT_EQ(SpecialFolderPath(GetDesktopWindow(), c.folder), c.path);
        TStartup catalogue;
        catalogue.Refresh();
        if (!*c.path) {
            EXPECT_EQ(catalogue.Count(c.kind), 0);
        }
    }
}

TEST(ResolveShortcut, TargetAndArgumentsOrTheFailureCode) {
    fixture::Paths paths;
    const std::wstring dir = WideText(fixture::TempDir());
    const std::wstring target = WideText(Sample("verres_full"));
    paths.AddShortcut(dir + L"tolvaro cat with.lnk", target, L"/min \"a b\"");
    paths.AddShortcut(dir + L"tolvaro cat without.lnk", target, L"");
    paths.AddFile(fixture::TempDir() + "tolvaro cat corrupt.lnk", "L\0\0\0 this is not a shell link"s);
    auto same = [](const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; };

    std::wstring path = L"untouched", args = L"untouched";
    EXPECT_TRUE(SUCCEEDED(ResolveShortcut(dir + L"tolvaro cat with.lnk", path, args)));
    EXPECT_TRUE(same(path, target)) << AnsiText(path);
    EXPECT_EQ(args, L"/min \"a b\"");

    EXPECT_TRUE(SUCCEEDED(ResolveShortcut(dir + L"tolvaro cat without.lnk", path, args)));
    EXPECT_EQ(args, L"");

    // Arguments well beyond 255 characters come back whole, not cut or run on into other memory.
    std::wstring longArgs;
    for (int i = 0; longArgs.size() < 700; ++i) longArgs += L"/opt" + std::to_wstring(i) + L"=value ";
    longArgs.pop_back();
    paths.AddShortcut(dir + L"tolvaro cat long.lnk", target, longArgs);
    EXPECT_TRUE(SUCCEEDED(ResolveShortcut(dir + L"tolvaro cat long.lnk", path, args)));
    EXPECT_TRUE(same(path, target)) << AnsiText(path);
    EXPECT_EQ(args, longArgs);

    // Names and targets in characters the ANSI code page lacks come back whole.
    const std::wstring wideTarget = dir + L"tolvaro cat \u65e5\u672c \u03a9.exe";
    paths.CopyFile(target, wideTarget);
    paths.AddShortcut(dir + L"tolvaro cat \u0395\u03bb\U0001F600.lnk", wideTarget, L"-\u03a9");
    EXPECT_TRUE(SUCCEEDED(ResolveShortcut(dir + L"tolvaro cat \u0395\u03bb\U0001F600.lnk", path, args)));
    EXPECT_TRUE(same(path, wideTarget)) << AnsiText(path);
    EXPECT_EQ(args, L"-\u03a9");

    path = args = L"untouched";
    EXPECT_TRUE(FAILED(ResolveShortcut(dir + L"tolvaro cat corrupt.lnk", path, args)));
    EXPECT_EQ(path, L"untouched");
    EXPECT_EQ(args, L"untouched");
}

TEST(CompareVariantValues, CaseSensitiveLocaleComparison) {
    auto text = TVariant::FromText;
    EXPECT_NE(CompareVariantValues(text("abc"), text("ABC")), 0);
    EXPECT_EQ(CompareVariantValues(text("abc"), text("abd")), -1);
    EXPECT_EQ(CompareVariantValues(text("same"), text("same")), 0);
    EXPECT_EQ(CompareVariantValues(TVariant(), text("x")), 0);
    EXPECT_EQ(CompareVariantValues(text(""), text("a")), -1);
    EXPECT_EQ(CompareVariantValues(text("a"), text("")), 1);
    EXPECT_EQ(CompareVariantValues(text(""), text("")), 0);
    EXPECT_EQ(CompareVariantValues(text("Šatka"), text("Tatka")), -1);  // the locale, not the bytes
}

}  // namespace
