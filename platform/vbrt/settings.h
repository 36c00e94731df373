// The per-user application settings store: string values under
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>.
// Values keep their exact bytes (a NUL inside a value survives); value and section names are
// case-insensitive, as the registry's are. Failures read as the caller's default or are ignored.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace vbrt {

// The registry key under HKEY_CURRENT_USER that holds every application's settings.
inline constexpr char kSettingsRootKey[] = "Software\\VB and VBA Program Settings";

// HKEY_CURRENT_USER-relative path of one application's key (or one section of it).
std::string SettingsKeyPath(const std::string& application, const std::string& section = "");

std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                       const std::string& defaultValue = "");
// Creates the section when needed. False when the value could not be written.
bool SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                 const std::string& value);
// Removes one value.
void DeleteSetting(const std::string& application, const std::string& section, const std::string& key);
// Removes a whole section with all its values.
void DeleteSection(const std::string& application, const std::string& section);
// Removes the application's key with every section. True when something was removed.
bool DeleteApplicationSettings(const std::string& application);

// All values of a section as (name, value) pairs, in the order the registry lists them; empty when
// the section does not exist.
std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& application,
                                                                 const std::string& section);

}  // namespace vbrt
