/*
 * Binds the service control manager functions of advapi32 at run time and wraps them in guarded
 * calls and a few queries. One ServiceApi object, reached through Api(), looks up every entry
 * point once. Each Guarded function checks its pointer and gives a null handle or FALSE when the
 * pointer is absent, so callers need no separate availability check. Each query opens its own
 * manager, and a service where it needs one, and holds the handles in ScHandle so they close on
 * every return path. Failures come back as -1, empty text or false.
 */
#include "service_api_win.h"

#include <cstring>

namespace {

using OpenSCManagerFn = SC_HANDLE(WINAPI*)(LPCSTR, LPCSTR, DWORD);
using OpenServiceFn = SC_HANDLE(WINAPI*)(SC_HANDLE, LPCSTR, DWORD);
using QueryServiceStatusFn = BOOL(WINAPI*)(SC_HANDLE, LPSERVICE_STATUS);
using QueryServiceConfigFn = BOOL(WINAPI*)(SC_HANDLE, LPQUERY_SERVICE_CONFIGA, DWORD, LPDWORD);
using GetServiceKeyNameFn = BOOL(WINAPI*)(SC_HANDLE, LPCSTR, LPSTR, LPDWORD);
using EnumServicesStatusFn = BOOL(WINAPI*)(SC_HANDLE, DWORD, DWORD, LPENUM_SERVICE_STATUSA, DWORD, LPDWORD,
                                           LPDWORD, LPDWORD);
using CloseServiceHandleFn = BOOL(WINAPI*)(SC_HANDLE);

// The binding, made once when the program starts and undone when it ends. Only a library this
// module loaded itself is freed; one that was merely looked up belongs to the process.
class ServiceApi {
public:
    ServiceApi() {
        // GetModuleHandleA takes no reference while LoadLibraryA does; loadedHere_ records which
        // of the two happened.
        library_ = GetModuleHandleA("advapi32.dll");
        if (!library_) {
            library_ = LoadLibraryA("advapi32.dll");
            loadedHere_ = library_ != nullptr;
        }
        // Without the library, every pointer stays null and available stays false, so every
        // guarded call takes its fallback.
        if (!library_) return;
        Bind(openSCManager, "OpenSCManagerA");
        Bind(openService, "OpenServiceA");
        Bind(queryServiceStatus, "QueryServiceStatus");
        Bind(queryServiceConfig, "QueryServiceConfigA");
        Bind(getServiceKeyName, "GetServiceKeyNameA");
        Bind(enumServicesStatus, "EnumServicesStatusA");
        Bind(closeServiceHandle, "CloseServiceHandle");
        // Only OpenSCManagerA decides availability. Any other entry point may still be null, and
        // its own guard then returns failure.
        available = openSCManager != nullptr;
    }
    ~ServiceApi() {
        if (loadedHere_) FreeLibrary(library_);  // a failure here is not reported
    }
    ServiceApi(const ServiceApi&) = delete;
    ServiceApi& operator=(const ServiceApi&) = delete;

    bool available = false;
    OpenSCManagerFn openSCManager = nullptr;
    OpenServiceFn openService = nullptr;
    QueryServiceStatusFn queryServiceStatus = nullptr;
    QueryServiceConfigFn queryServiceConfig = nullptr;
    GetServiceKeyNameFn getServiceKeyName = nullptr;
    EnumServicesStatusFn enumServicesStatus = nullptr;
    CloseServiceHandleFn closeServiceHandle = nullptr;

private:
    template <typename F>
    void Bind(F& function, const char* name) {
        // GetProcAddress gives null for a name it cannot find, which leaves that pointer null.
        function = reinterpret_cast<F>(GetProcAddress(library_, name));
    }

    HMODULE library_ = nullptr;
    bool loadedHere_ = false;
};

ServiceApi& Api() {
    // A function-local static is built on the first call, and C++11 makes that thread-safe; it is
    // destroyed when the program exits.
    static ServiceApi api;
    return api;
}

// Calling Api() while statics are initialised makes the binding happen at startup, not on first
// use; "|| true" makes the constant true whatever the binding found.
[[maybe_unused]] const bool boundAtStart = Api().available || true;

// An empty machine name is passed as "" rather than null; OpenSCManagerA treats both as the local
// machine.
const char* MachineArg(const std::string& machine) { return machine.c_str(); }

// Closes a service-manager handle when it goes out of scope.
class ScHandle {
public:
    explicit ScHandle(SC_HANDLE h) : h_(h) {}
    ~ScHandle() {
        // The handle is closed through the guard, so nothing happens when CloseServiceHandle was
        // not found.
        if (h_) GuardedCloseServiceHandle(h_);
    }
    ScHandle(const ScHandle&) = delete;
    ScHandle& operator=(const ScHandle&) = delete;
    SC_HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    SC_HANDLE h_;
};

}  // namespace

bool ServiceAPIAvailable() { return Api().available; }

SC_HANDLE GuardedOpenSCManager(const char* machine, const char* database, DWORD access) {
    return Api().openSCManager ? Api().openSCManager(machine, database, access) : nullptr;
}

SC_HANDLE GuardedOpenService(SC_HANDLE manager, const char* name, DWORD access) {
    return Api().openService ? Api().openService(manager, name, access) : nullptr;
}

BOOL GuardedQueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
    return Api().queryServiceStatus ? Api().queryServiceStatus(service, status) : FALSE;
}

BOOL GuardedQueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGA* config, DWORD size, DWORD* needed) {
    return Api().queryServiceConfig ? Api().queryServiceConfig(service, config, size, needed) : FALSE;
}

BOOL GuardedGetServiceKeyName(SC_HANDLE manager, const char* displayName, char* keyName, DWORD* size) {
    return Api().getServiceKeyName ? Api().getServiceKeyName(manager, displayName, keyName, size) : FALSE;
}

BOOL GuardedEnumServicesStatus(SC_HANDLE manager, DWORD type, DWORD state, ENUM_SERVICE_STATUSA* services,
                               DWORD size, DWORD* needed, DWORD* returned, DWORD* resume) {
    return Api().enumServicesStatus
               ? Api().enumServicesStatus(manager, type, state, services, size, needed, returned, resume)
               : FALSE;
}

BOOL GuardedCloseServiceHandle(SC_HANDLE handle) {
    return Api().closeServiceHandle ? Api().closeServiceHandle(handle) : FALSE;
}

std::int32_t QueryServiceState(const std::string& machine, const std::string& keyName) {
    ScHandle manager(GuardedOpenSCManager(MachineArg(machine), nullptr, SC_MANAGER_CONNECT));
    // -1 marks every failure, keeping it apart from the states 1 to 7.
    if (!manager) return -1;
    ScHandle service(GuardedOpenService(manager.get(), keyName.c_str(), SERVICE_QUERY_STATUS));
    if (!service) return -1;
    SERVICE_STATUS status = {};
    if (!GuardedQueryServiceStatus(service.get(), &status)) return -1;
    return static_cast<std::int32_t>(status.dwCurrentState);
}

std::string ServiceKeyFromDisplayName(const std::string& machine, const std::string& displayName) {
    ScHandle manager(GuardedOpenSCManager(MachineArg(machine), nullptr, SC_MANAGER_CONNECT));
    if (!manager) return std::string();
    // 256 zeroed bytes against a stated size of 255 keep at least one NUL after anything written.
    char keyName[256] = {};
    DWORD size = 255;
    if (!GuardedGetServiceKeyName(manager.get(), displayName.c_str(), keyName, &size)) return std::string();
    // strnlen is bounded by the returned size, capped at 255, so it never reads past keyName.
    return std::string(keyName, strnlen(keyName, size < 256 ? size : 255));
}

bool ListServiceDisplayNames(const std::string& machine, DWORD typeBits, DWORD stateSelection,
                             std::vector<std::string>& names, DWORD initialBufferSize) {
    ScHandle manager(GuardedOpenSCManager(MachineArg(machine), nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return false;
    // ENUM_SERVICE_STATUSA holds pointers, so the buffer is kept aligned for them.
    constexpr DWORD kRecord = sizeof(ENUM_SERVICE_STATUSA);
    // The "+1" keeps at least one record even when initialBufferSize is smaller than one
    // ENUM_SERVICE_STATUSA, or is zero.
    std::vector<ENUM_SERVICE_STATUSA> buffer(initialBufferSize / kRecord + 1);
    std::vector<std::string> found;
    DWORD resume = 0;
    // After at most 64 rounds, the names found so far are appended and the function still returns
    // true.
    for (int round = 0; round < 64; ++round) {
        const DWORD startedAt = resume;
        DWORD bytes = static_cast<DWORD>(buffer.size() * kRecord);
        DWORD needed = 0, returned = 0;
        BOOL done = GuardedEnumServicesStatus(manager.get(), typeBits, stateSelection, buffer.data(), bytes,
                                              &needed, &returned, &resume);
        // Any failure other than ERROR_MORE_DATA stops the loop, but the names found so far are
        // still appended and true is returned.
        if (!done && GetLastError() != ERROR_MORE_DATA) break;
        // A round's records are kept when the call finished, or when the resume position moved,
        // which marks a partial batch that the next call continues from.
        if (done || resume != startedAt) {
            for (DWORD i = 0; i < returned; ++i)
                found.emplace_back(buffer[i].lpDisplayName ? buffer[i].lpDisplayName : "");
            if (done) break;
            continue;
        }
        // The manager did not move its resume position (Wine's does not), so the next call would
        // return the same services again: start over with room for all of them.
        buffer.resize((bytes + needed) / kRecord + 2);
        resume = startedAt;
    }
    // Names are appended only after the loop, and whatever names already held is kept.
    names.insert(names.end(), found.begin(), found.end());
    return true;
}

bool ReadServiceConfig(const std::string& machine, const std::string& keyName, std::vector<char>& buffer) {
    ScHandle manager(GuardedOpenSCManager(MachineArg(machine), nullptr, SC_MANAGER_CONNECT));
    if (!manager) return false;
    ScHandle service(GuardedOpenService(manager.get(), keyName.c_str(), SERVICE_QUERY_CONFIG));
    if (!service) return false;
    DWORD needed = 0;
    // A buffer too small to hold even the fixed structure is replaced with 1024 zero bytes.
    if (buffer.size() < sizeof(QUERY_SERVICE_CONFIGA)) buffer.assign(1024, 0);
    for (int attempt = 0; attempt < 4; ++attempt) {
        // config is taken again on each attempt, because assign may move the buffer.
        auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
        // The string pointers in the returned structure point into this buffer, so the buffer must
        // outlive their use.
        if (GuardedQueryServiceConfig(service.get(), config, static_cast<DWORD>(buffer.size()), &needed)) return true;
        // A failure not about size, or a needed size no larger than the buffer, would only repeat
        // the same call, so it ends here.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return false;
        buffer.assign(needed, 0);
    }
    // After four attempts that each grew the buffer and still failed, false is returned.
    return false;
}
