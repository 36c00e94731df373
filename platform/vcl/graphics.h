// Colours, fonts and 32-bit bitmaps of the class-library layer.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {

// A colour as 0x00BBGGRR, or 0x80000000 | a system colour index (resolved when it is used, so a
// control follows a change of the system colours).
using Color = std::uint32_t;
constexpr Color clBlack = 0x000000;
constexpr Color clWhite = 0xFFFFFF;
constexpr Color clGray = 0x808080;
constexpr Color clBlue = 0xFF0000;
constexpr Color clBtnFace = 0x8000000F;
constexpr Color clWindow = 0x80000005;
constexpr Color clWindowText = 0x80000008;
constexpr Color clInactiveCaptionText = 0x80000013;

COLORREF ColorToRGB(Color color);

// A font description; Handle() makes (and keeps) the GDI font for the current description.
class Font {
public:
    std::string name = "MS Sans Serif";
    int height = -11;  // negative: character height in pixels, as the platform takes it
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Color color = clWindowText;

    HFONT Handle() const;
    bool SameFace(const Font& other) const;

private:
    struct Cache;
    mutable std::shared_ptr<Cache> cache_;
};

// An owned GDI object of any kind.
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(HGDIOBJ object) : object_(object) {}
    ~GdiObject() { reset(); }
    GdiObject(GdiObject&& other) noexcept : object_(other.release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = other.release();
        }
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    HGDIOBJ get() const { return object_; }
    HGDIOBJ release() {
        HGDIOBJ o = object_;
        object_ = nullptr;
        return o;
    }
    void reset(HGDIOBJ object = nullptr) {
        if (object_) DeleteObject(object_);
        object_ = object;
    }

private:
    HGDIOBJ object_ = nullptr;
};

// A 32-bit top-down bitmap with its own memory device context, so it can be drawn on and copied
// from without further set-up. Pixels are 0x00RRGGBB as the DIB stores them.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);
    ~Bitmap();
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // The named bitmap resource of the module; an empty bitmap when there is none.
    static Bitmap FromResource(HINSTANCE module, const std::string& name);

    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    HDC Dc() const { return dc_; }
    HBITMAP Handle() const { return bitmap_; }

    // The pixel as a colour value (0x00BBGGRR); outside the bitmap 0.
    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    void Fill(Color color);
    Bitmap Copy() const;
    Bitmap Greyed() const;
    // Pixel (x, y) moves to (y, width - 1 - x); width and height swap.
    Bitmap Rotated90() const;

private:
    void Release();
    int width_ = 0;
    int height_ = 0;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

// Bitmap resources of a module by name, loaded once and kept for the run: the skinned controls ask
// for their pictures at every paint. nullptr when the module has no such bitmap.
std::shared_ptr<const Bitmap> ResourceBitmap(HINSTANCE module, const std::string& name);

// Draws src (the part srcRect of it, whole when null) stretched into dst on the device context;
// masked: pixels of the colour of the picture's pixel (0, 0) are left out; greyed: drawn in grey.
void DrawBitmap(HDC dc, const RECT& dst, const Bitmap& src, const RECT* srcRect = nullptr, bool masked = false,
                bool greyed = false);

}  // namespace vcl
