/*
 * Paints a fill in the panel's colour, a one-pixel bevel whose light and dark sides swap between
 * Raised and Lowered, and a one-line caption centred vertically. AlignRect gives children the
 * client area less the border width.
 */
#include "panel.h"

namespace vcl {

Panel::Panel(Control* parent, const char* className) : Control(parent, WindowSpec{className}) {}

void Panel::Paint(Canvas& canvas) {
    RECT r = ClientRect();
    canvas.Fill(r, GetColor());
    if (bevel_ != Bevel::None) {
        const Color light = 0x80000014, dark = 0x80000010;  // highlight and shadow of 3-D elements
        const Color tl = bevel_ == Bevel::Raised ? light : dark, br = bevel_ == Bevel::Raised ? dark : light;
        canvas.Line(0, r.bottom - 1, 0, 0, tl);
        canvas.Line(0, 0, r.right - 1, 0, tl);
        canvas.Line(r.right - 1, 0, r.right - 1, r.bottom - 1, br);
        canvas.Line(r.right - 1, r.bottom - 1, -1, r.bottom - 1, br);
    }
    const std::string text = Caption();
    if (!text.empty()) {
        const UINT align = alignment_ == TextAlign::Left ? DT_LEFT : alignment_ == TextAlign::Right ? DT_RIGHT : DT_CENTER;
        canvas.TextRect(r, text, GetFont(), GetFont().color, align | DT_VCENTER | DT_SINGLELINE);
    }
}

RECT Panel::AlignRect() const {
    RECT r = ClientRect();
    // A 280x140 client with border width 10 gives {10, 10, 270, 130}.
    InflateRect(&r, -borderWidth_, -borderWidth_);
    return r;
}

}  // namespace vcl
