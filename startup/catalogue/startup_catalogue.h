// TStartup: the programs Windows starts by itself, one list per source, each entry a name and a
// command line. It only reads the system. Refresh re-reads every source (Windows build only); the
// accessors never raise and give an empty string for a bad index.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The entry kinds by which EntryCommand names a list. For the RunOnce and RunOnceEx pairs the
// HKEY_LOCAL_MACHINE kind comes first (2 before 3, 4 before 5) while the catalogue's lists hold
// these pairs HKEY_CURRENT_USER first; each kind always means the list of its own name.
enum TStartupKind : int {
    skHKCURun = 0,
    skHKLMRun = 1,
    skHKLMRunOnce = 2,
    skHKCURunOnce = 3,
    skHKLMRunOnceEx = 4,
    skHKCURunOnceEx = 5,
    skHKLMRunServices = 6,
    skHKLMRunServicesOnce = 7,
    skHKCURunServices = 8,
    skHKCURunServicesOnce = 9,
    skBootExecute = 10,
    skWinlogon = 11,
    skHKCULoad = 12,
    skUserStartup = 13,
    skCommonStartup = 14,
    skWinIni = 15,
    skSystemIni = 16,
};

constexpr int kStartupListCount = 17;

// The lists in the catalogue's own order (the order Refresh fills them and a report walks them).
constexpr std::array<TStartupKind, kStartupListCount> kStartupListOrder = {
    skHKCURun, skHKLMRun, skHKCURunOnce, skHKLMRunOnce, skHKCURunOnceEx, skHKLMRunOnceEx,
    skHKLMRunServices, skHKLMRunServicesOnce, skHKCURunServices, skHKCURunServicesOnce,
    skBootExecute, skWinlogon, skHKCULoad, skUserStartup, skCommonStartup, skWinIni, skSystemIni,
};

struct TStartupEntry {
    std::string Name;
    std::string Command;
    // A shortcut's target when the command cannot spell it (its name holds characters the ANSI code
    // page lacks, shown there as '?'): the file the entry's details come from. Empty otherwise.
    std::wstring Target;
};

// Entries in the order they were added; no sorting, no duplicate check.
using TEntryList = std::vector<TStartupEntry>;

class TStartup {
public:
    TStartup() = default;
    virtual ~TStartup() = default;

    // Empties all 17 lists and reads every source again. A failure (a run value that is not a
    // string, for instance) leaves as CatalogueError; the lists keep what was read before it.
    void Refresh();

    // The sum of the counts of all 17 lists.
    std::int32_t RunsCount() const;

    std::int32_t Count(TStartupKind kind) const;
    std::string Name(TStartupKind kind, int index) const;
    std::string EntryCommand(TStartupKind kind, int index) const;
    // The entries of one list; an empty list for a kind outside the 17.
    const TEntryList& Entries(TStartupKind kind) const;

    // Appends "[header]", "Count=%d" and one "name=command" line per entry for the user and
    // common startup folders, HKLM Run, HKCU Run, HKCU RunOnce, WIN.INI and SYSTEM.INI.
    virtual void WriteReport(std::vector<std::string>& lines) const;

    // Adds one entry to a list; Refresh fills the lists through it.
    void AddEntry(TStartupKind kind, std::string name, std::string command);
    void AddEntry(TStartupKind kind, TStartupEntry entry);
    void ClearEntryList(TStartupKind kind);
    void Clear();

    std::int32_t GetHKCURunCount() const { return Count(skHKCURun); }
    std::int32_t GetHKLMRunCount() const { return Count(skHKLMRun); }
    std::int32_t GetHKCURunOnceCount() const { return Count(skHKCURunOnce); }
    std::int32_t GetHKLMRunOnceCount() const { return Count(skHKLMRunOnce); }
    std::int32_t GetHKCURunOnceExCount() const { return Count(skHKCURunOnceEx); }
    std::int32_t GetHKLMRunOnceExCount() const { return Count(skHKLMRunOnceEx); }
    std::int32_t GetHKLMRunServicesCount() const { return Count(skHKLMRunServices); }
    std::int32_t GetHKLMRunServicesOnceCount() const { return Count(skHKLMRunServicesOnce); }
    std::int32_t GetHKCURunServicesCount() const { return Count(skHKCURunServices); }
    std::int32_t GetHKCURunServicesOnceCount() const { return Count(skHKCURunServicesOnce); }
    std::int32_t GetBootExecuteCount() const { return Count(skBootExecute); }
    std::int32_t GetWinlogonCount() const { return Count(skWinlogon); }
    std::int32_t GetHKCULoadCount() const { return Count(skHKCULoad); }
    std::int32_t GetUserStartupCount() const { return Count(skUserStartup); }
    std::int32_t GetCommonStartupCount() const { return Count(skCommonStartup); }
    std::int32_t GetWinIniCount() const { return Count(skWinIni); }
    std::int32_t GetSystemIniCount() const { return Count(skSystemIni); }

    std::string GetHKCURunName(int i) const { return Name(skHKCURun, i); }
    std::string GetHKLMRunName(int i) const { return Name(skHKLMRun, i); }
    std::string GetHKCURunOnceName(int i) const { return Name(skHKCURunOnce, i); }
    std::string GetHKLMRunOnceName(int i) const { return Name(skHKLMRunOnce, i); }
    std::string GetHKCURunOnceExName(int i) const { return Name(skHKCURunOnceEx, i); }
    std::string GetHKLMRunOnceExName(int i) const { return Name(skHKLMRunOnceEx, i); }
    std::string GetHKLMRunServicesName(int i) const { return Name(skHKLMRunServices, i); }
    std::string GetHKLMRunServicesOnceName(int i) const { return Name(skHKLMRunServicesOnce, i); }
    std::string GetHKCURunServicesName(int i) const { return Name(skHKCURunServices, i); }
    std::string GetHKCURunServicesOnceName(int i) const { return Name(skHKCURunServicesOnce, i); }
    std::string GetBootExecuteName(int i) const { return Name(skBootExecute, i); }
    std::string GetWinlogonName(int i) const { return Name(skWinlogon, i); }
    std::string GetHKCULoadName(int i) const { return Name(skHKCULoad, i); }
    std::string GetUserStartupName(int i) const { return Name(skUserStartup, i); }
    std::string GetCommonStartupName(int i) const { return Name(skCommonStartup, i); }
    std::string GetWinIniName(int i) const { return Name(skWinIni, i); }
    std::string GetSystemIniName(int i) const { return Name(skSystemIni, i); }

private:
    static int FieldOf(TStartupKind kind);
    const TStartupEntry* Entry(TStartupKind kind, int index) const;

    std::array<TEntryList, kStartupListCount> lists_;  // in kStartupListOrder
};
