// How raw registry data becomes an entry's command line.
#pragma once
#include <string>
#include <string_view>

// A RunOnceEx value "||library|entry|arguments" reads as "library entry|arguments": the first "||"
// is removed, then the first remaining "|" becomes one blank. A value without bars is unchanged.
std::string RewriteRunOnceExCommand(std::string_view value);

// The text of a BootExecute value read as raw bytes: up to the first NUL, never beyond the data,
// so of a multi-string only the first string counts.
std::string BootExecuteText(std::string_view data);
