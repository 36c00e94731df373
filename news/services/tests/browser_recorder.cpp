// Stands in for a web browser: writes the command line it was started with to "recorded.txt"
// beside itself, and the show command it was asked for on a second line.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string file(path, n);
    file.erase(file.find_last_of('\\') + 1);
    file += "recorded.txt";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const std::string tmp = file + ".tmp";
    FILE* out = fopen(tmp.c_str(), "wb");
    if (!out) return 1;
    fprintf(out, "%s\n%u\n", GetCommandLineA(), (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : 999u);
    fclose(out);
    MoveFileExA(tmp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
    return 0;
}
