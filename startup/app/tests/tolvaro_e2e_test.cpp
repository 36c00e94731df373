// Tolvaro from end to end: the program runs in the test prefix with startup entries of every kind
// put in place, and this driver reads and works its window from outside through standard messages.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue.h"
#include "cp1250.h"
#include "entry_rows.h"
#include "testkit.h"
#include "tolvaro_driver.h"
#include "wine_fixtures.h"

using e2e::Row;
using e2e::TolvaroWindow;

namespace {

const std::string kCV = "Software\\Microsoft\\Windows\\CurrentVersion\\";
const std::string kRunLocation = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kServicesKey = "SYSTEM\\CurrentControlSet\\Services\\";
const std::string kServiceName = "TolvaroE2EService";
const std::string kServiceDisplay = "Tolvaro E2E Service";
const std::string kManualName = "TolvaroE2EManual";
const std::string kDriverName = "TolvaroE2EDriver";
const std::string kDemandDriverName = "TolvaroE2EDemandDriver";

std::string Dir() { return testkit::ProgramDir(); }
std::string Sample() { return Dir() + "tolvaro_e2e_sample.exe"; }
std::string Plain() { return Dir() + "tolvaro_e2e_plain.exe"; }
std::string Program() { return Dir() + "Tolvaro.exe"; }

std::string Recorder() { return Dir() + "tolvaro_e2e_recorder.exe"; }

std::string Lower(std::string text) {
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::string WindowsFolder() {
    char folder[MAX_PATH] = "";
    const UINT n = GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder, n < MAX_PATH ? n : 0);
}

std::string SystemFolder() {
    char folder[MAX_PATH] = "";
    const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder, n < MAX_PATH ? n : 0);
}

// A process of this program that the parent started and that runs now; 0 after ten seconds.
DWORD WaitForChild(DWORD parentId, const std::string& exeName) {
    for (int i = 0; i < 100; ++i) {
        const std::vector<DWORD> found = e2e::ChildProcesses(parentId, exeName);
        if (!found.empty()) return found.front();
        Sleep(100);
    }
    return 0;
}

// What a recorder wrote (its command line), waited for up to ten seconds.
std::string WaitForRecord(const std::string& recorder) {
    const std::string path = recorder + ".txt";
    for (int i = 0; i < 100; ++i) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char buffer[2048];
            DWORD read = 0;
            const BOOL ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
            CloseHandle(file);
            if (ok && read > 0) return std::string(buffer, read);
        }
        Sleep(100);
    }
    return "(nothing recorded)";
}

void RemoveRecords(const std::string& plants) {
    DeleteFileA((Recorder() + ".txt").c_str());
    for (const char* name : {"explorer.exe", "regedit.exe", "notepad.exe", "services.msc"})
        DeleteFileA((plants + name + ".txt").c_str());
}

// A tool of the Windows folder (or of the system folder inside it), not a look-alike elsewhere.
void ExpectInFolder(const std::string& path, const std::string& windows) {
    EXPECT_EQ(Lower(path).rfind(Lower(windows) + "\\", 0), 0u) << path;
}

std::string LastKey() {
    HKEY key = nullptr;
    char value[512] = "";
    DWORD size = sizeof value - 1;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, tolvaro::kRegeditKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "(no key)";
    const LONG r = RegQueryValueExA(key, "LastKey", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? std::string(value) : "(no value)";
}

// Services made through the service manager (which lists only what it knows), removed again.
class Service {
public:
    Service(const std::string& name, const std::string& display, DWORD start, const std::string& path,
            const std::string& group) : name_(name) {
        Remove(name);  // what an interrupted run may have left
        SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager) return;
        SC_HANDLE service = CreateServiceA(manager, name.c_str(), display.c_str(), SERVICE_ALL_ACCESS,
                                           SERVICE_WIN32_OWN_PROCESS, start, SERVICE_ERROR_IGNORE, path.c_str(),
                                           group.c_str(), nullptr, nullptr, nullptr, nullptr);
        created_ = service != nullptr;
        if (service) CloseServiceHandle(service);
        CloseServiceHandle(manager);
    }
    ~Service() { Remove(name_); }
    bool created() const { return created_; }
    static void Remove(const std::string& name) {
        SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager) return;
        if (SC_HANDLE service = OpenServiceA(manager, name.c_str(), DELETE)) {
            DeleteService(service);
            CloseServiceHandle(service);
        }
        CloseServiceHandle(manager);
    }

private:
    std::string name_;
    bool created_ = false;
};

// A driver as the services key describes it.
struct Driver {
    Driver(const std::string& name, DWORD start, const std::string& group)
        : key(HKEY_LOCAL_MACHINE, kServicesKey + name) {
        const std::string path = kServicesKey + name;
        values.push_back(fixture::Value::Dword(HKEY_LOCAL_MACHINE, path, "Type", 1));
        values.push_back(fixture::Value::Dword(HKEY_LOCAL_MACHINE, path, "Start", start));
        values.push_back(fixture::Value::Dword(HKEY_LOCAL_MACHINE, path, "ErrorControl", 0));
        values.push_back(fixture::Value::String(HKEY_LOCAL_MACHINE, path, "Group", group));
        values.push_back(fixture::Value::String(HKEY_LOCAL_MACHINE, path, "ImagePath",
                                                "system32\\drivers\\" + name + ".sys"));
    }
    fixture::Key key;
    std::vector<fixture::Value> values;
};

// Every kind of startup entry the window shows, in place for one test.
struct Fixtures {
    std::string userStartup = SpecialFolderPath(nullptr, 7);
    fixture::Key runKey{HKEY_CURRENT_USER, kCV + "Run"};
    fixture::Value sample = fixture::Value::String(HKEY_CURRENT_USER, kCV + "Run", "Tolvaro E2E Sample",
                                                   "\"" + Sample() + "\" /quiet");
    fixture::Value missing = fixture::Value::String(HKEY_CURRENT_USER, kCV + "Run", "Tolvaro E2E Missing",
                                                    "C:\\nowhere\\missing.exe -x");
    fixture::Key onceExKey{HKEY_CURRENT_USER, kCV + "RunOnceEx\\0001"};
    fixture::Value onceEx = fixture::Value::String(HKEY_CURRENT_USER, kCV + "RunOnceEx\\0001", "Tolvaro E2E OnceEx",
                                                   Plain());
    fixture::Value boot{HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", "BootExecute",
                        REG_MULTI_SZ, std::string("autocheck tolvaro\0second line\0\0", 32)};
    fixture::Key windowsKey{HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows"};
    fixture::Value load = fixture::Value::String(HKEY_CURRENT_USER,
                                                 "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", "Load",
                                                 Plain());
    fixture::Paths files;
    fixture::ProfileValue shell{"SYSTEM.INI", "boot", "shell", "Explorer.exe"};
    fixture::ProfileValue bootRun{"SYSTEM.INI", "boot", "run", Sample()};
    Service service{kServiceName, kServiceDisplay, SERVICE_AUTO_START, "\"" + Sample() + "\"", "Tolvaro Group"};
    Service manual{kManualName, "Tolvaro E2E Manual", SERVICE_DEMAND_START, "\"" + Sample() + "\"", "Tolvaro Group"};
    Driver driver{kDriverName, SERVICE_SYSTEM_START, "Tolvaro Drivers"};
    Driver demandDriver{kDemandDriverName, SERVICE_DEMAND_START, "Tolvaro Drivers"};
    fixture::Value lastKey = fixture::Value::String(HKEY_CURRENT_USER, tolvaro::kRegeditKey, "LastKey",
                                                    "HKEY_CURRENT_USER\\Tolvaro before");

    Fixtures() {
        files.AddFolder(userStartup);
        files.AddShortcut(userStartup + "\\Tolvaro E2E Link One.lnk", Sample(), "/one");
        files.AddShortcut(userStartup + "\\Tolvaro E2E Link Two.lnk", Plain(), "");
    }
};

// What the catalogue reads right now, as the program will read it.
struct Oracle {
    TStartup catalogue;
    Oracle() { catalogue.Refresh(); }
    std::string Command(TStartupKind kind, const std::string& name) const {
        for (int i = 0; i < catalogue.Count(kind); ++i)
            if (catalogue.Name(kind, i) == name) return catalogue.EntryCommand(kind, i);
        return "(none)";
    }
};

std::vector<Row> VersionDetails(const std::string& commandLine) {
    return {{1, "Command line", commandLine},
            {1, "Description", "Tolvaro test sample"},
            {1, "Version", "1.2.3.4"},
            {1, "Copyright", "Sample copyright line"}};
}

std::vector<Row> PlainDetails(const std::string& commandLine) { return {{1, "Command line", commandLine}}; }

int TopLevelCount(const std::vector<Row>& rows) {
    int n = 0;
    for (const Row& r : rows) n += r.indent == 0 ? 1 : 0;
    return n;
}

std::string Dump(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& r : rows) out += std::to_string(r.indent) + ":" + r.name + "|" + r.value + "\n";
    return out;
}

int UserCompare(const std::string& a, const std::string& b) {
    const int r = CompareStringA(LOCALE_USER_DEFAULT, 0, a.data(), static_cast<int>(a.size()), b.data(),
                                 static_cast<int>(b.size()));
    return r - CSTR_EQUAL;
}

void Screenshot(const TolvaroWindow& window, const std::string& name) {
    EXPECT_TRUE(testkit::SaveScreenshot(window.main(), Dir() + name));
}

// Checks a top-level row's location and, once expanded, its detail rows.
void ExpectEntry(TolvaroWindow& window, const std::string& name, const std::string& location,
                 const std::vector<Row>& details) {
    const int row = window.Expand(name);
    ASSERT_GE(row, 0) << name << " is not listed:\n" << Dump(window.Rows());
    EXPECT_EQ(window.reader().Text(row, 1), location) << name;
    EXPECT_EQ(Dump(window.DetailsOf(row)), Dump(details)) << name;
}

// The window's thread answers a message within ms: nothing holds it up.
bool Answers(HWND window, DWORD ms) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, ms, &ignored) != 0;
}

// The window answers throughout and comes to show the tab. A posted click is handled after any
// message sent meanwhile, so one answer alone does not mean the click was taken.
bool AnswersOnTab(TolvaroWindow& window, int tab, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= ms || !Answers(window.main(), ms - spent)) return false;
        if (window.TabIndex() == tab) return true;
        Sleep(20);
    }
}

void ExpectCounters(TolvaroWindow& window, const Oracle& oracle) {
    EXPECT_EQ(window.Count(), "Count: " + std::to_string(TopLevelCount(window.Rows())));
    EXPECT_EQ(window.Total(),
              "Total count (except services and drivers): " + std::to_string(oracle.catalogue.RunsCount()));
}

}  // namespace

TEST(Tolvaro, ShowsEveryTabWithDetailsCountersSortingAndClipboard) {
    Fixtures fixtures;
    ASSERT_TRUE(fixtures.service.created()) << "the service manager refused the test service";
    Oracle oracle;

    TolvaroWindow window(Program());
    ASSERT_TRUE(window.ok()) << "no Tolvaro window";

    // Startup folders: the first tab at start, the two shortcuts with their resolved commands.
    EXPECT_EQ(window.TabIndex(), 0);
    ExpectCounters(window, oracle);
    ExpectEntry(window, "Tolvaro E2E Link One", fixtures.userStartup,
                VersionDetails(oracle.Command(skUserStartup, "Tolvaro E2E Link One")));
    ExpectEntry(window, "Tolvaro E2E Link Two", fixtures.userStartup,
                PlainDetails(oracle.Command(skUserStartup, "Tolvaro E2E Link Two")));
    EXPECT_EQ(window.Button("Properties") != nullptr && IsWindowEnabled(window.Button("Properties")), TRUE);
    Screenshot(window, "tolvaro_tab0_startup_folders.bmp");

    // Registry: run values (with a version resource, without a file), RunOnceEx, Load, BootExecute.
    window.ClickTab(tolvaro::kTabRegistry);
    ASSERT_EQ(window.TabIndex(), tolvaro::kTabRegistry);
    ExpectCounters(window, oracle);
    {
        const std::vector<Row> collapsed = window.Rows();
        std::vector<tolvaro::EntryRow> expected = tolvaro::CatalogueRows(oracle.catalogue, tolvaro::kTabRegistry, {});
        ASSERT_EQ(collapsed.size(), expected.size()) << Dump(collapsed);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(collapsed[i].name, expected[i].name);
            EXPECT_EQ(collapsed[i].value, expected[i].location);
        }
        // Its own icon for the sample; the default picture for a command that names no file.
        EXPECT_GE(window.ImageOf(window.TopLevelRow("Tolvaro E2E Sample")), tolvaro::kFirstIconImage);
        EXPECT_EQ(window.ImageOf(window.TopLevelRow("Tolvaro E2E Missing")), tolvaro::kProgramImage);
    }
    ExpectEntry(window, "Tolvaro E2E Sample", kRunLocation, VersionDetails("\"" + Sample() + "\" /quiet"));
    ExpectEntry(window, "Tolvaro E2E Missing", kRunLocation, PlainDetails("C:\\nowhere\\missing.exe -x"));
    ExpectEntry(window, "Tolvaro E2E OnceEx", "HKEY_CURRENT_USER\\" + kCV + "RunOnceEx", PlainDetails(Plain()));
    ExpectEntry(window, "Load", "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows",
                PlainDetails(Plain()));
    ExpectEntry(window, "BootExecute", "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                PlainDetails("autocheck tolvaro"));
    Screenshot(window, "tolvaro_tab1_registry.bmp");

    // Two clicks on the name header: ascending, then descending, detail rows kept under their entry.
    for (int click = 0; click < 2; ++click) {
        window.ClickHeader(0);
        const std::vector<Row> rows = window.Rows();
        std::vector<std::string> names;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].indent == 0) names.push_back(rows[i].name);
            else EXPECT_GT(i, 0u);
        }
        for (size_t i = 1; i < names.size(); ++i) {
            const int order = UserCompare(names[i - 1], names[i]);
            if (click == 0) EXPECT_LE(order, 0) << names[i - 1] << " before " << names[i];
            else EXPECT_GE(order, 0) << names[i - 1] << " before " << names[i];
        }
        EXPECT_TRUE(window.HeaderFormat(0) & (click == 0 ? HDF_SORTUP : HDF_SORTDOWN)) << click;
        const int sample = window.TopLevelRow("Tolvaro E2E Sample");
        ASSERT_GE(sample, 0);
        std::vector<Row> details = window.DetailsOf(sample);
        ASSERT_EQ(details.size(), 4u);
        // Detail rows are sorted by name too.
        EXPECT_EQ(details.front().name, click == 0 ? "Command line" : "Version");
    }

    // A double click copies the row's "Location / Value": a detail row its value, an entry its place.
    {
        const int sample = window.TopLevelRow("Tolvaro E2E Sample");
        int commandRow = -1;
        for (int i = sample + 1; i < window.reader().Count() && window.reader().Indent(i) == 1; ++i)
            if (window.reader().Text(i, 0) == "Command line") commandRow = i;
        ASSERT_GT(commandRow, sample);
        window.DoubleClickRow(commandRow);
        EXPECT_EQ(e2e::ClipboardText(), "\"" + Sample() + "\" /quiet");
        window.DoubleClickRow(window.TopLevelRow("Tolvaro E2E Missing"));
        EXPECT_EQ(e2e::ClipboardText(), kRunLocation);
    }

    // Clicking the active tab again rebuilds its list: entries collapsed, in source order again.
    window.ClickTab(tolvaro::kTabRegistry);
    EXPECT_EQ(TopLevelCount(window.Rows()), static_cast<int>(window.Rows().size()));

    // INI files: the SYSTEM.INI "boot" lines.
    window.ClickTab(tolvaro::kTabIni);
    ExpectCounters(window, oracle);
    ExpectEntry(window, "shell", "SYSTEM.INI", PlainDetails("Explorer.exe"));
    ExpectEntry(window, "run", "SYSTEM.INI", VersionDetails(Sample()));
    Screenshot(window, "tolvaro_tab2_ini_files.bmp");

    // Services: automatic ones with their group, demand-started ones left out; the total stays.
    window.ClickTab(tolvaro::kTabServices);
    ExpectCounters(window, oracle);
    {
        TNTServiceList services;
        EnumerateServices("", services);
        std::string imagePath = "(none)";
        for (const TNTService& s : services)
            if (s.KeyName == kServiceName) imagePath = s.ImagePath;
        ExpectEntry(window, kServiceDisplay, "Tolvaro Group", VersionDetails(imagePath));
    }
    EXPECT_EQ(window.TopLevelRow("Tolvaro E2E Manual"), -1);
    Screenshot(window, "tolvaro_tab3_services.bmp");

    // Drivers: by key name, system start listed, demand start left out.
    window.ClickTab(tolvaro::kTabDrivers);
    ExpectCounters(window, oracle);
    ExpectEntry(window, kDriverName, "Tolvaro Drivers", PlainDetails("system32\\drivers\\" + kDriverName + ".sys"));
    EXPECT_EQ(window.TopLevelRow(kDemandDriverName), -1);
    Screenshot(window, "tolvaro_tab4_drivers.bmp");

    // "Close" ends the program.
    window.ClickButton("Close");
    DWORD code = 99;
    EXPECT_TRUE(window.process().Wait(10000, &code));
    EXPECT_EQ(code, 0u);
}

TEST(Tolvaro, HandsTheChosenEntryToThePlatformsTools) {
    Fixtures fixtures;
    ASSERT_TRUE(fixtures.service.created()) << "the service manager refused the test service";
    const std::string windows = WindowsFolder();

    // Tolvaro runs from, and in, a folder that holds programs named like the tools it starts: they
    // must never run in place of the real ones (Windows looks in the current folder before the
    // system's, Wine in the program's own folder). Any recorder that runs leaves its command line
    // beside itself.
    const std::string plants = fixture::TempDir() + "tolvaro_e2e_plants\\";
    RemoveRecords(plants);
    fixture::Paths planted;
    planted.AddFolder(plants);
    planted.CopyFile(Program(), plants + "Tolvaro.exe");
    for (const char* name : {"explorer.exe", "regedit.exe", "notepad.exe", "services.msc"})
        planted.CopyFile(Recorder(), plants + name);
    // The console's file under a program of our own, by the file's extension.
    const std::string console = SystemFolder() + "\\services.msc";
    fixture::Paths consoleFile;
    if (GetFileAttributesA(console.c_str()) == INVALID_FILE_ATTRIBUTES) consoleFile.AddFile(console, "");
    fixture::Key mscClass(HKEY_LOCAL_MACHINE, "Software\\Classes\\TolvaroE2E.msc\\shell\\open\\command");
    fixture::Value mscCommand = fixture::Value::String(
        HKEY_LOCAL_MACHINE, "Software\\Classes\\TolvaroE2E.msc\\shell\\open\\command", "",
        "\"" + Recorder() + "\" \"%1\" %*");
    fixture::Key mscKey(HKEY_LOCAL_MACHINE, "Software\\Classes\\.msc");
    fixture::Value msc = fixture::Value::String(HKEY_LOCAL_MACHINE, "Software\\Classes\\.msc", "", "TolvaroE2E.msc");
    // The mail program: the recorder too.
    fixture::Key mailKey(HKEY_LOCAL_MACHINE, "Software\\Classes\\mailto\\shell\\open\\command");
    fixture::Value mailer = fixture::Value::String(HKEY_LOCAL_MACHINE,
                                                   "Software\\Classes\\mailto\\shell\\open\\command", "",
                                                   "\"" + Recorder() + "\" \"%1\"");
    struct Cleanup {
        std::string plants;
        ~Cleanup() { RemoveRecords(plants); }
    } cleanup{plants};

    TolvaroWindow window(plants + "Tolvaro.exe", plants);
    ASSERT_TRUE(window.ok());
    const DWORD tolvaro = window.processId();

    // Startup folders: Explorer at the folder.
    ASSERT_GE(window.Expand("Tolvaro E2E Link One"), 0);
    window.ClickButton("Manage");
    {
        const DWORD explorer = WaitForChild(tolvaro, "explorer.exe");
        ASSERT_NE(explorer, 0u) << "Explorer did not start";
        // Wine runs the Windows folder's Explorer from the system folder.
        ExpectInFolder(e2e::ProcessImagePath(explorer), windows);
        e2e::EndProcess(explorer);
    }

    // Registry, with a detail row focused (it acts for its entry): "LastKey", then the editor.
    window.ClickTab(tolvaro::kTabRegistry);
    const int missing = window.Expand("Tolvaro E2E Missing");
    ASSERT_GE(missing, 0);
    window.ClickRow(missing + 1);
    window.ClickButton("Manage");
    EXPECT_EQ(LastKey(), kRunLocation);
    {
        const DWORD editor = WaitForChild(tolvaro, "regedit.exe");
        ASSERT_NE(editor, 0u) << "the registry editor did not start";
        ExpectInFolder(e2e::ProcessImagePath(editor), windows);
        e2e::EndProcess(editor);  // only the editor this click started
    }

    // INI files: the file of the Windows folder with its associated program.
    window.ClickTab(tolvaro::kTabIni);
    ASSERT_GE(window.Expand("shell"), 0);
    window.ClickButton("Manage");
    {
        const DWORD notepad = WaitForChild(tolvaro, "notepad.exe");
        ASSERT_NE(notepad, 0u) << "the INI file's program did not start";
        ExpectInFolder(e2e::ProcessImagePath(notepad), windows);
        HWND editor = e2e::WaitForTopLevelOf(notepad, 10000);
        ASSERT_NE(editor, nullptr);
        EXPECT_NE(Lower(testkit::WindowText(editor)).find("system.ini"), std::string::npos)
            << testkit::WindowText(editor);
        e2e::EndProcess(notepad);
    }

    // Services: the services console of the system folder, with "/c".
    window.ClickTab(tolvaro::kTabServices);
    window.ClickButton("Manage");
    EXPECT_EQ(Lower(WaitForRecord(Recorder())), Lower("\"" + Recorder() + "\" \"" + console + "\" /c"));
    DeleteFileA((Recorder() + ".txt").c_str());

    // Drivers: "LastKey" names the driver's key.
    window.ClickTab(tolvaro::kTabDrivers);
    ASSERT_GE(window.Expand(kDriverName), 0);
    window.ClickButton("Manage");
    EXPECT_EQ(LastKey(), std::string(tolvaro::kDriverKeyPrefix) + kDriverName);
    {
        const DWORD editor = WaitForChild(tolvaro, "regedit.exe");
        ASSERT_NE(editor, 0u) << "the registry editor did not start";
        e2e::EndProcess(editor);
    }

    // Properties, with a detail row focused: the shell is asked for the sheet of the entry's file;
    // for an entry without a file it is not asked at all. (Wine has no Properties sheet for a file
    // name and answers the request with a box of its own; Windows shows the sheet.)
    window.ClickTab(tolvaro::kTabRegistry);
    const int sample = window.Expand("Tolvaro E2E Sample");
    ASSERT_GE(sample, 0);
    window.ClickRow(sample + 2);
    window.PostClickButton("Properties");
    {
        HWND sheet = e2e::WaitForDialog(tolvaro, window.main(), 10000);
        ASSERT_NE(sheet, nullptr) << "the shell was not asked for the Properties sheet";
        EXPECT_NE(testkit::WindowText(sheet), "Tolvaro") << e2e::MessageBoxText(sheet);
        PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
        for (int i = 0; i < 50 && IsWindow(sheet); ++i) Sleep(100);
        EXPECT_FALSE(IsWindow(sheet));
    }
    ASSERT_GE(window.Expand("Tolvaro E2E Missing"), 0);
    window.PostClickButton("Properties");
    EXPECT_EQ(e2e::WaitForDialog(tolvaro, window.main(), 2000), nullptr);

    // The copyright line: a new mail to the maker.
    HWND copyright = window.Label("Copyright (C) 2026 Mavrok");
    ASSERT_NE(copyright, nullptr);
    e2e::Send(copyright, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    e2e::Send(copyright, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(WaitForRecord(Recorder()), "\"" + Recorder() + "\" \"mailto:tolvaro@mavrok.example\"");

    // None of the planted programs ran.
    for (const char* name : {"explorer.exe", "regedit.exe", "notepad.exe", "services.msc"})
        EXPECT_EQ(GetFileAttributesA((plants + name + ".txt").c_str()), INVALID_FILE_ATTRIBUTES) << name;

    window.ClickButton("Close");
    EXPECT_TRUE(window.process().Wait(10000));
}

TEST(Tolvaro, ARunValueThatIsNotAStringEndsTheRefreshWithAMessage) {
    Fixtures fixtures;
    TolvaroWindow window(Program());
    ASSERT_TRUE(window.ok());
    window.ClickTab(tolvaro::kTabRegistry);
    const std::string countBefore = window.Count();
    ASSERT_GT(window.reader().Count(), 0);

    {
        auto number = fixture::Value::Dword(HKEY_CURRENT_USER, kCV + "Run", "Tolvaro E2E Number", 1);
        window.PostClickTab(tolvaro::kTabIni);
        HWND box = window.WaitForMessageBox("Tolvaro", 10000);
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_EQ(e2e::MessageBoxText(box), "Invalid data type for 'Tolvaro E2E Number'");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 50 && IsWindow(box); ++i) Sleep(100);
        EXPECT_FALSE(IsWindow(box));
        EXPECT_EQ(window.reader().Count(), 0) << "the list stays empty";
        EXPECT_EQ(window.Count(), countBefore) << "the counters keep their previous text";
        EXPECT_TRUE(IsWindowEnabled(window.Button("Manage")));
    }
    // The next click tries again.
    window.ClickTab(tolvaro::kTabIni);
    EXPECT_GE(window.TopLevelRow("shell"), 0);
    window.ClickButton("Close");
    EXPECT_TRUE(window.process().Wait(10000));
}

// Drivers whose keys hold values of unexpected types and sizes: each is still listed with what
// could be read, and none hides the drivers after it.
TEST(Tolvaro, DriversWithCorruptOrShortValuesAreStillListed) {
    using namespace std::string_literals;
    const std::string imageBin = kServicesKey + "TolvaroE2EImageBin";
    const std::string groupMulti = kServicesKey + "TolvaroE2EGroupMulti";
    const std::string shortType = kServicesKey + "TolvaroE2EShortType";
    fixture::Key keys[] = {{HKEY_LOCAL_MACHINE, imageBin}, {HKEY_LOCAL_MACHINE, groupMulti},
                           {HKEY_LOCAL_MACHINE, shortType}};
    std::vector<fixture::Value> values;
    values.push_back(fixture::Value::Dword(HKEY_LOCAL_MACHINE, imageBin, "Type", 1));
    values.push_back(fixture::Value::Dword(HKEY_LOCAL_MACHINE, imageBin, "Start", 0));
    values.push_back(fixture::Value::String(HKEY_LOCAL_MACHINE, imageBin, "Group", "Tolvaro Corrupt"));
    values.emplace_back(HKEY_LOCAL_MACHINE, imageBin, "ImagePath", REG_BINARY, "ABC"s);
    values.push_back(fixture::Value::Dword(HKEY_LOCAL_MACHINE, groupMulti, "Type", 2));
    values.push_back(fixture::Value::Dword(HKEY_LOCAL_MACHINE, groupMulti, "Start", 1));
    values.emplace_back(HKEY_LOCAL_MACHINE, groupMulti, "Group", REG_MULTI_SZ, "one\0two\0\0"s);
    values.push_back(fixture::Value::String(HKEY_LOCAL_MACHINE, groupMulti, "ImagePath", "drivers\\multi.sys"));
    values.emplace_back(HKEY_LOCAL_MACHINE, shortType, "Type", REG_DWORD, "\x01\x00"s);
    values.push_back(fixture::Value::Dword(HKEY_LOCAL_MACHINE, shortType, "Start", 0));
    values.push_back(fixture::Value::String(HKEY_LOCAL_MACHINE, shortType, "Group", "Tolvaro Short"));
    values.push_back(fixture::Value::String(HKEY_LOCAL_MACHINE, shortType, "ImagePath", "drivers\\short.sys"));
    Driver after{"TolvaroE2EZAfterShort", SERVICE_BOOT_START, "Tolvaro Drivers"};  // enumerated after them

    TolvaroWindow window(Program());
    ASSERT_TRUE(window.ok());
    window.ClickTab(tolvaro::kTabDrivers);
    if (HWND box = window.WaitForMessageBox("Tolvaro", 0)) {
        ADD_FAILURE() << "the refresh failed: " << e2e::MessageBoxText(box);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 50 && IsWindow(box); ++i) Sleep(100);
    }
    ExpectEntry(window, "TolvaroE2EImageBin", "Tolvaro Corrupt", PlainDetails(""));
    ExpectEntry(window, "TolvaroE2EGroupMulti", "", PlainDetails("drivers\\multi.sys"));
    ExpectEntry(window, "TolvaroE2EShortType", "Tolvaro Short", PlainDetails("drivers\\short.sys"));
    ExpectEntry(window, "TolvaroE2EZAfterShort", "Tolvaro Drivers",
                PlainDetails("system32\\drivers\\TolvaroE2EZAfterShort.sys"));
    window.ClickButton("Close");
    EXPECT_TRUE(window.process().Wait(10000));
}

// Entries naming one file share its icon and version details; what a rebuild learnt of the files
// is not kept for the next one, which sees a file that appeared in between.
TEST(Tolvaro, EntriesNamingOneFileShareItsIconAndTheNextRefreshSeesNewFiles) {
    const std::string later = fixture::TempDir() + "tolvaro_e2e_later\\";
    fixture::Paths files;
    files.AddFolder(later);
    fixture::Key runKey{HKEY_CURRENT_USER, kCV + "Run"};
    const std::string sameA = "\"" + Sample() + "\" /a", sameB = "\"" + Sample() + "\" /b";
    const std::string own = "\"" + Program() + "\"", laterCommand = later + "later.exe -x";
    std::vector<fixture::Value> values;
    values.push_back(fixture::Value::String(HKEY_CURRENT_USER, kCV + "Run", "Tolvaro E2E Same A", sameA));
    values.push_back(fixture::Value::String(HKEY_CURRENT_USER, kCV + "Run", "Tolvaro E2E Same B", sameB));
    values.push_back(fixture::Value::String(HKEY_CURRENT_USER, kCV + "Run", "Tolvaro E2E Own", own));
    values.push_back(fixture::Value::String(HKEY_CURRENT_USER, kCV + "Run", "Tolvaro E2E Later", laterCommand));

    TolvaroWindow window(Program());
    ASSERT_TRUE(window.ok());
    window.ClickTab(tolvaro::kTabRegistry);
    const int imageA = window.ImageOf(window.TopLevelRow("Tolvaro E2E Same A"));
    EXPECT_GE(imageA, tolvaro::kFirstIconImage);
    EXPECT_EQ(window.ImageOf(window.TopLevelRow("Tolvaro E2E Same B")), imageA);
    const int imageOwn = window.ImageOf(window.TopLevelRow("Tolvaro E2E Own"));
    EXPECT_GE(imageOwn, tolvaro::kFirstIconImage);
    EXPECT_NE(imageOwn, imageA);
    EXPECT_EQ(window.ImageOf(window.TopLevelRow("Tolvaro E2E Later")), tolvaro::kProgramImage);
    ExpectEntry(window, "Tolvaro E2E Same A", kRunLocation, VersionDetails(sameA));
    ExpectEntry(window, "Tolvaro E2E Same B", kRunLocation, VersionDetails(sameB));
    ExpectEntry(window, "Tolvaro E2E Later", kRunLocation, PlainDetails(laterCommand));
    {
        const int row = window.Expand("Tolvaro E2E Own");
        ASSERT_GE(row, 0);
        const std::vector<Row> details = window.DetailsOf(row);
        ASSERT_EQ(details.size(), 4u) << Dump(details);
        EXPECT_EQ(details[2].value, FileVersionText(Program()));
    }

    files.CopyFile(Sample(), later + "later.exe");
    window.ClickTab(tolvaro::kTabRegistry);
    const int imageLater = window.ImageOf(window.TopLevelRow("Tolvaro E2E Later"));
    EXPECT_GE(imageLater, tolvaro::kFirstIconImage);
    EXPECT_EQ(window.ImageOf(window.TopLevelRow("Tolvaro E2E Same B")),
              window.ImageOf(window.TopLevelRow("Tolvaro E2E Same A")));
    ExpectEntry(window, "Tolvaro E2E Later", kRunLocation, VersionDetails(laterCommand));
    window.ClickButton("Close");
    EXPECT_TRUE(window.process().Wait(10000));
}

// The user's startup folder value set to a folder in the host's own form, on which the shell's
// item parser faults: the program starts, every tab is rebuilt, and the common folder's shortcuts
// are still listed.
TEST(Tolvaro, AHostileStartupFolderValueEndsNeitherTheStartNorATab) {
    fixture::Paths files;
    const std::string common = SpecialFolderPath(nullptr, 24);
    files.AddFolder(common);
    files.AddShortcut(common + "\\Tolvaro E2E Common.lnk", Sample(), "");
    fixture::Value hostile(HKEY_CURRENT_USER, kCV + "Explorer\\User Shell Folders", "Startup", REG_EXPAND_SZ,
                           std::string("/tmp", 5));

    TolvaroWindow window(Program());
    ASSERT_TRUE(window.ok());
    EXPECT_GE(window.TopLevelRow("Tolvaro E2E Common"), 0);
    for (int tab : {tolvaro::kTabRegistry, tolvaro::kTabIni, tolvaro::kTabServices, tolvaro::kTabDrivers,
                    tolvaro::kTabFolders}) {
        window.ClickTab(tab);
        EXPECT_EQ(window.TabIndex(), tab);
    }
    EXPECT_GE(window.TopLevelRow("Tolvaro E2E Common"), 0);
    window.ClickButton("Close");
    EXPECT_TRUE(window.process().Wait(10000));
}

TEST(Tolvaro, OnA9xSystemTheServicesTabStaysEmptyAndTheDriversTabIsFilled) {
    Fixtures fixtures;
    const std::string appKey = "Software\\Wine\\AppDefaults\\Tolvaro.exe";
    fixture::Key key(HKEY_CURRENT_USER, appKey);
    auto version = fixture::Value::String(HKEY_CURRENT_USER, appKey, "Version", "win98");
    // The automatic test service would be listed on the NT family.
    ASSERT_TRUE(fixtures.service.created());

    TolvaroWindow window(Program());
    ASSERT_TRUE(window.ok());
    window.ClickTab(tolvaro::kTabServices);
    EXPECT_EQ(window.reader().Count(), 0);
    EXPECT_EQ(window.Count(), "Count: 0");
    EXPECT_FALSE(IsWindowEnabled(window.Button("Properties")));
    EXPECT_FALSE(IsWindowEnabled(window.Button("Manage")));
    Screenshot(window, "tolvaro_tab3_services_9x.bmp");

    window.ClickTab(tolvaro::kTabDrivers);
    EXPECT_GE(window.TopLevelRow(kDriverName), 0);
    EXPECT_TRUE(IsWindowEnabled(window.Button("Manage")));
    window.ClickButton("Close");
    EXPECT_TRUE(window.process().Wait(10000));
}

// Any program of the user can name a device or a pipe as a startup entry: a serial port (a port of
// the prefix led to a FIFO that never gives data), a pipe whose server never answers, a reserved
// device name in a folder, a shortcut to the port, a FIFO named like a shortcut. Reading any of
// them would keep the window waiting for ever; it answers throughout, and each entry is listed
// with what can be known without opening it.
TEST(Tolvaro, EntriesNamingDevicesOrPipesNeverStopTheWindow) {
    const std::string dir = fixture::TempDir() + "tolvaro_e2e_devices";
    const std::string userStartup = SpecialFolderPath(nullptr, 7);
    fixture::Paths files;
    files.AddFolder(dir);
    files.AddFolder(userStartup);
    testkit::BlockingDevice port(dir + "\\port", "COM1");
    ASSERT_TRUE(port.ok());
    ASSERT_TRUE(port.linked()) << "COM1 does not lead to the FIFO";
    files.AddShortcut(userStartup + "\\Tolvaro E2E Port.lnk", "COM1", "-s");
    const std::string pipeName = "\\\\.\\pipe\\tolvaro_e2e";
    HANDLE pipe = CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES,
                                   4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    struct PipeCloser {
        HANDLE pipe;
        ~PipeCloser() { CloseHandle(pipe); }
    } pipeCloser{pipe};
    fixture::Key runKey{HKEY_CURRENT_USER, kCV + "Run"};
    std::vector<fixture::Value> values;
    values.push_back(fixture::Value::String(HKEY_CURRENT_USER, kCV + "Run", "Tolvaro E2E Port", "COM1"));
    values.push_back(fixture::Value::String(HKEY_CURRENT_USER, kCV + "Run", "Tolvaro E2E Pipe", pipeName));
    values.push_back(
        fixture::Value::String(HKEY_CURRENT_USER, kCV + "Run", "Tolvaro E2E Port Path", dir + "\\com1.exe /x"));

    TolvaroWindow window(Program());
    ASSERT_TRUE(window.ok()) << "no Tolvaro window: its start waits";
    {
        const int row = window.Expand("Tolvaro E2E Port");
        ASSERT_GE(row, 0) << Dump(window.Rows());
        const std::vector<Row> details = window.DetailsOf(row);
        ASSERT_EQ(details.size(), 1u) << Dump(details);
        EXPECT_TRUE(details[0].value.ends_with("COM1 -s")) << details[0].value;
        EXPECT_EQ(window.ImageOf(row), tolvaro::kProgramImage);
    }

    window.PostClickTab(tolvaro::kTabRegistry);
    ASSERT_TRUE(AnswersOnTab(window, tolvaro::kTabRegistry, 20000)) << "the Registry tab waits for a device";
    ExpectEntry(window, "Tolvaro E2E Port", kRunLocation, PlainDetails("COM1"));
    ExpectEntry(window, "Tolvaro E2E Pipe", kRunLocation, PlainDetails(pipeName));
    ExpectEntry(window, "Tolvaro E2E Port Path", kRunLocation, PlainDetails(dir + "\\com1.exe /x"));
    for (const char* name : {"Tolvaro E2E Port", "Tolvaro E2E Pipe", "Tolvaro E2E Port Path"})
        EXPECT_EQ(window.ImageOf(window.TopLevelRow(name)), tolvaro::kProgramImage) << name;

    // Properties asks the shell about no device either.
    ASSERT_GE(window.Expand("Tolvaro E2E Port"), 0);
    window.PostClickButton("Properties");
    EXPECT_TRUE(Answers(window.main(), 20000));
    EXPECT_EQ(e2e::WaitForDialog(window.processId(), window.main(), 2000), nullptr);

    // Every tab reads the startup folders, where a FIFO now poses as a shortcut.
    testkit::BlockingDevice fifoLink(userStartup + "\\Tolvaro E2E Fifo.lnk");
    ASSERT_TRUE(fifoLink.ok());
    window.PostClickTab(tolvaro::kTabFolders);
    ASSERT_TRUE(AnswersOnTab(window, tolvaro::kTabFolders, 20000)) << "the Startup folders tab waits for a FIFO";
    ExpectEntry(window, "Tolvaro E2E Fifo", userStartup, PlainDetails(" "));

    window.ClickButton("Close");
    EXPECT_TRUE(window.process().Wait(10000));
}

// Shortcuts named in characters windows-1250 lacks, one of them to a program named so too: each is
// listed under its name as windows-1250 spells it, with its target, its arguments and the
// program's details.
TEST(Tolvaro, ShortcutsWithWideNamesShowTheirTargetsAndDetails) {
    const std::string userStartup = SpecialFolderPath(nullptr, 7);
    fixture::Paths files;
    files.AddFolder(userStartup);
    const std::wstring in = WideText(userStartup) + L"\\";
    const std::wstring program = WideText(fixture::TempDir()) + L"tolvaro_e2e_\u03a9mega_\u65e5\u672c.exe";
    files.CopyFile(WideText(Sample()), program);
    files.AddShortcut(in + L"\u65e5\u672c\u8a9e.lnk", WideText(Sample()), L"/jp");
    files.AddShortcut(in + L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.lnk", WideText(Plain()), L"");
    files.AddShortcut(in + L"Tolvaro E2E \u03a9mega.lnk", program, L"/w");

    Oracle oracle;
    const std::string japanese = oracle.Command(skUserStartup, "???");
    const std::string greek = oracle.Command(skUserStartup, "????????");
    const std::string omega = oracle.Command(skUserStartup, "Tolvaro E2E ?mega");
    EXPECT_TRUE(text1250::EqualsNoCase(japanese, Sample() + " /jp")) << japanese;
    EXPECT_TRUE(text1250::EqualsNoCase(greek, Plain() + " ")) << greek;
    EXPECT_TRUE(text1250::Lower(omega).ends_with("tolvaro_e2e_?mega_??.exe /w")) << omega;

    TolvaroWindow window(Program());
    ASSERT_TRUE(window.ok());
    ExpectEntry(window, "???", userStartup, VersionDetails(japanese));
    ExpectEntry(window, "????????", userStartup, PlainDetails(greek));
    ExpectEntry(window, "Tolvaro E2E ?mega", userStartup, VersionDetails(omega));
    EXPECT_GE(window.ImageOf(window.TopLevelRow("???")), tolvaro::kFirstIconImage);
    EXPECT_GE(window.ImageOf(window.TopLevelRow("Tolvaro E2E ?mega")), tolvaro::kFirstIconImage);
    Screenshot(window, "tolvaro_tab0_wide_names.bmp");
    window.ClickButton("Close");
    EXPECT_TRUE(window.process().Wait(10000));
}
