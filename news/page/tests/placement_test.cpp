#include "placement.h"

#include <gtest/gtest.h>

namespace {

using news::EditWindowSlide;
using news::StoredPlacement;
using news::TwipsRect;

// A 1280 x 1024 screen at 15 twips per pixel, and the default news window at its bottom right.
constexpr int32_t kScreenW = 19200, kScreenH = 15360;
constexpr TwipsRect kNews{13905, 8160, 5295, 6645};

TEST(EditWindowSlide, NothingStoredWithoutAnimationTakesTheDefaultSizeInPlace) {
    auto r = EditWindowSlide(kNews, {-1, -1, news::kEditorWidth, news::kEditorHeight}, kScreenW, kScreenH, false);
    EXPECT_EQ(r, (std::vector<TwipsRect>{{13905, 8160, 7140, 6660}}));
}

TEST(EditWindowSlide, AtTheRightEdgeTheWindowWidensToTheLeft) {
    auto r = EditWindowSlide(kNews, {-1, -1, news::kEditorWidth, news::kEditorHeight}, kScreenW, kScreenH, true);
    ASSERT_EQ(r.size(), 20u);
    // Step 1 still ends at the screen edge and only grows; from step 2 on the right edge stands
    // past it, and each step moves the left edge by a twentieth of the width change (92.25).
    EXPECT_EQ(r[0], (TwipsRect{13905, 8160, 5387, 6646}));
    EXPECT_EQ(r[1], (TwipsRect{13813, 8160, 5480, 6647}));
    EXPECT_EQ(r[19], (TwipsRect{12152, 8160, 7140, 6660}));
    for (size_t i = 1; i < r.size(); ++i) EXPECT_LT(r[i].left, r[i - 1].left);
}

// Back from the editor slid out of the default news window: the stored news bottom is 15 twips
// from the editor's and its right edge 90 twips, so both snap; the stored left is reached exactly.
TEST(EditWindowSlide, NearEdgesSnapAndAStoredLeftIsReachedAtTheLastStep) {
    const TwipsRect editor{12150, 8160, 7140, 6660};
    auto r = EditWindowSlide(editor, {13905, 8160, 5295, 6645}, kScreenW, kScreenH, true);
    ASSERT_EQ(r.size(), 20u);
    EXPECT_EQ(r[0].left, 12238);  // 12150 + (13905 - 12150) / 20
    EXPECT_EQ(r[19], (TwipsRect{13905, 8160, 5385, 6660}));
    auto once = EditWindowSlide(editor, {13905, 8160, 5295, 6645}, kScreenW, kScreenH, false);
    EXPECT_EQ(once, (std::vector<TwipsRect>{{13905, 8160, 5385, 6660}}));
}

TEST(EditWindowSlide, StoredBottomNearTheCurrentOneKeepsItExactly) {
    auto r = EditWindowSlide(kNews, {2000, 7000, 7140, 7900}, kScreenW, kScreenH, false);
    // 7000 + 7900 = 14900 lies 95 twips below the news bottom (14805): the bottom stays.
    EXPECT_EQ(r[0].top + r[0].height, kNews.top + kNews.height);
    EXPECT_EQ(r[0], (TwipsRect{2000, 7000, 7140, 7805}));
}

// A wide or second screen: positions beyond 32767 twips (2184 pixels) work.
TEST(EditWindowSlide, PositionsBeyondSixteenBits) {
    const TwipsRect wide{50000, 20000, 5295, 6645};
    auto r = EditWindowSlide(wide, {40000, 30000, 7140, 6660}, 57600, 32400, true);
    EXPECT_EQ(r.back(), (TwipsRect{40000, 30000, 7140, 6660}));
    auto once = EditWindowSlide(wide, {-1, -1, 7140, 6660}, 57600, 32400, false);
    EXPECT_EQ(once.back(), (TwipsRect{50000, 20000, 7140, 6660}));
}

}  // namespace
