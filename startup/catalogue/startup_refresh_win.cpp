// TStartup::Refresh: reads every source of startup entries from the running system.
#include <windows.h>

#include <utility>

#include "entry_text.h"
#include "registry_reader_win.h"
#include "startup_catalogue.h"
#include "str_utils.h"
#include "system_helpers_win.h"
#include "cp1250.h"

namespace {

const char kCurrentVersion[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\";
constexpr int kCommonStartupFolder = 24;  // CSIDL_COMMON_STARTUP
constexpr int kUserStartupFolder = 7;     // CSIDL_STARTUP

// The one reader is shared by every source, so the root is set again on each call; a key that
// cannot be opened adds nothing, and each string value becomes one entry in the order the reader
// hands them over.
void ReadRunKey(TRegistryReader& registry, HKEY root, const std::string& path, TStartup& catalogue,
                TStartupKind kind) {
    registry.SetRoot(root);
    if (!registry.OpenKeyReadOnly(path)) return;
    registry.ReadStringValues([&](const std::string& name, std::string command) {
        catalogue.AddEntry(kind, name, std::move(command));
    });
    registry.CloseKey();
}

void ReadRunOnceEx(TRegistryReader& registry, HKEY root, TStartup& catalogue, TStartupKind kind) {
    const std::string key = std::string(kCurrentVersion) + "RunOnceEx";
    registry.SetRoot(root);
    // The parent's subkey names are taken and the parent closed before each subkey is opened by
    // its full path, because the reader holds one open key at a time.
    if (!registry.OpenKeyReadOnly(key)) return;
    std::vector<std::string> subkeys = registry.GetKeyNames();
    registry.CloseKey();
    for (const std::string& subkey : subkeys) {
        // The "Depend" subkey, in any letter case, is skipped, so its values never become entries.
        if (text1250::EqualsNoCase(subkey, "Depend")) continue;
        if (!registry.OpenKeyReadOnly(key + "\\" + subkey)) continue;
        registry.ReadStringValues([&](const std::string& name, std::string command) {
            catalogue.AddEntry(kind, name, RewriteRunOnceExCommand(command));
        });
        registry.CloseKey();
    }
}

void ReadBootExecute(TRegistryReader& registry, TStartup& catalogue) {
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly("\\SYSTEM\\CurrentControlSet\\Control\\Session Manager")) return;
    if (registry.ValueExists("BootExecute")) {
        DWORD type = registry.GetDataType("BootExecute");
        // An integer is read as a string too, and so refused with the reader's message.
        std::string text = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_DWORD
                               ? registry.ReadString("BootExecute")
                               : BootExecuteText(registry.ReadRawData("BootExecute"));
        // A blank value, whatever its type, adds no entry; otherwise the list gets one entry named
        // "BootExecute".
        if (!IsBlankText(text)) catalogue.AddEntry(skBootExecute, "BootExecute", text);
    }
    registry.CloseKey();
}

void ReadWinlogon(TRegistryReader& registry, TStartup& catalogue) {
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly("\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon")) return;
    // Each of the two values that exists adds an entry, even when its text is empty, since no
    // blank check is made here.
    for (const char* name : {"UserInit", "Shell"})
        if (registry.ValueExists(name)) catalogue.AddEntry(skWinlogon, name, registry.ReadString(name));
    registry.CloseKey();
}

void ReadLoad(TRegistryReader& registry, TStartup& catalogue) {
    registry.SetRoot(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly("\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows")) return;
    if (registry.ValueExists("Load")) {
        std::string text = registry.ReadString("Load");
        if (!IsBlankText(text)) catalogue.AddEntry(skHKCULoad, "Load", text);
    }
    registry.CloseKey();
}

// Only ASCII A to Z are folded, so "X.LNK" matches while a name shorter than four characters never
// does.
bool EndsWithLnk(const std::wstring& name) {
    if (name.size() < 4) return false;
    const wchar_t* end = name.data() + name.size() - 4;
    for (int i = 0; i < 4; ++i) {
        const wchar_t c = end[i] >= L'A' && end[i] <= L'Z' ? end[i] - L'A' + L'a' : end[i];
        if (c != L".lnk"[i]) return false;
    }
    return true;
}

void ReadStartupFolder(int folderNumber, TStartup& catalogue, TStartupKind kind) {
    // An empty folder path makes StartupFolderEntries return no entries.
    for (TStartupEntry& entry : StartupFolderEntries(SpecialFolderPathWide(GetDesktopWindow(), folderNumber)))
        catalogue.AddEntry(kind, std::move(entry));
}

// A profile string of any length: the buffer grows until the answer fits.
std::string ProfileString(const char* section, const char* key, const char* file) {
    std::vector<char> buffer(1024);
    for (;;) {
        DWORD got = GetPrivateProfileStringA(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size()), file);
        // GetPrivateProfileString reports a cut answer as size minus one for a single key and size
        // minus two for the NUL-separated name list asked for with a null key; reaching that count
        // means the text may have been cut.
        DWORD full = static_cast<DWORD>(buffer.size()) - (key ? 1 : 2);
        // The buffer grows 1024, 4096, 16384 and so on; at 16 MiB the text read so far is returned
        // even if cut.
        if (got < full || buffer.size() >= (1u << 24)) return std::string(buffer.data(), got);
        buffer.resize(buffer.size() * 4);
    }
}

std::vector<std::string> ProfileKeys(const char* section, const char* file) {
    std::string block = ProfileString(section, nullptr, file);
    std::vector<std::string> keys;
    size_t pos = 0;
    while (pos < block.size()) {
        size_t end = block.find('\0', pos);
        if (end == std::string::npos) end = block.size();
        // Empty pieces between NULs are skipped, so the terminating double NUL adds no key.
        if (end > pos) keys.push_back(block.substr(pos, end - pos));
        pos = end + 1;
    }
    return keys;
}

// Key names are lowercased with text1250::Lower and matched against the lowercase wanted names.
// The entry keeps the key's own spelling, its value loses every blank, and an empty value is
// dropped.
void ReadIniSection(const char* file, const char* section, std::initializer_list<const char*> wanted,
                    TStartup& catalogue, TStartupKind kind) {
    for (const std::string& key : ProfileKeys(section, file)) {
        std::string lower = text1250::Lower(key);
        bool take = false;
        for (const char* w : wanted) take = take || lower == w;
        if (!take) continue;
        std::string value = RemoveBlanks(ProfileString(section, key.c_str(), file));
        if (!value.empty()) catalogue.AddEntry(kind, key, value);
    }
}

}  // namespace

TEntryList StartupFolderEntries(std::wstring folder) {
    TEntryList entries;
    // Without a path the search would run in the root of the current drive.
    if (folder.empty()) return entries;
    // The trailing separator goes so that the joins below put exactly one backslash between folder
    // and name.
    if (folder.back() == L'\\') folder.pop_back();

    // The wide search: the ANSI one gives a '?' for every character the code page lacks, and a
    // shortcut cannot be opened by such a name, so a startup program could hide what it runs.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.lnk").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    struct SearchCloser {
        HANDLE h;
        ~SearchCloser() { FindClose(h); }
    } closer{search};
    const DWORD skipped = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    do {
        const std::wstring fileName(found.cFileName, wcsnlen(found.cFileName, MAX_PATH));
        // Hidden, system and directory items are left out, and the long name is checked again
        // because the search pattern can also match through a short 8.3 name whose long form has
        // another extension.
        if ((found.dwFileAttributes & skipped) || !EndsWithLnk(fileName)) continue;
        const std::wstring path = folder + L"\\" + fileName;
        std::wstring target, arguments;
        // When the path is not a regular file or resolving fails, target and arguments stay empty
        // and the command is just " ".
        if (IsRegularFile(path)) ResolveShortcut(path, target, arguments);
        TStartupEntry entry;
        // The name is the file name with its four-character ".lnk" cut off.
        entry.Name = AnsiText(std::wstring_view(fileName).substr(0, fileName.size() - 4));
        bool lossy = false;
        // The blank stands even without arguments.
        entry.Command = AnsiText(target, &lossy) + " " + AnsiText(arguments);
        // Only a loss in the target sets Target; a lossy name or argument text does not.
        if (lossy) entry.Target = target;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    return entries;
}

void TStartup::Refresh() {
    // Clear runs first, so a failure part-way leaves only what this refresh has read so far.
    Clear();
    TRegistryReader registry(HKEY_CURRENT_USER);
    const std::string cv = kCurrentVersion;

    ReadRunKey(registry, HKEY_CURRENT_USER, cv + "Run", *this, skHKCURun);
    ReadRunKey(registry, HKEY_LOCAL_MACHINE, cv + "Run", *this, skHKLMRun);
    ReadRunKey(registry, HKEY_CURRENT_USER, cv + "RunOnce", *this, skHKCURunOnce);
    ReadRunKey(registry, HKEY_LOCAL_MACHINE, cv + "RunOnce", *this, skHKLMRunOnce);

    ReadRunOnceEx(registry, HKEY_CURRENT_USER, *this, skHKCURunOnceEx);
    ReadRunOnceEx(registry, HKEY_LOCAL_MACHINE, *this, skHKLMRunOnceEx);

    ReadRunKey(registry, HKEY_LOCAL_MACHINE, cv + "RunServices", *this, skHKLMRunServices);
    ReadRunKey(registry, HKEY_LOCAL_MACHINE, cv + "RunServicesOnce", *this, skHKLMRunServicesOnce);
    ReadRunKey(registry, HKEY_CURRENT_USER, cv + "RunServices", *this, skHKCURunServices);
    ReadRunKey(registry, HKEY_CURRENT_USER, cv + "RunServicesOnce", *this, skHKCURunServicesOnce);

    ReadBootExecute(registry, *this);
    ReadWinlogon(registry, *this);
    ReadLoad(registry, *this);

    ReadStartupFolder(kCommonStartupFolder, *this, skCommonStartup);
    ReadStartupFolder(kUserStartupFolder, *this, skUserStartup);

    // The profile functions, not the files: on NT WIN.INI's "windows" section lives in the registry.
    ReadIniSection("WIN.INI", "windows", {"run", "load"}, *this, skWinIni);
    ReadIniSection("SYSTEM.INI", "boot", {"run", "load", "shell"}, *this, skSystemIni);
}
