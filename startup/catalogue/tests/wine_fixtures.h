// Fixtures for the catalogue's Windows tests: each puts something into the prefix's real registry,
// file system or INI files and takes it away again when it goes out of scope, restoring what was
// there before.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fixture {

// A registry key made for the test (with any missing parents); removed with everything below it
// when it did not exist before. A key that existed stays.
class Key {
public:
    Key(HKEY root, const std::string& path);
    ~Key();
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

private:
    HKEY root_;
    std::string removeFrom_;  // the topmost key this fixture created, or empty
};

// One registry value of any type; the earlier value (or its absence) is restored afterwards.
class Value {
public:
    Value(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data);
    static Value String(HKEY root, const std::string& path, const std::string& name, const std::string& text);
    static Value Dword(HKEY root, const std::string& path, const std::string& name, DWORD number);
    ~Value();
    Value(Value&& other) noexcept;
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

private:
    HKEY root_;
    std::string path_, name_;
    bool existed_ = false;
    DWORD oldType_ = REG_NONE;
    std::string oldData_;
    bool active_ = true;
};

// One key of an INI file, written through the profile functions and restored afterwards.
class ProfileValue {
public:
    ProfileValue(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value);
    ~ProfileValue();
    ProfileValue(const ProfileValue&) = delete;
    ProfileValue& operator=(const ProfileValue&) = delete;

private:
    std::string file_, section_, key_;
    bool existed_ = false;
    std::string old_;
};

// A file or folder path removed at the end (files and empty folders; made in reverse order).
class Paths {
public:
    Paths() = default;
    ~Paths();
    Paths(const Paths&) = delete;
    Paths& operator=(const Paths&) = delete;
    void AddFile(const std::string& path, const std::string& content, DWORD attributes = 0);
    void CopyFile(const std::string& from, const std::string& to);
    void CopyFile(const std::wstring& from, const std::wstring& to);
    void AddFolder(const std::string& path);  // kept when it existed already
    // Written with the shell link object.
    void AddShortcut(const std::string& path, const std::string& target, const std::string& arguments,
                     DWORD attributes = 0);
    void AddShortcut(const std::wstring& path, const std::wstring& target, const std::wstring& arguments);

private:
    std::vector<std::pair<std::wstring, bool>> made_;  // path, is a folder
};

// Runs work on a thread of its own and waits up to ms for it: false when it has not ended by then
// (it is left waiting where it is, and ends with the process). Work must own what it uses.
bool EndsWithin(DWORD ms, std::function<void()> work);

// The folder for the test's own files, with a trailing backslash.
std::string TempDir();

}  // namespace fixture
