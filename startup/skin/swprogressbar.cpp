/*
 * Draws a bordered progress bar whose filled part is the style's progress picture stretched over
 * the part that the position reaches. The bar lies left to right or stands bottom to top.
 * CanResize holds the cross thickness at 12 pixels, except while swapping_ is set around the bar's
 * own SetBounds calls. Each change of min, max or position resets the caption to the percentage,
 * which only the lying bar shows.
 */
#include "swprogressbar.h"

namespace skin {

namespace {
constexpr int kThickness = 12;
}

TswProgressBar::TswProgressBar(vcl::Control* parent) : vcl::Control(parent, vcl::WindowSpec{"TswProgressBar"}) {
    // swapping_ lets this first SetBounds pass CanResize.
    swapping_ = true;
    SetBounds(0, 0, 150, kThickness);
    swapping_ = false;
    SetColor(vcl::clBtnFace);
    Changed();
    SetUIStyle(OwnerFormUIStyle(*this));
}

void TswProgressBar::SetUIStyle(TswUIStyle style) {
    style_ = style;
    if (style != TswUIStyle::Custom) {
        SetPicture(StyleBitmap(style, row::ProgressBar));
        SetColor(GetStyleColor(style, row::PanelColor));
        borderColor_ = GetStyleColor(style, row::ControlBorderColor);
    }
    Invalidate();
}

void TswProgressBar::SetPicture(BitmapPtr p) {
    picture_ = std::move(p);
    standing_.reset();
    Invalidate();
}

void TswProgressBar::SetMin(int v) {
    min_ = v;
    Changed();
}

void TswProgressBar::SetMax(int v) {
    max_ = v;
    Changed();
}

void TswProgressBar::SetPosition(int v) {
    position_ = v;
    Changed();
}

void TswProgressBar::Changed() {
    SetCaption(std::to_string(ProgressPercent(min_, max_, position_)) + "%");
    Invalidate();
}

void TswProgressBar::SetOrientation(TswProgressBarOrientation o) {
    if (o == orientation_) return;
    orientation_ = o;
    // The longer side becomes the new length: a lying 150x12 bar turns into a standing 12x150 one.
    const int longer = std::max(Width(), Height());
    swapping_ = true;
    if (o == TswProgressBarOrientation::swHorizontal) SetBounds(Left(), Top(), longer, kThickness);
    else SetBounds(Left(), Top(), kThickness, longer);
    swapping_ = false;
    Invalidate();
}

bool TswProgressBar::CanResize(int& width, int& height) {
    if (swapping_) return true;
    // Otherwise only sizes keeping the cross side at 12 are accepted.
    return orientation_ == TswProgressBarOrientation::swHorizontal ? height == kThickness : width == kThickness;
}

void TswProgressBar::Paint(vcl::Canvas& canvas) {
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) return;
    vcl::Bitmap off(w, h);
    vcl::Canvas c(off);
    c.Fill(RECT{0, 0, w, h}, GetColor());
    const bool lying = orientation_ == TswProgressBarOrientation::swHorizontal;
    if (lying) {
        // At least 1, so the filled rect never ends before it starts; the picture is drawn only
        // when more than 1 pixel is filled.
        const int f = std::max(1, ProgressFilled(min_, max_, position_, w - 1));
        if (picture_ && !picture_->Empty() && f > 1) c.StretchDraw(RECT{1, 1, f, h - 1}, *picture_);
        c.Fill(RECT{f, 1, w - 1, h - 1}, GetColor());
    } else {
        const int f = ProgressFilled(min_, max_, position_, h - 1);
        if (picture_ && !picture_->Empty() && f > 0) {
            // The lying picture turned upright, so that its shading runs across the standing bar too.
            if (!standing_) standing_ = std::make_shared<vcl::Bitmap>(picture_->Rotated90());
            c.StretchDraw(RECT{1, h - 1 - f, w - 1, h - 1}, *standing_);
        }
    }
    // With smart caption on, no text shows while the position equals min.
    const bool hideAtMin = smartShowCaption_ && position_ == min_;
    if (lying && showCaption_ && !hideAtMin)
        c.TextRect(RECT{0, 0, w, h}, Caption(), GetFont(), captionColor_, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Frame(RECT{0, 0, w, h}, borderColor_);
    canvas.CopyFrom(off);
}

}  // namespace skin
