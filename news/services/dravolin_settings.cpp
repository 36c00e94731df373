/*
 * Passes each settings call to the vbrt store with the application name fixed, and adds two
 * readers that convert the stored text and fall back to a default.
 */
#include "dravolin_settings.h"

#include "convert.h"
#include "settings.h"

namespace dravolin {

std::string GetSetting(const std::string& section, const std::string& key, const std::string& defaultValue) {
    return vbrt::GetSetting(kApplicationName, section, key, defaultValue);
}

bool SaveSetting(const std::string& section, const std::string& key, const std::string& value) {
    return vbrt::SaveSetting(kApplicationName, section, key, value);
}

void DeleteSetting(const std::string& section, const std::string& key) {
    vbrt::DeleteSetting(kApplicationName, section, key);
}

void DeleteSection(const std::string& section) { vbrt::DeleteSection(kApplicationName, section); }

std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& section) {
    return vbrt::GetAllSettings(kApplicationName, section);
}

int16_t GetSettingInt(const std::string& section, const std::string& key, int16_t defaultValue) {
    // The value is read with an empty default. A missing key and any text ToInt16 cannot turn into
    // a 16-bit number both end in the caller's defaultValue.
    return vbrt::ToInt16(GetSetting(section, key)).value_or(defaultValue);
}

bool GetSettingBool(const std::string& section, const std::string& key, bool defaultValue) {
    // This follows the same pattern as GetSettingInt: any text ToBool gives no value for leaves
    // the caller's default.
    return vbrt::ToBool(GetSetting(section, key)).value_or(defaultValue);
}

}  // namespace dravolin
