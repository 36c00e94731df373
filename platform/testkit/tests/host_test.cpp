// The host's shell and the device that never answers, as the Windows tests use them.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>

#include "testkit.h"

namespace {

std::string TempFolder() {
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    std::string folder = path;
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadAll(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(none)";
    char buffer[512];
    DWORD got = 0;
    ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(file);
    return std::string(buffer, got);
}

// The files of the shell's runs in the temporary folder (a test killed while it waited leaves some).
std::set<std::string> HelperFiles() {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((TempFolder() + "testkit_host_*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.insert(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

TEST(HostShell, RunsAScriptAndTellsWhetherItEndedWell) {
    // A name with a space, a quote and letters beyond ASCII reaches the host whole.
    const std::string file = TempFolder() + "testkit host's ľúbezný.txt";
    DeleteFileA(file.c_str());
    const std::string host = testkit::HostPath(file);
    ASSERT_FALSE(host.empty());
    EXPECT_TRUE(testkit::RunHostShell("printf 'from the host' > " + testkit::ShellQuoted(host)));
    EXPECT_EQ(ReadAll(file), "from the host");
    DeleteFileA(file.c_str());

    const std::set<std::string> before = HelperFiles();
    const struct {
        const char* script;
        DWORD timeoutMs;
    } failing[] = {
        {"exit 3", 10000},
        {"cat /testkit/no/such/file", 10000},
        {"true\nfalse", 10000},
        {"sleep 1", 300},
    };
    for (const auto& [script, timeoutMs] : failing) {
        SCOPED_TRACE(script);
        const double start = testkit::Seconds();
        EXPECT_FALSE(testkit::RunHostShell(script, timeoutMs));
        // Told by the status, not by giving up; and given up at its time, not at the script's end.
        EXPECT_LT(testkit::Seconds() - start, 0.9);
    }
    // The script given up ends meanwhile and leaves nothing that a later run could take for its own
    // status.
    Sleep(1500);
    EXPECT_EQ(HelperFiles(), before);
}

// Leaves a handle's value all over the stack below, as earlier calls may leave one there.
__attribute__((noinline)) void LeaveOnTheStack(HANDLE handle) {
    volatile HANDLE values[16384];
    for (auto& value : values) value = handle;
}

// Wine answers the start of a Unix program with stale stack contents in place of its handles:
// the test's own handles stay open all the same.
TEST(HostShell, TheTestsHandlesStayOpen) {
    const std::string path = TempFolder() + "testkit_held.txt";
    const HANDLE held = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    LeaveOnTheStack(held);
    EXPECT_TRUE(testkit::RunHostShell("true"));
    EXPECT_EQ(GetFileType(held), static_cast<DWORD>(FILE_TYPE_DISK)) << "the handle was closed";
    CloseHandle(held);
}

// The prefix's link for COM1 as the host reads it; "" for none.
std::string Com1Link() {
    const std::string out = TempFolder() + "testkit_com1_link.txt";
    EXPECT_TRUE(testkit::RunHostShell("readlink \"$WINEPREFIX/dosdevices/com1\" > " +
                                      testkit::ShellQuoted(testkit::HostPath(out)) + " || true"));
    const std::string link = ReadAll(out);
    DeleteFileA(out.c_str());
    return link;
}

// A reader of the port waits while the device is there and goes on once it is gone; the prefix
// gets its own link for the port back, also after a run that ended before it could restore it.
TEST(BlockingDevice, ReadersWaitWhileItIsThereAndThePrefixGetsItsPortBack) {
    const std::string before = Com1Link();
    const std::string path = TempFolder() + "testkit port";
    for (const bool interruptedRunBefore : {false, true}) {
        SCOPED_TRACE(interruptedRunBefore ? "after an interrupted run" : "in a prefix as it was made");
        if (interruptedRunBefore) {
            // What a run killed with its device there leaves: the prefix's link saved, and COM1
            // leading to a FIFO that went.
            ASSERT_TRUE(testkit::RunHostShell("cd \"$WINEPREFIX/dosdevices\" && mv -fT com1 com1.testkit-saved && "
                                              "ln -s /testkit/gone com1"));
        }
        struct Reading {
            HANDLE device = INVALID_HANDLE_VALUE;
            HANDLE ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            ~Reading() {
                CloseHandle(ended);
                if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
            }
        };
        // Owned by the reading thread too, which may outlive the test when it waits.
        auto reading = std::make_shared<Reading>();
        {
            testkit::BlockingDevice port(path, "COM1");
            ASSERT_TRUE(port.ok());
            ASSERT_TRUE(port.linked());
            EXPECT_EQ(Com1Link(), testkit::HostPath(path) + "\n");
            reading->device = CreateFileA("\\\\.\\COM1", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(reading->device, INVALID_HANDLE_VALUE);
            std::thread([reading] {
                char byte;
                DWORD got = 0;
                ReadFile(reading->device, &byte, 1, &got, nullptr);
                SetEvent(reading->ended);
            }).detach();
            EXPECT_EQ(WaitForSingleObject(reading->ended, 300), static_cast<DWORD>(WAIT_TIMEOUT)) << "the port answered";
        }
        EXPECT_EQ(WaitForSingleObject(reading->ended, 5000), static_cast<DWORD>(WAIT_OBJECT_0))
            << "the reader still waits after the device went";
        EXPECT_FALSE(Exists(path));
        EXPECT_EQ(Com1Link(), before);
    }
}

}  // namespace
