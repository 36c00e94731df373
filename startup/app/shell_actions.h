// The hand-offs to the platform's tools and the small shell services of the window: entry icons,
// the clipboard, starting Explorer, the registry editor, an INI file's program, the services
// console and the mail program.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "entry_rows.h"

namespace tolvaro {

struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// The file's first icon, else the icon of the program associated with it; empty for an empty name
// or one that names no regular file (no shell request: a device would keep it waiting), or when
// the shell gives none.
IconHandle FileIcon(const std::wstring& fileName);

// A file of the Windows folder or of the system folder by its full path, so that a file of the
// same name in the current folder never runs in its place.
std::string WindowsFolderFile(const std::string& name);
std::string SystemFolderFile(const std::string& name);

// Runs what "Manage" asks for; every start uses the verb "open", the owner window, no working
// folder and a normal window. Failures are not reported.
void RunManageAction(HWND owner, const ManageAction& action);

// The maker's mail address behind the copyright line.
extern const char* const kMakerMail;
void OpenMailToMaker(HWND owner);

// Puts the text on the clipboard (CF_TEXT); false when the clipboard could not be taken.
bool CopyTextToClipboard(HWND owner, const std::string& text);

}  // namespace tolvaro
