#include "settings.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "registry_key.h"

namespace vbrt {

namespace {

// A stored value as a setting's text: a string without its terminating NUL, a DWORD as its number;
// false for any other type.
bool ValueText(DWORD type, std::string data, std::string& out) {
    if (type == REG_DWORD) {
        if (data.size() != sizeof(DWORD)) return false;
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

}  // namespace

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
        return ValueText(type, std::move(data), out);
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
    // Each value's name and data in one call: a lookup by name for every value would cost a round
    // of registry calls more per value, and a section may hold thousands (the notes).
    DWORD longestName = 0, longestData = 0;
    RegQueryInfoKeyA(sectionKey.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                     &longestData, nullptr, nullptr);
    std::string name(std::max<DWORD>(longestName + 1, 256), '\0'), data(std::max<DWORD>(longestData, 256), '\0');
    for (DWORD index = 0, grown = 0;;) {
        DWORD nameLength = static_cast<DWORD>(name.size()), dataLength = static_cast<DWORD>(data.size()), type = 0;
        const LONG rc = RegEnumValueA(sectionKey.get(), index, name.data(), &nameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &dataLength);
        // A value that grew meanwhile: the buffers grow and the same value is read again.
        if (rc == ERROR_MORE_DATA && grown++ < 8) {
            if (name.size() < 32768) name.resize(name.size() * 2);
            data.resize(std::max<size_t>(data.size() * 2, dataLength));
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        grown = 0;
        ++index;
        std::string value;
        if (ValueText(type, data.substr(0, dataLength), value)) result.emplace_back(std::string(name.data(), nameLength), std::move(value));
    }
    return result;
}

}  // namespace vbrt
