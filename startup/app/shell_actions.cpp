#include "shell_actions.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "system_helpers_win.h"

namespace tolvaro {

namespace {

// ExtractIconA gives 1 (not a handle) for a file that is not a program, library or icon file.
HICON RealIcon(HICON icon) { return reinterpret_cast<UINT_PTR>(icon) > 1 ? icon : nullptr; }

void Open(HWND owner, const std::string& file, const char* parameters) {
    ShellExecuteA(owner, "open", file.c_str(), parameters, nullptr, SW_SHOWNORMAL);
}

}  // namespace

IconHandle FileIcon(const std::wstring& fileName) {
    if (fileName.empty() || !IsRegularFile(fileName)) return IconHandle();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const UINT_PTR count = reinterpret_cast<UINT_PTR>(ExtractIconW(instance, fileName.c_str(), static_cast<UINT>(-1)));
    if (count > 0) {
        if (HICON icon = RealIcon(ExtractIconW(instance, fileName.c_str(), 0))) return IconHandle(icon);
    }
    // The shell writes the path of the icon's source into the name it is given: a copy of our own.
    if (fileName.size() >= MAX_PATH) return IconHandle();
    std::vector<wchar_t> path(MAX_PATH, L'\0');
    std::copy(fileName.begin(), fileName.end(), path.begin());
    WORD index = 0;
    return IconHandle(RealIcon(ExtractAssociatedIconW(instance, path.data(), &index)));
}

namespace {

// The name inside the folder that folderOf reports; the bare name when it reports none.
std::string FileInFolder(UINT(WINAPI* folderOf)(LPSTR, UINT), const std::string& name) {
    char folder[MAX_PATH] = "";
    UINT n = folderOf(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return name;
    std::string path(folder, n);
    if (path.back() != '\\') path += '\\';
    return path + name;
}

}  // namespace

std::string WindowsFolderFile(const std::string& name) { return FileInFolder(GetWindowsDirectoryA, name); }

std::string SystemFolderFile(const std::string& name) { return FileInFolder(GetSystemDirectoryA, name); }

void RunManageAction(HWND owner, const ManageAction& action) {
    switch (action.kind) {
    case ManageAction::ExploreFolder:
        Open(owner, WindowsFolderFile("explorer.exe"), QuotedArgument(action.target).c_str());
        break;
    case ManageAction::RegistryEditor:
        WriteRegistryValue(HKEY_CURRENT_USER, kRegeditKey, kLastKeyValue, rvkString, TVariant::FromText(action.lastKey));
        Open(owner, WindowsFolderFile("regedit.exe"), nullptr);
        break;
    case ManageAction::OpenIniFile:
        // The INI files the catalogue read are those of the Windows folder.
        Open(owner, WindowsFolderFile(action.target), nullptr);
        break;
    case ManageAction::ServicesConsole:
        Open(owner, SystemFolderFile("services.msc"), "/c");
        break;
    case ManageAction::Nothing:
        break;
    }
}

const char* const kMakerMail = "tolvaro@mavrok.example";

void OpenMailToMaker(HWND owner) { Open(owner, std::string("mailto:") + kMakerMail, nullptr); }

bool CopyTextToClipboard(HWND owner, const std::string& text) {
    if (!OpenClipboard(owner)) return false;
    struct Closer {
        ~Closer() { CloseClipboard(); }
    } closer;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!memory) return false;
    if (void* p = GlobalLock(memory)) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
    }
    if (!SetClipboardData(CF_TEXT, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

}  // namespace tolvaro
