/*
 * Runs the service and driver enumerations against a live system, making services through the
 * service manager and registry keys and values through the fixture helpers. Services are read from
 * the manager, with a registry-only path beside it; drivers are read from the Services key and
 * given their status by the manager where it knows them. Most cases plant one malformed value and
 * check that it costs only that value; a Type stored as text instead ends the driver enumeration
 * with a CatalogueError.
 */
#include "nt_enums_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "catalogue_error.h"
#include "service_api_win.h"
#include "system_helpers_win.h"
#include "wine_fixtures.h"

namespace {

using namespace std::string_literals;

// Every key name below is appended with no separator of its own, so the path ends in a backslash.
const std::string kServices = "SYSTEM\\CurrentControlSet\\Services\\";

// Finds a record by KeyName in any of the record lists; end() when missing, which callers check
// with ASSERT_NE before dereferencing.
template <typename List>
auto Find(const List& list, const std::string& key) {
    return std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.KeyName == key; });
}

// A service made with the service manager, deleted again at the end.
class TestService {
public:
    // Opens the local manager with full access and creates the service with normal error control
    // and a double-NUL-ended dependency list; if either step fails the handle stays null, made()
    // gives false and the destructor closes only what was opened.
    TestService(const char* name, const char* displayName, const std::string& path, DWORD start,
                DWORD type = SERVICE_WIN32_OWN_PROCESS) {
        manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager_) return;
        service_ = CreateServiceA(manager_, name, displayName, SERVICE_ALL_ACCESS, type, start,
                                  SERVICE_ERROR_NORMAL, path.c_str(), nullptr, nullptr, "PlugPlay\0RpcSs\0\0",
                                  nullptr, nullptr);
    }
    // DeleteService needs the open handle, so the service is deleted before its handle is closed.
    ~TestService() {
        if (service_) {
            DeleteService(service_);
            CloseServiceHandle(service_);
        }
        if (manager_) CloseServiceHandle(manager_);
    }
    // Two copies would delete and close the same handles twice.
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;
    bool made() const { return service_ != nullptr; }

private:
    SC_HANDLE manager_ = nullptr;
    SC_HANDLE service_ = nullptr;
};

TEST(Services, ReadThroughTheServiceManager) {
    ASSERT_TRUE(ServiceAPIAvailable());
    TNTServiceList before;
    // The count before anything is added is the baseline: the list afterwards must hold exactly
    // two more records.
    EnumerateServices("", before);
    ASSERT_NE(Find(before, "PlugPlay"), before.end());  // a fresh prefix already has services

    TestService made("TolvaroCatSvc", "Tolvaro Catalogue Test Service",
                     "\"C:\\Program Files\\cat svc\\svc.exe\" -run", SERVICE_DEMAND_START);
    ASSERT_TRUE(made.made());
    // Its configuration does not fit the first 1,024 bytes asked for.
    const std::string longPath = "C:\\long\\" + std::string(1500, 'p') + ".exe";
    TestService longOne("TolvaroCatLong", "Tolvaro Catalogue Long Service", longPath, SERVICE_AUTO_START);
    ASSERT_TRUE(longOne.made());
    // The description is written straight into the service's key; it is read only when the machine
    // is asked for by name, which the last block checks.
    auto description = fixture::Value::String(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatSvc", "Description",
                                              "Only for the catalogue tests");
    TNTServiceList list;
    list.push_back(TNTService{});  // replaced, not appended to
    EnumerateServices("", list);
    EXPECT_EQ(list.size(), before.size() + 2);
    auto it = Find(list, "TolvaroCatSvc");
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->DisplayName, "Tolvaro Catalogue Test Service");
    // ImagePath comes back without the quotes that the created command carried, its argument kept.
    EXPECT_EQ(it->ImagePath, "C:\\Program Files\\cat svc\\svc.exe -run");
    EXPECT_EQ(it->Group, "<none>");
    // SERVICE_DEMAND_START arrives as 3 (Manual); 16 is SERVICE_WIN32_OWN_PROCESS, the
    // constructor's default type.
    EXPECT_EQ(it->Start, 3);
    EXPECT_EQ(it->StartText, "Manual");
    EXPECT_EQ(it->Type, 16);
    EXPECT_EQ(it->TypeText, "Own Process");
    EXPECT_EQ(it->ErrorControlText, "Normal");
    EXPECT_EQ(it->Status, 1);
    EXPECT_EQ(it->StatusText, "Stopped");
    // Wine's service manager reports no dependencies, so DependOnService is left to the native test.
    EXPECT_EQ(it->ObjectName, "LocalSystem");
    EXPECT_EQ(it->Description, "");  // only read for a machine named like this one

    auto longRecord = Find(list, "TolvaroCatLong");
    ASSERT_NE(longRecord, list.end());
    EXPECT_EQ(longRecord->ImagePath, longPath);
    EXPECT_EQ(longRecord->StartText, "Automatic");

    // However small the first buffer, every service is listed once.
    std::vector<std::string> small, large;
    // A 64-byte first buffer cannot hold the list; the sorted names from it must still equal those
    // from a one-megabyte buffer, none repeated or missing, and their count must match the full
    // enumeration.
    ASSERT_TRUE(ListServiceDisplayNames("", SERVICE_WIN32, SERVICE_STATE_ALL, small, 64));
    ASSERT_TRUE(ListServiceDisplayNames("", SERVICE_WIN32, SERVICE_STATE_ALL, large, 1 << 20));
    std::sort(small.begin(), small.end());
    std::sort(large.begin(), large.end());
    EXPECT_EQ(small, large);
    EXPECT_EQ(large.size(), list.size());

    auto plugPlay = Find(list, "PlugPlay");
    ASSERT_NE(plugPlay, list.end());
    EXPECT_FALSE(plugPlay->DisplayName.empty());
    EXPECT_FALSE(plugPlay->ImagePath.empty());

    // The same list for this machine by name, now with the description.
    TNTServiceList named;
    EnumerateServices(LocalComputerName(), named);
    auto byName = Find(named, "TolvaroCatSvc");
    ASSERT_NE(byName, named.end());
    EXPECT_EQ(byName->Description, "Only for the catalogue tests");
}

// An unknown name gives -1 for the state, an empty key name and false from the configuration read,
// with nothing raised.
TEST(Services, QueriesOfAMissingServiceFail) {
    EXPECT_EQ(QueryServiceState("", "TolvaroNoSuchService"), -1);
    EXPECT_EQ(ServiceKeyFromDisplayName("", "Tolvaro No Such Service"), "");
    std::vector<char> buffer;
    EXPECT_FALSE(ReadServiceConfig("", "TolvaroNoSuchService", buffer));
}

// A service key built by hand, with no manager involved: Type 32 lists it as Shared Process, while
// a Type 1 key beside it is left out of the service list.
TEST(Services, RegistryPathWithoutTheServiceFunctions) {
    const std::string key = kServices + "TolvaroCatRegSvc";
    fixture::Key made(HKEY_LOCAL_MACHINE, key);
    auto type = fixture::Value::Dword(HKEY_LOCAL_MACHINE, key, "Type", 32);
    auto display = fixture::Value::String(HKEY_LOCAL_MACHINE, key, "DisplayName", "Cat Shared");
    auto group = fixture::Value::String(HKEY_LOCAL_MACHINE, key, "Group", "CatGroup");
    // A Start of the wrong type is lost alone: the values after it are still read.
    fixture::Value start(HKEY_LOCAL_MACHINE, key, "Start", REG_SZ, "2\0"s);
    auto account = fixture::Value::String(HKEY_LOCAL_MACHINE, key, "ObjectName", "LocalSystem");
    const std::string driver = kServices + "TolvaroCatRegDrv";
    fixture::Key driverKey(HKEY_LOCAL_MACHINE, driver);
    auto driverType = fixture::Value::Dword(HKEY_LOCAL_MACHINE, driver, "Type", 1);

    TNTServiceList list;
    EnumerateServicesFromRegistry(list);
    auto it = Find(list, "TolvaroCatRegSvc");
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->Type, 32);
    EXPECT_EQ(it->DisplayName, "Cat Shared");
    EXPECT_EQ(it->Group, "CatGroup");
    // The REG_SZ Start leaves Start at -1 and "<unknown>", yet ObjectName, read after it, still
    // arrives.
    EXPECT_EQ(it->Start, -1);
    EXPECT_EQ(it->StartText, "<unknown>");
    EXPECT_EQ(it->ObjectName, "LocalSystem");
    EXPECT_EQ(it->TypeText, "Shared Process");
    EXPECT_EQ(Find(list, "TolvaroCatRegDrv"), list.end());
    EXPECT_NE(Find(list, "PlugPlay"), list.end());
}

// One driver key with Type, Start and a \SystemRoot\...\drivers ImagePath whose std::string
// literal keeps the closing NUL; key is declared first, so it is made before the values written
// under it.
struct DriverKey {
    DriverKey(const std::string& name, DWORD type, int start)
        : key(HKEY_LOCAL_MACHINE, kServices + name),
          typeValue(fixture::Value::Dword(HKEY_LOCAL_MACHINE, kServices + name, "Type", type)),
          startValue(fixture::Value::Dword(HKEY_LOCAL_MACHINE, kServices + name, "Start", start)),
          path(fixture::Value(HKEY_LOCAL_MACHINE, kServices + name, "ImagePath", REG_EXPAND_SZ,
                              "\\SystemRoot\\system32\\drivers\\" + name + ".sys\0"s)) {}
    fixture::Key key;
    fixture::Value typeValue, startValue, path;
};

// Start modes 0 to 4 on kernel drivers, one file system driver with group, name, tag and error
// control, and three keys to be left out (an adapter, an own-process service, a key without Type):
// the list grows by exactly six.
TEST(Drivers, KernelAndFileSystemDriversFromTheRegistry) {
    TNTDriverList before;
    EnumerateDrivers(before);

    std::vector<std::unique_ptr<DriverKey>> keys;
    for (int start = 0; start <= 4; ++start)
        keys.push_back(std::make_unique<DriverKey>(std::string("TolvaroCatDrv").append(std::to_string(start)), 1, start));
    keys.push_back(std::make_unique<DriverKey>("TolvaroCatFs", 2, 1));
    keys.push_back(std::make_unique<DriverKey>("TolvaroCatAdapter", 4, 0));
    keys.push_back(std::make_unique<DriverKey>("TolvaroCatOwnProcess", 16, 2));
    fixture::Key noType(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatNoType");
    auto noTypeStart = fixture::Value::Dword(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatNoType", "Start", 0);
    auto group = fixture::Value::String(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatFs", "Group", "Filter");
    auto display = fixture::Value::String(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatFs", "DisplayName", "Cat FS");
    auto tag = fixture::Value::Dword(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatFs", "Tag", 9);
    auto control = fixture::Value::Dword(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatFs", "ErrorControl", 1);
    // A value of the wrong type loses only that value; the record keeps everything else.
    fixture::Value badTag(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatDrv2", "Tag", REG_SZ, "nine\0"s);
    fixture::Value badStart(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatDrv3", "Start", REG_SZ, "three\0"s);

    TNTDriverList list;
    EnumerateDrivers(list);
    EXPECT_EQ(list.size(), before.size() + 6);
    for (int start = 0; start <= 4; ++start) {
        const std::string name = std::string("TolvaroCatDrv").append(std::to_string(start));
        auto it = Find(list, name);
        ASSERT_NE(it, list.end()) << start;
        EXPECT_EQ(it->Type, 1);
        EXPECT_EQ(it->ImagePath, "\\SystemRoot\\system32\\drivers\\" + name + ".sys");
        EXPECT_EQ(it->TypeText, "Kernel Driver");
        // The driver made with start 3 has its Start replaced by text above; its record is checked
        // on its own below.
        if (start == 3) continue;
        EXPECT_EQ(it->Start, start);
    }
    auto badTagRecord = Find(list, "TolvaroCatDrv2");
    ASSERT_NE(badTagRecord, list.end());
    // The REG_SZ Tag leaves Tag at 0, while the same driver's DWORD Start still reads Automatic.
    EXPECT_EQ(badTagRecord->Tag, 0);
    EXPECT_EQ(badTagRecord->StartText, "Automatic");
    auto badStartRecord = Find(list, "TolvaroCatDrv3");
    ASSERT_NE(badStartRecord, list.end());
    EXPECT_EQ(badStartRecord->Start, -1);  // never mistaken for a boot driver
    EXPECT_EQ(badStartRecord->StartText, "<unknown>");

    auto fs = Find(list, "TolvaroCatFs");
    ASSERT_NE(fs, list.end());
    EXPECT_EQ(fs->Group, "Filter");
    EXPECT_EQ(fs->DisplayName, "Cat FS");
    EXPECT_EQ(fs->Tag, 9);
    EXPECT_EQ(fs->StartText, "System");
    EXPECT_EQ(fs->TypeText, "File System Driver");
    EXPECT_EQ(fs->ErrorControlText, "Normal");
    EXPECT_EQ(Find(list, "TolvaroCatAdapter"), list.end());
    EXPECT_EQ(Find(list, "TolvaroCatOwnProcess"), list.end());
    EXPECT_EQ(Find(list, "TolvaroCatNoType"), list.end());

    EnumerateDrivers(list);  // a second call replaces the records
    EXPECT_EQ(list.size(), before.size() + 6);
}

// A kernel driver the manager created is asked of the manager and reads Stopped (1); a key only in
// the registry gets Status -1 and an empty text.
TEST(Drivers, StatusFromTheServiceManagerOfThisMachine) {
    ASSERT_TRUE(ServiceAPIAvailable());
    // Known to the manager, so its state is asked of it by this machine's name.
    TestService driver("TolvaroCatMgrDrv", "Tolvaro Catalogue Driver", "\\SystemRoot\\system32\\drivers\\tcat.sys",
                       SERVICE_DEMAND_START, SERVICE_KERNEL_DRIVER);
    ASSERT_TRUE(driver.made());
    // Only in the registry: the manager does not know it.
    DriverKey registryOnly("TolvaroCatRegOnly", 1, 3);

    TNTDriverList list;
    EnumerateDrivers(list);
    auto known = Find(list, "TolvaroCatMgrDrv");
    ASSERT_NE(known, list.end());
    EXPECT_EQ(known->Type, 1);
    EXPECT_EQ(known->StartText, "Manual");
    EXPECT_EQ(known->Status, 1);
    EXPECT_EQ(known->StatusText, "Stopped");
    auto unknown = Find(list, "TolvaroCatRegOnly");
    ASSERT_NE(unknown, list.end());
    EXPECT_EQ(unknown->Status, -1);
    EXPECT_EQ(unknown->StatusText, "");
}

// One value of an unexpected type (binary data, a multi-string, text where a number belongs) loses
// that value only: the driver is still listed with its start mode and every other value.
TEST(Drivers, ACorruptValueLosesOnlyThatValue) {
    // Each case makes a full driver key (Type 1, Boot start) with DisplayName, Group, ErrorControl
    // and Tag, then rewrites one value with data of the wrong type.
    struct Case {
        const char* key;
        const char* value;
        DWORD type;
        std::string data;
    };
    const Case cases[] = {
        {"TolvaroCatBadImage", "ImagePath", REG_BINARY, "ABC"s},
        {"TolvaroCatBadGroup", "Group", REG_MULTI_SZ, "one\0two\0\0"s},
        {"TolvaroCatBadDisplay", "DisplayName", REG_BINARY, "\x01\x02"s},
        {"TolvaroCatBadControl", "ErrorControl", REG_SZ, "1\0"s},
        {"TolvaroCatBadTag", "Tag", REG_MULTI_SZ, "7\0\0"s},
    };
    std::vector<std::unique_ptr<DriverKey>> keys;
    // Both vectors keep their fixtures alive until the enumeration below has run.
    std::vector<fixture::Value> values;
    for (const Case& c : cases) {
        const std::string path = kServices + c.key;
        keys.push_back(std::make_unique<DriverKey>(c.key, 1, 0));
        for (const char* name : {"DisplayName", "Group"})
            values.push_back(fixture::Value::String(HKEY_LOCAL_MACHINE, path, name, std::string(name) + " of " + c.key));
        values.push_back(fixture::Value::Dword(HKEY_LOCAL_MACHINE, path, "ErrorControl", 1));
        values.push_back(fixture::Value::Dword(HKEY_LOCAL_MACHINE, path, "Tag", 5));
        values.emplace_back(HKEY_LOCAL_MACHINE, path, c.value, c.type, c.data);
    }

    TNTDriverList list;
    EnumerateDrivers(list);
    for (const Case& c : cases) {
        const std::string bad = c.value;
        auto it = Find(list, c.key);
        ASSERT_NE(it, list.end()) << c.key;
        EXPECT_EQ(it->Start, 0) << c.key;
        EXPECT_EQ(it->StartText, "Boot") << c.key;
        EXPECT_EQ(it->TypeText, "Kernel Driver") << c.key;
        EXPECT_EQ(it->ImagePath, bad == "ImagePath" ? "" : "\\SystemRoot\\system32\\drivers\\"s + c.key + ".sys");
        EXPECT_EQ(it->Group, bad == "Group" ? "" : "Group of "s + c.key);
        EXPECT_EQ(it->DisplayName, bad == "DisplayName" ? "" : "DisplayName of "s + c.key);
        // A lost ErrorControl reads -1 with an empty text, a lost Tag 0, and a lost string value
        // an empty string.
        EXPECT_EQ(it->ErrorControl, bad == "ErrorControl" ? -1 : 1) << c.key;
        EXPECT_EQ(it->ErrorControlText, bad == "ErrorControl" ? "" : "Normal") << c.key;
        EXPECT_EQ(it->Tag, bad == "Tag" ? 0 : 5) << c.key;
    }
}

// A "Type" stored as a DWORD of fewer than four bytes is the number its bytes give; the drivers
// after it are listed as well.
TEST(Drivers, AShortDwordTypeIsReadAndTheEnumerationGoesOn) {
    // The adapter's one-byte Type keeps it out of the driver list, and the driver enumerated after
    // both short keys shows the walk did not stop at them.
    const std::string shortType = kServices + "TolvaroCatShortType";
    fixture::Key key(HKEY_LOCAL_MACHINE, shortType);
    fixture::Value type(HKEY_LOCAL_MACHINE, shortType, "Type", REG_DWORD, "\x02\x00"s);
    fixture::Value start(HKEY_LOCAL_MACHINE, shortType, "Start", REG_DWORD, "\x01"s);
    const std::string adapter = kServices + "TolvaroCatShortAdapter";
    fixture::Key adapterKey(HKEY_LOCAL_MACHINE, adapter);
    fixture::Value adapterType(HKEY_LOCAL_MACHINE, adapter, "Type", REG_DWORD, "\x04"s);
    DriverKey after("TolvaroCatZAfterShort", 1, 0);  // enumerated after the short ones

    TNTDriverList list;
    EnumerateDrivers(list);
    auto it = Find(list, "TolvaroCatShortType");
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->Type, 2);
    EXPECT_EQ(it->TypeText, "File System Driver");
    EXPECT_EQ(it->Start, 1);
    EXPECT_EQ(it->StartText, "System");
    EXPECT_EQ(Find(list, "TolvaroCatShortAdapter"), list.end());
    EXPECT_NE(Find(list, "TolvaroCatZAfterShort"), list.end());

    // The registry service list splits the same keys the other way: the file system driver is left
    // out and the adapter kept.
    TNTServiceList services;
    EnumerateServicesFromRegistry(services);
    EXPECT_EQ(Find(services, "TolvaroCatShortType"), services.end());
    EXPECT_NE(Find(services, "TolvaroCatShortAdapter"), services.end());
}

// Unlike a wrong type on any other value, a Type stored as text makes EnumerateDrivers raise
// CatalogueError with this exact message.
TEST(Drivers, ANonIntegerTypeEndsTheEnumeration) {
    fixture::Key key(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatBadType");
    fixture::Value type(HKEY_LOCAL_MACHINE, kServices + "TolvaroCatBadType", "Type", REG_SZ, "1\0"s);
    TNTDriverList list;
    try {
        EnumerateDrivers(list);
        FAIL() << "no failure";
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'Type'");
    }
}

}  // namespace
