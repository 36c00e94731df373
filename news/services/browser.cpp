#include "browser.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <vector>

#include "active_form.h"
#include "app.h"
#include "browser_command.h"
#include "dialogs.h"
#include "dravolin_settings.h"
#include "url.h"

namespace dravolin {
namespace {

std::string Trim(std::string text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool StartDirectly(const std::string& browser, const std::string& argument) {
    std::string commandLine = QuotedProgram(browser) + " " + argument;
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNOACTIVATE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// The program the platform associates with HTML files, found through a scratch file of that kind.
std::string AssociatedBrowser() {
    const std::string scratch = vbrt::app::Path() + "\\temphtm.HTM";
    if (FILE* file = fopen(scratch.c_str(), "wb")) {
        fputs("\"<HTML> <\\HTML>\"\r\n", file);
        fclose(file);
    }
    char program[MAX_PATH + 1] = "";
    const auto answer = reinterpret_cast<INT_PTR>(FindExecutableA(scratch.c_str(), nullptr, program));
    DeleteFileA(scratch.c_str());
    return answer > 32 ? Trim(program) : std::string();
}

// A batch file runs through cmd.exe, which would expand, split or run parts of an address that it
// cannot take as it is: such an address is not handed to it.
bool TakesAddress(const std::string& program, const std::string& url) {
    return !RunsThroughCommandInterpreter(program) || FitsBatchFile(url);
}

}  // namespace

bool OpenInBrowser(const std::string& url) {
    const auto argument = BrowserArgument(url);
    if (!argument) return false;
    const std::string browser = GetSetting("Options", "Browser", "");
    if (!browser.empty()) {
        // A browser that is gone, or an address too long for its command line: the user is told.
        if (TakesAddress(browser, url) && StartDirectly(browser, *argument)) return true;
    } else if (const std::string program = AssociatedBrowser(); !program.empty() && TakesAddress(program, url)) {
        const auto started = reinterpret_cast<INT_PTR>(
            ShellExecuteA(vbrt::MainForm(), "open", program.c_str(), argument->c_str(), "", SW_SHOWNORMAL));
        if (started > 32) {
            SaveSetting("Options", "Browser", program);
            return true;
        }
    }
    vbrt::MsgBox("Web stránka nebola otvorená, browser nastavte v menu Nastavenie\\Vlastnosti programu",
                 MB_OK | MB_ICONEXCLAMATION, "Chyba");
    return false;
}

}  // namespace dravolin
