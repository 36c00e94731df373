/*
 * Byte-level helpers for windows-1250 text: a number test, two replacers built on one shared
 * replacing pass, a byte-for-byte letter table, and whitespace folding built on ReplaceAll. Each
 * public helper returns a new string; only the internal pass rewrites its argument in place.
 */
#include "text_helpers.h"

#include <array>

namespace news {

bool IsPlainNumber(std::string_view value) {
    size_t i = 0, end = value.size();
    while (i < end && value[i] == ' ') ++i;
    while (end > i && value[end - 1] == ' ') --end;
    if (i < end && (value[i] == '+' || value[i] == '-')) ++i;
    bool digits = false, separator = false;
    for (; i < end; ++i) {
        char c = value[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if ((c == '.' || c == ',') && !separator) {
            // A second "." or "," falls to the else branch, so "1,2.3" is false, while "1." and
            // ".5" are true. A lone sign, or blanks only, find no digits and are false.
            separator = true;
        } else {
            return false;
        }
    }
    return digits;
}

namespace {

// One left-to-right pass replacing every non-overlapping occurrence; false when none was found.
bool ReplacePass(std::string& text, std::string_view find, std::string_view replacement) {
    size_t pos = text.find(find);
    if (pos == std::string::npos) return false;
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // The search resumes in the old text after each match, so inserted text is never searched and
    // matches never overlap.
    while (pos != std::string::npos) {
        out.append(text, from, pos - from);
        out.append(replacement);
        from = pos + find.size();
        pos = text.find(find, from);
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
    return true;
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
    std::string out(text);
    if (find.empty()) return out;
    // Repeating here would find find again inside every inserted copy, so one pass is all that is
    // made.
    if (replacement.find(find) != std::string_view::npos) {
        ReplacePass(out, find, replacement);
        return out;
    }
    // A pass can make new matches across its joins: "aaaa" with "aa" -> "a" gives "aa", then "a",
    // and a third pass finds none.
    while (ReplacePass(out, find, replacement)) {
    }
    return out;
}

std::string ReplaceAllFrom(std::string_view text, std::string_view find, std::string_view replacement) {
    std::string out(text);
    if (!find.empty()) ReplacePass(out, find, replacement);
    return out;
}

std::string StripDiacritics(std::string_view text) {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i);
        const unsigned char from[] = {190, 188, 229, 197, 154, 138, 232, 200, 157, 141,
                                      158, 142, 253, 221, 225, 193, 233, 201, 237, 205,
                                      243, 211, 250, 218, 224, 192, 239, 207, 228, 244};
        const char to[] = "lLlLsScCtTzZyYaAeEiIoOuUrRdDao";
        for (size_t i = 0; i < sizeof from; ++i) t[from[i]] = to[i];
        return t;
    }();
    std::string out(text);
    for (char& c : out) c = table[static_cast<unsigned char>(c)];
    return out;
}

std::string CollapseWhitespace(std::string_view text) {
    std::string out(text);
    // The NUL view needs its explicit length, because one built from "\0" alone is empty and
    // ReplaceAll would skip it. CR LF comes first so that the pair makes one blank, not two.
    static const std::string_view kBreaks[] = {"\r\n", "\n", "\r", "\t", std::string_view("\0", 1)};
    for (std::string_view b : kBreaks) out = ReplaceAll(out, b, " ");
    return ReplaceAll(out, "  ", " ");
}

}  // namespace news
