// The visual styles of the skinned controls and the built-in theme table (82 rows per style).
// Portable: no Windows headers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace skin {

enum class TswUIStyle : int { Custom = 0, MacOS = 1, WinXP = 2, DeepBlue = 3, Protein = 4, BlueGlass = 5 };

enum class StyleKind : std::uint8_t { Integer = 0, Color = 1, ResName = 2, Boolean = 3 };

// Rows of the theme table that the controls read by number.
namespace row {
constexpr int StyleNumber = 1, FormBorderColor = 2, FormColor = 3, FormBorderWidth = 4, FormMinWidth = 5,
              CornerDiameter = 6, ControlBorderColor = 7, PanelColor = 8, GroupCaptionColor = 9,
              MenuSelectFrame = 10, MenuSelectFill = 11, MenuSelectText = 12, MenuColor = 14,
              MenuTextColor = 15, MenuSideBarColor = 16, MenuSeparatorColor = 17, MenuPressedSeparator = 18,
              MenuItemHeight = 19, MenuSeparatorHeight = 20, MenuSideBarWidth = 21, MenuChecked = 22,
              ButtonNormal = 23, ButtonMouseOn = 24, ButtonMouseDown = 25,
              CheckDisabledChecked = 26, CheckDisabledUnchecked = 27, CheckNormalChecked = 28,
              CheckNormalUnchecked = 29, CheckMouseOnChecked = 30, CheckMouseOnUnchecked = 31,
              CheckMouseDownChecked = 32, CheckMouseDownUnchecked = 33, RadioFirst = 34, ProgressBar = 42,
              ProgressBarV = 43, TitleLeft = 44, TitleClient = 45, TitleRight = 46, TitleBtnClose = 47,
              TitleBtnMax = 50, TitleBtnMin = 53, TitleBtnHelp = 56, TitleBtnControlBox = 59, TitleBtnRestore = 62,
              TitleBtnTransparent = 65, TitleLeftOffset = 66, TitleRightOffset = 67, TitleBtnTop = 68,
              TabActive = 69, TabInactive = 70, TabLine = 71, TabStripHeight = 72, ComboColor = 73,
              TrackBarBar = 74, TrackBarSlider = 75, TrackBarBarStanding = 76, TrackBarSliderV = 77,
              TrackBarColor = 78, ToolButtonBorderColor = 79, ToolButtonColor = 80, ToolButtonDownColor = 81,
              ToolBarColor = 82;
constexpr int Count = 82;
}  // namespace row

struct StyleValue {
    std::int32_t value;  // number, colour (0x00BBGGRR) or flag; -1 for Custom and unknown styles
    StyleKind kind;
    const char* name;  // the resource name when kind is ResName, else nullptr
};

// The style is taken modulo 128. Custom, unknown styles and rows outside 1..82 give value -1 and
// kind Integer (the Custom answer).
StyleValue GetStyleValue(int style, int row);
std::string GetStyleResName(int style, int row);
std::int32_t GetStyleInteger(int style, int row);
bool GetStyleBoolean(int style, int row);
std::uint32_t GetStyleColor(int style, int row);

inline StyleValue GetStyleValue(TswUIStyle s, int r) { return GetStyleValue(static_cast<int>(s), r); }
inline std::string GetStyleResName(TswUIStyle s, int r) { return GetStyleResName(static_cast<int>(s), r); }
inline std::int32_t GetStyleInteger(TswUIStyle s, int r) { return GetStyleInteger(static_cast<int>(s), r); }
inline bool GetStyleBoolean(TswUIStyle s, int r) { return GetStyleBoolean(static_cast<int>(s), r); }
inline std::uint32_t GetStyleColor(TswUIStyle s, int r) { return GetStyleColor(static_cast<int>(s), r); }

// "MACOS", "WINXP", "DEEPBLUE", "PROTEIN", "BLUEGLASS"; empty for Custom.
const char* StylePrefix(TswUIStyle style);

// Bitmaps that code names directly, besides the table's.
extern const char* const kExtraBitmapNames[9];

// Every bitmap resource name the program must carry: the table's names of all five styles and the
// extra ones, each once, in table order.
std::vector<std::string> AllBitmapResourceNames();

}  // namespace skin
