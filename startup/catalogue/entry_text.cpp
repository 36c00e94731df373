/*
 * Turns raw registry data into command text: RunOnceEx bars are rewritten, and BootExecute data is
 * cut at its first NUL.
 */
#include "entry_text.h"

std::string RewriteRunOnceExCommand(std::string_view value) {
    std::string out(value);
    if (size_t at = out.find("||"); at != std::string::npos) out.erase(at, 2);
    if (size_t at = out.find('|'); at != std::string::npos) out[at] = ' ';
    return out;
}

std::string BootExecuteText(std::string_view data) {
    return std::string(data.substr(0, data.find('\0')));
}
