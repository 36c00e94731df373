/*
 * Keeps ASCII code units, turns every other unit into '?', and stops at the first zero.
 */
#include "text_string.h"

namespace eri {

std::string WideToAnsi(const char16_t* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length && text[i] != 0; ++i) out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return out;
}

}  // namespace eri
