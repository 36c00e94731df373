// The service control manager functions of advapi32, bound by name when the program starts and
// called only through guards: without the library or the entry point each call gives 0.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// True when advapi32 is at hand and "OpenSCManagerA" was found.
bool ServiceAPIAvailable();

SC_HANDLE GuardedOpenSCManager(const char* machine, const char* database, DWORD access);
SC_HANDLE GuardedOpenService(SC_HANDLE manager, const char* name, DWORD access);
BOOL GuardedQueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status);
BOOL GuardedQueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGA* config, DWORD size, DWORD* needed);
BOOL GuardedGetServiceKeyName(SC_HANDLE manager, const char* displayName, char* keyName, DWORD* size);
BOOL GuardedEnumServicesStatus(SC_HANDLE manager, DWORD type, DWORD state, ENUM_SERVICE_STATUSA* services,
                               DWORD size, DWORD* needed, DWORD* returned, DWORD* resume);
BOOL GuardedCloseServiceHandle(SC_HANDLE handle);

// The service's current state (1 to 7), or -1 when it cannot be queried.
std::int32_t QueryServiceState(const std::string& machine, const std::string& keyName);
// The key name of a service's display name, or empty.
std::string ServiceKeyFromDisplayName(const std::string& machine, const std::string& displayName);
// Appends the display names of the services of these type bits and state selection, in the
// manager's order, asking for as many enumeration rounds as it takes (the buffer grows to the size the
// manager asks for). False when the manager
// cannot be opened with full access (a user without administrative rights).
bool ListServiceDisplayNames(const std::string& machine, DWORD typeBits, DWORD stateSelection,
                             std::vector<std::string>& names, DWORD initialBufferSize = 16384);
// The service's configuration in a buffer of the size it needs; false when it cannot be read.
bool ReadServiceConfig(const std::string& machine, const std::string& keyName, std::vector<char>& buffer);
