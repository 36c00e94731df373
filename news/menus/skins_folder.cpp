#include "skins_folder.h"

#include <windows.h>

#include "app.h"
#include "cp1250.h"
#include "dravolin_settings.h"
#include "files.h"

namespace dravolin::menus {
namespace {

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : h(handle) {}
    Handle(Handle&& other) noexcept : h(other.h) { other.h = INVALID_HANDLE_VALUE; }
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&&) = delete;
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

std::string FullPath(const std::string& path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full, length) : std::string();
}

// The path the platform reached the open file or folder by, links followed ("\\?\C:\..."); empty
// where the platform cannot tell (before Windows Vista), where links of files do not exist either.
std::string FinalPath(HANDLE handle) {
    using Getter = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);
    static const auto getter = reinterpret_cast<Getter>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
    if (!getter) return {};
    char path[MAX_PATH * 2];
    const DWORD length = getter(handle, path, sizeof path, 0);
    return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

// True when path lies below folder (both full paths).
bool Below(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() + 1 && path[folder.size()] == '\\' &&
           text1250::EqualsNoCase(std::string_view(path).substr(0, folder.size()), folder);
}

// Opens a file of the skins folder only when it is a regular disk file below the folder. A name
// may not name a device (reading "COM1" waits for the port for ever), a file beside the folder
// ("..\tester.bin.pat"), a folder, or a link out of it; the checks come before anything is opened.
Handle OpenSkinFile(const std::string& folder, const std::string& name) {
    if (!PlainSkinFileName(name)) return Handle();
    const std::string base = FullPath(folder);
    const std::string path = FullPath(folder + "\\" + name);
    // The full path of a device name is "\\.\COM1", never below the folder.
    if (base.empty() || !Below(path, base)) return Handle();
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
        return Handle();
    Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.ok() || GetFileType(file.h) != FILE_TYPE_DISK) return Handle();
    Handle folderHandle(CreateFileA(base.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folderHandle.ok()) return Handle();
    const std::string finalFolder = FinalPath(folderHandle.h);
    const std::string finalFile = FinalPath(file.h);
    if (finalFolder.empty() != finalFile.empty() || (!finalFolder.empty() && !Below(finalFile, finalFolder)))
        return Handle();
    return file;
}

}  // namespace

std::string SkinsFolder() { return news::InProgramFolder("skins"); }

std::optional<std::string> ReadSkinFile(const std::string& folder, const std::string& name) {
    Handle file = OpenSkinFile(folder, name);
    if (!file.ok()) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.h, buffer, sizeof buffer, &read, nullptr)) {
        if (read == 0) return bytes;
        bytes.append(buffer, read);
    }
    return std::nullopt;
}

std::vector<std::vector<SkinSection>> ReadSkinDescriptions(const std::string& folder) {
    std::vector<std::vector<SkinSection>> files;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "\\*.ini").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const auto text = ReadSkinFile(folder, found.cFileName);
        if (text) files.push_back(ParseSkinFile(*text));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

bool StoreSkinSettings(const std::string& folder, const SkinSection& section) {
    return StoreSkin(
        section, [&folder](const std::string& name) { return ReadSkinFile(folder, name); },
        [](const std::string& key, const std::string& value) { SaveSetting("Skin", key, value); });
}

}  // namespace dravolin::menus
