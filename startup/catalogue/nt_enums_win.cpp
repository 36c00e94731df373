#include "nt_enums_win.h"

#include <windows.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "registry_reader_win.h"
#include "service_api_win.h"
#include "system_helpers_win.h"

namespace {

const char kServicesKey[] = "SYSTEM\\CurrentControlSet\\Services";

bool NamesLocalMachine(const std::string& machine) {
    const std::string& local = LocalComputerName();
    return !machine.empty() && !local.empty() && machine.find(local) != std::string::npos;
}

std::string WithoutQuotes(const char* text) {
    std::string out = text ? text : "";
    out.erase(std::remove(out.begin(), out.end(), '"'), out.end());
    return out;
}

std::string DependencyText(const QUERY_SERVICE_CONFIGA& config, const std::vector<char>& buffer) {
    const char* list = config.lpDependencies;
    const char* begin = buffer.data();
    const char* end = begin + buffer.size();
    if (!list || list < begin || list >= end) return std::string();
    return JoinDependencies(list, static_cast<size_t>(end - list));
}

void FillFromConfig(TNTService& record, const std::vector<char>& buffer) {
    const auto& config = *reinterpret_cast<const QUERY_SERVICE_CONFIGA*>(buffer.data());
    record.ImagePath = WithoutQuotes(config.lpBinaryPathName);
    record.ObjectName = config.lpServiceStartName ? config.lpServiceStartName : "";
    record.Group = config.lpLoadOrderGroup && *config.lpLoadOrderGroup ? config.lpLoadOrderGroup : "<none>";
    record.Type = static_cast<std::int32_t>(config.dwServiceType);
    record.Start = static_cast<std::int32_t>(config.dwStartType);
    record.Tag = static_cast<std::int32_t>(config.dwTagId);
    record.ErrorControl = static_cast<std::int32_t>(config.dwErrorControl);
    record.StartText = StartModeText(record.Start);
    record.TypeText = ServiceTypeText(record.Type);
    record.ErrorControlText = ErrorControlText(record.ErrorControl);
    record.StatusText = ServiceStateText(record.Status);
    record.DependOnService = DependencyText(config, buffer);
}

void ReadDescription(TNTService& record) {
    try {
        TRegistryReader registry(HKEY_LOCAL_MACHINE);
        if (registry.OpenKeyReadOnly(std::string(kServicesKey) + "\\" + record.KeyName) &&
            registry.ValueExists("Description"))
            record.Description = registry.ReadString("Description");
    } catch (const std::exception&) {
        // A description of an unexpected type is left out; the record stays.
    }
}

void EnumerateServicesThroughManager(const std::string& machine, TNTServiceList& list) {
    std::vector<std::string> names;
    ListServiceDisplayNames(machine, SERVICE_WIN32, SERVICE_STATE_ALL, names);
    std::vector<char> config(1024, 0);
    for (const std::string& displayName : names) {
        TNTService record;
        record.DisplayName = displayName;
        record.KeyName = ServiceKeyFromDisplayName(machine, displayName);
        record.Status = QueryServiceState(machine, record.KeyName);
        if (ReadServiceConfig(machine, record.KeyName, config)) FillFromConfig(record, config);
        if (NamesLocalMachine(machine)) ReadDescription(record);
        list.push_back(std::move(record));
    }
}

// One value of a service or driver record, read under its own guard: a value of an unexpected
// type (binary data where a path belongs, a multi-string group, text where a number belongs) is
// lost alone and leaves the field as it was, so one corrupt value can neither drop the record's
// start mode nor hide the entry from the list.
void ReadIfPresent(const TRegistryReader& registry, const char* name, std::string& field) {
    try {
        if (registry.ValueExists(name)) field = registry.ReadString(name);
    } catch (const std::exception&) {
    }
}

void ReadIfPresent(const TRegistryReader& registry, const char* name, std::int32_t& field) {
    try {
        if (registry.ValueExists(name)) field = registry.ReadInteger(name);
    } catch (const std::exception&) {
    }
}

// The values a service's and a driver's record have in common, each under its own guard, and the
// texts of its start, type and error control.
template <typename Record>
void ReadSharedValues(const TRegistryReader& registry, Record& record) {
    ReadIfPresent(registry, "DisplayName", record.DisplayName);
    ReadIfPresent(registry, "Group", record.Group);
    ReadIfPresent(registry, "ImagePath", record.ImagePath);
    ReadIfPresent(registry, "ErrorControl", record.ErrorControl);
    ReadIfPresent(registry, "Start", record.Start);
    record.StartText = StartModeText(record.Start);
    record.TypeText = ServiceTypeText(record.Type);
    record.ErrorControlText = ErrorControlText(record.ErrorControl);
}

// Calls take(registry, key name, type) for each subkey of the services key that has a "Type"
// value, with that subkey open. A "Type" that is not an integer ends the walk with the reader's
// failure.
template <typename Take>
void ForEachTypedServiceKey(Take take) {
    TRegistryReader registry(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(kServicesKey)) return;
    for (const std::string& name : registry.GetKeyNames()) {
        if (!registry.OpenKeyReadOnly(std::string(kServicesKey) + "\\" + name)) continue;
        if (!registry.ValueExists("Type")) continue;
        take(registry, name, registry.ReadInteger("Type"));
    }
}

}  // namespace

void EnumerateServicesFromRegistry(TNTServiceList& list) {
    ClearServiceList(list);
    ForEachTypedServiceKey([&](const TRegistryReader& registry, const std::string& name, std::int32_t type) {
        if (type <= 2) return;  // drivers
        TNTService record;
        record.KeyName = name;
        record.Type = type;
        ReadSharedValues(registry, record);
        ReadIfPresent(registry, "Description", record.Description);
        ReadIfPresent(registry, "ObjectName", record.ObjectName);
        list.push_back(std::move(record));
    });
}

void EnumerateServices(const std::string& machine, TNTServiceList& list) {
    ClearServiceList(list);
    if (ServiceAPIAvailable())
        EnumerateServicesThroughManager(machine, list);
    else if (NamesLocalMachine(machine))
        EnumerateServicesFromRegistry(list);
}

void EnumerateDrivers(TNTDriverList& list) {
    ClearDriverList(list);
    ForEachTypedServiceKey([&](const TRegistryReader& registry, const std::string& name, std::int32_t type) {
        if (type >= 3) return;  // services, adapters and the rest
        TNTDriver record;
        record.KeyName = name;
        record.Type = type;
        ReadSharedValues(registry, record);
        ReadIfPresent(registry, "Tag", record.Tag);
        if (ServiceAPIAvailable()) {
            record.Status = QueryServiceState(LocalComputerName(), record.KeyName);
            record.StatusText = ServiceStateText(record.Status);
        }
        list.push_back(std::move(record));
    });
}
