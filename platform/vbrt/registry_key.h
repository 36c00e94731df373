// An owned HKEY, closed on destruction.
#pragma once
#include <windows.h>

#include <utility>

namespace vbrt {

class RegistryKey {
public:
    RegistryKey() = default;
    explicit RegistryKey(HKEY key) : key_(key) {}
    ~RegistryKey() { Close(); }
    RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    RegistryKey& operator=(RegistryKey&& other) noexcept {
        if (this != &other) {
            Close();
            key_ = std::exchange(other.key_, nullptr);
        }
        return *this;
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens an existing key with just the access asked for; false (and no key) on failure.
    bool Open(HKEY root, const char* path, REGSAM access) {
        Close();
        return RegOpenKeyExA(root, path, 0, access, &key_) == ERROR_SUCCESS || (key_ = nullptr, false);
    }
    bool Create(HKEY root, const char* path, REGSAM access) {
        Close();
        return RegCreateKeyExA(root, path, 0, nullptr, 0, access, nullptr, &key_, nullptr) == ERROR_SUCCESS ||
               (key_ = nullptr, false);
    }
    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    void Close() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }
    HKEY key_ = nullptr;
};

// A string value read with its exact length: REG_SZ and REG_EXPAND_SZ lose only the one
// terminating NUL (NULs inside survive); REG_DWORD gives its decimal text. False for a missing
// value or any other type.
bool ReadRegistryString(HKEY key, const char* valueName, std::string& out);

}  // namespace vbrt
