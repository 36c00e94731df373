/*
 * Decides whether a browser program is a batch file, by the extension left once surrounding quotes
 * and trailing dots and blanks are stripped, and whether an address uses only characters that
 * reach a batch file unchanged.
 */
#include "browser_command.h"

#include "cp1250.h"

namespace dravolin {

bool RunsThroughCommandInterpreter(std::string_view program) {
    if (program.size() >= 2 && program.front() == '"' && program.back() == '"')
        program = program.substr(1, program.size() - 2);
    // "browser.bat.", "browser.bat " and "browser.bat. ." name the same file.
    while (!program.empty() && (program.back() == '.' || program.back() == ' ')) program.remove_suffix(1);
    if (program.size() < 4) return false;
    const std::string_view extension = program.substr(program.size() - 4);
    return text1250::EqualsNoCase(extension, ".bat") || text1250::EqualsNoCase(extension, ".cmd");
}

bool FitsBatchFile(std::string_view url) {
    constexpr std::string_view kPunctuation = "-._~:/?#[]@$+,;=";
    for (char c : url) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // One byte outside the allowed set rejects the whole address, whether it is a blank, "%",
        // or a byte above 127, which matches no range here whatever char's signedness; an empty
        // address passes.
        if (!letterOrDigit && kPunctuation.find(c) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace dravolin
