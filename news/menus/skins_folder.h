// The skins of the program's "skins" folder: listing their description files and storing a chosen
// skin's fragments in the settings section `Skin`.
#pragma once
#include <string>
#include <vector>

#include "skins.h"

namespace dravolin::menus {

// "<program folder>\skins".
std::string SkinsFolder();
// The sections of every "*.ini" of the folder, files in the order the platform lists them.
std::vector<std::vector<SkinSection>> ReadSkinDescriptions(const std::string& folder);
// Stores the section's fragments (files read from the folder) in `Skin`; false at the first
// missing file, the values stored before it staying.
bool StoreSkinSettings(const std::string& folder, const SkinSection& section);

}  // namespace dravolin::menus
