/*
 * TStartup keeps its seventeen lists in one fixed array, each at the position its kind holds in
 * kStartupListOrder. FieldOf turns a kind into that position, and every accessor and mutator goes
 * through it first. So a kind outside the table gives nullptr, an empty list, zero or an empty
 * string instead of an out-of-range index. Entry also bounds-checks the index for Name and
 * EntryCommand, and WriteReport reads the lists only through Count, Name and EntryCommand.
 */
#include "startup_catalogue.h"

// A linear search of the order table, so a kind's number need not match its list's position:
// skHKCURunOnce (3) sits at position 2 and gives 2.
int TStartup::FieldOf(TStartupKind kind) {
    for (int field = 0; field < kStartupListCount; ++field)
        if (kStartupListOrder[field] == kind) return field;
    return -1;
}

const TStartupEntry* TStartup::Entry(TStartupKind kind, int index) const {
    int field = FieldOf(kind);
    // The negative index is refused before the cast below, where it would turn into a huge
    // unsigned value.
    if (field < 0 || index < 0) return nullptr;
    const TEntryList& list = lists_[field];
    if (static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[index];
}

const TEntryList& TStartup::Entries(TStartupKind kind) const {
    // Static so the reference handed back still refers to a live object after the call returns.
    static const TEntryList kNone;
    int field = FieldOf(kind);
    return field < 0 ? kNone : lists_[field];
}

void TStartup::ClearEntryList(TStartupKind kind) {
    int field = FieldOf(kind);
    if (field >= 0) lists_[field].clear();
}

std::int32_t TStartup::RunsCount() const {
    std::int32_t total = 0;
    for (const TEntryList& list : lists_) total += static_cast<std::int32_t>(list.size());
    return total;
}

std::int32_t TStartup::Count(TStartupKind kind) const {
    int field = FieldOf(kind);
    return field < 0 ? 0 : static_cast<std::int32_t>(lists_[field].size());
}

std::string TStartup::Name(TStartupKind kind, int index) const {
    const TStartupEntry* entry = Entry(kind, index);
    return entry ? entry->Name : std::string();
}

std::string TStartup::EntryCommand(TStartupKind kind, int index) const {
    const TStartupEntry* entry = Entry(kind, index);
    return entry ? entry->Command : std::string();
}

void TStartup::AddEntry(TStartupKind kind, std::string name, std::string command) {
    // The entry's Target stays empty; only the folder reader fills it.
    AddEntry(kind, TStartupEntry{std::move(name), std::move(command), {}});
}

void TStartup::AddEntry(TStartupKind kind, TStartupEntry entry) {
    int field = FieldOf(kind);
    if (field < 0) return;
    lists_[field].push_back(std::move(entry));
}

void TStartup::Clear() {
    for (TEntryList& list : lists_) list.clear();
}

void TStartup::WriteReport(std::vector<std::string>& lines) const {
    struct Section {
        const char* header;
        TStartupKind kind;
    };
    // A fixed selection of seven of the seventeen lists, in its own order, independent of
    // kStartupListOrder.
    static constexpr Section kSections[] = {
        {"[User Startup]", skUserStartup}, {"[Common Startup]", skCommonStartup},
        {"[HKLM Run]", skHKLMRun},         {"[HKCU Run]", skHKCURun},
        {"[Run HKCUOnce]", skHKCURunOnce}, {"[WIN.INI]", skWinIni},
        {"[SYSTEM.INI]", skSystemIni},
    };
    for (const Section& section : kSections) {
        lines.emplace_back(section.header);
        int count = Count(section.kind);
        lines.push_back("Count=" + std::to_string(count));
        // Two HKLM Run entries, for instance, give "[HKLM Run]", "Count=2", then one
        // "name=command" line each.
        for (int i = 0; i < count; ++i)
            lines.push_back(Name(section.kind, i) + "=" + EntryCommand(section.kind, i));
    }
}
