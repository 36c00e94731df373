#pragma once

#include <string>

namespace vortel {

// The folder of a program file, as the user would type it: "C:\Programy\Dravolin" for
// "C:\Programy\Dravolin\Vortel.exe", without a trailing backslash except at a drive's root
// ("C:\", since "C:" alone would mean the current folder of drive C).
std::string FolderOf(const std::string& programPath);

}  // namespace vortel
