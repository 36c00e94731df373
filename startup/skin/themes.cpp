/*
 * Answers theme lookups by style number and row number from a table of five styles by 82 rows. The
 * table is built once, on first lookup, from three sources: kKinds gives each row's kind, kNumbers
 * gives the number, colour and flag cells, and bitmap names are composed as prefix, underscore and
 * Element(). GetStyleValue is the single path into the table, and each typed accessor calls it and
 * turns a cell of another kind into that accessor's empty answer. AllBitmapResourceNames walks
 * every style and row through the same accessor before appending the extra names.
 */
#include "themes.h"

#include <algorithm>
#include <array>

namespace skin {
namespace {

// Column s-1 holds style number s, so the columns run in enum order from MacOS to BlueGlass.
constexpr int kStyles = 5;
using K = StyleKind;

// The kind of every row (index 0 unused).
constexpr std::array<K, row::Count + 1> kKinds = [] {
    // Value-initialised, so index 0 holds Integer; it is never read because lookups reject row 0.
    std::array<K, row::Count + 1> k{};
    for (int r = 1; r <= row::Count; ++r) {
        // Every row not caught by the first three tests is a colour, e.g. rows 2, 3, 7 to 18, 73
        // and 78 to 82.
        if (r == 1 || (r >= 4 && r <= 6) || (r >= 19 && r <= 21) || (r >= 66 && r <= 68) || r == 72)
            k[r] = K::Integer;
        else if ((r >= 22 && r <= 64) || (r >= 69 && r <= 71) || (r >= 74 && r <= 77))
            k[r] = K::ResName;
        else if (r == 65)
            k[r] = K::Boolean;
        else
            k[r] = K::Color;
    }
    return k;
}();

// One table row spread across the styles, in the column order of kStyles.
struct NumberRow {
    int row;
    std::int32_t v[kStyles];  // MacOS, WinXP, DeepBlue, Protein, BlueGlass
};

// Every non-name row from 1 to 82 is listed here, including the flag row 65 as 0 or 1 and the
// negative offsets in row 67; name rows are absent and keep the zero that Table starts with.
constexpr NumberRow kNumbers[] = {
    {1, {1, 2, 3, 4, 5}},
    {2, {0x7F7F7F, 0xC82C00, 0x000000, 0x000000, 0x000000}},
    {3, {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}},
    {4, {1, 3, 1, 1, 1}},
    {5, {130, 150, 130, 130, 270}},
    {6, {0, 13, 0, 0, 11}},
    {7, {0x7F7F7F, 0x686868, 0x000000, 0x000000, 0x000000}},
    {8, {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}},
    {9, {0x000000, 0xCF4602, 0x000000, 0x000000, 0x000000}},
    {10, {0x000000, 0xC66931, 0xA04A44, 0xC4302D, 0xEC5E5E}},
    {11, {0x000000, 0xEFD3C6, 0xA04A44, 0xC4302D, 0xEC5E5E}},
    {12, {0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {13, {0, 0, 0, 0, 0}},
    {14, {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xE7E7E7}},
    {15, {0, 0, 0, 0, 0}},
    {16, {0x000000, 0xCED3D6, 0xCED3D6, 0xCED3D6, 0xCED3D6}},
    {17, {0x000000, 0x848284, 0x848284, 0x848284, 0x848284}},
    {18, {0x000000, 0x9CA6AD, 0x9CA6AD, 0x9CA6AD, 0x9CA6AD}},
    {19, {20, 21, 21, 21, 21}},
    {20, {12, 5, 5, 5, 5}},
    {21, {26, 26, 26, 26, 26}},
    {65, {0, 0, 0, 1, 1}},
    {66, {3, 2, 0, 0, 4}},
    {67, {-2, -2, 0, 0, -3}},
    {68, {4, 5, 2, 2, 6}},
    {72, {34, 19, 22, 22, 22}},
    {73, {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE9D6D5}},
    {78, {0xEEEEEE, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}},
    {79, {0x474747, 0xC66931, 0x474747, 0x474747, 0x474747}},
    {80, {0xEFEFEF, 0xEFD3C6, 0xEFEFEF, 0xEFEFEF, 0xEFEFEF}},
    {81, {0xD8D8D8, 0xE1AC93, 0xD8D8D8, 0xD8D8D8, 0xD8D8D8}},
    {82, {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}},
};

// Indexed by style number minus one, like the columns of kNumbers.
const char* const kPrefixes[kStyles] = {"MACOS", "WINXP", "DEEPBLUE", "PROTEIN", "BLUEGLASS"};

// The element part of a bitmap row's name (without the style prefix).
std::string Element(int style, int r) {
    // style is the 1-based style number, which is why Table passes s+1 here.
    const bool xp = style == static_cast<int>(TswUIStyle::WinXP);
    static const char* const kStates[3] = {"NORMAL", "MOUSEON", "MOUSEDOWN"};
    if (r >= 23 && r <= 25) return std::string("BUTTON_") + kStates[r - 23];
    // Rows 26 to 33 are checkboxes and 34 to 41 radio buttons, and i is the position within the
    // group of 8. After the two disabled rows, even i means CHECK and odd means UNCHECK. WinXP
    // inserts the state (i-2)/2, i.e. 0,0,1,1,2,2. Other styles drop the state, so three rows
    // share one name: r=38 gives i=4, which is RADIOBUTTON_MOUSEON_CHECK on WinXP and
    // RADIOBUTTON_CHECK elsewhere.
    if (r >= 26 && r <= 41) {
        const std::string base = r <= 33 ? "CHECKBOX_" : "RADIOBUTTON_";
        const int i = (r - 26) % 8;
        if (i == 0) return base + "DISABLE_CHECK";
        if (i == 1) return base + "DISABLE_UNCHECK";
        const std::string check = (i % 2 == 0) ? "CHECK" : "UNCHECK";
        if (!xp) return base + check;
        return base + kStates[(i - 2) / 2] + "_" + check;
    }
    if (r == 42) return "PROGRESSBAR";
    if (r == 43) return "PROGRESSBAR_V";
    if (r == 44) return "TITLE_LEFT";
    if (r == 45) return "TITLE_CLIENT";
    if (r == 46) return "TITLE_RIGHT";
    // Eighteen rows make six buttons by three states: r=63 gives b=(63-47)/3=5 and state 16%3=1,
    // so TITLEBTN_RST_MOUSEON; on other styles r=64 becomes TITLEBTN_MAX_MOUSEDOWN.
    if (r >= 47 && r <= 64) {
        static const char* const kButtons[6] = {"CLOSE", "MAX", "MIN", "HELP", "CTLBOX", "RST"};
        int b = (r - 47) / 3;
        if (b == 5 && !xp) b = 1;  // only WinXP has restore pictures of its own
        return std::string("TITLEBTN_") + kButtons[b] + "_" + kStates[(r - 47) % 3];
    }
    if (r == 69) return "TAB_ACTIVE";
    if (r == 70) return "TAB_INACTIVE";
    if (r == 71) return "TAB_LINE";
    // Rows 74 and 76 share one bitmap, so AllBitmapResourceNames keeps only one of them.
    if (r == 74 || r == 76) return "TRACKBAR_BAR";
    if (r == 75) return "TRACKBAR_SLIDER";
    if (r == 77) return "TRACKBAR_SLIDER_V";
    // Reached only by rows that are not name rows, or by row 22, and Table passes neither here.
    return "";
}

// numbers is zero-filled, so any cell kNumbers does not set reads 0; names stays empty for every
// non-name row.
struct Table {
    std::array<std::array<std::int32_t, row::Count + 1>, kStyles> numbers{};
    std::array<std::array<std::string, row::Count + 1>, kStyles> names;
    Table() {
        for (const NumberRow& n : kNumbers)
            for (int s = 0; s < kStyles; ++s) numbers[s][n.row] = n.v[s];
        for (int s = 0; s < kStyles; ++s)
            for (int r = 1; r <= row::Count; ++r) {
                if (kKinds[r] != K::ResName) continue;
                // Row 22 is the same unprefixed bitmap in all five styles.
                names[s][r] = r == 22 ? "MENU_CHECKED" : std::string(kPrefixes[s]) + "_" + Element(s + 1, r);
            }
    }
};

// Built on the first lookup; C++ initialises a function-local static once, even with concurrent
// callers. The table lives to program exit, so the name pointers GetStyleValue hands out stay
// valid.
const Table& TheTable() {
    static const Table table;
    return table;
}

}  // namespace

// Appended after the table's names without a duplicate check.
const char* const kExtraBitmapNames[9] = {
    "MACOS_MENU_BAR",          "MACOS_MENU_SELECT",       "MACOS_FORM_BACKGROUND",
    "PROTEIN_FORM_BACKGROUND", "MACOS_COMBOBOX_BUTTON",   "SIDECHANNEL_BAR_NORMAL",
    "SIDECHANNEL_BAR_MOUSEON", "SIDECHANNEL_BTN_ONTOP",   "SIDECHANNEL_BTN_NOONTOP"};

// The C++ remainder keeps the sign, so -1 stays -1 and is rejected, while 130 becomes 2, which is
// WinXP.
StyleValue GetStyleValue(int style, int r) {
    const int s = style % 128;
    // Rows outside the table answer like Custom instead of reading past it.
    if (s < 1 || s > kStyles || r < 1 || r > row::Count) return {-1, K::Integer, nullptr};
    const Table& t = TheTable();
    // Name cells report value 0 and point into the static table rather than copying the string.
    if (kKinds[r] == K::ResName) return {0, K::ResName, t.names[s - 1][r].c_str()};
    return {t.numbers[s - 1][r], kKinds[r], nullptr};
}

std::string GetStyleResName(int style, int r) {
    StyleValue v = GetStyleValue(style, r);
    // The null test covers no cell the table produces, because every name row has a non-null
    // pointer.
    return v.kind == K::ResName && v.name ? std::string(v.name) : std::string();
}

std::int32_t GetStyleInteger(int style, int r) {
    StyleValue v = GetStyleValue(style, r);
    // Colour, name and flag cells all read as -1, the same answer Custom gives.
    return v.kind == K::Integer ? v.value : -1;
}

bool GetStyleBoolean(int style, int r) {
    StyleValue v = GetStyleValue(style, r);
    // Only row 65 is Boolean, and it reads true only where its stored value is 1.
    return v.kind == K::Boolean && v.value != 0;
}

std::uint32_t GetStyleColor(int style, int r) {
    StyleValue v = GetStyleValue(style, r);
    // Table colours are all non-negative, so the cast keeps their bits; any non-colour cell gives
    // 0.
    return v.kind == K::Color ? static_cast<std::uint32_t>(v.value) : 0u;
}

// Unlike the lookups, this takes no remainder by 128, so every value outside 1 to 5 gives an empty
// prefix.
const char* StylePrefix(TswUIStyle style) {
    const int s = static_cast<int>(style);
    return s >= 1 && s <= kStyles ? kPrefixes[s - 1] : "";
}

std::vector<std::string> AllBitmapResourceNames() {
    std::vector<std::string> names;
    // Style-major walk; rows that are not name rows give empty strings and are skipped.
    for (int s = 1; s <= kStyles; ++s)
        for (int r = 1; r <= row::Count; ++r) {
            std::string n = GetStyleResName(s, r);
            // A linear search keeps the first occurrence, so repeated names within a style and the
            // shared MENU_CHECKED appear once, in table order.
            if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
        }
    for (const char* n : kExtraBitmapNames) names.emplace_back(n);
    return names;
}

}  // namespace skin
