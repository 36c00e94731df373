/*
 * Implements a track bar whose bar picture is stretched along the track and whose slider is a
 * child image panel that clicks on the track or drags of the slider move. Applying a named style
 * loads both pictures, turning a copy of the bar picture for the standing orientation. Changes to
 * range, position, size, orientation, style or slider picture call PlaceSlider, which maps the
 * position to an offset with TrackSliderOffset. Mouse events on the slider reach SliderDown,
 * SliderMove and SliderUp through lambdas, and these share dragging_ and grab_; moves do nothing
 * until SliderDown has set dragging_.
 */
#include "swtrackbar.h"

namespace skin {

namespace {
// The slider: its picture masked by the colour of its pixel (0, 0) over the track.
class SliderPanel : public TswImagePanel {
public:
    explicit SliderPanel(vcl::Control* parent) : TswImagePanel(parent) {}

protected:
    // Composes the panel off-screen and copies it in one step. It paints the parent's colour (its
    // own colour when it has no parent), then the parent's background under the panel, then the
    // picture with the transparent flag set.
    void Paint(vcl::Canvas& canvas) override {
        const int w = Width(), h = Height();
        // A zero or negative size would make an empty off-screen bitmap, so nothing is drawn.
        if (w <= 0 || h <= 0) return;
        vcl::Bitmap off(w, h);
        vcl::Canvas c(off);
        c.Fill(RECT{0, 0, w, h}, Parent() ? Parent()->GetColor() : GetColor());
        PaintParentBackground(c, *this);
        if (const BitmapPtr& p = Picture(); p && !p->Empty()) c.Draw(0, 0, *p, true);
        canvas.CopyFrom(off);
    }
};
}  // namespace

TswTrackBar::TswTrackBar(vcl::Control* parent) : vcl::Control(parent, vcl::WindowSpec{"TswTrackBar"}) {
    // The default size is a lying bar; SetOrientation swaps it to 25 x 150.
    SetBounds(0, 0, 150, 25);
    slider_ = &Add<SliderPanel>();
    // With autosize the panel takes its picture's size, which SliderLength reads.
    slider_->SetAutoSize(true);
    slider_->SetTransparent(true);
    slider_->OnMouseDown = [this](vcl::Control&, vcl::MouseButton b, int x, int y) { SliderDown(b, x, y); };
    slider_->OnMouseMove = [this](vcl::Control&, int x, int y) { SliderMove(x, y); };
    slider_->OnMouseUp = [this](vcl::Control&, vcl::MouseButton, int, int) { SliderUp(); };
    // style_ starts as Custom, so an owner form in Custom style loads no pictures here and keeps
    // this default look.
    SetUIStyle(OwnerFormUIStyle(*this));
}

void TswTrackBar::SetUIStyle(TswUIStyle style) {
    // Reapplying the current style does not reload pictures, so the slider picture object stays
    // the same.
    if (style == style_) return;
    style_ = style;
    LoadStylePictures();
}

void TswTrackBar::LoadStylePictures() {
    // Custom leaves the colour and any pictures set through SetBarImage or SetSliderImage
    // untouched.
    if (style_ == TswUIStyle::Custom) return;
    SetColor(GetStyleColor(style_, row::TrackBarColor));
    if (Lying()) {
        bar_ = StyleBitmap(style_, row::TrackBarBar);
        slider_->SetPicture(StyleBitmap(style_, row::TrackBarSlider));
    } else {
        if (BitmapPtr lying = StyleBitmap(style_, row::TrackBarBarStanding)) {
            // Turns a copy held in a new shared pointer, not the bitmap that StyleBitmap returned.
            auto turned = std::make_shared<vcl::Bitmap>(lying->Copy());
            RotateBitmap90(*turned);
            bar_ = turned;
        } else {
            bar_ = nullptr;
        }
        slider_->SetPicture(StyleBitmap(style_, row::TrackBarSliderV));
    }
    PlaceSlider();
    Invalidate();
}

void TswTrackBar::SetOrientation(TswTrackBarOrientation o) {
    if (o == orientation_) return;
    orientation_ = o;
    // Swaps width and height, so a 200 x 25 lying bar becomes 25 x 200 standing.
    SetBounds(Left(), Top(), Height(), Width());
    LoadStylePictures();
    // LoadStylePictures returns early in Custom style, so the slider is placed again here for the
    // new orientation.
    PlaceSlider();
}

void TswTrackBar::SetBarImage(BitmapPtr p) {
    bar_ = std::move(p);
    Invalidate();
}

void TswTrackBar::SetSliderImage(BitmapPtr p) {
    slider_->SetPicture(std::move(p));
    PlaceSlider();
}

void TswTrackBar::SetMin(int v) {
    min_ = v;
    // The position is pulled up without raising OnChange.
    if (position_ < min_) position_ = min_;
    PlaceSlider();
}

void TswTrackBar::SetMax(int v) {
    max_ = v;
    // When Max falls below Min the position goes to Min. Example: Min 10, Max set to 5, position
    // 20 becomes 10.
    if (position_ > max_) position_ = std::max(max_, min_);
    PlaceSlider();
}

void TswTrackBar::SetPosition(int v) {
    // The bounds are ordered, so an inverted range still clamps. Example: Min 20, Max 10, v 5
    // gives 10.
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    const bool changed = v != position_;
    position_ = v;
    PlaceSlider();
    // The handler runs only on a real change, and the slider has already moved when it runs.
    if (changed && OnChange) OnChange(*this);
}

int TswTrackBar::TrackLength() const { return Lying() ? ClientWidth() : ClientHeight(); }
int TswTrackBar::SliderLength() const { return Lying() ? slider_->Width() : slider_->Height(); }

void TswTrackBar::PlaceSlider() {
    // slider_ is null until the constructor has added the panel.
    if (!slider_) return;
    const int along = TrackSliderOffset(position_, min_, max_, TrackLength(), SliderLength());
    // The slider goes along the track at the computed offset and is centred across it.
    if (Lying()) PlaceControlAt(*slider_, POINT{along, (ClientHeight() - slider_->Height()) / 2});
    else PlaceControlAt(*slider_, POINT{(ClientWidth() - slider_->Width()) / 2, along});
}

void TswTrackBar::Paint(vcl::Canvas& canvas) {
    const int w = ClientWidth(), h = ClientHeight();
    if (w <= 0 || h <= 0) return;
    vcl::Bitmap off(w, h);
    vcl::Canvas c(off);
    c.Fill(RECT{0, 0, w, h}, GetColor());
    // The bar keeps its own thickness, is centred across the control and is stretched over the
    // whole length.
    if (bar_ && !bar_->Empty()) {
        if (Lying()) {
            const int top = (h - bar_->Height()) / 2;
            c.StretchDraw(RECT{0, top, w, top + bar_->Height()}, *bar_);
        } else {
            const int left = (w - bar_->Width()) / 2;
            c.StretchDraw(RECT{left, 0, left + bar_->Width(), h}, *bar_);
        }
    }
    canvas.CopyFrom(off);
}

void TswTrackBar::MouseDown(vcl::MouseButton button, int x, int y) {
    vcl::Control::MouseDown(button, x, y);
    if (button != vcl::MouseButton::Left) return;
    // The click point is taken along the track. Example: track 111, slider 11, range 10..110,
    // coordinate 55 gives 60.
    SetPosition(TrackPositionFromPoint(Lying() ? x : y, SliderLength(), TrackLength(), min_, max_));
}

void TswTrackBar::SliderDown(vcl::MouseButton button, int x, int y) {
    if (button != vcl::MouseButton::Left) return;
    dragging_ = true;  // the slider has the mouse captured until the release
    // x and y are relative to the slider, so grab_ is the offset inside the slider where it was
    // pressed.
    grab_ = Lying() ? x : y;
}

void TswTrackBar::SliderMove(int x, int y) {
    if (!dragging_) return;
    // Clamped at zero for the case where the slider is longer than the track.
    const int room = std::max(0, TrackLength() - SliderLength());
    // Adding the slider's own offset turns slider coordinates into track coordinates, and
    // subtracting grab_ keeps the grabbed point under the cursor. Example: Left 40, grab_ 5, x 12
    // gives 47.
    const int at = (Lying() ? slider_->Left() + x : slider_->Top() + y) - grab_;
    const int along = std::clamp(at, 0, room);
    if (Lying()) PlaceControlAt(*slider_, POINT{along, slider_->Top()});
    else PlaceControlAt(*slider_, POINT{slider_->Left(), along});
    // The position follows the slider's middle; the slider itself is not put back in its place.
    const int p = TrackPositionFromPoint(along + SliderLength() / 2, SliderLength(), TrackLength(), min_, max_);
    if (p != position_) {
        // Set directly, not through SetPosition, so PlaceSlider does not snap the slider while it
        // is dragged.
        position_ = p;
        if (OnChange) OnChange(*this);
    }
}

void TswTrackBar::SliderUp() { dragging_ = false; }

}  // namespace skin
