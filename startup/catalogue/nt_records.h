// Records of the NT services and drivers that start by themselves, and the texts shown for their
// numeric values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Integers that could not be read stay at their initial values: -1 for Start so that a missing
// start type never passes for "Boot" (the window lists start types below 3, compared unsigned),
// -1 for Status ("cannot be queried") and ErrorControl (no text).
struct TNTService {
    std::string DependOnGroup;
    std::string DependOnService;
    std::string DisplayName;
    std::string KeyName;
    std::string ImagePath;
    std::string ObjectName;
    std::string Group;
    std::string Description;
    std::string StatusText;
    std::string StartText;
    std::string TypeText;
    std::string ErrorControlText;
    std::int32_t Start = -1;
    std::int32_t Status = -1;
    std::int32_t Type = 0;
    std::int32_t Tag = 0;
    std::int32_t ErrorControl = -1;
};

struct TNTDriver {
    std::string Group;
    std::string KeyName;
    std::string ImagePath;
    std::string DisplayName;
    std::string StartText;
    std::string TypeText;
    std::string StatusText;
    std::string ErrorControlText;
    std::int32_t Start = -1;
    std::int32_t Type = 0;
    std::int32_t Tag = 0;
    std::int32_t Status = -1;
    std::int32_t ErrorControl = -1;
};

// The lists own their records; each item's key name is the record's KeyName. An enumeration
// empties its list first, so calling it again replaces the records.
using TNTServiceList = std::vector<TNTService>;
using TNTDriverList = std::vector<TNTDriver>;

inline void ClearServiceList(TNTServiceList& list) { list.clear(); }
inline void ClearDriverList(TNTDriverList& list) { list.clear(); }

// "Stopped" ... "Paused" for 1 to 7, empty otherwise (-1 too).
std::string ServiceStateText(std::int32_t state);
// "Boot", "System", "Automatic", "Manual", "Disabled" for 0 to 4, "<unknown>" otherwise.
std::string StartModeText(std::int32_t start);
// One text per single type bit; anything else, combined bits included, is "<unknown>".
std::string ServiceTypeText(std::int32_t type);
// "Ignore" for 0, "Normal" for 1, empty otherwise.
std::string ErrorControlText(std::int32_t value);

// A service configuration's dependency list (names separated by NULs or blanks, ended by an empty
// entry) as the names joined by one blank. Reads no byte at or beyond size.
std::string JoinDependencies(const char* data, std::size_t size);
