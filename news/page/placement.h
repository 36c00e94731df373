// Where the news window goes when it switches between the news page and the entry editor: the
// stored placement of the new mode snapped to the current edges, reached at once or in a slide of
// 20 steps. Positions and sizes are twips (1440 per inch), held in 32 bits: a large or second
// screen lies beyond what 16 bits can hold. Portable: the window code reads the settings and the
// screen, and moves the window through the rectangles.
#pragma once
#include <cstdint>
#include <vector>

namespace news {

struct TwipsRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// The placement stored for the mode being entered, or its defaults; -1 for left or top: none stored.
struct StoredPlacement {
    int32_t left = -1, top = -1, width = 0, height = 0;
};

// Default sizes when nothing is stored for a mode.
constexpr int32_t kEditorWidth = 7140, kEditorHeight = 6660;
constexpr int32_t kNewsWidth = 5295, kNewsHeight = 6705;
// Edges closer than this snap to the window's current edges.
constexpr int32_t kSnapTwips = 120;
// Room kept free at the bottom of the screen (the task bar).
constexpr int32_t kScreenBottomTwips = 450;
constexpr int kSlideSteps = 20;

// The rectangles the window takes one after another: 20 when animated (a 10 ms wait before each),
// else the final one alone. The window grows towards the left (or up) when it stands past the
// screen's right (or bottom) edge and no left (or top) is stored; a stored left or top is reached
// exactly at the last step.
std::vector<TwipsRect> EditWindowSlide(const TwipsRect& current, StoredPlacement target, int32_t screenWidth,
                                       int32_t screenHeight, bool animate);

}  // namespace news
