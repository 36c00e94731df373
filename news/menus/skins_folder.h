// The skins of the program's "skins" folder: listing their description files and storing a chosen
// skin's fragments in the settings section `Skin`.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "skins.h"

namespace dravolin::menus {

// "<program folder>\skins".
std::string SkinsFolder();
// A file of the folder by the name a description file gives: read only when the name is plain
// (`PlainSkinFileName`) and it is a regular disk file below the folder (no device, no folder, no
// link out of it); nothing otherwise.
std::optional<std::string> ReadSkinFile(const std::string& folder, const std::string& name);
// The sections of every "*.ini" of the folder (read as `ReadSkinFile` reads), files in the order
// the platform lists them.
std::vector<std::vector<SkinSection>> ReadSkinDescriptions(const std::string& folder);
// Stores the section's fragments (files read by `ReadSkinFile`) in `Skin`; false at the first file
// that is missing or refused, the values stored before it staying.
bool StoreSkinSettings(const std::string& folder, const SkinSection& section);

}  // namespace dravolin::menus
