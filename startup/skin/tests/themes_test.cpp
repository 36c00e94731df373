// The theme table and its lookups.
#include "themes.h"

#include <gtest/gtest.h>

#include <set>

using namespace skin;

TEST(Themes, CustomUnknownAndOutOfRangeGiveTheCustomAnswer) {
    for (int style : {0, 6, 127, -1, 128}) {
        for (int r : {1, 2, 23, 65, 82}) {
            SCOPED_TRACE(testing::Message() << style << "/" << r);
            StyleValue v = GetStyleValue(style, r);
            EXPECT_EQ(v.value, -1);
            EXPECT_EQ(v.kind, StyleKind::Integer);
            EXPECT_EQ(GetStyleInteger(style, r), -1);
            EXPECT_EQ(GetStyleColor(style, r), 0u);
            EXPECT_EQ(GetStyleResName(style, r), "");
            EXPECT_FALSE(GetStyleBoolean(style, r));
        }
    }
    for (int r : {0, -5, 83, 1000}) {
        EXPECT_EQ(GetStyleValue(TswUIStyle::WinXP, r).value, -1);
        EXPECT_EQ(GetStyleResName(TswUIStyle::WinXP, r), "");
    }
    EXPECT_EQ(GetStyleInteger(128 + 2, 1), 2);  // the style is taken modulo 128
}

TEST(Themes, EveryCellHasTheKindOfItsRowInEveryStyle) {
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(GetStyleInteger(s, 1), s);
        for (int r = 1; r <= 82; ++r) {
            SCOPED_TRACE(testing::Message() << s << "/" << r);
            const StyleValue v = GetStyleValue(s, r);
            EXPECT_EQ(v.kind, GetStyleValue(1, r).kind);
            const bool named = (r >= 22 && r <= 64) || (r >= 69 && r <= 71) || (r >= 74 && r <= 77);
            EXPECT_EQ(v.kind == StyleKind::ResName, named);
            if (named) {
                EXPECT_FALSE(GetStyleResName(s, r).empty());
            }
            // Reading a cell through the wrong accessor gives that accessor's "nothing".
            if (v.kind == StyleKind::Color) {
                EXPECT_EQ(GetStyleInteger(s, r), -1);
            }
            if (v.kind == StyleKind::Integer) {
                EXPECT_EQ(GetStyleColor(s, r), 0u);
            }
            if (v.kind != StyleKind::Boolean) {
                EXPECT_FALSE(GetStyleBoolean(s, r));
            }
        }
    }
}

TEST(Themes, NumbersColoursAndFlagsOfTheTable) {
    struct Case {
        TswUIStyle style;
        int row;
        long long value;
    } cases[] = {
        {TswUIStyle::MacOS, 2, 0x7F7F7F},    {TswUIStyle::WinXP, 2, 0xC82C00},   {TswUIStyle::WinXP, 4, 3},
        {TswUIStyle::BlueGlass, 5, 270},     {TswUIStyle::WinXP, 6, 13},         {TswUIStyle::BlueGlass, 6, 11},
        {TswUIStyle::WinXP, 7, 0x686868},    {TswUIStyle::WinXP, 9, 0xCF4602},   {TswUIStyle::BlueGlass, 10, 0xEC5E5E},
        {TswUIStyle::MacOS, 19, 20},         {TswUIStyle::MacOS, 20, 12},        {TswUIStyle::BlueGlass, 67, -3},
        {TswUIStyle::MacOS, 67, -2},         {TswUIStyle::BlueGlass, 68, 6},     {TswUIStyle::MacOS, 72, 34},
        {TswUIStyle::WinXP, 72, 19},         {TswUIStyle::BlueGlass, 73, 0xE9D6D5}, {TswUIStyle::MacOS, 78, 0xEEEEEE},
        {TswUIStyle::WinXP, 81, 0xE1AC93},   {TswUIStyle::Protein, 82, 0xFBFBFB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(GetStyleValue(c.style, c.row).value, c.value);
    }
    EXPECT_TRUE(GetStyleBoolean(TswUIStyle::Protein, 65));
    EXPECT_TRUE(GetStyleBoolean(TswUIStyle::BlueGlass, 65));
    EXPECT_FALSE(GetStyleBoolean(TswUIStyle::WinXP, 65));
    EXPECT_EQ(GetStyleColor(TswUIStyle::DeepBlue, 3), 0xE8E8E8u);
}

TEST(Themes, BitmapNamesFollowPrefixElementAndTheExceptions) {
    struct Case {
        TswUIStyle style;
        int row;
        const char* name;
    } cases[] = {
        {TswUIStyle::WinXP, 23, "WINXP_BUTTON_NORMAL"},
        {TswUIStyle::BlueGlass, 47, "BLUEGLASS_TITLEBTN_CLOSE_NORMAL"},
        {TswUIStyle::DeepBlue, 22, "MENU_CHECKED"},
        {TswUIStyle::MacOS, 26, "MACOS_CHECKBOX_DISABLE_CHECK"},
        {TswUIStyle::MacOS, 31, "MACOS_CHECKBOX_UNCHECK"},
        {TswUIStyle::WinXP, 28, "WINXP_CHECKBOX_NORMAL_CHECK"},
        {TswUIStyle::WinXP, 33, "WINXP_CHECKBOX_MOUSEDOWN_UNCHECK"},
        {TswUIStyle::WinXP, 27, "WINXP_CHECKBOX_DISABLE_UNCHECK"},
        {TswUIStyle::WinXP, 38, "WINXP_RADIOBUTTON_MOUSEON_CHECK"},
        {TswUIStyle::Protein, 41, "PROTEIN_RADIOBUTTON_UNCHECK"},
        {TswUIStyle::Protein, 43, "PROTEIN_PROGRESSBAR_V"},
        {TswUIStyle::BlueGlass, 46, "BLUEGLASS_TITLE_RIGHT"},
        {TswUIStyle::MacOS, 55, "MACOS_TITLEBTN_MIN_MOUSEDOWN"},
        {TswUIStyle::DeepBlue, 59, "DEEPBLUE_TITLEBTN_CTLBOX_NORMAL"},
        {TswUIStyle::WinXP, 63, "WINXP_TITLEBTN_RST_MOUSEON"},
        {TswUIStyle::BlueGlass, 64, "BLUEGLASS_TITLEBTN_MAX_MOUSEDOWN"},
        {TswUIStyle::MacOS, 71, "MACOS_TAB_LINE"},
        {TswUIStyle::WinXP, 76, "WINXP_TRACKBAR_BAR"},
        {TswUIStyle::WinXP, 77, "WINXP_TRACKBAR_SLIDER_V"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetStyleResName(c.style, c.row), c.name) << c.row;
}

TEST(Themes, TheProgramCarriesEachNameOnce) {
    const std::vector<std::string> names = AllBitmapResourceNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names.size(), 206u);
}
