// Cuts, sections, title buttons, tabs and hit tests of the skinned controls.
#include "layout.h"

#include <gtest/gtest.h>

using namespace skin;

namespace {
// Every destination pixel is covered exactly once and no copy is mirrored.
void ExpectTiling(const std::vector<Blit>& blits, int w, int h) {
    std::vector<int> covered(static_cast<size_t>(w * h), 0);
    for (const Blit& b : blits) {
        EXPECT_GT(b.src.Width(), 0);
        EXPECT_GT(b.src.Height(), 0);
        EXPECT_GT(b.dst.Width(), 0);
        EXPECT_GT(b.dst.Height(), 0);
        for (int y = b.dst.top; y < b.dst.bottom; ++y)
            for (int x = b.dst.left; x < b.dst.right; ++x) ++covered[static_cast<size_t>(y * w + x)];
    }
    for (int c : covered) EXPECT_EQ(c, 1);
}
}  // namespace

TEST(Layout, PointInRectCountsAllFourEdges) {
    const Rc r{10, 20, 30, 40};
    EXPECT_TRUE(PointInRect({30, 40}, r));
    EXPECT_TRUE(PointInRect({10, 20}, r));
    EXPECT_FALSE(PointInRect({31, 40}, r));
    EXPECT_FALSE(CoordInRect(9, 25, r));
}

TEST(Layout, ButtonFaceHalvesAndStretchedMiddle) {
    // Odd face 21 x 23 into 75 x 30.
    auto blits = ButtonFaceBlits(21, 23, 75, 30);
    ASSERT_EQ(blits.size(), 9u);
    ExpectTiling(blits, 75, 30);
    EXPECT_EQ(blits[0], (Blit{{0, 0, 10, 11}, {0, 0, 10, 11}}));        // top-left: face 0..9, 0..10
    EXPECT_EQ(blits[1], (Blit{{10, 0, 11, 11}, {10, 0, 65, 11}}));      // middle column stretched
    EXPECT_EQ(blits[2], (Blit{{11, 0, 21, 11}, {65, 0, 75, 11}}));      // last 10 columns
    EXPECT_EQ(blits[3].src, (Rc{0, 11, 10, 12}));                        // row FH/2 stretched ...
    EXPECT_EQ(blits[3].dst, (Rc{0, 11, 10, 18}));                        // ... to the bottom part
    EXPECT_EQ(blits[6], (Blit{{0, 11, 10, 23}, {0, 18, 10, 30}}));      // rows 11..22 into the last 12

    // Even face 20 x 22 into 74 x 25: the last FH/2 rows are fitted into FH/2 + 1.
    blits = ButtonFaceBlits(20, 22, 74, 25);
    ExpectTiling(blits, 74, 25);
    EXPECT_EQ(blits.back(), (Blit{{10, 11, 20, 22}, {64, 13, 74, 25}}));
}

TEST(Layout, ButtonFaceSmallerThanThePictureIsNeverMirrored) {
    for (auto [w, h] : {std::pair{5, 4}, {1, 1}, {20, 22}, {21, 9}, {3, 30}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        auto blits = ButtonFaceBlits(21, 23, w, h);
        ExpectTiling(blits, w, h);
        for (const Blit& b : blits) {
            EXPECT_LE(b.src.right, 21);
            EXPECT_LE(b.src.bottom, 23);
        }
    }
    EXPECT_TRUE(ButtonFaceBlits(21, 23, 0, 10).empty());
    EXPECT_TRUE(ButtonFaceBlits(0, 0, 10, 10).empty());
}

TEST(Layout, ThreePartCut) {
    auto blits = ThreePartBlits(30, 19, {5, 1, 105, 20});
    ASSERT_EQ(blits.size(), 3u);
    EXPECT_EQ(blits[0], (Blit{{0, 0, 10, 19}, {5, 1, 15, 20}}));
    EXPECT_EQ(blits[1], (Blit{{10, 0, 20, 19}, {15, 1, 95, 20}}));
    EXPECT_EQ(blits[2], (Blit{{20, 0, 30, 19}, {95, 1, 105, 20}}));
    blits = ThreePartBlits(30, 19, {0, 0, 20, 19});  // exactly two parts: no middle
    EXPECT_EQ(blits.size(), 2u);
    blits = ThreePartBlits(30, 19, {0, 0, 7, 19});  // narrower than two parts
    ExpectTiling(blits, 7, 19);
}

TEST(Layout, TilesCoverTheRectAndOneMore) {
    auto origins = TileOrigins(8, 8, 16, 10);
    // x at 0, 8, 16 (< 24); y at 0, 8, 16 (< 18)
    EXPECT_EQ(origins.size(), 9u);
    EXPECT_EQ(origins.back(), (Pt{16, 16}));
    EXPECT_TRUE(TileOrigins(0, 8, 16, 10).empty());
}

TEST(Layout, TitleSectionsLeftRightAndClient) {
    // BlueGlass-like: left 162, right 101, stretched client, on a 500 x 28 bar.
    std::vector<SectionSpec> s = {{SectionAlign::Left, 162, false}, {SectionAlign::Right, 101, false},
                                  {SectionAlign::Client, 10, true}};
    auto d = LayoutSections(s, 500, 28);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0], (SectionDraw{0, {0, 0, 162, 28}, false}));
    EXPECT_EQ(d[1], (SectionDraw{1, {399, 0, 500, 28}, false}));
    EXPECT_EQ(d[2], (SectionDraw{2, {162, 0, 399, 28}, true}));

    // A right section wider than the room left is skipped and does not move R.
    s = {{SectionAlign::Left, 162, false}, {SectionAlign::Right, 101, false}, {SectionAlign::Client, 10, true}};
    d = LayoutSections(s, 200, 28);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1], (SectionDraw{2, {162, 0, 200, 28}, true}));
}

TEST(Layout, TitleButtonsFromTheRightAndTheControlBoxAtTheLeft) {
    // control box, close, max, min; 17 x 17 pictures, top 6, offsets 4 / -3, on a 400 wide bar.
    std::vector<TitleButtonSpec> b = {{true, 17, 17, 6}, {false, 17, 17, 6}, {false, 17, 17, 6}, {false, 17, 17, 6}};
    auto l = LayoutTitleButtons(b, 400, 4, -3, 0, false);
    EXPECT_EQ(l.rects[1], (Rc{380, 6, 397, 23}));  // close: X = 400 - 3 + 1 - 18
    EXPECT_EQ(l.rects[2], (Rc{362, 6, 379, 23}));
    EXPECT_EQ(l.rects[3], (Rc{344, 6, 361, 23}));
    EXPECT_EQ(l.rects[0], (Rc{4, 6, 21, 23}));
    EXPECT_EQ(l.captionLeft, 4 + 17 + 5);
    EXPECT_EQ(l.captionRight, 344);
    EXPECT_EQ(TitleButtonAt(l, {397, 23}), 1);  // edges count
    EXPECT_EQ(TitleButtonAt(l, {398, 10}), -1);
    EXPECT_EQ(TitleButtonAt(l, {10, 10}), 0);

    l = LayoutTitleButtons(b, 400, 4, -3, 2, true);  // application icon, interval 2
    EXPECT_EQ(l.rects[0], (Rc{7, 6, 23, 22}));
    EXPECT_EQ(l.captionLeft, 25);
    EXPECT_EQ(l.rects[1].left, 400 - 3 + 1 - 20);

    l = LayoutTitleButtons({{false, 17, 17, 6}}, 400, 0, 0, 0, false);  // no control box, no offset
    EXPECT_EQ(l.captionLeft, 6);
}

TEST(Layout, CaptionCutOffKeepsTwoCharacters) {
    auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
    EXPECT_EQ(CutCaption("Tolvaro", 49, width), "Tolvaro");
    EXPECT_EQ(CutCaption("Tolvaro", 48, width), "To...");
    EXPECT_EQ(CutCaption(std::string(500, 'x'), 300, width), "xx...");
    EXPECT_EQ(CutCaption("A", 0, width), "A...");
}

TEST(Layout, TabWidthsAndHitTests) {
    EXPECT_EQ(TabWidth(true, true, 0), 80);
    EXPECT_EQ(TabWidth(true, false, 30), 50);
    EXPECT_EQ(TabWidth(false, false, 30), 0);

    const TabSlots slots = RecordTabWidths({50, 0, 80});  // the middle tab is hidden
    struct Case {
        int x, y, expected;
    } cases[] = {
        {11, 5, 0}, {59, 5, 0}, {60, 5, -1} /* border between tabs */, {61, 5, 2}, {139, 5, 2}, {140, 5, -1},
        {30, 0, -1} /* y must be inside */, {30, 19, -1}, {30, 18, 0}, {10, 5, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(TabHitTest(slots, 10, c.x, c.y, 19), c.expected) << c.x << "," << c.y;

    std::vector<int> many(70, 10);
    const TabSlots full = RecordTabWidths(many);
    EXPECT_EQ(full[62], 10);
    EXPECT_EQ(full[63], -1);
    EXPECT_EQ(TabHitTest(full, 0, 62 * 10 + 5, 5, 19), 62);
    EXPECT_EQ(TabHitTest(full, 0, 63 * 10 + 5, 5, 19), -1);  // the 64th tab cannot be clicked
}

TEST(Layout, FrameResizeZones) {
    struct Case {
        int x, y, expected;
    } cases[] = {
        {4, 4, hit::TopLeft},      {5, 4, hit::Top},        {196, 4, hit::TopRight}, {195, 4, hit::Top},
        {196, 96, hit::BottomRight}, {4, 96, hit::BottomLeft}, {4, 50, hit::Left},    {196, 50, hit::Right},
        {100, 96, hit::Bottom},    {100, 95, 0},            {5, 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameHitTest(c.x, c.y, 200, 100), c.expected) << c.x << "," << c.y;
}

TEST(Layout, GlyphAndCaptionPlacement) {
    // 75 x 23 button, caption 40 x 13, glyph 16 x 16, spacing 4.
    auto p = PlaceGlyph(GlyphLayout::Left, 75, 23, 40, 13, 16, 16, 4);
    EXPECT_EQ(p.glyph, (Pt{7, 3}));
    EXPECT_EQ(p.caption, (Pt{27, 5}));
    p = PlaceGlyph(GlyphLayout::Right, 75, 23, 40, 13, 16, 16, 4);
    EXPECT_EQ(p.glyph, (Pt{51, 3}));
    EXPECT_EQ(p.caption, (Pt{7, 5}));
    p = PlaceGlyph(GlyphLayout::Top, 75, 60, 40, 13, 16, 16, 4);
    EXPECT_EQ(p.glyph, (Pt{29, 13}));
    EXPECT_EQ(p.caption, (Pt{17, 33}));
    p = PlaceGlyph(GlyphLayout::Bottom, 75, 60, 40, 13, 16, 16, 4);
    EXPECT_EQ(p.glyph, (Pt{29, 30}));
    EXPECT_EQ(p.caption, (Pt{17, 13}));
    p = PlaceGlyph(GlyphLayout::Left, 20, 10, 40, 13, 16, 16, 4);  // halves round towards zero
    EXPECT_EQ(p.glyph, (Pt{-20, -3}));
}

TEST(Layout, CheckBoxAutoSizeAndFramePlacement) {
    EXPECT_EQ(CheckBoxAutoSize(-11, 13, 13, 60), (Pt{81, 17}));
    EXPECT_EQ(CheckBoxAutoSize(-11, 13, 20, 60), (Pt{81, 24}));
    EXPECT_EQ(PlaceInForm(300, 200, 3), (Rc{3, 0, 297, 197}));
}

TEST(Layout, MenuShortcutsFromItemTexts) {
    struct Case {
        const char* text;
        Shortcut expected;
    } cases[] = {
        {"&Open\tCtrl+O", {'O', true, false, false}},
        {"Find &next\tShift+F3", {0x72, false, true, false}},
        {"&Delete\tDel", {0x2E, false, false, false}},
        {"E&xit\tAlt+F4", {0x73, false, false, true}},
        {"Select all\tctrl+shift+a", {'A', true, true, false}},
        {"&Save", {}},
        {"Odd\tHyper+K", {}},
        {"Odd\tF99", {}},
        {"Odd\tCtrl+", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseShortcut(c.text), c.expected) << c.text;
}

TEST(Layout, ProgressPercentAndFilledLength) {
    struct Case {
        int min, max, position, percent, filled;  // filled of a length of 200
    } cases[] = {
        {0, 100, 50, 50, 100},   {0, 100, 0, 0, 0},       {0, 100, 100, 100, 200},
        {10, 10, 10, 0, 0},      {10, 10, 50, 0, 0},      // Min = Max: "0%" and nothing filled
        {0, 100, 150, 150, 200}, {0, 100, -20, -20, 0},   // out of range: the caption follows the value
        {20, 10, 15, 50, 0},     {-50, 50, 0, 50, 100},   {0, 3, 1, 33, 66},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressPercent(c.min, c.max, c.position), c.percent) << c.min << " " << c.max << " " << c.position;
        EXPECT_EQ(ProgressFilled(c.min, c.max, c.position, 200), c.filled) << c.min << " " << c.max << " " << c.position;
    }
    EXPECT_EQ(ProgressPercent(0, 2000000000, 2000000000), 100);  // no overflow on the way
}

TEST(Layout, TrackBarPointToPositionAtBothEndsAndWithoutRoom) {
    // Track 111 long, slider 11: 100 pixels of travel for the range.
    struct Case {
        int coordinate, slider, track, min, max, position;
    } cases[] = {
        {0, 11, 111, 10, 110, 10},     // the very start gives Min
        {5, 11, 111, 10, 110, 10},     {55, 11, 111, 10, 110, 60},
        {105, 11, 111, 10, 110, 110},  {111, 11, 111, 10, 110, 110},  // the very end gives Max
        {-40, 11, 111, 0, 100, 0},     {400, 11, 111, 0, 100, 100},
        {50, 11, 11, 0, 100, 0},       {50, 20, 11, 0, 100, 0},   // no room to travel: Min, no division
        {50, 11, 111, 7, 7, 7},                                  // Max = Min
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackPositionFromPoint(c.coordinate, c.slider, c.track, c.min, c.max), c.position)
            << c.coordinate << " " << c.slider << " " << c.track << " " << c.min << " " << c.max;
    EXPECT_EQ(TrackSliderOffset(10, 10, 110, 111, 11), 0);
    EXPECT_EQ(TrackSliderOffset(60, 10, 110, 111, 11), 50);
    EXPECT_EQ(TrackSliderOffset(110, 10, 110, 111, 11), 100);
    EXPECT_EQ(TrackSliderOffset(500, 10, 110, 111, 11), 100);
    EXPECT_EQ(TrackSliderOffset(5, 5, 5, 111, 11), 0);
    EXPECT_EQ(TrackSliderOffset(50, 0, 100, 11, 11), 0);
    // The slider's place and the point under its middle agree.
    for (int p = 0; p <= 100; p += 10)
        EXPECT_EQ(TrackPositionFromPoint(TrackSliderOffset(p, 0, 100, 111, 11) + 5, 11, 111, 0, 100), p);
}

TEST(Layout, CheckGroupGrid) {
    // 5 items in 2 columns: 3 rows; the second column starts at 8 + (width - 10) / 2.
    const std::vector<Pt> five = CheckGroupPlaces(5, 2, 185, 13, 103, 8);
    // top 21, room 82: rows 27 high, 1 left over, none of it above the first row (1 / 2 = 0).
    EXPECT_EQ(five, (std::vector<Pt>{{8, 21}, {8, 48}, {8, 75}, {95, 21}, {95, 48}}));
    const std::vector<Pt> three = CheckGroupPlaces(3, 1, 100, 13, 103, 8);
    // room 82 over 3 rows: 27 each, remainder 1 -> 0; with a room of 83: 27 each, 2 left, 1 above.
    EXPECT_EQ(three, (std::vector<Pt>{{8, 21}, {8, 48}, {8, 75}}));
    EXPECT_EQ(CheckGroupPlaces(3, 1, 100, 13, 104, 8), (std::vector<Pt>{{8, 22}, {8, 49}, {8, 76}}));
    EXPECT_TRUE(CheckGroupPlaces(0, 2, 185, 13, 103, 8).empty());  // no items: no division by zero
    EXPECT_EQ(CheckGroupPlaces(2, 4, 90, 13, 103, 8), (std::vector<Pt>{{8, 21}, {28, 21}}));
}

TEST(Layout, MenuItemHeightsAndWidths) {
    EXPECT_EQ(MenuItemSize("&Open", 30, 40, 21, 5, 26), (Pt{136, 21}));
    EXPECT_EQ(MenuItemSize("-", 0, 0, 21, 5, 26), (Pt{66, 5}));
    EXPECT_EQ(MenuItemSize("-", 4, 35, 20, 12, 26), (Pt{105, 12}));  // a separator with a shortcut
}

TEST(Layout, SideChannelSteps) {
    EXPECT_EQ(SideChannelOpenSteps(10, 100), (std::vector<int>{25, 40, 55, 70, 85, 100}));
    EXPECT_EQ(SideChannelOpenSteps(10, 24), std::vector<int>{24});
    EXPECT_EQ(SideChannelCloseSteps(100, 10), (std::vector<int>{85, 70, 55, 40, 25, 10}));
    EXPECT_EQ(SideChannelCloseSteps(20, 10), std::vector<int>{10});
}
