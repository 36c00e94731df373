/*
 * Paints Dravolin's icons into square images of the requested size. Each image starts filled with
 * the key colour, and PaintSheet then draws a rounded page with a gradient, a rim, a red headline
 * and three grey text lines, the last one shorter. The resting tray image is the plain icon. The
 * busy one paints over it a pale disc and a green ring with an arrow head in the lower right.
 */
#include "dravolin_icons.h"

#include <algorithm>
#include <cmath>

namespace dravolin_paint {
namespace {

using paint::Image;
using paint::Rgb;

constexpr Rgb kSheetTop{255, 255, 255};
constexpr Rgb kSheetBottom{222, 230, 240};
constexpr Rgb kRim{70, 86, 110};
constexpr Rgb kHeadline{196, 40, 32};
constexpr Rgb kText{90, 104, 128};

// The news sheet: a white page with a red headline and grey text lines.
void PaintSheet(Image& im, double s) {
    const int size = im.Width();
    // The margins scale with the size: at 16 pixels, x0 = lround(1.92) = 2 and x1 = 14, while y0 =
    // lround(0.96) = 1 and y1 = 15.
    const int x0 = static_cast<int>(std::lround(s * 0.12)), x1 = size - x0;
    const int y0 = static_cast<int>(std::lround(s * 0.06)), y1 = size - y0;
    // At 16 pixels this gives 16 / 10 = 1, which is also the floor for smaller sizes.
    const int r = std::max(1, size / 10);
    im.RoundedGradient(x0, y0, x1, y1, r, kSheetTop, kSheetBottom);
    im.RoundedFrame(x0, y0, x1, y1, r, kRim);
    const double w = std::max(1.2, s / 11);
    im.Stroke(s * 0.25, s * 0.24, s * 0.75, s * 0.24, std::max(1.6, s / 7), kHeadline);
    for (int i = 0; i < 3; ++i) {
        // The text lines sit at 0.46, 0.62 and 0.78 of the size.
        const double y = s * (0.46 + 0.16 * i);
        im.Stroke(s * 0.25, y, s * (i == 2 ? 0.55 : 0.75), y, w, kText);
    }
}

}  // namespace

paint::Image PaintNewsIcon(int size) {
    Image im(size, size, paint::kKey);
    PaintSheet(im, size);
    return im;
}

paint::Image PaintTrayResting(int size) { return PaintNewsIcon(size); }

paint::Image PaintTrayBusy(int size) {
    Image im = PaintNewsIcon(size);
    // A green round arrow in the lower right corner: the pages are being fetched.
    const double s = size, cx = s * 0.68, cy = s * 0.68, rad = s * 0.24;
    const Rgb ring{20, 140, 60};
    im.Ellipse(cx, cy, rad + s * 0.06, rad + s * 0.06, {250, 250, 250}, {230, 240, 230}, {250, 250, 250});
    const double pi = 3.14159265358979;
    const int steps = 24;
    for (int i = 0; i < steps; ++i) {
        // The ring runs from 0.25π to 1.75π in 24 segments of 1.5π / 24 each, which leaves a
        // quarter-turn gap on the right.
        const double a0 = pi * 0.25 + (pi * 1.5) * i / steps, a1 = pi * 0.25 + (pi * 1.5) * (i + 1) / steps;
        im.Stroke(cx + rad * std::cos(a0), cy + rad * std::sin(a0), cx + rad * std::cos(a1),
                  cy + rad * std::sin(a1), std::max(1.3, s / 9), ring);
    }
    // The arrow head at the open end.
    const double ax = cx + rad * std::cos(pi * 0.25), ay = cy + rad * std::sin(pi * 0.25);
    im.Stroke(ax, ay, ax + s * 0.14, ay, std::max(1.3, s / 9), ring);
    im.Stroke(ax, ay, ax, ay - s * 0.14, std::max(1.3, s / 9), ring);
    return im;
}

}  // namespace dravolin_paint
