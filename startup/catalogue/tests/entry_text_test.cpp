/*
 * Checks the pure text helpers behind catalogue entries: the RunOnceEx command rewrite, the cut of
 * BootExecute data at its first NUL, the number-to-text tables of the NT records and the joining
 * of a NUL-separated dependency list. None touches the system, so each case is a literal in and a
 * literal out.
 */
#include "entry_text.h"
#include "nt_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// The first "||" is dropped, then the first bar left becomes a blank and later bars stay:
// "a||b||c" goes to "ab||c", then to "ab |c".
TEST(EntryText, RunOnceExBarRewrite) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"||shell32.dll|Control_RunDLL|desk.cpl", "shell32.dll Control_RunDLL|desk.cpl"},
        {"C:\\setup.exe /q", "C:\\setup.exe /q"},
        {"a|b|c", "a b|c"},
        {"||only", "only"},
        {"a||b||c", "ab |c"},  // "||" goes first, then the next bar becomes a blank
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RewriteRunOnceExCommand(c.in), c.out) << c.in;
}

// The std::string literals keep the embedded NULs; a plain char pointer would end the text at the
// first one, and "\0x" would never reach the helper as two characters.
TEST(EntryText, BootExecuteTextStopsAtTheFirstNul) {
    EXPECT_EQ(BootExecuteText("autocheck autochk *\0second\0\0"s), "autocheck autochk *");
    EXPECT_EQ(BootExecuteText("no terminator"s), "no terminator");
    EXPECT_EQ(BootExecuteText(""s), "");
    EXPECT_EQ(BootExecuteText("\0x"s), "");
}

TEST(NtRecords, TextTables) {
    EXPECT_EQ(ServiceStateText(1), "Stopped");
    EXPECT_EQ(ServiceStateText(4), "Running");
    EXPECT_EQ(ServiceStateText(7), "Paused");
    EXPECT_EQ(ServiceStateText(-1), "");
    EXPECT_EQ(ServiceStateText(8), "");

    const char* starts[] = {"Boot", "System", "Automatic", "Manual", "Disabled"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(StartModeText(i), starts[i]);
    EXPECT_EQ(StartModeText(5), "<unknown>");
    EXPECT_EQ(StartModeText(-1), "<unknown>");

    EXPECT_EQ(ServiceTypeText(1), "Kernel Driver");
    EXPECT_EQ(ServiceTypeText(2), "File System Driver");
    EXPECT_EQ(ServiceTypeText(4), "Adapter");
    EXPECT_EQ(ServiceTypeText(8), "Recognizer Driver");
    EXPECT_EQ(ServiceTypeText(16), "Own Process");
    EXPECT_EQ(ServiceTypeText(32), "Shared Process");
    EXPECT_EQ(ServiceTypeText(256), "Desktop Interactive Driver");
    EXPECT_EQ(ServiceTypeText(0x110), "<unknown>");
    EXPECT_EQ(ServiceTypeText(3), "<unknown>");

    EXPECT_EQ(ErrorControlText(0), "Ignore");
    EXPECT_EQ(ErrorControlText(1), "Normal");
    EXPECT_EQ(ErrorControlText(2), "");
    EXPECT_EQ(ErrorControlText(3), "");
}

// A default record must not read as Boot, System or Automatic: cast to unsigned, a negative Start
// becomes huge, while any value below 3 would be one of those three modes.
TEST(NtRecords, UnreadIntegersNeverPassForBoot) {
    TNTService service;
    TNTDriver driver;
    EXPECT_FALSE(static_cast<std::uint32_t>(service.Start) < 3);
    EXPECT_FALSE(static_cast<std::uint32_t>(driver.Start) < 3);
    EXPECT_EQ(service.Status, -1);
}

TEST(NtRecords, JoinDependencies) {
    auto join = [](const std::string& s) { return JoinDependencies(s.data(), s.size()); };
    EXPECT_EQ(join("RpcSs\0+NetworkProvider\0\0"s), "RpcSs +NetworkProvider");
    EXPECT_EQ(join("a b\0 c \0\0"s), "a b c");
    EXPECT_EQ(join("\0ignored\0\0"s), "");
    EXPECT_EQ(join("a\0b\0\0after\0\0"s), "a b");
    EXPECT_EQ(join("cut off at the end"s), "cut off at the end");  // never beyond the data
    EXPECT_EQ(JoinDependencies(nullptr, 10), "");
}

}  // namespace
