/*
 * Converts UTF-16 text to the ANSI code page through Windows, asking for the needed size first and
 * then filling a string of exactly that size.
 */
#include <windows.h>

#include <vector>

#include "text_string.h"

namespace eri {

std::string WideToAnsi(const char16_t* text, size_t length) {
    size_t end = 0;
    while (end < length && text[end] != 0) ++end;
    // Empty text, or a length beyond int's range, gives an empty string.
    if (end == 0 || end > 0x7FFFFFFF) return {};
    auto* wide = reinterpret_cast<const wchar_t*>(text);
    int count = static_cast<int>(end);
    int needed = WideCharToMultiByte(CP_ACP, 0, wide, count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string out(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, count, out.data(), needed, nullptr, nullptr);
    return out;
}

}  // namespace eri
