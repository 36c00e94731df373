// The generated pictures keep the sizes and masks the controls rely on.
#include "pictures.h"
#include "themes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

using namespace paint;
using skin::TswUIStyle;

namespace {
// Row numbers go straight to GetStyleResName for the given style.
std::string Name(TswUIStyle s, int row) { return skin::GetStyleResName(s, row); }
// True if any pixel equals kKey.
bool HasKey(const Image& im) {
    for (int y = 0; y < im.Height(); ++y)
        for (int x = 0; x < im.Width(); ++x)
            if (im.At(x, y) == kKey) return true;
    return false;
}
}  // namespace

// For every resource name, both sets must come out at exactly SizeOf's size. Masked pictures must
// hold kKey at (0, 0) but not at the centre; unmasked ones must hold it nowhere.
TEST(Pictures, EveryNameIsPaintedInItsSizeAndMasksOnlyWhereDrawnMasked) {
    for (const std::string& name : skin::AllBitmapResourceNames()) {
        SCOPED_TRACE(name);
        const PictureSize size = SizeOf(name);
        // An ASSERT failure returns from the whole test, so one zero size stops the checks for all
        // later names too.
        ASSERT_GT(size.w, 0);
        ASSERT_GT(size.h, 0);
        for (bool test : {false, true}) {
            const Image im = test ? PaintTestPicture(name) : PaintPicture(name);
            ASSERT_EQ(im.Width(), size.w);
            ASSERT_EQ(im.Height(), size.h);
            if (IsMasked(name)) {
                EXPECT_EQ(im.At(0, 0), kKey);
                EXPECT_FALSE(im.At(size.w / 2, size.h / 2) == kKey);
            } else {
                EXPECT_FALSE(HasKey(im));  // an unmasked picture would show the mask colour
            }
        }
    }
}

TEST(Pictures, SizesTheControlsRelyOn) {
    for (int s = 1; s <= 5; ++s) {
        const auto style = static_cast<TswUIStyle>(s);
        SCOPED_TRACE(s);
        // The height of row 44's picture is the reference that the following checks compare
        // against.
        const int h = SizeOf(Name(style, 44)).h;
        EXPECT_EQ(SizeOf(Name(style, 45)).h, h);
        EXPECT_EQ(SizeOf(Name(style, 46)).h, h);
        for (int r = 47; r <= 64; ++r)
            EXPECT_LE(skin::GetStyleInteger(style, 68) + SizeOf(Name(style, r)).h, h) << r;
        // Both widths must divide by three because their pictures are sliced into thirds.
        for (int r : {69, 70}) EXPECT_EQ(SizeOf(Name(style, r)).w % 3, 0);
        // Tabs and their line fit the strip.
        EXPECT_LE(SizeOf(Name(style, 69)).h + SizeOf(Name(style, 71)).h, skin::GetStyleInteger(style, 72));
        EXPECT_EQ(SizeOf(Name(style, 42)).h, 12);
        EXPECT_EQ(SizeOf(Name(style, 43)).w, 12);
    }
    EXPECT_EQ(SizeOf("BLUEGLASS_TITLE_LEFT").w, 162);
    EXPECT_EQ(SizeOf("BLUEGLASS_TITLE_RIGHT").w, 101);
    EXPECT_EQ(SizeOf("MACOS_MENU_BAR").h, 20);
    EXPECT_EQ(SizeOf("MACOS_MENU_SELECT").h, 20);
}

TEST(Pictures, TestSetTellsStatesAndSlicesApart) {
    std::set<int> buttons, checks;
    // The three WinXP rows 23 to 25 must give three different state codes, and rows 26 to 33 eight
    // different ones.
    for (int r = 23; r <= 25; ++r) buttons.insert(TestStateCode(Name(TswUIStyle::WinXP, r)));
    for (int r = 26; r <= 33; ++r) checks.insert(TestStateCode(Name(TswUIStyle::WinXP, r)));
    EXPECT_EQ(buttons.size(), 3u);
    EXPECT_EQ(checks.size(), 8u);
    const Image face = PaintTestPicture("WINXP_BUTTON_NORMAL");
    // On the 21-wide face, columns 9, 10 and 11 fall before, on and after middle column 10; on the
    // 23-high face, rows 10 and 11 fall before and on middle row 11.
    EXPECT_FALSE(face.At(9, 5) == face.At(10, 5));
    EXPECT_FALSE(face.At(10, 5) == face.At(11, 5));
    EXPECT_FALSE(face.At(5, 10) == face.At(5, 11));
    const Image tab = PaintTestPicture("WINXP_TAB_ACTIVE");
    // The 24-wide tab splits at column 8, so columns 7 and 8 differ while columns 8 and 15 share
    // the middle third.
    EXPECT_FALSE(tab.At(7, 5) == tab.At(8, 5));
    EXPECT_TRUE(tab.At(8, 5) == tab.At(15, 5));
}

TEST(Pictures, FormBackgroundsTileSeamlessly) {
    for (const char* name : {"MACOS_FORM_BACKGROUND", "PROTEIN_FORM_BACKGROUND"}) {
        const Image im = PaintPicture(name);
        // The pattern repeats: a row continued past the right edge equals its start.
        for (int y = 0; y < im.Height(); ++y) {
            const Rgb a = im.At(0, y), b = im.At(im.Width() - 1, y);
            // Compares each row's first and last column, summing the channel differences against a
            // tolerance of 40.
            EXPECT_LT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 40) << name << " row " << y;
        }
    }
}

TEST(Pictures, BmpAndIconFilesHaveTheirHeaders) {
    const std::string bmp = testing::TempDir() + "/p.bmp", ico = testing::TempDir() + "/p.ico";
    ASSERT_TRUE(WriteBmp(PaintPicture("WINXP_BUTTON_NORMAL"), bmp));
    ASSERT_TRUE(WriteIco({PaintAppIcon(16), PaintAppIcon(32)}, ico));
    std::ifstream b(bmp, std::ios::binary), i(ico, std::ios::binary);
    std::string bh(26, '\0'), ih(6, '\0');
    b.read(bh.data(), 26);
    i.read(ih.data(), 6);
    EXPECT_EQ(bh.substr(0, 2), "BM");
    // BMP stores the width at byte offset 18 and the height at offset 22 as little-endian values,
    // so their low bytes are the face's 21 and 23.
    EXPECT_EQ(static_cast<unsigned char>(bh[18]), 21);  // width
    EXPECT_EQ(static_cast<unsigned char>(bh[22]), 23);  // height
    // The icon header holds three little-endian 16-bit fields: reserved 0, type 1 and an image
    // count of 2.
    EXPECT_EQ(ih, std::string("\0\0\1\0\2\0", 6));
    // Removes both temporary files.
    std::remove(bmp.c_str());
    std::remove(ico.c_str());
}
