// The icons must show on any background (transparent corners) and the busy image must differ
// from the resting one, or the user cannot see that a refresh runs.
#include <gtest/gtest.h>

#include "dravolin_icons.h"

namespace {

int Differences(const paint::Image& a, const paint::Image& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.At(x, y) == b.At(x, y) ? 0 : 1;
    return n;
}

TEST(DravolinIcons, TransparentCornersAndVisibleBusyMark) {
    for (int size : {16, 32}) {
        const paint::Image icon = dravolin_paint::PaintNewsIcon(size);
        ASSERT_EQ(icon.Width(), size);
        EXPECT_EQ(icon.At(0, 0), paint::kKey);
        EXPECT_EQ(icon.At(size - 1, size - 1), paint::kKey);
        EXPECT_NE(icon.At(size / 2, size / 2), paint::kKey);
        const paint::Image busy = dravolin_paint::PaintTrayBusy(size);
        EXPECT_GT(Differences(busy, dravolin_paint::PaintTrayResting(size)), size * size / 10) << size;
    }
}

}  // namespace
