/*
 * Draws a framed panel whose caption sits in a gap of the top edge, and builds a check group on it
 * that keeps one check box per item line. TswCustomGroupBox takes its border and caption colours
 * from the owner form's style and paints into an off-screen bitmap. InnerRect gives the area below
 * the caption. TswCheckGroup restyles and recolours every box in boxes_ whenever its own style or
 * colour changes. It calls ArrangeItems after any change of items, columns, margin, size or font,
 * so the boxes follow InnerRect.
 */
#include "swgroupbox.h"

#include <cstdlib>

namespace skin {

TswCustomGroupBox::TswCustomGroupBox(vcl::Control* parent, const char* className) : TswCustomPanel(parent, className) {
    // A caption of spaces only counts as no caption in Paint, so a new group box draws an unbroken
    // top edge.
    vcl::Panel::SetCaption(" ");
    SetBounds(0, 0, 185, 105);
    const TswUIStyle style = OwnerFormUIStyle(*this);
    borderColor_ = GetStyleColor(style, row::ControlBorderColor);
    vcl::Font f = GetFont();
    f.color = GetStyleColor(style, row::GroupCaptionColor);
    SetFont(f);
    SetTransparent(true);
}

void TswCustomGroupBox::SetEnabled(bool enabled) {
    TswCustomPanel::SetEnabled(enabled);
    for (vcl::Control* c : Controls()) c->SetEnabled(enabled);
    Invalidate();
}

RECT TswCustomGroupBox::InnerRect() const {
    // Top is the absolute font height, since a font height may be negative.
    return {3, std::abs(GetFont().height), Width() - 2, Height() - 2};
}

void TswCustomGroupBox::Paint(vcl::Canvas& canvas) {
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) return;
    vcl::Bitmap off(w, h);
    vcl::Canvas c(off);
    c.Fill(RECT{0, 0, w, h}, GetColor());
    if (Transparent()) PaintParentBackground(c, *this);
    if (const BitmapPtr& p = Picture(); p && !p->Empty()) c.Draw(0, 0, *p);
    const std::string caption = Caption();
    const bool hasCaption = caption.find_first_not_of(' ') != std::string::npos;
    const int captionWidth = hasCaption ? c.TextWidth(caption, GetFont()) : 0;
    // The top line runs through the caption's middle: with a font height of -12, y is 12/2+1 = 7.
    const int y = std::abs(GetFont().height) / 2 + 1;
    // From just left of the caption round the box and back to just right of it.
    const POINT edge[] = {{2, y}, {0, y}, {0, h - 1}, {w - 1, h - 1}, {w - 1, y}, {hasCaption ? 6 + captionWidth : 0, y}};
    // With a caption 60 pixels wide, the line ends at x 66, leaving a gap for the text drawn at x
    // 5. Without a caption it ends at x 0 and closes the frame.
    c.Polyline(edge, 6, borderColor_);
    if (hasCaption) c.TextOut(5, 0, caption, GetFont(), Enabled() ? GetFont().color : vcl::clGray);
    canvas.CopyFrom(off);
}

// ---- check group ----

TswCheckGroup::TswCheckGroup(vcl::Control* parent) : TswCustomGroupBox(parent, "TswCheckGroup") {
    vcl::Panel::SetCaption("swCheckGroup");
    // The check group paints its own colour, taken from the parent at creation, which matches
    // parentColor_ starting true.
    SetTransparent(false);
    if (Parent()) SetColor(Parent()->GetColor());
    SetUIStyle(OwnerFormUIStyle(*this));
}

Color TswCheckGroup::EffectiveColor() const {
    return parentColor_ && Parent() ? Parent()->GetColor() : GetColor();
}

void TswCheckGroup::SetParentColor(bool v) {
    parentColor_ = v;
    SetColor(EffectiveColor());
    for (TswCheckBox* b : boxes_) b->SetColor(GetColor());
}

void TswCheckGroup::SetGroupColor(Color c) {
    parentColor_ = false;
    SetColor(c);
    for (TswCheckBox* b : boxes_) b->SetColor(c);
}

void TswCheckGroup::SetUIStyle(TswUIStyle style) {
    style_ = style;
    // Custom keeps the colours already set; the boxes still get the new style below.
    if (style != TswUIStyle::Custom) {
        borderColor_ = GetStyleColor(style, row::ControlBorderColor);
        vcl::Font f = GetFont();
        f.color = GetStyleColor(style, row::GroupCaptionColor);
        SetFont(f);
        SetColor(parentColor_ && Parent() ? Parent()->GetColor() : GetStyleColor(style, row::PanelColor));
    }
    for (TswCheckBox* b : boxes_) StyleBox(*b);
    Invalidate();
}

void TswCheckGroup::StyleBox(TswCheckBox& box) {
    box.SetUIStyle(style_);
    box.SetTransparent(Transparent());
    box.SetColor(GetColor());
}

void TswCheckGroup::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    while (boxes_.size() > items_.size()) {
        TswCheckBox* last = boxes_.back();
        boxes_.pop_back();
        // Boxes are dropped from the end, so the first ones stay the same objects.
        Remove(*last);
    }
    while (boxes_.size() < items_.size()) {
        TswCheckBox& box = Add<TswCheckBox>();
        box.SetAutoSize(true);
        StyleBox(box);
        // Any box click is reported as a click of the group, with the group as sender.
        box.OnClick = [this](vcl::Control&) {
            if (OnClick) OnClick(*this);
        };
        boxes_.push_back(&box);
    }
    for (size_t i = 0; i < items_.size(); ++i) boxes_[i]->SetCaption(items_[i]);
    ArrangeItems();
}

void TswCheckGroup::SetColumns(int columns) {
    if (columns < 1) return;
    columns_ = columns;
    ArrangeItems();
}

void TswCheckGroup::SetTopMargin(int margin) {
    topMargin_ = margin;
    ArrangeItems();
}

void TswCheckGroup::Resized() {
    TswCustomGroupBox::Resized();
    ArrangeItems();
}

void TswCheckGroup::FontChanged() {
    TswCustomGroupBox::FontChanged();
    ArrangeItems();
}

void TswCheckGroup::ArrangeItems() {
    const RECT inner = InnerRect();
    // Places depend on InnerRect, which changes with size and font, hence the calls from Resized
    // and FontChanged.
    const std::vector<Pt> places = CheckGroupPlaces(Count(), columns_, Width(), inner.top, inner.bottom, topMargin_);
    for (size_t i = 0; i < places.size(); ++i) PlaceControlAt(*boxes_[i], POINT{places[i].x, places[i].y});
}

}  // namespace skin
