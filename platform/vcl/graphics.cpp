/*
 * Converts colours, makes GDI fonts on demand and manages 32-bit top-down DIB sections that each
 * own a memory device context. The Bitmap pixel methods read and write the DIB memory directly
 * after GdiFlush, so GDI drawing still queued for the device context has landed. The transforms
 * return new bitmaps by move, ResourceBitmap caches loaded resources for the run, and DrawBitmap
 * blits a Bitmap.
 */
#include "graphics.h"

#include <map>
#include <mutex>
#include <tuple>

namespace vcl {

// The high bit marks a system colour, looked up by its low byte at each call; otherwise the top
// byte is cleared.
COLORREF ColorToRGB(Color color) {
    if (color & 0x80000000u) return GetSysColor(static_cast<int>(color & 0xFF));
    return color & 0x00FFFFFFu;
}

struct Font::Cache {
    std::string name;
    int height = 0;
    bool bold = false, italic = false, underline = false;
    GdiObject font;
};

bool Font::SameFace(const Font& o) const {
    return name == o.name && height == o.height && bold == o.bold && italic == o.italic && underline == o.underline;
}

// A new Cache replaces the old one rather than being edited, so Font copies still sharing the old
// cache keep a valid handle until they let go.
HFONT Font::Handle() const {
    if (!cache_ || cache_->name != name || cache_->height != height || cache_->bold != bold ||
        cache_->italic != italic || cache_->underline != underline) {
        auto c = std::make_shared<Cache>();
        c->name = name;
        c->height = height;
        c->bold = bold;
        c->italic = italic;
        c->underline = underline;
        LOGFONTA lf{};
        lf.lfHeight = height;
        lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = italic;
        lf.lfUnderline = underline;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(lf.lfFaceName, name.c_str(), LF_FACESIZE);
        c->font.reset(CreateFontIndirectA(&lf));
        cache_ = std::move(c);
    }
    return static_cast<HFONT>(cache_->font.get());
}

// A non-positive size or a failed CreateDIBSection leaves every member at its default, so Empty()
// is true and Release frees nothing.
Bitmap::Bitmap(int width, int height) {
    if (width <= 0 || height <= 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so pixel (x, y) sits at bits_[y * width + x].
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) return;
    bits_ = static_cast<std::uint32_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    std::fill(bits_, bits_ + width * height, 0u);
}

Bitmap::~Bitmap() { Release(); }

void Bitmap::Release() {
    if (dc_) {
        SelectObject(dc_, oldBitmap_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

Bitmap::Bitmap(Bitmap&& o) noexcept { *this = std::move(o); }

// After Release this object is empty, so the swap leaves other empty and its destructor frees
// nothing.
Bitmap& Bitmap::operator=(Bitmap&& o) noexcept {
    if (this != &o) {
        Release();
        std::swap(width_, o.width_);
        std::swap(height_, o.height_);
        std::swap(bitmap_, o.bitmap_);
        std::swap(dc_, o.dc_);
        std::swap(oldBitmap_, o.oldBitmap_);
        std::swap(bits_, o.bits_);
    }
    return *this;
}

// The resource is redrawn into a 32-bit bitmap so the pixel methods get their layout at any
// resource depth; owner deletes the loaded bitmap on every return.
Bitmap Bitmap::FromResource(HINSTANCE module, const std::string& name) {
    HBITMAP loaded = static_cast<HBITMAP>(LoadImageA(module, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!loaded) return Bitmap();
    GdiObject owner(loaded);
    BITMAP info{};
    GetObjectA(loaded, sizeof info, &info);
    Bitmap result(info.bmWidth, info.bmHeight);
    if (result.Empty()) return result;
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, loaded);
    BitBlt(result.dc_, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    GdiFlush();
    return result;
}

// Both swap the red and blue bytes and drop the top byte, e.g. 0x00112233 becomes 0x00332211.
static Color FromDib(std::uint32_t p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }
static std::uint32_t ToDib(Color c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

Color Bitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    GdiFlush();
    return FromDib(bits_[y * width_ + x]);
}

void Bitmap::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    GdiFlush();
    bits_[y * width_ + x] = ToDib(ColorToRGB(color));
}

void Bitmap::Fill(Color color) {
    GdiFlush();
    std::fill(bits_, bits_ + width_ * height_, ToDib(ColorToRGB(color)));
}

Bitmap Bitmap::Copy() const {
    Bitmap r(width_, height_);
    GdiFlush();
    if (!r.Empty()) std::copy(bits_, bits_ + width_ * height_, r.bits_);
    return r;
}

Bitmap Bitmap::Greyed() const {
    Bitmap r = Copy();
    const std::uint32_t key = Empty() ? 0 : r.bits_[0];
    for (int i = 0; i < width_ * height_; ++i) {
        const std::uint32_t p = r.bits_[i];
        if (p == key) continue;  // keep the mask colour so a masked picture stays masked
        // Red, green and blue are weighted 30, 59 and 11 percent, and g maps lum 0..255 into
        // 128..255: pure blue, DIB 0x000000FF, gives lum 28 and g 142.
        const unsigned lum = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
        const unsigned g = 128 + lum / 2;  // light grey, as disabled pictures look
        r.bits_[i] = (g << 16) | (g << 8) | g;
    }
    return r;
}

Bitmap Bitmap::Rotated90() const {
    Bitmap r(height_, width_);
    GdiFlush();
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) r.bits_[(width_ - 1 - x) * height_ + y] = bits_[y * width_ + x];
    return r;
}

// The lock covers lookup, load and insert, so a name is loaded once even when threads ask
// together; the map is never emptied.
std::shared_ptr<const Bitmap> ResourceBitmap(HINSTANCE module, const std::string& name) {
    static std::mutex lock;
    static std::map<std::pair<HINSTANCE, std::string>, std::shared_ptr<const Bitmap>> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto key = std::make_pair(module, name);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::shared_ptr<const Bitmap> loaded;
    if (!name.empty()) {
        Bitmap b = Bitmap::FromResource(module, name);
        if (!b.Empty()) loaded = std::make_shared<const Bitmap>(std::move(b));
    }
    // Misses are cached as null too, so a missing or empty name is not looked up again for that
    // module.
    cache.emplace(key, loaded);
    return loaded;
}

void DrawBitmap(HDC dc, const RECT& dst, const Bitmap& src, const RECT* srcRect, bool masked, bool greyed) {
    if (src.Empty()) return;
    RECT s = srcRect ? *srcRect : RECT{0, 0, src.Width(), src.Height()};
    const int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    const int sw = s.right - s.left, sh = s.bottom - s.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    Bitmap grey;
    const Bitmap* from = &src;
    if (greyed) {
        grey = src.Greyed();
        from = &grey;
    }
    GdiFlush();
    if (masked) {
        // The mask colour comes from src, which matches the greyed copy because Greyed keeps that
        // pixel's value.
        TransparentBlt(dc, dst.left, dst.top, dw, dh, from->Dc(), s.left, s.top, sw, sh, ColorToRGB(src.Pixel(0, 0)));
    } else {
        const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, dst.left, dst.top, dw, dh, from->Dc(), s.left, s.top, sw, sh, SRCCOPY);
        SetStretchBltMode(dc, oldMode);
    }
}

}  // namespace vcl
