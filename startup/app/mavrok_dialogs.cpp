#include "mavrok_dialogs.h"

#include <shellapi.h>

namespace Mavrok_Dialogs {

namespace {
bool PlatformIsNT() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return false;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}
}  // namespace

bool IsNT = false;

void StartModule() { IsNT = PlatformIsNT(); }

bool ShowPropertiesSheet(HWND owner, const std::wstring& fileName) {
    // Without a file the shell would be asked about nothing (or the current folder).
    if (fileName.empty()) return false;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_INVOKEIDLIST;  // 0x0C: the item's context-menu verb
    info.hwnd = owner;
    info.lpVerb = L"properties";
    info.lpFile = fileName.c_str();
    info.nShow = SW_SHOW;
    return ShellExecuteExW(&info) != FALSE;
}

}  // namespace Mavrok_Dialogs
