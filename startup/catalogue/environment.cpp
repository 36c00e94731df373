/*
 * Splits a raw environment block into name=value strings, then substitutes them into command text
 * one variable at a time in block order. ParseEnvironmentBlock's output is the input of
 * ExpandEnvironmentRefs.
 */
#include "environment.h"

#include "str_utils.h"

std::vector<std::string> ParseEnvironmentBlock(std::string_view block) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < block.size()) {
        size_t end = block.find('\0', pos);
        if (end == std::string_view::npos) break;  // unfinished entry
        if (end == pos) break;                     // the empty entry ends the block
        lines.emplace_back(block.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

std::string ExpandEnvironmentRefs(std::string_view text, const std::vector<std::string>& environment) {
    // Caps the tail kept after a replacement: if 2,000 characters follow a reference, only the
    // first 1,024 remain.
    constexpr size_t kKeptBehind = 1024;
    std::string result(text);
    for (const std::string& line : environment) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string_view name(line.data(), eq);
        if (IsBlankText(name)) continue;
        std::string_view value(line.data() + eq + 1, line.size() - eq - 1);

        // For the name SystemRoot the two forms searched are "%SystemRoot%" and "\SystemRoot".
        std::string percentRef(1, '%');
        percentRef.append(name).push_back('%');
        std::string slashRef(1, '\\');
        slashRef.append(name);
        size_t at = result.find(percentRef);
        size_t length = percentRef.size();
        if (at == std::string::npos) {
            // Only at the very start: elsewhere "\name" is an ordinary piece of a path
            // (C:\ProgramData\... must not become C:C:\ProgramData\...).
            if (result.compare(0, slashRef.size(), slashRef) != 0) continue;
            at = 0;
            length = slashRef.size();
        }
        // Rebuilds the text as prefix, value and capped tail, so "a%X%b" with X=1 gives "a1b".
        // Only the first occurrence is replaced.
        std::string rebuilt = result.substr(0, at);
        rebuilt += value;
        rebuilt += result.substr(at + length, kKeptBehind);
        result = std::move(rebuilt);
    }
    return result;
}
