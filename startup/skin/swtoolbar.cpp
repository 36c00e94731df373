/*
 * Draws a row of flat buttons and turns mouse input into clicks. The buttons are copies kept in a
 * vector. Measure gives all of them one width and height whenever the captions, images or buttons
 * change. ButtonRect places them left to right from x = 2, with separators 8 wide. The hot_ and
 * pressed_ indices, updated by the mouse handlers, decide how each button is painted. A click
 * fires only when the mouse is released over the button it was pressed on.
 */
#include "swtoolbar.h"

namespace skin {

namespace {
constexpr int kSeparatorWidth = 8;
}

TswToolBar::TswToolBar(vcl::Control* parent) : vcl::Control(parent, vcl::WindowSpec{"TswToolBar"}) {
    // 29 is higher than the minimum Measure needs (22 + 4 = 26), so a default bar keeps this
    // height.
    SetBounds(0, 0, 150, 29);
    SetUIStyle(OwnerFormUIStyle(*this));
}

void TswToolBar::SetUIStyle(TswUIStyle style) {
    style_ = style;
    // The Custom style keeps the user's colours and transparency.
    if (style != TswUIStyle::Custom) {
        buttonBorderColor_ = GetStyleColor(style, row::ToolButtonBorderColor);
        buttonColor_ = GetStyleColor(style, row::ToolButtonColor);
        buttonDownColor_ = GetStyleColor(style, row::ToolButtonDownColor);
        SetColor(GetStyleColor(style, row::ToolBarColor));
        transparent_ = style == TswUIStyle::MacOS;
    }
    Invalidate();
}

void TswToolBar::SetShowCaptions(bool v) {
    showCaptions_ = v;
    Measure();
}

void TswToolBar::SetImages(vcl::ImageList* images) {
    images_ = images;
    Measure();
}

// The button is copied into the vector. The returned index stays valid because buttons are only
// ever appended.
int TswToolBar::AddButton(const TswToolButton& button) {
    buttons_.push_back(button);
    Measure();
    return ButtonCount() - 1;
}

// Every button is as wide as the widest caption (or the image) and as high as image and caption.
void TswToolBar::Measure() {
    const int iw = images_ ? images_->Width() : 0, ih = images_ ? images_->Height() : 0;
    int textW = 0, textH = 0;
    // Caption sizes are measured only while captions are shown and the window exists. Without a
    // handle they count as 0 until Measure runs again.
    if (showCaptions_ && Handle()) {
        HDC dc = GetDC(Handle());
        vcl::Canvas c(dc);
        for (const TswToolButton& b : buttons_) {
            if (b.style == TswToolButtonStyle::tbsSeparator) continue;
            const SIZE s = c.TextExtent(b.caption, GetFont());
            textW = std::max(textW, static_cast<int>(s.cx));
            textH = std::max(textH, static_cast<int>(s.cy));
        }
        ReleaseDC(Handle(), dc);
    }
    // For example, with 16x16 images and a widest caption of 40x13: width = max(23, 23, 52) = 52,
    // and height = max(22, 22 + 13 + 4) = 39. Without images, a 13-high caption gives max(22, 23)
    // = 23.
    buttonWidth_ = std::max({23, iw + 7, showCaptions_ ? textW + 12 : 0});
    buttonHeight_ = std::max(22, (ih ? ih + 6 : 0) + (showCaptions_ ? textH + (ih ? 4 : 10) : 0));
    // The bar only grows to fit its buttons and never shrinks here.
    if (Height() < buttonHeight_ + 4) SetHeight(buttonHeight_ + 4);
    Invalidate();
}

RECT TswToolBar::ButtonRect(int i) const {
    // Walks all earlier buttons, starting 2 pixels in; separators take 8 pixels. i is not
    // range-checked.
    int x = 2;
    for (int k = 0; k < i; ++k)
        x += buttons_[static_cast<size_t>(k)].style == TswToolButtonStyle::tbsSeparator ? kSeparatorWidth : buttonWidth_;
    const int w = buttons_[static_cast<size_t>(i)].style == TswToolButtonStyle::tbsSeparator ? kSeparatorWidth : buttonWidth_;
    return {x, 2, x + w, 2 + buttonHeight_};
}

// Tests every button's rectangle in turn and returns -1 when no rectangle holds the point.
int TswToolBar::ButtonAt(int x, int y) const {
    for (int i = 0; i < ButtonCount(); ++i) {
        const RECT r = ButtonRect(i);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
}

void TswToolBar::PaintButton(vcl::Canvas& c, int i) {
    const TswToolButton& b = buttons_[static_cast<size_t>(i)];
    RECT r = ButtonRect(i);
    if (b.style == TswToolButtonStyle::tbsSeparator) {
        // A separator is drawn as a vertical line at its centre, in the border colour.
        const int x = (r.left + r.right) / 2;
        c.Line(x, r.top + 2, x, r.bottom - 2, buttonBorderColor_);
        return;
    }
    // Disabled buttons never look hot or pressed, but a checked button is still highlighted when
    // disabled.
    const bool hot = hot_ == i && b.enabled;
    const bool pressed = pressed_ == i && b.enabled;
    const bool checked = b.down;
    const int iw = images_ ? images_->Width() : 0, ih = images_ ? images_->Height() : 0;
    const bool hasImage = images_ && b.imageIndex >= 0;
    int imageY = 2, captionY = ih ? ih + 3 : 4;
    if (hot && pressed) {
        // Pressed under the mouse: the darker fill, image and caption one pixel lower.
        c.Fill(r, buttonDownColor_);
        c.Frame(r, buttonBorderColor_);
        imageY = 3;
        captionY = ih ? ih + 4 : 5;
    } else if (hot || pressed || checked) {
        c.Fill(r, buttonColor_);
        c.Frame(r, buttonBorderColor_);
    }
    // The image is centred horizontally. !b.enabled is passed so a disabled button's image is
    // drawn differently.
    if (hasImage) images_->Draw(c.Handle(), b.imageIndex, r.left + (r.right - r.left - iw) / 2, r.top + imageY, !b.enabled);
    if (showCaptions_) {
        const RECT text{r.left, r.top + captionY, r.right, r.bottom};
        c.TextRect(text, b.caption, GetFont(), b.enabled ? GetFont().color : vcl::clGray, DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
}

void TswToolBar::Paint(vcl::Canvas& canvas) {
    const int w = ClientWidth(), h = ClientHeight();
    if (w <= 0 || h <= 0) return;
    vcl::Bitmap off(w, h);
    vcl::Canvas c(off);
    c.Fill(RECT{0, 0, w, h}, GetColor());
    // For a transparent bar, the parent's background is painted over the plain fill.
    if (transparent_) PaintParentBackground(c, *this);
    for (int i = 0; i < ButtonCount(); ++i) PaintButton(c, i);
    canvas.CopyFrom(off);
}

void TswToolBar::MouseMove(int x, int y) {
    vcl::Control::MouseMove(x, y);
    const int hot = ButtonAt(x, y);
    // Repaints only when the hot button changes.
    if (hot != hot_) {
        hot_ = hot;
        Repaint();
    }
}

void TswToolBar::MouseLeave() {
    vcl::Control::MouseLeave();
    hot_ = -1;
    Repaint();
}

void TswToolBar::MouseDown(vcl::MouseButton button, int x, int y) {
    vcl::Control::MouseDown(button, x, y);
    const int i = ButtonAt(x, y);
    // A press is ignored unless it is a left-button press on an enabled button that is not a
    // separator.
    if (button != vcl::MouseButton::Left || i < 0 || buttons_[static_cast<size_t>(i)].style == TswToolButtonStyle::tbsSeparator ||
        !buttons_[static_cast<size_t>(i)].enabled)
        return;
    pressed_ = i;
    Repaint();
}

void TswToolBar::MouseUp(vcl::MouseButton button, int x, int y) {
    vcl::Control::MouseUp(button, x, y);
    // Does nothing unless a left-button press on a button started it.
    if (button != vcl::MouseButton::Left || pressed_ < 0) return;
    const int i = pressed_;
    pressed_ = -1;
    // Released off the button it was pressed on: no click.
    if (ButtonAt(x, y) == i) {
        TswToolButton& b = buttons_[static_cast<size_t>(i)];
        // A check button toggles before the handler runs, so the handler sees the new down state.
        if (b.style == TswToolButtonStyle::tbsCheck) b.down = !b.down;
        const auto click = b.onClick;  // the handler may add buttons
        Repaint();
        // The handler is called through the copy, after the repaint, so b is no longer used once
        // the handler runs.
        if (click) click(i);
        return;
    }
    Repaint();
}

}  // namespace skin
