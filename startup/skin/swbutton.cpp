/*
 * Implements the skinned push button, check box and radio button on a shared base. The base tracks
 * pointer and key state in hot_ and pressed_ and picks a picture from that state and the enabled
 * flag. It paints through an off-screen bitmap, calling the face, focus and caption steps in turn.
 * A click is raised only through SelfClick, which is reached from a left mouse release or a Space
 * or Enter release while pressed. The derived buttons fill the three picture names from a built-in
 * style's rows, and a radio button clears checked siblings that share its group index.
 */
#include "swbutton.h"

#include <cstdlib>

namespace skin {

namespace {
// Lets Paint skip a caption made only of spaces, tabs or line breaks.
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// What a button shows when its picture cannot be loaded.
BitmapPtr EmptyFace() {
    // Built once on first use and shared by every button: a 74 by 21 bitmap in the button-face
    // colour.
    static const BitmapPtr empty = [] {
        auto b = std::make_shared<vcl::Bitmap>(74, 21);
        b->Fill(vcl::clBtnFace);
        return BitmapPtr(b);
    }();
    return empty;
}
}  // namespace

// ---- TswCustomButton ----

TswCustomButton::TswCustomButton(vcl::Control* parent, const char* className)
    : vcl::Control(parent, vcl::WindowSpec{className}) {
    SetBounds(0, 0, 75, 25);
}

// The style's picture names are loaded before UIStyleChanged so that an auto size triggered there
// reads the new normal picture name.
void TswCustomButton::SetUIStyle(TswUIStyle style) {
    style_ = style;
    LoadStylePictures(style);
    UIStyleChanged();
    Invalidate();
}

void TswCustomButton::UIStyleChanged() {
    if (style_ == TswUIStyle::Custom) SetAutoSize(true);
}

void TswCustomButton::SetCaption(const std::string& c) {
    vcl::Control::SetCaption(c);
    CaptionChanged();
    Invalidate();
}

void TswCustomButton::SetAutoSize(bool v) {
    autoSize_ = v;
    ApplyAutoSize();
    Invalidate();
}

void TswCustomButton::ApplyAutoSize() {
    // Does nothing without auto size or a normal picture name; otherwise it keeps the position and
    // takes the picture's width and height.
    if (!autoSize_ || names_[0].empty()) return;
    if (BitmapPtr p = LoadNormalPic()) SetBounds(Left(), Top(), p->Width(), p->Height());
}

void TswCustomButton::SetTransparent(bool v) {
    transparent_ = v;
    TransparentChanged();
    Invalidate();
}

void TswCustomButton::SetTabStop(bool v) {
    tabStop_ = v;
    vcl::Control::SetTabStop(v);
}

void TswCustomButton::SetEnabled(bool enabled) { vcl::Control::SetEnabled(enabled); }

void TswCustomButton::SetPicNormalResName(const std::string& n) {
    names_[0] = n;
    ApplyAutoSize();
    Invalidate();
}

void TswCustomButton::SetPicMouseOnResName(const std::string& n) {
    names_[1] = n;
    Invalidate();
}

void TswCustomButton::SetPicMouseDownResName(const std::string& n) {
    names_[2] = n;
    Invalidate();
}

BitmapPtr TswCustomButton::Load(const std::string& name) const {
    return name.empty() ? nullptr : StyleBitmap(name, ResHandle());
}

BitmapPtr TswCustomButton::StateBitmap() const {
    // Disabled wins over pressed, and pressed over hot. A missing or empty picture falls back to
    // EmptyFace, so callers always get a bitmap to measure or draw.
    BitmapPtr p;
    if (!Enabled()) p = LoadDisabledPic();
    else if (pressed_) p = LoadMouseDownPic();
    else if (hot_) p = LoadMouseOnPic();
    else p = LoadNormalPic();
    return p && !p->Empty() ? p : EmptyFace();
}

void TswCustomButton::Paint(vcl::Canvas& canvas) {
    const RECT r = ClientRect();
    if (r.right <= 0 || r.bottom <= 0) return;
    const BitmapPtr state = StateBitmap();
    // Everything is composed off-screen and copied in one step; the caption is drawn last so it
    // lies over both the face and the focus mark.
    vcl::Bitmap off(r.right, r.bottom);
    vcl::Canvas c(off);
    c.Fill(r, GetColor());
    if (transparent_) PaintParentBackground(c, *this);
    PaintFace(c, *state);
    if (Focused() && tabStop_) PaintFocus(c);
    if (!Trim(Caption()).empty()) PaintCaption(c, Caption());
    canvas.CopyFrom(off);
}

void TswCustomButton::PaintFace(vcl::Canvas& canvas, const vcl::Bitmap& state) {
    canvas.Draw(0, 0, state, mask_, !Enabled());
}

void TswCustomButton::PaintCaption(vcl::Canvas& canvas, const std::string& caption) {
    RECT r = ClientRect();
    const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // A disabled caption is drawn twice, white one pixel down and right with grey on top, for an
    // engraved look. An enabled caption moves one pixel while pressed to follow the face.
    if (!Enabled()) {
        RECT moved = r;
        OffsetRect(&moved, 1, 1);
        canvas.TextRect(moved, caption, GetFont(), vcl::clWhite, flags);
        canvas.TextRect(r, caption, GetFont(), vcl::clGray, flags);
    } else {
        if (pressed_) OffsetRect(&r, 1, 1);
        canvas.TextRect(r, caption, GetFont(), GetFont().color, flags);
    }
}

void TswCustomButton::PaintFocus(vcl::Canvas& canvas) {
    RECT r = ClientRect();
    // DrawFocusRect draws by XOR, so the mark is drawn once per paint, 2 pixels inside the edge.
    InflateRect(&r, -2, -2);
    DrawFocusRect(canvas.Handle(), &r);
}

void TswCustomButton::SelfClick() {
    // selfClick_ is set only around these calls, which is what lets Click through; Released runs
    // before the click handler.
    selfClick_ = true;
    Released();
    Click();
    selfClick_ = false;
}

void TswCustomButton::Click() {
    // Calls from anywhere but SelfClick are ignored, as are clicks on a disabled button. The
    // owning form's modal result is set before OnClick runs.
    if (!selfClick_ || !Enabled()) return;
    if (Parent())
        if (vcl::Form* form = ParentForm()) form->SetModalResult(modalResult_);
    if (OnClick) OnClick(*this);
}

void TswCustomButton::MouseDown(vcl::MouseButton button, int x, int y) {
    // User handlers see every mouse button; only the left one presses the face.
    if (OnMouseDown) OnMouseDown(*this, button, x, y);
    if (button != vcl::MouseButton::Left) return;
    pressed_ = true;
    Repaint();
}

void TswCustomButton::MouseUp(vcl::MouseButton button, int x, int y) {
    if (OnMouseUp) OnMouseUp(*this, button, x, y);
    // A release with nothing pressed, as after the pointer left and MouseMove cleared pressed_,
    // raises no click. Focus is taken before SelfClick when the button is a tab stop and enabled.
    if (button != vcl::MouseButton::Left || !pressed_) return;
    pressed_ = false;
    Repaint();
    if (tabStop_ && Enabled()) SetFocus();
    SelfClick();
}

void TswCustomButton::MouseMove(int x, int y) {
    if (OnMouseMove) OnMouseMove(*this, x, y);
    // Leaving the control's bounds cancels both the hot look and a press in progress, so a later
    // release will not click; it repaints only if one of them was set.
    if (x < 0 || y < 0 || x > Width() || y > Height()) {
        if (hot_ || pressed_) {
            hot_ = false;
            pressed_ = false;
            Repaint();
        }
    }
}

void TswCustomButton::MouseEnter() {
    hot_ = true;
    Repaint();
    vcl::Control::MouseEnter();
}

void TswCustomButton::MouseLeave() {
    hot_ = false;
    Repaint();
    vcl::Control::MouseLeave();
}

LRESULT TswCustomButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        // Space or Enter presses the face like the left mouse button; every key-down returns 0
        // without reaching the base handler.
        if ((wParam == VK_SPACE || wParam == VK_RETURN) && Focused() && Enabled()) {
            pressed_ = true;
            Repaint();
        }
        return 0;
    case WM_KEYUP:
        // The click needs the key to be released while the face is still pressed and the button is
        // focused and enabled.
        if ((wParam == VK_SPACE || wParam == VK_RETURN) && Focused() && pressed_ && Enabled()) {
            pressed_ = false;
            Repaint();
            SelfClick();
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate();
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog manager to treat the control as a button and to pass it character keys.
        return DLGC_BUTTON | DLGC_WANTCHARS;
    default:
        return vcl::Control::WndProc(message, wParam, lParam);
    }
}

// ---- TswButton ----

TswButton::TswButton(vcl::Control* parent) : TswCustomButton(parent, "TswButton") {
    SetUIStyle(OwnerFormUIStyle(*this));
}

bool TswButton::CanResize(int& width, int& height) {
    (void)width;
    // In the MacOS style the only height accepted is 23; other styles accept any size.
    return !(style_ == TswUIStyle::MacOS && height != 23);
}

void TswButton::UIStyleChanged() {
    TswCustomButton::UIStyleChanged();
    if (style_ == TswUIStyle::MacOS) SetHeight(23);
    SetTransparent(style_ == TswUIStyle::BlueGlass);
}

void TswButton::LoadStylePictures(TswUIStyle style) {
    // A custom style keeps the names the user set. A built-in style clears the resource handle and
    // takes the three names from its button rows: 0 normal, 1 mouse on, 2 mouse down.
    if (style == TswUIStyle::Custom) return;
    SetResHandle(nullptr);
    StoreName(0, GetStyleResName(style, row::ButtonNormal));
    StoreName(1, GetStyleResName(style, row::ButtonMouseOn));
    StoreName(2, GetStyleResName(style, row::ButtonMouseDown));
}

void TswButton::SetPicNormalResName(const std::string& n) {
    // Switches to the custom style first, since a built-in style's LoadStylePictures would
    // overwrite the name on its next reload.
    if (style_ != TswUIStyle::Custom) SetUIStyle(TswUIStyle::Custom);
    TswCustomButton::SetPicNormalResName(n);
}

void TswButton::SetPicMouseOnResName(const std::string& n) {
    if (style_ != TswUIStyle::Custom) SetUIStyle(TswUIStyle::Custom);
    TswCustomButton::SetPicMouseOnResName(n);
}

void TswButton::SetPicMouseDownResName(const std::string& n) {
    if (style_ != TswUIStyle::Custom) SetUIStyle(TswUIStyle::Custom);
    TswCustomButton::SetPicMouseDownResName(n);
}

std::string TswButton::GetPicNormalResName() const {
    return style_ == TswUIStyle::Custom ? TswCustomButton::GetPicNormalResName() : "";
}
std::string TswButton::GetPicMouseOnResName() const {
    return style_ == TswUIStyle::Custom ? TswCustomButton::GetPicMouseOnResName() : "";
}
std::string TswButton::GetPicMouseDownResName() const {
    return style_ == TswUIStyle::Custom ? TswCustomButton::GetPicMouseDownResName() : "";
}

void TswButton::PaintFace(vcl::Canvas& canvas, const vcl::Bitmap& state) {
    if (style_ == TswUIStyle::Custom)
        TswCustomButton::PaintFace(canvas, state);
    else
        DrawSkinButtonBitmap(state, canvas, ClientRect(), mask_);
    if (glyph_.Empty()) return;
    // A glyph twice as wide as it is high holds two images side by side, enabled on the left and
    // disabled on the right: a 32 x 16 glyph draws source 0..16 when enabled and 16..32 when
    // disabled. Any other glyph is drawn whole.
    const bool twoImages = glyph_.Width() == 2 * glyph_.Height();
    const int gw = twoImages ? glyph_.Height() : glyph_.Width(), gh = glyph_.Height();
    const SIZE text = canvas.TextExtent(Caption(), GetFont());
    // layout_ is cast straight to GlyphLayout, so its values follow that enum's order; a pressed
    // glyph moves one pixel like the caption.
    GlyphPlacement p = PlaceGlyph(static_cast<GlyphLayout>(layout_), Width(), Height(), text.cx, text.cy, gw, gh, spacing_);
    if (pressed_) p.glyph = {p.glyph.x + 1, p.glyph.y + 1};
    const RECT dst{p.glyph.x, p.glyph.y, p.glyph.x + gw, p.glyph.y + gh};
    if (twoImages) {
        const RECT src = Enabled() ? RECT{0, 0, gw, gh} : RECT{gw, 0, 2 * gw, gh};
        vcl::DrawBitmap(canvas.Handle(), dst, glyph_, &src, true);
    } else {
        vcl::DrawBitmap(canvas.Handle(), dst, glyph_, nullptr, true, !Enabled());
    }
}

void TswButton::PaintCaption(vcl::Canvas& canvas, const std::string& caption) {
    if (glyph_.Empty()) {
        TswCustomButton::PaintCaption(canvas, caption);
        return;
    }
    const bool twoImages = glyph_.Width() == 2 * glyph_.Height();
    const int gw = twoImages ? glyph_.Height() : glyph_.Width(), gh = glyph_.Height();
    const SIZE text = canvas.TextExtent(caption, GetFont());
    const GlyphPlacement p = PlaceGlyph(static_cast<GlyphLayout>(layout_), Width(), Height(), text.cx, text.cy, gw, gh, spacing_);
    // Uses the same placement as PaintFace so the caption lands beside the glyph. The text is left
    // and top aligned from the computed point, with the rect running to the control's far corner.
    RECT r{p.caption.x, p.caption.y, Width(), Height()};
    const UINT flags = DT_LEFT | DT_TOP | DT_SINGLELINE;
    if (!Enabled()) {
        RECT moved = r;
        OffsetRect(&moved, 1, 1);
        canvas.TextRect(moved, caption, GetFont(), vcl::clWhite, flags);
        canvas.TextRect(r, caption, GetFont(), vcl::clGray, flags);
        return;
    }
    if (pressed_) OffsetRect(&r, 1, 1);
    canvas.TextRect(r, caption, GetFont(), GetFont().color, flags);
}

void TswButton::PaintFocus(vcl::Canvas& canvas) {
    if (style_ == TswUIStyle::MacOS || style_ == TswUIStyle::BlueGlass)
        canvas.Line(10, Height() - 5, Width() - 10, Height() - 5, vcl::clBlue);
    else
        TswCustomButton::PaintFocus(canvas);
}

// ---- check box and radio button ----

TswCustomButtonEx::TswCustomButtonEx(vcl::Control* parent, const char* className, const char* caption)
    : TswCustomButton(parent, className) {
    SetTabStop(true);
    style_ = OwnerFormUIStyle(*this);
    // The caption is set through the plain control, so the button's CaptionChanged hook and
    // repaint do not run during construction.
    vcl::Control::SetCaption(caption);
    SetBounds(0, 0, 93, 17);
}

void TswCustomButtonEx::SetEnabled(bool enabled) {
    TswCustomButton::SetEnabled(enabled);
    LoadStylePictures(style_);
    Invalidate();
}

void TswCustomButtonEx::SetChecked(bool v) {
    checked_ = v;
    LoadStylePictures(style_);
    Invalidate();
}

void TswCustomButtonEx::LoadStylePictures(TswUIStyle style) {
    if (style == TswUIStyle::Custom) return;
    // Picture rows are offsets from FirstRow, each checked picture followed by its unchecked one:
    // disabled at fr + c, normal at fr + 2 + c, mouse on at fr + 4 + c and mouse down at fr + 6 +
    // c. An unchecked box with fr 10 uses rows 11, 13, 15 and 17.
    const int fr = FirstRow();
    const int c = checked_ ? 0 : 1;
    SetResHandle(nullptr);
    StoreName(0, GetStyleResName(style, fr + 2 + c));
    StoreName(1, GetStyleResName(style, fr + 4 + c));
    StoreName(2, GetStyleResName(style, fr + 6 + c));
    disabledName_ = GetStyleResName(style, fr + c);
    Invalidate();
}

void TswCustomButtonEx::UIStyleChanged() { LoadStylePictures(style_); }

void TswCustomButtonEx::PaintFace(vcl::Canvas& canvas, const vcl::Bitmap& state) {
    canvas.Draw(1, (ClientHeight() - state.Height()) / 2, state, mask_);
}

void TswCustomButtonEx::PaintCaption(vcl::Canvas& canvas, const std::string& caption) {
    const BitmapPtr pic = StateBitmap();
    // The caption starts 4 pixels after the state picture and is centred on the font height plus
    // 2. Its rect is saved for PaintFocus, which frames it widened by one pixel to the left.
    const int x = pic->Width() + 4;
    const int y = (ClientHeight() - (std::abs(GetFont().height) + 2)) / 2;
    const SIZE text = canvas.TextExtent(caption, GetFont());
    captionRect_ = {x, y, x + text.cx, y + text.cy};
    canvas.TextOut(x, y, caption, GetFont(), Enabled() ? GetFont().color : vcl::clGray);
}

void TswCustomButtonEx::PaintFocus(vcl::Canvas& canvas) {
    RECT r = captionRect_;
    r.left -= 1;
    DrawFocusRect(canvas.Handle(), &r);
}

void TswCustomButtonEx::ApplyAutoSize() {
    // sizing_ keeps the resize made here from running the sizing again through Resized. A window
    // handle is needed to measure the caption with the window's device context. The picture size
    // comes from row FirstRow + 3, the unchecked normal picture, and a missing picture counts as 0
    // by 0.
    if (!AutoSize() || sizing_ || !Handle()) return;
    const BitmapPtr pic = StyleBitmap(style_, FirstRow() + 3);
    const int pw = pic ? pic->Width() : 0, ph = pic ? pic->Height() : 0;
    HDC dc = GetDC(Handle());
    const int captionW = vcl::Canvas(dc).TextWidth(Caption(), GetFont());
    ReleaseDC(Handle(), dc);
    const Pt size = CheckBoxAutoSize(GetFont().height, pw, ph, captionW);
    sizing_ = true;
    SetClientSize(size.x, size.y);
    sizing_ = false;
}

void TswCustomButtonEx::Resized() { ApplyAutoSize(); }

void TswCustomButtonEx::FontChanged() {
    ApplyAutoSize();
    Invalidate();
}

TswCheckBox::TswCheckBox(vcl::Control* parent) : TswCustomButtonEx(parent, "TswCheckBox", "swCheckBox") {
    SetUIStyle(style_);
}

void TswCheckBox::UIStyleChanged() {
    TswCustomButtonEx::UIStyleChanged();
    // Transparency is set only for built-in styles, on for MacOS and Protein and off for the rest;
    // a custom style keeps its setting.
    if (style_ != TswUIStyle::Custom) SetTransparent(style_ == TswUIStyle::MacOS || style_ == TswUIStyle::Protein);
}

TswRadioButton::TswRadioButton(vcl::Control* parent) : TswCustomButtonEx(parent, "TswRadioButton", "swRadioButton") {
    mask_ = true;
    SetUIStyle(style_);
}

// Checking a radio button unchecks every other checked radio button among the same parent's direct
// children with the same groupIndex_. Those unchecking calls return before reaching this loop
// because v is false.
void TswRadioButton::SetChecked(bool v) {
    TswCustomButtonEx::SetChecked(v);
    if (!v || !Parent()) return;
    for (vcl::Control* c : Parent()->Controls())
        if (auto* r = dynamic_cast<TswRadioButton*>(c); r && r != this && r->groupIndex_ == groupIndex_ && r->checked_)
            r->SetChecked(false);
}

}  // namespace skin
