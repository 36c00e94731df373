// A small RGB raster with the drawing the skin pictures need, and BMP / ICO writers.
// Portable: the picture generator runs on the build machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace paint {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb kKey{255, 0, 255};  // the mask colour of masked pictures; no picture uses it otherwise

// From a theme colour value (0x00BBGGRR).
Rgb FromTheme(std::uint32_t bgr);
Rgb Mix(Rgb a, Rgb b, double t);  // t = 0: a, 1: b
Rgb Lighter(Rgb c, double t);
Rgb Darker(Rgb c, double t);

class Image {
public:
    Image() = default;
    Image(int w, int h, Rgb fill = {});
    int Width() const { return w_; }
    int Height() const { return h_; }
    Rgb At(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }
    void Set(int x, int y, Rgb c);
    void Blend(int x, int y, Rgb c, double alpha);

    void Fill(Rgb c) { FillRect(0, 0, w_, h_, c); }
    void FillRect(int x0, int y0, int x1, int y1, Rgb c);
    void VGradient(int x0, int y0, int x1, int y1, Rgb top, Rgb bottom);
    // Rounded rectangle [x0, x1) x [y0, y1) with corner radius r; hard edges (so a mask stays clean).
    bool InRounded(int x, int y, int x0, int y0, int x1, int y1, int r) const;
    void RoundedGradient(int x0, int y0, int x1, int y1, int r, Rgb top, Rgb bottom);
    void RoundedFrame(int x0, int y0, int x1, int y1, int r, Rgb c);
    void Ellipse(double cx, double cy, double rx, double ry, Rgb top, Rgb bottom, Rgb rim);
    // An antialiased stroke from (x0, y0) to (x1, y1) of the given thickness, over what is there.
    void Stroke(double x0, double y0, double x1, double y1, double thickness, Rgb c);
    // A gloss: lightens the upper part of the rounded rectangle.
    void Gloss(int x0, int y0, int x1, int y1, int r, double strength);

private:
    int w_ = 0, h_ = 0;
    std::vector<Rgb> px_;
};

// 24-bit bottom-up BMP.
bool WriteBmp(const Image& image, const std::string& path);
// One icon file with 32-bit images (the mask colour becomes transparent).
bool WriteIco(const std::vector<Image>& images, const std::string& path);

}  // namespace paint
