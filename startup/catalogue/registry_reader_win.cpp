/*
 * Wraps the Win32 registry calls for one root and a single open key, held in key_. Each open
 * closes the previous key first, so one reader moves from key to key. The enumerations and reads
 * act on whatever key is open and give empty results when none is. Names and data of unknown
 * length go into buffers that start at a size guess and grow on ERROR_MORE_DATA. After a read, a
 * type check raises CatalogueError for a mismatched type, while a missing value gives an empty
 * text or zero.
 */
#include "registry_reader_win.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "catalogue_error.h"

namespace {

std::string RelativePath(const std::string& path) {
    // Only one leading backslash is removed: "\Software\X" becomes "Software\X", which is the
    // subkey path relative to root_.
    return !path.empty() && path[0] == '\\' ? path.substr(1) : path;
}

[[noreturn]] void InvalidType(const std::string& name) {
    throw CatalogueError("Invalid data type for '" + name + "'");
}

// The names an enumeration gives index by index, in its order. The buffer starts at the longest
// name the key reported and grows when a longer one was added meanwhile.
template <typename Enumerate>
std::vector<std::string> EnumerateNames(DWORD longest, Enumerate enumerate) {
    std::vector<std::string> names;
    // The extra character is room for the terminating NUL, which the longest length reported by
    // RegQueryInfoKeyA does not count.
    std::string buffer(longest + 1, '\0');
    for (DWORD i = 0;;) {
        DWORD length = static_cast<DWORD>(buffer.size());
        LONG rc = enumerate(i, buffer.data(), &length);
        // Example: with a longest name of 255, the buffer goes from 256 to 768 and then to 1792.
        // Once it reaches 1 MiB, a further ERROR_MORE_DATA ends the walk like any other failure,
        // and the names collected so far are returned.
        if (rc == ERROR_MORE_DATA && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2 + 256);
            continue;
        }
        // ERROR_NO_MORE_ITEMS at the end and any real failure both stop here. i advances only on
        // success, so after growing the buffer the same index is asked for again.
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(buffer.data(), length);
        ++i;
    }
    return names;
}

}  // namespace

bool TRegistryReader::OpenKeyReadOnly(const std::string& path) {
    // Because the old key is closed first, a failed open leaves no key open at all, rather than
    // the previous one.
    CloseKey();
    HKEY key = nullptr;
    if (RegOpenKeyExA(root_, RelativePath(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    key_ = key;
    return true;
}

bool TRegistryReader::OpenKey(const std::string& path, bool canCreate) {
    CloseKey();
    HKEY key = nullptr;
    std::string relative = RelativePath(path);
    // RegCreateKeyExA opens the key when it exists and creates it otherwise; both branches ask for
    // full access.
    LONG rc = canCreate ? RegCreateKeyExA(root_, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_ALL_ACCESS, nullptr, &key, nullptr)
                        : RegOpenKeyExA(root_, relative.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (rc != ERROR_SUCCESS) return false;
    key_ = key;
    return true;
}

void TRegistryReader::CloseKey() {
    if (key_) RegCloseKey(key_);
    // Resetting the handle lets the destructor or a later open call CloseKey again without closing
    // the handle twice.
    key_ = nullptr;
}

std::vector<std::string> TRegistryReader::GetValueNames() const {
    DWORD longest = 0;
    if (!key_ || RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest,
                                  nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return {};
    return EnumerateNames(longest, [this](DWORD i, char* name, DWORD* length) {
        return RegEnumValueA(key_, i, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

std::vector<std::string> TRegistryReader::GetKeyNames() const {
    DWORD longest = 0;
    if (!key_ || RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return {};
    return EnumerateNames(longest, [this](DWORD i, char* name, DWORD* length) {
        return RegEnumKeyExA(key_, i, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

bool TRegistryReader::Query(const std::string& name, DWORD* type, std::string* data) const {
    if (!key_) return false;
    DWORD size = 0;
    // With no data buffer, one call with a null data pointer only checks that the value exists and
    // fills in the type.
    if (!data) return RegQueryValueExA(key_, name.c_str(), nullptr, type, nullptr, &size) == ERROR_SUCCESS;
    // Most values are short and are read in one call (a run key can hold thousands); a longer one
    // reports its size and is asked for again.
    size = 256;
    for (;;) {
        data->assign(size, '\0');
        DWORD got = size;
        LONG rc = RegQueryValueExA(key_, name.c_str(), nullptr, type,
                                   reinterpret_cast<BYTE*>(data->data()), &got);
        if (rc == ERROR_MORE_DATA) {  // longer than the buffer (or it grew meanwhile)
            // A larger size reported in got is used as it is; otherwise the buffer is doubled plus
            // 16, so 256 becomes 528.
            size = got > size ? got : size * 2 + 16;
            continue;
        }
        if (rc != ERROR_SUCCESS) return false;
        // got is the number of bytes actually written, so the unused zero bytes are dropped; the
        // stored terminators are trimmed later by TextOf.
        data->resize(got);
        return true;
    }
}

bool TRegistryReader::ValueExists(const std::string& name) const { return Query(name, nullptr, nullptr); }

DWORD TRegistryReader::GetDataType(const std::string& name) const {
    DWORD type = REG_NONE;
    // A failed query leaves REG_NONE, so a missing value and a value of type REG_NONE look the
    // same.
    return Query(name, &type, nullptr) ? type : REG_NONE;
}

namespace {

// A value's data as text; raises for a value that holds none.
std::string TextOf(const std::string& name, DWORD type, std::string data) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) InvalidType(name);
    // The stored terminator is not part of the text.
    while (!data.empty() && data.back() == '\0') data.pop_back();
    return data;
}

}  // namespace

std::string TRegistryReader::ReadString(const std::string& name) const {
    DWORD type = REG_NONE;
    std::string data;
    // A missing or unreadable value gives empty text without raising; only a present value of the
    // wrong type raises.
    if (!Query(name, &type, &data)) return std::string();
    return TextOf(name, type, std::move(data));
}

void TRegistryReader::ReadStringValues(
    const std::function<void(const std::string& name, std::string text)>& take) const {
    DWORD longestName = 0, longestData = 0;
    if (!key_ || RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                                  &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    std::string name(longestName + 1, '\0');
    std::string data(longestData + 1, '\0');
    // retries counts the ERROR_MORE_DATA answers for the current index and is reset once that
    // index is settled. At the 32nd answer, the ERROR_MORE_DATA falls through to the break and the
    // walk ends.
    for (DWORD i = 0, retries = 0;;) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        const LONG rc = RegEnumValueA(key_, i, name.data(), &nameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (rc == ERROR_MORE_DATA && ++retries < 32) {  // a value was added or grew meanwhile
            if (name.size() < 65536) name.resize(name.size() * 2 + 256);
            // The data buffer grows to at least the size the API reported as needed.
            data.resize(std::max<size_t>(dataSize, data.size() * 2 + 256));
            continue;
        }
        retries = 0;
        if (rc != ERROR_SUCCESS) break;
        const std::string valueName(name.data(), nameLength);
        // Only the dataSize bytes the call wrote are passed on, not the rest of the buffer.
        take(valueName, TextOf(valueName, type, data.substr(0, dataSize)));
        ++i;
    }
}

std::int32_t TRegistryReader::ReadInteger(const std::string& name) const {
    DWORD type = REG_NONE;
    std::string data;
    // A missing value gives 0, which looks the same as a stored 0.
    if (!Query(name, &type, &data)) return 0;
    if (type != REG_DWORD) InvalidType(name);
    // A DWORD stored with fewer than four bytes is the number those bytes give (the missing high
    // bytes are zero); bytes past the fourth are not part of it.
    DWORD value = 0;
    // Example: six stored bytes copy only the first four, and an empty value leaves 0.
    memcpy(&value, data.data(), data.size() < sizeof value ? data.size() : sizeof value);
    // A DWORD above 0x7FFFFFFF comes back negative: 0xFFFFFFFF gives -1.
    return static_cast<std::int32_t>(value);
}

std::string TRegistryReader::ReadRawData(const std::string& name) const {
    std::string data;
    DWORD type = REG_NONE;
    // Query may have filled data before it failed, so data is cleared to return an empty result.
    if (!Query(name, &type, &data)) data.clear();
    return data;
}

void TRegistryReader::WriteString(const std::string& name, const std::string& value) {
    // size() + 1 stores the terminating NUL together with the text.
    if (!key_ || RegSetValueExA(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
        throw CatalogueError("Failed to set data for '" + name + "'");
}

void TRegistryReader::WriteInteger(const std::string& name, std::int32_t value) {
    // A negative value is stored as its two's-complement DWORD: -1 is written as 0xFFFFFFFF.
    DWORD data = static_cast<DWORD>(value);
    if (!key_ || RegSetValueExA(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                sizeof data) != ERROR_SUCCESS)
        throw CatalogueError("Failed to set data for '" + name + "'");
}
