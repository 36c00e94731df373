// Fonts and text measurement for the layout, with the GDI fonts the painter uses for the same text.
#pragma once
#include <windows.h>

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

class GdiMeasurer : public Measurer {
public:
    GdiMeasurer();
    ~GdiMeasurer() override;
    GdiMeasurer(const GdiMeasurer&) = delete;
    GdiMeasurer& operator=(const GdiMeasurer&) = delete;

    FontMetrics Metrics(const FontSpec& font) override;
    void Positions(const FontSpec& font, std::string_view text, std::vector<int>& positions) override;
    bool PictureSize(const std::string& address, int* w, int* h) override;
    HFONT Font(const FontSpec& font);
    // Symbol faces (Wingdings, Webdings, Symbol) draw bytes as pictures, not letters.
    static bool IsSymbol(const FontSpec& font);
    // Whether the font has a picture for this byte (the Wingdings here lacks some).
    bool HasGlyph(const FontSpec& font, char c);

private:
    using Key = std::tuple<std::string, int, bool, bool, bool, bool>;
    HDC dc_;
    std::map<Key, UniqueFont> fonts_;
    std::map<Key, FontMetrics> metrics_;
};

// A picture from a local file (BMP), or nullptr.
HBITMAP LoadLocalPicture(const std::string& address);

}  // namespace htmlview
