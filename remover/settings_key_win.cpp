#include "settings_key_win.h"

#include <string>
#include <vector>

#include "settings_key.h"

extern "C" {
LONG NTAPI NtDeleteKey(HANDLE key);
ULONG NTAPI RtlNtStatusToDosError(LONG status);
}

namespace vortel {

namespace {

// A key opened as itself: a registry link is opened as the link, not as the key it points at.
LONG OpenAsItself(HKEY parent, const wchar_t* name, HKEY& key) {
    return RegOpenKeyExW(parent, name, REG_OPTION_OPEN_LINK, KEY_ENUMERATE_SUB_KEYS | DELETE, &key);
}

// Deletes the key behind the handle, the very key that was opened (RegDeleteKey would open the
// name again, following a link).
LONG DeleteOpenKey(HKEY key) {
    const LONG status = NtDeleteKey(key);
    return status == 0 ? ERROR_SUCCESS : static_cast<LONG>(RtlNtStatusToDosError(status));
}

class OpenKeys {
public:
    OpenKeys() = default;
    OpenKeys(const OpenKeys&) = delete;
    OpenKeys& operator=(const OpenKeys&) = delete;
    ~OpenKeys() {
        for (HKEY key : keys_) RegCloseKey(key);
    }
    bool empty() const { return keys_.empty(); }
    HKEY back() const { return keys_.back(); }
    void push(HKEY key) { keys_.push_back(key); }
    void pop() {
        RegCloseKey(keys_.back());
        keys_.pop_back();
    }

private:
    std::vector<HKEY> keys_;
};

}  // namespace

LONG DeleteKeyTreeWithoutFollowingLinks(HKEY root, const wchar_t* path) {
    // Depth first, without recursion: the chain of open keys from the top down to the one being
    // emptied. Each round either opens a subkey, deletes an empty key or stops at a failure, so a
    // key that cannot be deleted ends the walk instead of being met again.
    OpenKeys open;
    HKEY top = nullptr;
    LONG result = OpenAsItself(root, path, top);
    if (result != ERROR_SUCCESS) return result;
    open.push(top);
    std::vector<wchar_t> name(256);
    while (!open.empty()) {
        DWORD length = static_cast<DWORD>(name.size());
        result = RegEnumKeyExW(open.back(), 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA && name.size() < 32768) {
            name.resize(name.size() * 4);
            continue;
        }
        if (result == ERROR_SUCCESS) {
            HKEY child = nullptr;
            result = OpenAsItself(open.back(), name.data(), child);
            if (result != ERROR_SUCCESS) return result;
            open.push(child);
            continue;
        }
        if (result != ERROR_NO_MORE_ITEMS) return result;
        result = DeleteOpenKey(open.back());
        if (result != ERROR_SUCCESS) return result;
        open.pop();
    }
    return ERROR_SUCCESS;
}

Deletion DeleteDravolinSettings() {
    // Dravolin holds this marker for as long as it runs. Holding it over the deletion also keeps a
    // Dravolin started meanwhile from running (and writing its settings back) until the key is gone.
    // A marker there that Vortel may not open is held by a Dravolin started with more rights (as
    // administrator): it runs all the same.
    HANDLE marker = CreateMutexW(nullptr, FALSE, kDravolinInstanceMarker);
    const DWORD error = GetLastError();
    const bool running = marker ? error == ERROR_ALREADY_EXISTS : error == ERROR_ACCESS_DENIED;
    Deletion result = Deletion::DravolinRunning;
    if (!running)
        result = DeleteKeyTreeWithoutFollowingLinks(HKEY_CURRENT_USER, kDravolinSettingsKey) == ERROR_SUCCESS
                     ? Deletion::Removed
                     : Deletion::NotRemoved;
    if (marker) CloseHandle(marker);
    return result;
}

}  // namespace vortel
