// The Windows side of the catalogue's helpers: version resources, special folders, shortcut
// targets, command lines resolved to existing files, the registry writer and the computer name.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "environment.h"
#include "startup_catalogue.h"
#include "str_utils.h"

struct TVersionInfo {
    std::string FileName;
    std::string FileVersion;  // major.minor.release.build of the fixed file version
    std::string ProductName;
    std::string CompanyName;
    std::string Description;  // "FileDescription"
    std::string Comments;
    std::string Copyright;  // "LegalCopyright"
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
    std::int32_t Release = 0;
    std::int32_t Build = 0;
};

// Text from the wide functions as the ANSI code page spells it: a character the code page lacks
// becomes '?', never a look-alike (a best fit would show a full-width name as another program's).
// lossy, when given, tells whether any character became '?' so.
std::string AnsiText(std::wstring_view text, bool* lossy = nullptr);
// ANSI text for the wide functions.
std::wstring WideText(std::string_view text);

// True when the path names a regular file, found out without opening anything: not a folder, and
// neither by its name (NamesDevice; "COM¹" to "COM³" and "LPT¹" to "LPT³" name ports too) nor by its
// attributes a device, a pipe or anything else that the system opens as a stream of its own, which
// can keep its reader waiting for ever. A name that ends in a blank or a dot is not the file's own
// (Windows drops those when it resolves a name). Every routine that opens a file to learn about an
// entry asks this first.
bool IsRegularFile(const std::wstring& path);

// True when the file has a version resource that could be read (even one whose strings are
// missing); false when it has none or cannot be read, and then the record holds only FileName.
// An empty name gives false and leaves the record untouched; a name of MAX_PATH characters or
// more, one holding a NUL, or one that names no regular file (IsRegularFile) gives false.
bool ReadFileVersionInfo(const std::string& fileName, TVersionInfo& info);
// The same for a name in any characters; FileName is its ANSI spelling.
bool ReadFileVersionInfo(const std::wstring& fileName, TVersionInfo& info);
std::string FileVersionText(const std::string& fileName);    // empty without a version resource
std::string FileCopyrightText(const std::string& fileName);  // empty without a version resource

// The path of a shell special folder (CSIDL number: 7 the user's startup folder, 24 the common
// startup folder); empty when the shell gives none. The second form spells it in ANSI.
std::wstring SpecialFolderPathWide(HWND owner, int folder);
std::string SpecialFolderPath(HWND owner, int folder);

// Loads and resolves a shortcut without any user interface. An output is set only once its step
// was reached; the result is the last platform result code.
HRESULT ResolveShortcut(const std::wstring& shortcutFile, std::wstring& targetPath, std::wstring& arguments);

// The shortcuts of a startup folder as entries, each found and read by its real name: the file
// name without ".lnk" and the resolved target, a blank and the arguments, all as the ANSI code page
// spells them; a target the code page cannot spell is kept whole in the entry's Target. Only a
// regular file is read as a shortcut: any other (a FIFO named like one) is listed with its name and
// an empty target. Hidden and system files and folders are left out; an empty folder path gives no
// entries (it names no folder, not the drive's root).
TEntryList StartupFolderEntries(std::wstring folder);

// The process environment's "name=value" lines, all of them.
std::vector<std::string> ReadEnvironment();
// ExpandEnvironmentRefs on the process environment.
std::string ExpandEnvironmentRefs(const std::string& text);

// What resolving many commands in one pass learns of the system, kept so that a list of thousands
// of entries naming the same few folders asks the file system each question once: the process
// environment and the answer for every name looked for. It holds what was true when it was asked;
// a new one (one per rebuild of a list) sees what changed since.
class TFileProbes {
public:
    std::string ExpandEnvironmentRefs(const std::string& text);
    // A regular file (IsRegularFile) by this exact name.
    bool FileExists(const std::string& name);

private:
    bool environmentRead_ = false;
    std::vector<std::string> environment_;
    std::unordered_map<std::string, bool> exists_;
};

// The leading part of the command (after expanding environment references) that names an existing
// regular file (IsRegularFile: never a folder, a device or a pipe), cut character by character from
// the end; empty when none does. A command wholly in quotes
// must have them stripped first (StripQuotes). The second form answers from and adds to probes.
std::string CommandToExistingFile(const std::string& command);
std::string CommandToExistingFile(const std::string& command, TFileProbes& probes);

enum TRegistryValueKind : int { rvkString = 1, rvkExpandString = 2, rvkInteger = 3 };
// Writes one value, creating the key; does nothing when the key cannot be opened or created.
// Kinds 1 and 2 write a plain string value, kind 3 an integer; others write nothing. A failing
// write raises CatalogueError.
void WriteRegistryValue(HKEY root, const std::string& keyPath, const std::string& valueName, int kind,
                        const TVariant& value);

// The computer name; the registry's ComputerName value replaces the platform's when present.
std::string ReadComputerName();
// The upper-case computer name recorded when the program started.
const std::string& LocalComputerName();

// The user's locale-aware, case-sensitive text comparison: -1, 0 or 1 (0 too when it fails).
int UserLocaleCompareText(std::string_view a, std::string_view b);

// The list's sort: CompareVariantValues with UserLocaleCompareText.
int CompareVariantValues(const TVariant& a, const TVariant& b);
