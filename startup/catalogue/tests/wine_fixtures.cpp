/*
 * Registry keys and values, INI entries, files, folders and shortcuts are set up for a test and
 * undone in each fixture's destructor, so a test leaves the prefix as it found it. Each
 * constructor first records what was there (a missing parent key, an old value and its type, an
 * old INI string) and only then writes. Destructors restore from that record, so fixtures should
 * be destroyed in the reverse order of creation when they touch the same place. EndsWithin runs
 * work on a detached thread and waits for it with a timeout. TempDir gives a base folder ending in
 * a backslash.
 */
#include "wine_fixtures.h"

#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <stdexcept>
#include <thread>

#include "system_helpers_win.h"

namespace fixture {

namespace {

bool KeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Removes a key and everything under it, depth first, because RegDeleteKeyA cannot delete a key
// that still has subkeys. A key that cannot be opened counts as already gone and reports success.
LONG DeleteTree(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return ERROR_SUCCESS;
    // Child names are all collected before any deletion, so deleting does not shift the
    // enumeration indices while the loop is still reading them.
    std::vector<std::string> children;
    char name[512];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        children.emplace_back(name, length);
    }
    RegCloseKey(key);
    // Results for the children are ignored; only the final delete of this key is reported.
    for (const auto& child : children) DeleteTree(root, path + "\\" + child);
    return RegDeleteKeyA(root, path.c_str());
}

}  // namespace

Key::Key(HKEY root, const std::string& path) : root_(root) {
    // Find the topmost missing part, so that exactly what this fixture adds is removed again.
    size_t at = 0;
    // Tries each prefix in turn: for "A\\B\\C" it checks "A", then "A\\B", then "A\\B\\C". The
    // first one missing is kept, and the loop stops there because everything below it is missing
    // too. When every part exists, removeFrom_ stays empty and the destructor removes nothing.
    while (at != std::string::npos) {
        at = path.find('\\', at + 1);
        std::string part = path.substr(0, at);
        if (!KeyExists(root, part)) {
            removeFrom_ = part;
            break;
        }
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create key " + path);
    RegCloseKey(key);
}

Key::~Key() {
    if (!removeFrom_.empty()) DeleteTree(root_, removeFrom_);
}

Value::Value(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data)
    : root_(root), path_(path), name_(name) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open key " + path);
    // First call with a null buffer only asks for the size; the second reads the bytes, and the
    // resize trims to the length actually returned.
    DWORD size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &oldType_, nullptr, &size) == ERROR_SUCCESS) {
        existed_ = true;
        oldData_.resize(size);
        RegQueryValueExA(key, name.c_str(), nullptr, &oldType_, reinterpret_cast<BYTE*>(oldData_.data()), &size);
        oldData_.resize(size);
    }
    // The old value is captured before this write, so a failing write still leaves existed_ and
    // oldData_ correct for the destructor.
    LONG rc = RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) throw std::runtime_error("cannot set value " + name);
}

Value Value::String(HKEY root, const std::string& path, const std::string& name, const std::string& text) {
    // The terminating NUL is added to the data, so the stored REG_SZ size includes it.
    return Value(root, path, name, REG_SZ, text + '\0');
}

Value Value::Dword(HKEY root, const std::string& path, const std::string& name, DWORD number) {
    // The DWORD's bytes are stored in memory order, which on Windows is little-endian as REG_DWORD
    // expects.
    return Value(root, path, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number));
}

Value::Value(Value&& other) noexcept
    : root_(other.root_), path_(std::move(other.path_)), name_(std::move(other.name_)), existed_(other.existed_),
      oldType_(other.oldType_), oldData_(std::move(other.oldData_)), active_(other.active_) {
    // Only the moved-to object restores the value; without this, the factory's returned temporary
    // would also restore it on destruction.
    other.active_ = false;
}

Value::~Value() {
    if (!active_) return;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root_, path_.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    if (existed_)
        RegSetValueExA(key, name_.c_str(), 0, oldType_, reinterpret_cast<const BYTE*>(oldData_.data()),
                       static_cast<DWORD>(oldData_.size()));
    else
        RegDeleteValueA(key, name_.c_str());
    RegCloseKey(key);
}

ProfileValue::ProfileValue(const std::string& file, const std::string& section, const std::string& key,
                           const std::string& value)
    : file_(file), section_(section), key_(key) {
    // Existence is tested by reading twice with two different defaults: a present key returns its
    // stored text both times, while a missing key returns "\x01" and then "\x02", which differ.
    char a[4096], b[4096];
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01", a, sizeof a, file.c_str());
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x02", b, sizeof b, file.c_str());
    existed_ = std::string(a) == b;
    old_ = a;
    WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

ProfileValue::~ProfileValue() {
    // A null string makes WritePrivateProfileStringA delete the key, so a key that was absent
    // before is removed again.
    WritePrivateProfileStringA(section_.c_str(), key_.c_str(), existed_ ? old_.c_str() : nullptr, file_.c_str());
}

Paths::~Paths() {
    // Reverse order deletes files before the folders that were made to hold them. Attributes are
    // reset first so that files marked read-only or hidden can be deleted.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        SetFileAttributesW(it->first.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (it->second)
            RemoveDirectoryW(it->first.c_str());
        else
            DeleteFileW(it->first.c_str());
    }
}

void Paths::AddFile(const std::string& path, const std::string& content, DWORD attributes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + path);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    // Recorded only after a successful create, and before attributes are applied, so a file is
    // cleaned up even when setting its attributes fails.
    made_.emplace_back(WideText(path), false);
    if (attributes) SetFileAttributesA(path.c_str(), attributes);
}

void Paths::CopyFile(const std::string& from, const std::string& to) { CopyFile(WideText(from), WideText(to)); }

void Paths::CopyFile(const std::wstring& from, const std::wstring& to) {
    if (!::CopyFileW(from.c_str(), to.c_str(), FALSE)) throw std::runtime_error("cannot copy to " + AnsiText(to));
    made_.emplace_back(to, false);
}

void Paths::AddFolder(const std::string& path) {
    if (CreateDirectoryA(path.c_str(), nullptr))
        made_.emplace_back(WideText(path), true);  // a folder that was there before stays
    else if (GetLastError() != ERROR_ALREADY_EXISTS)
        throw std::runtime_error("cannot make " + path);
}

void Paths::AddShortcut(const std::string& path, const std::string& target, const std::string& arguments,
                        DWORD attributes) {
    AddShortcut(WideText(path), WideText(target), WideText(arguments));
    if (attributes) SetFileAttributesA(path.c_str(), attributes);
}

void Paths::AddShortcut(const std::wstring& path, const std::wstring& target, const std::wstring& arguments) {
    // COM is initialised and released around each call, so this works on any thread without the
    // caller initialising COM.
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link));
    if (SUCCEEDED(hr)) hr = link->SetPath(target.c_str());
    if (SUCCEEDED(hr)) hr = link->SetArguments(arguments.c_str());
    if (SUCCEEDED(hr)) hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) hr = file->Save(path.c_str(), TRUE);
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    if (FAILED(hr)) throw std::runtime_error("cannot write shortcut " + AnsiText(path));
    // Recorded only when Save succeeded; a failed shortcut throws and is not tracked.
    made_.emplace_back(path, false);
}

bool EndsWithin(DWORD ms, std::function<void()> work) {
    struct State {
        std::function<void()> work;
        HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ~State() { CloseHandle(done); }
    };
    // The state is shared with the thread, so the work and the event stay alive after a timeout
    // returns, until the thread itself finishes. The event is manual-reset, so it stays signalled
    // once set.
    auto state = std::make_shared<State>();
    state->work = std::move(work);
    std::thread([state] {
        state->work();
        SetEvent(state->done);
    }).detach();
    return WaitForSingleObject(state->done, ms) == WAIT_OBJECT_0;
}

std::string TempDir() {
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    std::string dir = path;
    // Adds the separator when missing, so callers can append a file name directly.
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir;
}

}  // namespace fixture
