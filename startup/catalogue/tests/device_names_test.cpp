#include "device_names.h"

#include <gtest/gtest.h>

namespace {

TEST(NamesDevice, DeviceNamesInEveryFormAreDevicesAndLookAlikesAreFiles) {
    struct Case {
        const char* path;
        bool device;
    } cases[] = {
        // Reserved names alone, in any case, with a colon, an extension, blanks or a folder.
        {"COM1", true}, {"com9", true}, {"LPT1", true}, {"lpt9", true}, {"CON", true}, {"prn", true},
        {"Aux", true}, {"NUL", true}, {"CONIN$", true}, {"conout$", true},
        {"COM1:", true}, {"com1.txt", true}, {"COM1.tar.gz", true}, {"nul .log", true}, {"COM1 ", true},
        {"C:\\temp\\com1.exe", true}, {"C:/temp/LPT2", true}, {"C:COM3", true}, {"..\\aux.dat", true},
        // The device namespaces.
        {"\\\\.\\COM1", true}, {"\\\\.\\pipe\\tolvaro", true}, {"//./COM10", true}, {"\\\\.\\C:\\x.exe", true},
        {"\\\\?\\COM1", true}, {"\\\\?\\pipe\\x", true}, {"\\\\?\\GLOBALROOT\\Device\\Serial0", true},
        {"\\??\\COM1", true}, {"\\\\?\\", true},
        // Pipes and mailslots of a server, this computer's among them, by its name or as a share.
        {"\\\\localhost\\pipe\\tolvaro", true}, {"\\\\SERVER\\PIPE\\x", true}, {"//127.0.0.1/pipe/x", true},
        {"\\\\server\\pipe", true}, {"\\\\?\\UNC\\server\\pipe\\x", true}, {"\\??\\UNC\\server\\Pipe\\x", true},
        {"\\\\server\\mailslot\\x", true},
        // Files: names that only look like devices, and the long-path forms of drives and shares.
        {"COM10", false}, {"COM0", false}, {"LPT", false}, {"console.exe", false}, {"C:\\CON\\prog.exe", false},
        {"C:\\prog\\nul_test.exe", false}, {"C:\\prog\\com1x.exe", false}, {"xnul", false}, {"CONIN", false},
        {"C:\\windows\\notepad.exe", false}, {"\\\\?\\C:\\prog\\app.exe", false},
        {"\\\\?\\UNC\\server\\share\\app.exe", false}, {"\\??\\C:\\prog\\app.exe", false},
        {"\\\\server\\share\\app.exe", false}, {"", false}, {"C:", false},
        {"\\\\server\\pipes\\app.exe", false}, {"\\\\server\\share\\pipe\\app.exe", false},
        {"\\\\pipe\\share\\app.exe", false}, {"C:\\pipe\\app.exe", false},
        // The long-path forms do not save a device name at their end.
        {"\\\\?\\C:\\temp\\COM1", true},
    };
    for (const Case& c : cases) EXPECT_EQ(NamesDevice(c.path), c.device) << c.path;
}

}  // namespace
