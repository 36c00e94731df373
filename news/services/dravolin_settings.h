// Dravolin's settings: string values of the per-user store under the application name "Dravolin".
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dravolin {

inline constexpr char kApplicationName[] = "Dravolin";
// The whole settings key of Dravolin, relative to HKEY_CURRENT_USER. Vortel deletes exactly this key.
inline constexpr char kDravolinSettingsKey[] = "Software\\VB and VBA Program Settings\\Dravolin";

std::string GetSetting(const std::string& section, const std::string& key, const std::string& defaultValue = "");
bool SaveSetting(const std::string& section, const std::string& key, const std::string& value);
void DeleteSetting(const std::string& section, const std::string& key);
void DeleteSection(const std::string& section);
std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& section);

// The setting as a 16-bit number (rounded half to even); a missing value, one that is not a number
// or one outside -32768..32767 gives the default.
int16_t GetSettingInt(const std::string& section, const std::string& key, int16_t defaultValue);
// The setting as a truth value ("True"/"False" in any case, or a number: true unless 0); anything
// else, or a missing value, gives the default.
bool GetSettingBool(const std::string& section, const std::string& key, bool defaultValue);

}  // namespace dravolin
