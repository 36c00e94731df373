#include "launch.h"

#include <windows.h>

#include "app.h"
#include "files.h"

namespace dravolin::menus {
namespace {

std::string WindowsFolder() {
    char path[MAX_PATH] = "";
    const UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

std::string SystemFolder() {
    char path[MAX_PATH] = "";
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool Start(const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace

std::string HelpCommandLine(const std::string& helpFile) {
    return Quoted(WindowsFolder() + "\\hh.exe") + " " + Quoted(helpFile);
}

std::string NotepadCommandLine(const std::string& file) {
    return Quoted(SystemFolder() + "\\notepad.exe") + " " + Quoted(file);
}

bool OpenHelp() {
    const std::string file = vbrt::app::HelpFile();
    if (file.empty()) return false;
    return Start(HelpCommandLine(file));
}

bool OpenLog(const std::string& name) {
    const std::string path = news::InProgramFolder(name);
    if (news::FileSizeIfExists(path) <= 0) return false;
    return Start(NotepadCommandLine(path));
}

}  // namespace dravolin::menus
