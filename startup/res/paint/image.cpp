/*
 * Paints small RGB pictures into an Image and saves them as BMP or ICO files. An Image is a
 * row-major grid of w*h colours. One colour, kKey, is reserved as the transparency mask: Set never
 * writes it and Blend never mixes into it, so only FillRect lays it down. Shapes are tested per
 * pixel at the pixel centre (x+0.5, y+0.5), and colours come from the Mix helpers. WriteIco turns
 * kKey pixels into zero alpha plus a set AND-mask bit, while WriteBmp writes every pixel as is.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace paint {

// Theme colours hold red in the low byte: 0x00336699 gives r=0x99, g=0x66, b=0x33.
Rgb FromTheme(std::uint32_t bgr) {
    return {static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
            static_cast<std::uint8_t>((bgr >> 16) & 0xFF)};
}

static std::uint8_t Lerp(std::uint8_t a, std::uint8_t b, double t) {
    // Rounds to the nearest value and clamps, so t outside 0..1 cannot wrap: Lerp(0, 255, 0.5) is
    // lround(127.5) = 128.
    return static_cast<std::uint8_t>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
}

Rgb Mix(Rgb a, Rgb b, double t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }
Rgb Lighter(Rgb c, double t) { return Mix(c, {255, 255, 255}, t); }
Rgb Darker(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }

Image::Image(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w * h), fill) {}

void Image::Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    // A drawn colour never equals the mask colour (FillRect is the way to lay the mask down).
    if (c == kKey) c = {254, 0, 254};
    px_[static_cast<size_t>(y * w_ + x)] = c;
}

void Image::Blend(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha <= 0) return;
    Rgb& p = px_[static_cast<size_t>(y * w_ + x)];
    // A pixel that is still mask is either replaced outright when the coverage is at least half,
    // or left as mask.
    if (p == kKey) {
        if (alpha >= 0.5) p = c;  // never blend into the mask: a fringe would show
        return;
    }
    p = Mix(p, c, std::min(alpha, 1.0));
}

void Image::FillRect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) px_[static_cast<size_t>(y * w_ + x)] = c;
}

void Image::VGradient(int x0, int y0, int x1, int y1, Rgb top, Rgb bottom) {
    // Divides by height minus one so that the first row is exactly top and the last row exactly
    // bottom: with y0=0 and y1=5 the span is 4, and row 4 gets t=1. The max keeps a one-row
    // gradient from dividing by zero.
    const int span = std::max(1, y1 - y0 - 1);
    for (int y = y0; y < y1; ++y) FillRect(x0, y, x1, y + 1, Mix(top, bottom, double(y - y0) / span));
}

// Measures the pixel centre's distance to the rectangle shrunk by r on every side; inside that
// core the distance is 0. The extra 0.25 lets corner pixels that just touch the arc count. With
// r=0, every pixel inside the bounds passes.
bool Image::InRounded(int x, int y, int x0, int y0, int x1, int y1, int r) const {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    const double cx = x + 0.5, cy = y + 0.5;
    const double lx = x0 + r, rx = x1 - r, ty = y0 + r, by = y1 - r;
    double dx = 0, dy = 0;
    if (cx < lx) dx = lx - cx; else if (cx > rx) dx = cx - rx;
    if (cy < ty) dy = ty - cy; else if (cy > by) dy = cy - by;
    return dx * dx + dy * dy <= double(r) * r + 0.25;
}

void Image::RoundedGradient(int x0, int y0, int x1, int y1, int r, Rgb top, Rgb bottom) {
    const int span = std::max(1, y1 - y0 - 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (InRounded(x, y, x0, y0, x1, y1, r)) Set(x, y, Mix(top, bottom, double(y - y0) / span));
}

void Image::RoundedFrame(int x0, int y0, int x1, int y1, int r, Rgb c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (InRounded(x, y, x0, y0, x1, y1, r) && !InRounded(x, y, x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(0, r - 1)))
                Set(x, y, c);
}

void Image::Ellipse(double cx, double cy, double rx, double ry, Rgb top, Rgb bottom, Rgb rim) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double d = dx * dx + dy * dy;
            if (d > 1.0) continue;
            // t runs from 0 at the ellipse's top to 1 at its bottom, independent of the image rows
            // outside it.
            const double t = (y + 0.5 - (cy - ry)) / (2 * ry);
            Rgb c = Mix(top, bottom, std::clamp(t, 0.0, 1.0));
            const double edge = std::sqrt(d);
            // The rim is a band about 1.3 pixels wide measured along the larger radius: for
            // rx=ry=10, pixels with a normalised distance above 0.87 take the rim colour.
            if (edge > 1.0 - 1.3 / std::max(rx, ry)) c = rim;
            Set(x, y, c);
        }
}

void Image::Stroke(double x0, double y0, double x1, double y1, double thickness, Rgb c) {
    const double vx = x1 - x0, vy = y1 - y0, len2 = std::max(1e-9, vx * vx + vy * vy);
    const double half = thickness / 2;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Projects the pixel centre onto the segment and clamps it to the ends, so the caps
            // are round; the len2 floor turns a zero-length segment into a dot.
            const double t = std::clamp(((px - x0) * vx + (py - y0) * vy) / len2, 0.0, 1.0);
            const double dx = px - (x0 + t * vx), dy = py - (y0 + t * vy);
            const double d = std::sqrt(dx * dx + dy * dy);
            // Coverage is full within half-0.5 of the line and falls to 0 over the next pixel,
            // giving a one-pixel antialiased edge.
            const double a = std::clamp(half + 0.5 - d, 0.0, 1.0);
            if (a > 0) Blend(x, y, c, a);
        }
}

void Image::Gloss(int x0, int y0, int x1, int y1, int r, double strength) {
    const int mid = y0 + (y1 - y0) / 2;
    for (int y = y0; y < mid; ++y)
        for (int x = x0; x < x1; ++x)
            if (InRounded(x, y, x0, y0, x1, y1, r)) {
                const Rgb p = At(x, y);
                // Lightening fades down the top half only: with y0=0 and y1=20, mid is 10, row 0
                // gets the full strength and row 9 gets strength*(1-9/11). Mask pixels are skipped
                // so that the transparency stays intact.
                if (!(p == kKey)) Set(x, y, Lighter(p, strength * (1.0 - double(y - y0) / (mid - y0 + 1))));
            }
}

// Writes little-endian, low byte first, as both file formats require.
static void Put16(std::FILE* f, unsigned v) {
    std::fputc(v & 0xFF, f);
    std::fputc((v >> 8) & 0xFF, f);
}
static void Put32(std::FILE* f, unsigned v) {
    Put16(f, v & 0xFFFF);
    Put16(f, v >> 16);
}

bool WriteBmp(const Image& im, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Each BMP row is padded to a multiple of 4 bytes: width 5 needs 15 bytes, and (15+3)&~3 gives
    // 16.
    const unsigned stride = (static_cast<unsigned>(im.Width()) * 3 + 3) & ~3u;
    const unsigned size = stride * static_cast<unsigned>(im.Height());
    std::fputc('B', f);
    std::fputc('M', f);
    // 54 is the 14-byte file header plus the 40-byte info header, which is where the pixels begin.
    Put32(f, 54 + size);
    Put32(f, 0);
    Put32(f, 54);
    Put32(f, 40);
    Put32(f, static_cast<unsigned>(im.Width()));
    Put32(f, static_cast<unsigned>(im.Height()));
    Put16(f, 1);
    Put16(f, 24);
    Put32(f, 0);
    Put32(f, size);
    // 2835 pixels per metre, in both directions.
    Put32(f, 2835);
    Put32(f, 2835);
    Put32(f, 0);
    Put32(f, 0);
    // A positive height means bottom-up rows, so the last image row is written first, each pixel
    // in blue, green, red order.
    for (int y = im.Height() - 1; y >= 0; --y) {
        unsigned n = 0;
        for (int x = 0; x < im.Width(); ++x, n += 3) {
            const Rgb c = im.At(x, y);
            std::fputc(c.b, f);
            std::fputc(c.g, f);
            std::fputc(c.r, f);
        }
        for (; n < stride; ++n) std::fputc(0, f);
    }
    return std::fclose(f) == 0;
}

bool WriteIco(const std::vector<Image>& images, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    Put16(f, 0);
    Put16(f, 1);
    Put16(f, static_cast<unsigned>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image; each entry's
    // offset then advances by that image's byte count.
    unsigned offset = 6 + 16 * static_cast<unsigned>(images.size());
    std::vector<unsigned> sizes;
    for (const Image& im : images) {
        const unsigned maskStride = ((static_cast<unsigned>(im.Width()) + 31) / 32) * 4;
        const unsigned bytes = 40 + static_cast<unsigned>(im.Width() * im.Height()) * 4 + maskStride * im.Height();
        // Only the low byte fits the entry, so a 256-pixel side is written as 0, which ICO reads
        // as 256.
        std::fputc(im.Width() & 0xFF, f);
        std::fputc(im.Height() & 0xFF, f);
        std::fputc(0, f);
        std::fputc(0, f);
        Put16(f, 1);
        Put16(f, 32);
        Put32(f, bytes);
        Put32(f, offset);
        offset += bytes;
    }
    for (const Image& im : images) {
        const unsigned maskStride = ((static_cast<unsigned>(im.Width()) + 31) / 32) * 4;
        Put32(f, 40);
        Put32(f, static_cast<unsigned>(im.Width()));
        // The height is doubled because the colour rows and the AND-mask rows share one bitmap.
        Put32(f, static_cast<unsigned>(im.Height() * 2));
        Put16(f, 1);
        Put16(f, 32);
        Put32(f, 0);
        Put32(f, static_cast<unsigned>(im.Width() * im.Height()) * 4 + maskStride * im.Height());
        Put32(f, 0);
        Put32(f, 0);
        Put32(f, 0);
        Put32(f, 0);
        for (int y = im.Height() - 1; y >= 0; --y)
            for (int x = 0; x < im.Width(); ++x) {
                const Rgb c = im.At(x, y);
                // Mask pixels get all-zero colour and alpha; every other pixel is fully opaque.
                const bool clear = c == kKey;
                std::fputc(clear ? 0 : c.b, f);
                std::fputc(clear ? 0 : c.g, f);
                std::fputc(clear ? 0 : c.r, f);
                std::fputc(clear ? 0 : 255, f);
            }
        for (int y = im.Height() - 1; y >= 0; --y) {
            // Mask rows are padded to 32 bits, and the leftmost pixel is the highest bit of each
            // byte; for width 16 a row is 4 bytes.
            std::vector<unsigned char> row(maskStride, 0);
            for (int x = 0; x < im.Width(); ++x)
                if (im.At(x, y) == kKey) row[static_cast<size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
            std::fwrite(row.data(), 1, row.size(), f);
        }
    }
    return std::fclose(f) == 0;
}

}  // namespace paint
