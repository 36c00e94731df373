#include "skins_folder.h"

#include <windows.h>

#include "app.h"
#include "dravolin_settings.h"
#include "files.h"

namespace dravolin::menus {

std::string SkinsFolder() { return news::InProgramFolder("skins"); }

std::vector<std::vector<SkinSection>> ReadSkinDescriptions(const std::string& folder) {
    std::vector<std::vector<SkinSection>> files;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "\\*.ini").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const auto text = news::ReadFileBytes(folder + "\\" + found.cFileName);
        if (text) files.push_back(ParseSkinFile(*text));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

bool StoreSkinSettings(const std::string& folder, const SkinSection& section) {
    return StoreSkin(
        section,
        [&folder](const std::string& name) -> std::optional<std::string> {
            const std::string path = folder + "\\" + name;
            const DWORD attributes = GetFileAttributesA(path.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
            return news::ReadFileBytes(path);
        },
        [](const std::string& key, const std::string& value) { SaveSetting("Skin", key, value); });
}

}  // namespace dravolin::menus
