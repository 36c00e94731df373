/*
 * Implements a bevel-less panel that paints into an off-screen bitmap: its colour, optionally the
 * parent's background, its picture drawn normally, stretched or tiled, then a one-line caption.
 * Setting a picture or draw style also fills the window at once through FillBackground. With
 * AutoSize on, a picture change sizes the panel to the picture along the sides its alignment
 * leaves free.
 */
#include "swimagepanel.h"

namespace skin {

TswCustomPanel::TswCustomPanel(vcl::Control* parent, const char* className) : vcl::Panel(parent, className) {
    SetBevelOuter(vcl::Bevel::None);
}

void TswCustomPanel::SetPicture(BitmapPtr picture) {
    picture_ = std::move(picture);
    PictureChanged();
}

void TswCustomPanel::PictureChanged() {
    if (picture_ && !picture_->Empty()) ApplyAutoSize();
    FillBackground();
    Invalidate();
}

void TswCustomPanel::SetTransparent(bool v) {
    transparent_ = v;
    Invalidate();
}

void TswCustomPanel::SetAutoSize(bool v) {
    autoSize_ = v;
    if (picture_ && !picture_->Empty()) ApplyAutoSize();
}

void TswCustomPanel::SetDrawStyle(TswDrawStyle s) {
    drawStyle_ = s;
    FillBackground();
    Invalidate();
}

void TswCustomPanel::ApplyAutoSize() {
    if (!autoSize_ || !picture_) return;
    const vcl::Align a = GetAlign();
    int w = Width(), h = Height();
    // Top, Bottom and Client alignment fix the width, so it stays; a Top-aligned panel with a
    // 200x40 picture keeps its width and becomes 40 high.
    if (a != vcl::Align::Top && a != vcl::Align::Bottom && a != vcl::Align::Client) w = picture_->Width();
    if (a != vcl::Align::Left && a != vcl::Align::Right && a != vcl::Align::Client) h = picture_->Height();
    SetBounds(Left(), Top(), w, h);
}

void TswCustomPanel::FillBackground() {
    // Both windows must exist; before that there is nothing to fill.
    if (!Parent() || !Parent()->Handle() || !Handle()) return;
    HDC dc = GetDC(Handle());
    vcl::Canvas(dc).Fill(ClientRect(), GetColor());
    ReleaseDC(Handle(), dc);
}

void TswCustomPanel::Paint(vcl::Canvas& canvas) {
    const RECT r = ClientRect();
    if (r.right <= 0 || r.bottom <= 0) return;
    vcl::Bitmap off(r.right, r.bottom);
    vcl::Canvas c(off);
    c.Fill(r, GetColor());
    if (transparent_) PaintParentBackground(c, *this);
    if (picture_ && !picture_->Empty()) {
        switch (drawStyle_) {
        case TswDrawStyle::swStretch: c.StretchDraw(r, *picture_); break;
        case TswDrawStyle::swTile: TileDraw(c, *picture_, r); break;
        default: c.Draw(0, 0, *picture_); break;
        }
    }
    const std::string text = Caption();
    // A caption of only spaces and tabs draws no text.
    if (text.find_first_not_of(" \t") != std::string::npos) {
        const UINT align = Alignment() == vcl::TextAlign::Left    ? DT_LEFT
                           : Alignment() == vcl::TextAlign::Right ? DT_RIGHT
                                                                  : DT_CENTER;
        // The caption rect is the whole client area, since the text is centred in it.
        captionRect_ = r;
        c.TextRect(r, text, GetFont(), GetFont().color, align | DT_VCENTER | DT_SINGLELINE);
    }
    canvas.CopyFrom(off);
}

}  // namespace skin
