// Vortel: asks, removes Dravolin's settings key on Yes and tells the user what happened. It has no
// window of its own, takes no command line and deletes no files.
#include <windows.h>

#include <string>
#include <vector>

#include "program_folder.h"
#include "remover.h"
#include "settings_key_win.h"

namespace {

int ShowMessageBox(const vortel::MessageBoxRequest& box) {
    return MessageBoxA(nullptr, box.text.c_str(), box.title.c_str(), box.flags);
}

std::string ProgramPath() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return std::string(buffer.data(), n);
        if (buffer.size() >= 32768) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        const vortel::RemoverOperations operations{ShowMessageBox, vortel::DeleteDravolinSettings,
                                                   [](const vortel::MessageBoxRequest& box) { ShowMessageBox(box); }};
        vortel::RunRemover(operations, vortel::FolderOf(ProgramPath()));
    } catch (...) {
        // Nothing is left to report: the one pass ends quietly, as every other failure does.
    }
    return 0;
}
