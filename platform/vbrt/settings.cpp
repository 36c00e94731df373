#include "settings.h"

#include <windows.h>

#include "registry_key.h"

namespace vbrt {

bool ReadRegistryString(HKEY key, const char* valueName, std::string& out) {
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size);
    // The value can grow between the two queries; ask again with the new size.
    for (int attempt = 0; attempt < 4 && rc == ERROR_SUCCESS; ++attempt) {
        if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_DWORD) return false;
        std::string data(size, '\0');
        DWORD got = size;
        rc = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got);
        if (rc == ERROR_MORE_DATA) {
            size = got > size ? got : size * 2 + 16;
            rc = ERROR_SUCCESS;
            continue;
        }
        if (rc != ERROR_SUCCESS) return false;
        data.resize(got);
        if (type == REG_DWORD) {
            if (got != sizeof(DWORD)) return false;
            DWORD number = 0;
            memcpy(&number, data.data(), sizeof number);
            out = std::to_string(number);
            return true;
        }
        if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
        if (!data.empty() && data.back() == '\0') data.pop_back();
        out = std::move(data);
        return true;
    }
    return false;
}

namespace {

// Deletes a key with all its subkeys (RegDeleteKey alone refuses a key that has children).
bool DeleteKeyTree(HKEY root, const std::string& path) {
    {
        RegistryKey key;
        if (!key.Open(root, path.c_str(), KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE)) return false;
        for (;;) {
            char name[256];
            DWORD length = sizeof name;
            // Always take the first child: the previous one is gone by now.
            if (RegEnumKeyExA(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (!DeleteKeyTree(root, path + "\\" + std::string(name, length))) break;
        }
    }
    return RegDeleteKeyA(root, path.c_str()) == ERROR_SUCCESS;
}

}  // namespace

std::string SettingsKeyPath(const std::string& application, const std::string& section) {
    std::string path = std::string(kSettingsRootKey) + "\\" + application;
    if (!section.empty()) path += "\\" + section;
    return path;
}

std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
    RegistryKey sectionKey;
    if (!sectionKey.Open(HKEY_CURRENT_USER, SettingsKeyPath(application, section).c_str(), KEY_QUERY_VALUE))
        return defaultValue;
    std::string value;
    return ReadRegistryString(sectionKey.get(), key.c_str(), value) ? value : defaultValue;
}

bool SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                 const std::string& value) {
    RegistryKey sectionKey;
    if (!sectionKey.Create(HKEY_CURRENT_USER, SettingsKeyPath(application, section).c_str(), KEY_SET_VALUE))
        return false;
    // The terminating NUL is stored too; the length, not the NUL, says where the value ends.
    std::string data = value;
    data.push_back('\0');
    return RegSetValueExA(sectionKey.get(), key.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

void DeleteSetting(const std::string& application, const std::string& section, const std::string& key) {
    RegistryKey sectionKey;
    if (sectionKey.Open(HKEY_CURRENT_USER, SettingsKeyPath(application, section).c_str(), KEY_SET_VALUE))
        RegDeleteValueA(sectionKey.get(), key.c_str());
}

void DeleteSection(const std::string& application, const std::string& section) {
    if (section.empty()) return;  // never the whole application by accident
    DeleteKeyTree(HKEY_CURRENT_USER, SettingsKeyPath(application, section));
}

bool DeleteApplicationSettings(const std::string& application) {
    if (application.empty()) return false;
    return DeleteKeyTree(HKEY_CURRENT_USER, SettingsKeyPath(application));
}

std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& application,
                                                                 const std::string& section) {
    std::vector<std::pair<std::string, std::string>> result;
    RegistryKey sectionKey;
    if (!sectionKey.Open(HKEY_CURRENT_USER, SettingsKeyPath(application, section).c_str(), KEY_QUERY_VALUE))
        return result;
    std::string name(256, '\0');
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        const LONG rc = RegEnumValueA(sectionKey.get(), index, name.data(), &nameLength, nullptr, nullptr, nullptr,
                                      nullptr);
        if (rc == ERROR_MORE_DATA && name.size() < 65536) {
            name.resize(name.size() * 4);
            --index;
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        const std::string valueName(name.data(), nameLength);
        std::string value;
        if (ReadRegistryString(sectionKey.get(), valueName.c_str(), value))
            result.emplace_back(valueName, std::move(value));
    }
    return result;
}

}  // namespace vbrt
