/*
 * Checks the column 0 layout and hit testing against the default metrics, and where text counts as
 * clipped.
 */
#include "row_layout.h"

#include <gtest/gtest.h>

using namespace treelist;

TEST(RowLayout, PartsOfColumnZero) {
    const RowMetrics m;  // margin 2, indent 16, button 16, image 16, gap 4
    const Column0Layout top = LayOutColumn0(10, 0, m);
    EXPECT_EQ(top.buttonLeft, 12);
    EXPECT_EQ(top.imageLeft, 28);
    EXPECT_EQ(top.textLeft, 48);
    EXPECT_EQ(LayOutColumn0(10, 1, m).buttonLeft, 28) << "one indent per level";

    struct Case {
        int x, level;
        bool children;
        RowPart part;
    };
    // The cell runs from 10 to 109. With children, x 12 to 27 is the button; without children the
    // same x reads as indent; x 110 is outside the cell.
    const Case cases[] = {
        {9, 0, true, RowPart::None},     {10, 0, true, RowPart::Indent},  {12, 0, true, RowPart::Button},
        {27, 0, true, RowPart::Button},  {27, 0, false, RowPart::Indent}, {28, 0, true, RowPart::Image},
        {44, 0, true, RowPart::Text},    {20, 1, true, RowPart::Indent},  {30, 1, true, RowPart::Button},
        {50, 1, false, RowPart::Image},  {109, 0, true, RowPart::Text},   {110, 0, true, RowPart::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitColumn0(c.x, 10, 100, c.level, c.children, m), c.part) << "x " << c.x << " level " << c.level;
}

TEST(RowLayout, ClippedText) {
    // 10 + 50 = 60 reaches exactly 64 minus the 4 pixels of padding, so the text still fits; one
    // more pixel clips it.
    EXPECT_FALSE(TextClipped(50, 10, 64));
    EXPECT_TRUE(TextClipped(51, 10, 64));
    EXPECT_TRUE(TextClipped(10, 100, 64)) << "a text starting beyond the cell is hidden";
}
