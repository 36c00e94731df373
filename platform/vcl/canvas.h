// A drawing surface over a device context: fills, frames, lines, text and bitmaps.
#pragma once
#include "graphics.h"

#include <string>

namespace vcl {

class Canvas {
public:
    explicit Canvas(HDC dc) : dc_(dc) {}
    explicit Canvas(const Bitmap& bitmap) : dc_(bitmap.Dc()) {}
    HDC Handle() const { return dc_; }

    void Fill(const RECT& r, Color color);
    void Frame(const RECT& r, Color color);  // a one-pixel frame inside r
    void Line(int x1, int y1, int x2, int y2, Color color);  // end point excluded, as LineTo draws
    void Polyline(const POINT* points, int count, Color color);

    // Text with a clear background.
    void TextOut(int x, int y, const std::string& text, const Font& font, Color color);
    // Text in a rectangle with DrawText flags (DT_CENTER | DT_VCENTER | DT_SINGLELINE ...).
    void TextRect(RECT r, const std::string& text, const Font& font, Color color, UINT flags);
    SIZE TextExtent(const std::string& text, const Font& font) const;
    int TextWidth(const std::string& text, const Font& font) const { return TextExtent(text, font).cx; }
    int TextHeight(const std::string& text, const Font& font) const { return TextExtent(text, font).cy; }

    void Draw(int x, int y, const Bitmap& bitmap, bool masked = false, bool greyed = false);
    void StretchDraw(const RECT& r, const Bitmap& bitmap, bool masked = false);
    // Copies the whole bitmap to (x, y) in one step.
    void CopyFrom(const Bitmap& bitmap, int x = 0, int y = 0);

private:
    HDC dc_;
};

// Saves a device context's state and restores it at the end of the scope.
class SavedDc {
public:
    explicit SavedDc(HDC dc) : dc_(dc), id_(SaveDC(dc)) {}
    ~SavedDc() { RestoreDC(dc_, id_); }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    HDC dc_;
    int id_;
};

}  // namespace vcl
