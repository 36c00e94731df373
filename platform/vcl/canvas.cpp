/*
 * Canvas draws on a device context it does not own: each call makes the pen or brush it needs as a
 * GdiObject released at scope end, selects it or the given font into the DC, draws, then puts back
 * the previous object, background mode and text colour, so the DC leaves each call as it came in.
 * SavedDc offers the same restore for a whole scope.
 */
#include "canvas.h"

namespace vcl {

void Canvas::Fill(const RECT& r, Color color) {
    // FillRect takes the brush directly, so it is never selected into the DC.
    GdiObject brush(CreateSolidBrush(ColorToRGB(color)));
    FillRect(dc_, &r, static_cast<HBRUSH>(brush.get()));
}

void Canvas::Frame(const RECT& r, Color color) {
    GdiObject brush(CreateSolidBrush(ColorToRGB(color)));
    FrameRect(dc_, &r, static_cast<HBRUSH>(brush.get()));
}

void Canvas::Line(int x1, int y1, int x2, int y2, Color color) {
    POINT p[2] = {{x1, y1}, {x2, y2}};
    // A single line goes through Polyline so it shares the pen setup and restore.
    Polyline(p, 2, color);
}

void Canvas::Polyline(const POINT* points, int count, Color color) {
    GdiObject pen(CreatePen(PS_SOLID, 1, ColorToRGB(color)));
    HGDIOBJ old = SelectObject(dc_, pen.get());
    ::Polyline(dc_, points, count);
    // The old pen goes back in before the GdiObject deletes the new one at scope end, since a pen
    // still selected into a DC should not be deleted.
    SelectObject(dc_, old);
}

void Canvas::TextOut(int x, int y, const std::string& text, const Font& font, Color color) {
    HGDIOBJ old = SelectObject(dc_, font.Handle());
    const int mode = SetBkMode(dc_, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc_, ColorToRGB(color));
    ::TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
    SetTextColor(dc_, oldColor);
    SetBkMode(dc_, mode);
    SelectObject(dc_, old);
}

void Canvas::TextRect(RECT r, const std::string& text, const Font& font, Color color, UINT flags) {
    HGDIOBJ old = SelectObject(dc_, font.Handle());
    const int mode = SetBkMode(dc_, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc_, ColorToRGB(color));
    // DT_NOPREFIX is always added, so an ampersand prints as itself instead of underlining the
    // next character.
    DrawTextA(dc_, text.data(), static_cast<int>(text.size()), &r, flags | DT_NOPREFIX);
    SetTextColor(dc_, oldColor);
    SetBkMode(dc_, mode);
    SelectObject(dc_, old);
}

SIZE Canvas::TextExtent(const std::string& text, const Font& font) const {
    HGDIOBJ old = SelectObject(dc_, font.Handle());
    SIZE s{};
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &s);
    // For empty text the height comes from the font's metrics, so TextHeight of an empty string
    // gives the font's line height; the width stays 0.
    if (text.empty()) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc_, &tm);
        s.cy = tm.tmHeight;
    }
    SelectObject(dc_, old);
    return s;
}

void Canvas::Draw(int x, int y, const Bitmap& bitmap, bool masked, bool greyed) {
    // The target rectangle is the bitmap's own size at (x, y), so Draw never stretches.
    DrawBitmap(dc_, RECT{x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap, nullptr, masked, greyed);
}

void Canvas::StretchDraw(const RECT& r, const Bitmap& bitmap, bool masked) {
    DrawBitmap(dc_, r, bitmap, nullptr, masked, false);
}

void Canvas::CopyFrom(const Bitmap& bitmap, int x, int y) {
    // GdiFlush completes drawing still batched, such as drawing into the bitmap, before BitBlt
    // reads its pixels.
    GdiFlush();
    BitBlt(dc_, x, y, bitmap.Width(), bitmap.Height(), bitmap.Dc(), 0, 0, SRCCOPY);
}

}  // namespace vcl
