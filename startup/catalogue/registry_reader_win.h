// A small registry reader and writer: one root, at most one open key. Strings are read only from
// string values and integers only from DWORD values; any other type raises CatalogueError
// "Invalid data type for '<value name>'".
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TRegistryReader {
public:
    explicit TRegistryReader(HKEY root = HKEY_CURRENT_USER) : root_(root) {}
    ~TRegistryReader() { CloseKey(); }
    TRegistryReader(const TRegistryReader&) = delete;
    TRegistryReader& operator=(const TRegistryReader&) = delete;

    void SetRoot(HKEY root) { CloseKey(); root_ = root; }

    // Paths are relative to the root; a leading "\" is dropped. False when the key does not open.
    bool OpenKeyReadOnly(const std::string& path);
    bool OpenKey(const std::string& path, bool canCreate);
    void CloseKey();
    bool IsOpen() const { return key_ != nullptr; }

    std::vector<std::string> GetValueNames() const;
    std::vector<std::string> GetKeyNames() const;
    bool ValueExists(const std::string& name) const;
    // The value's registry type (REG_SZ, ...), or REG_NONE when it is missing.
    DWORD GetDataType(const std::string& name) const;

    std::string ReadString(const std::string& name) const;  // REG_SZ and REG_EXPAND_SZ only
    // Every value of the open key in enumeration order, each read as ReadString reads it, name and
    // text given to take one by one; a value that holds no text raises when it is reached, after
    // the values before it were taken. One registry request a value, however many there are.
    void ReadStringValues(const std::function<void(const std::string& name, std::string text)>& take) const;
    // REG_DWORD only; one of fewer than four bytes is read zero-extended.
    std::int32_t ReadInteger(const std::string& name) const;
    // The value's bytes whatever its type; empty when it is missing.
    std::string ReadRawData(const std::string& name) const;

    // Raise CatalogueError "Failed to set data for '<name>'" when the write fails.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, std::int32_t value);

private:
    bool Query(const std::string& name, DWORD* type, std::string* data) const;

    HKEY root_;
    HKEY key_ = nullptr;
};
