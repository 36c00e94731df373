// Fonts and text measurement for the layout, with the GDI fonts the painter uses for the same text.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "layout.h"

namespace htmlview {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const {
        if (object) DeleteObject(object);
    }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

// A picture decoded by the platform's picture loader (OleLoadPicture).
class Picture {
public:
    explicit Picture(IPicture* picture);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    int width() const { return width_; }
    int height() const { return height_; }
    void Draw(HDC dc, int x, int y, int w, int h) const;

private:
    IPicture* picture_;
    int width_ = 0, height_ = 0;
};

class GdiMeasurer : public Measurer {
public:
    GdiMeasurer();
    ~GdiMeasurer() override;
    GdiMeasurer(const GdiMeasurer&) = delete;
    GdiMeasurer& operator=(const GdiMeasurer&) = delete;

    FontMetrics Metrics(const FontSpec& font) override;
    void Positions(const FontSpec& font, std::string_view text, std::vector<int>& positions) override;
    bool PictureSize(const std::string& address, int* w, int* h) override;
    // The picture of a local file, loaded once per page; nullptr when it cannot be read.
    const Picture* LoadPicture(const std::string& address);
    void ForgetPictures() { pictures_.clear(); }
    HFONT Font(const FontSpec& font);
    // Symbol faces (Wingdings, Webdings, Symbol) draw bytes as pictures, not letters.
    static bool IsSymbol(const FontSpec& font);
    // Control characters kept in the text (NUL and the like): no width, nothing drawn.
    static bool IsControl(char c);
    // Whether the font has a picture for this byte (the Wingdings here lacks some).
    bool HasGlyph(const FontSpec& font, char c);

private:
    using Key = std::tuple<std::string, int, bool, bool, bool, bool>;
    HDC dc_;
    std::map<Key, UniqueFont> fonts_;
    std::map<Key, FontMetrics> metrics_;
    std::map<std::string, std::unique_ptr<Picture>> pictures_;
};

}  // namespace htmlview
