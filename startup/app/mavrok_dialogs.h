// Platform facts and shell dialogs the window needs: whether the platform is of the NT family
// (recorded when the program starts) and a file's Properties sheet.
#pragma once
#include <windows.h>

#include <string>

namespace Mavrok_Dialogs {

// True on the NT family; recorded by StartModule when the program starts, after the catalogue has
// bound the service functions and before the main form exists.
extern bool IsNT;
void StartModule();

// Asks the shell to show the file's Properties sheet; true when the shell accepted the request.
// An empty file name asks nothing and gives false. The name may hold any characters.
bool ShowPropertiesSheet(HWND owner, const std::wstring& fileName);

}  // namespace Mavrok_Dialogs
