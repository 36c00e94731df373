/*
 * Tests TStartup's in-memory lists without touching the system: entries are added per kind with
 * AddEntry, read back by kind and index, counted, cleared and written as a report. For some
 * HKLM/HKCU pairs the kind values and the list positions differ, and the tests check that each
 * kind still addresses its own list.
 */
#include "startup_catalogue.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupCatalogue, KindsMeanTheirOwnListsDespiteTheCrossedNumbers) {
    // Position 2 of the list order holds skHKCURunOnce, whose value is 3; likewise position 4
    // holds skHKCURunOnceEx, value 5.
    EXPECT_EQ(kStartupListOrder[2], skHKCURunOnce);
    EXPECT_EQ(skHKCURunOnce, 3);
    EXPECT_EQ(kStartupListOrder[4], skHKCURunOnceEx);
    EXPECT_EQ(skHKCURunOnceEx, 5);

    TStartup catalogue;
    EXPECT_EQ(catalogue.RunsCount(), 0);
    for (int k = 0; k < kStartupListCount; ++k) {
        auto kind = static_cast<TStartupKind>(k);
        // Kind k gets k+1 entries, so each list's count identifies it: 1+2+...+17 = 17*18/2 = 153
        // in all.
        for (int i = 0; i <= k; ++i)
            catalogue.AddEntry(kind, "name" + std::to_string(k), "cmd" + std::to_string(k) + "." + std::to_string(i));
    }
    EXPECT_EQ(catalogue.RunsCount(), 17 * 18 / 2);
    for (int k = 0; k < kStartupListCount; ++k) {
        auto kind = static_cast<TStartupKind>(k);
        EXPECT_EQ(catalogue.Count(kind), k + 1);
        // Index k is the last of the k+1 entries.
        EXPECT_EQ(catalogue.Name(kind, k), "name" + std::to_string(k));
        EXPECT_EQ(catalogue.EntryCommand(kind, 0), "cmd" + std::to_string(k) + ".0");
    }
    // HKLM RunOnce is value 2, so it holds 3 entries, and HKCU RunOnce is value 3, so it holds 4;
    // the named getters follow the kind value, not the list position.
    EXPECT_EQ(catalogue.GetHKLMRunOnceCount(), 3);
    EXPECT_EQ(catalogue.GetHKCURunOnceCount(), 4);
    EXPECT_EQ(catalogue.GetHKLMRunOnceExName(0), "name4");
    EXPECT_EQ(catalogue.GetHKCURunOnceExName(0), "name5");

    catalogue.Clear();
    EXPECT_EQ(catalogue.RunsCount(), 0);
}

TEST(StartupCatalogue, BadIndexesGiveEmptyText) {
    TStartup catalogue;
    catalogue.AddEntry(skWinlogon, "UserInit", "");
    catalogue.AddEntry(skWinlogon, "Shell", "explorer.exe");
    // Negative, one-past-the-end and far-out indexes all give empty text rather than failing.
    for (int index : {-1, 2, 1000}) {
        EXPECT_EQ(catalogue.GetWinlogonName(index), "");
        EXPECT_EQ(catalogue.EntryCommand(skWinlogon, index), "");
    }
    EXPECT_EQ(catalogue.EntryCommand(skWinlogon, 1), "explorer.exe");
    // Kinds outside 0..16 give empty text as well.
    EXPECT_EQ(catalogue.EntryCommand(static_cast<TStartupKind>(17), 0), "");
    EXPECT_EQ(catalogue.EntryCommand(static_cast<TStartupKind>(-1), 0), "");

    // A kind outside the 17 names no list: nothing is read or cleared outside them.
    for (int bad : {-1, 17}) {
        auto kind = static_cast<TStartupKind>(bad);
        EXPECT_TRUE(catalogue.Entries(kind).empty()) << bad;
        catalogue.ClearEntryList(kind);
    }
    EXPECT_EQ(catalogue.Entries(skWinlogon).size(), 2u);
    EXPECT_EQ(catalogue.RunsCount(), 2);
}

// WriteReport appends to the lines it is given, keeping "kept", and writes seven sections in a
// fixed order, each a header, "Count=n" and "name=command" lines; HKLM RunOnce is not among them,
// so NotReported never appears.
TEST(StartupCatalogue, ReportListsSevenSourcesAndAppends) {
    TStartup catalogue;
    catalogue.AddEntry(skUserStartup, "Notes", "C:\\notes.exe ");
    catalogue.AddEntry(skHKLMRun, "Agent", "agent.exe /bg");
    catalogue.AddEntry(skHKLMRun, "Tray", "tray.exe");
    catalogue.AddEntry(skHKCURunOnce, "Once", "once.exe");
    catalogue.AddEntry(skHKLMRunOnce, "NotReported", "x.exe");
    catalogue.AddEntry(skSystemIni, "shell", "Explorer.exe");

    std::vector<std::string> lines = {"kept"};
    catalogue.WriteReport(lines);
    const std::vector<std::string> expected = {
        "kept",
        "[User Startup]", "Count=1", "Notes=C:\\notes.exe ",
        "[Common Startup]", "Count=0",
        "[HKLM Run]", "Count=2", "Agent=agent.exe /bg", "Tray=tray.exe",
        "[HKCU Run]", "Count=0",
        "[Run HKCUOnce]", "Count=1", "Once=once.exe",
        "[WIN.INI]", "Count=0",
        "[SYSTEM.INI]", "Count=1", "shell=Explorer.exe",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
