/*
 * Turns a switch of the news window's mode into rectangles: the target's edges are snapped to the
 * current ones, then either the final rectangle is returned, or an Axis for x and one for y are
 * stepped twenty times and each step is rounded to whole twips.
 */
#include "placement.h"

#include <cmath>
#include <cstdlib>

namespace news {
namespace {

int32_t Round(double v) { return static_cast<int32_t>(std::lround(v)); }

// One axis of the slide. The position is kept in fractions of a twip between steps: reading it
// back from the window, rounded to its pixels, would drift by the end of the slide.
struct Axis {
    double pos, size;
    int32_t stored;  // -1: none
    int32_t oldSize, newSize;
    int32_t screenEnd;

    // The size grows by an equal share each step (5295 to 7140 gives 92.25 per step, so step 20
    // lands on 7140). A stored position closes the remaining gap by 1/(21−i), so step 20 divides
    // by 1 and lands exactly on it.
    void Step(int i) {
        const double change = static_cast<double>(newSize - oldSize) / kSlideSteps;
        if (pos + size > screenEnd && stored == -1) pos -= change;
        else if (stored != -1 && stored != pos) pos += (stored - pos) / (kSlideSteps + 1 - i);
        size = oldSize + change * i;
    }
};

}  // namespace

std::vector<TwipsRect> EditWindowSlide(const TwipsRect& current, StoredPlacement target, int32_t screenWidth,
                                       int32_t screenHeight, bool animate) {
    const int64_t L = current.left, T = current.top, W = current.width, H = current.height;
    // Bottom and right snap by changing height and width so that the far edge matches; the 64-bit
    // sums cannot overflow.
    if (std::llabs(target.left - L) < kSnapTwips) target.left = current.left;
    if (std::llabs(target.top - T) < kSnapTwips) target.top = current.top;
    if (std::llabs(int64_t{target.top} + target.height - (T + H)) < kSnapTwips)
        target.height = static_cast<int32_t>(T + H - target.top);
    if (std::llabs(int64_t{target.left} + target.width - (L + W)) < kSnapTwips)
        target.width = static_cast<int32_t>(L + W - target.left);

    if (!animate) {
        TwipsRect r;
        r.left = target.left == -1 ? current.left : target.left;
        r.top = target.top == -1 ? current.top : target.top;
        r.width = target.width;
        r.height = target.height;
        return {r};
    }
    Axis x{double(L), double(W), target.left, current.width, target.width, screenWidth};
    Axis y{double(T), double(H), target.top, current.height, target.height, screenHeight - kScreenBottomTwips};
    std::vector<TwipsRect> steps;
    for (int i = 1; i <= kSlideSteps; ++i) {
        x.Step(i);
        y.Step(i);
        steps.push_back({Round(x.pos), Round(y.pos), Round(x.size), Round(y.size)});
    }
    return steps;
}

}  // namespace news
