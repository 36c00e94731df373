/*
 * Draws a form's title bar and handles its mouse input. The buttons and sections are items in
 * collections owned by the bar, and each of their setters ends in Changed, which invalidates the
 * bar. SetUIStyle rebuilds the sections from style pictures and restyles every button. Paint draws
 * into an off-screen bitmap: first the sections, then the buttons and the caption. DrawButtons
 * also recomputes hot_ from the cursor, and the mouse handlers act on that value. A click runs the
 * hot button, and a press or double click over no button drags or maximises the form.
 */
#include "swtitlebar.h"

#include "swform.h"

namespace skin {

namespace {
vcl::Form* FormOf(const vcl::Control& c) { return c.ParentForm(); }

// Null forms and forms without a window count as not maximised, so IsZoomed is never called on a
// null handle.
bool IsMaximized(const vcl::Form* f) { return f && f->Handle() && IsZoomed(f->Handle()); }

HICON AppIcon() {
    // The function-local static loads the 16x16 icon only once. If the load fails, null is cached
    // and never retried; DrawButtons skips drawing when the handle is null.
    static HICON icon = static_cast<HICON>(LoadImageA(vcl::ProgramModule(), "MAINICON", IMAGE_ICON, 16, 16, 0));
    return icon;
}
}  // namespace

// ---- buttons ----

int TswTitleBarButton::Index() const {
    // Finds the button by its address with a linear search. It returns -1 when the button is not
    // in its bar's collection.
    for (int i = 0; i < bar_->buttons_.Count(); ++i)
        if (&bar_->buttons_[i] == this) return i;
    return -1;
}

void TswTitleBarButton::SetButtonType(TswTitleBarBtnType type) {
    // The search skips this button itself, so setting swControlBox again on the existing control
    // box is allowed. A refusal leaves the old type in place.
    if (type == TswTitleBarBtnType::swControlBox) {
        for (int i = 0; i < bar_->buttons_.Count(); ++i)
            if (&bar_->buttons_[i] != this && bar_->buttons_[i].type_ == TswTitleBarBtnType::swControlBox) {
                vcl::ErrorBox("Sorry, only one button's ButtonType property can be \"swControlBox\"");
                return;
            }
    }
    type_ = type;
    // Reloads the style pictures because the picture rows depend on the button type.
    LoadStylePictures();
    bar_->Changed();
}

void TswTitleBarButton::SetTransparent(bool v) {
    transparent_ = v;
    bar_->Changed();
}

void TswTitleBarButton::SetTop(int v) {
    top_ = v;
    bar_->Changed();
}

void TswTitleBarButton::SetPic(int i, BitmapPtr p) {
    // i is not range-checked. The only callers are the three SetPic* wrappers, which pass 0, 1 or
    // 2.
    if (type_ != TswTitleBarBtnType::swCustom && type_ != TswTitleBarBtnType::swControlBox) {
        vcl::ErrorBox("Sorry, this button is not a \"swCustom\" or \"swControlBox\"(ButtonType property) button!");
        return;
    }
    pics_[i] = std::move(p);
    bar_->Changed();
}

void TswTitleBarButton::SetUIStyle(TswUIStyle style) {
    style_ = style;
    LoadStylePictures();
    bar_->Changed();
}

void TswTitleBarButton::LoadStylePictures() {
    // With the Custom style, all pictures, the top and the transparency stay as the user set them.
    if (style_ == TswUIStyle::Custom) return;
    // This runs before the type switch, so swCustom buttons also take their transparency from the
    // style.
    transparent_ = GetStyleBoolean(style_, row::TitleBtnTransparent);
    int first = -1;
    switch (type_) {
    case TswTitleBarBtnType::swMax:
        // A zoomed form gets the restore pictures, so these must be reloaded after every state
        // change, as DoClick does.
        first = IsMaximized(FormOf(*bar_)) ? row::TitleBtnRestore : row::TitleBtnMax;
        break;
    case TswTitleBarBtnType::swMin: first = row::TitleBtnMin; break;
    case TswTitleBarBtnType::swClose: first = row::TitleBtnClose; break;
    case TswTitleBarBtnType::swHelp: first = row::TitleBtnHelp; break;
    case TswTitleBarBtnType::swControlBox: first = row::TitleBtnControlBox; break;
    case TswTitleBarBtnType::swCustom: return;  // keeps its own pictures and top
    }
    // Reads three consecutive style rows, in the order normal, mouse-on and mouse-down. For swMin
    // these are TitleBtnMin, TitleBtnMin + 1 and TitleBtnMin + 2.
    for (int i = 0; i < 3; ++i) pics_[i] = StyleBitmap(style_, first + i);
    top_ = GetStyleInteger(style_, row::TitleBtnTop);
}

void TswTitleBarButton::DoClick() {
    vcl::Form* form = FormOf(*bar_);
    // Does nothing when the bar has no form or the form has no window handle.
    if (!form || !form->Handle()) return;
    const RECT work = GetWorkAreaRect();
    // On every click, the form's maximum size is set to the size of the rectangle GetWorkAreaRect
    // returns.
    form->SetMaxSize(work.right - work.left, work.bottom - work.top);
    switch (type_) {
    case TswTitleBarBtnType::swMax:
        if (IsMaximized(form)) {
            form->SetWindowState(vcl::WindowState::Normal);
        } else {
            form->SetWindowState(vcl::WindowState::Maximized);
            // Only for a TswForm parent: after maximising, the window is moved to the work area's
            // top-left corner and keeps its size.
            if (bar_->ParentIsFrame())
                SetWindowPos(form->Handle(), nullptr, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Maximise and restore pictures follow the state (only WinXP has restore pictures of its own).
        for (int i = 0; i < bar_->buttons_.Count(); ++i)
            if (bar_->buttons_[i].type_ == TswTitleBarBtnType::swMax) bar_->buttons_[i].LoadStylePictures();
        // The client size has changed, so the corner region is rebuilt for the new size.
        if (bar_->ParentIsFrame()) bar_->SetWindowRoundRegion(bar_->diameter_);
        bar_->Invalidate();
        break;
    case TswTitleBarBtnType::swMin:
        // The main form, or any form when there is no main form, is minimised through
        // WM_SYSCOMMAND. Any other form is shown minimised directly.
        if (vcl::Application::Instance().MainForm() == form || !vcl::Application::Instance().MainForm())
            SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else
            ShowWindow(form->Handle(), SW_SHOWMINIMIZED);
        break;
    case TswTitleBarBtnType::swClose:
        form->Close();
        break;
    case TswTitleBarBtnType::swControlBox:
        if (controlBoxMenu_) {
            // The menu opens under the bar's left edge: the point (0, Height) is converted to
            // screen coordinates, and commands go to the form's window.
            POINT p{0, bar_->Height()};
            ClientToScreen(bar_->Handle(), &p);
            TrackPopupMenu(controlBoxMenu_, TPM_LEFTALIGN | TPM_TOPALIGN, p.x, p.y, 0, form->Handle(), nullptr);
        }
        break;
    default:
        break;
    }
}

// ---- sections ----

void TswTitleBarSection::SetAutoSize(bool v) {
    autoSize_ = v;
    // The width is taken from a non-empty picture whether v is true or false.
    if (picture_ && !picture_->Empty()) width_ = picture_->Width();
    bar_->Changed();
}

void TswTitleBarSection::SetWidth(int v) {
    width_ = v;
    bar_->Changed();
}

void TswTitleBarSection::SetAlign(TswTitleBarAlign a) {
    // A client section is made to stretch, and only one client section may exist.
    if (a == TswTitleBarAlign::swClient) {
        for (int i = 0; i < bar_->Sections().Count(); ++i) {
            const TswTitleBarSection& other = bar_->Sections()[i];
            if (&other != this && other.align_ == TswTitleBarAlign::swClient) {
                vcl::ErrorBox("Sorry, only one section's Align property can be \"swClient\"");
                return;
            }
        }
        stretch_ = true;
    }
    align_ = a;
    bar_->Changed();
}

void TswTitleBarSection::SetPicture(BitmapPtr p) {
    picture_ = std::move(p);
    // A null or empty picture leaves the width as it was.
    if (autoSize_ && picture_ && !picture_->Empty()) width_ = picture_->Width();
    bar_->Changed();
}

void TswTitleBarSection::SetStretch(bool v) {
    // A client section always stretches, so SetStretch(false) has no effect on it.
    stretch_ = v || align_ == TswTitleBarAlign::swClient;
    bar_->Changed();
}

// ---- the bar ----

TswTitleBar::TswTitleBar(vcl::Control* parent)
    : vcl::Control(parent, vcl::WindowSpec{"TswTitleBar"}), sections_(*this), buttons_(*this) {
    vcl::Font f;
    f.name = "Tahoma";
    f.bold = true;
    f.color = vcl::clWhite;
    SetFont(f);
    // The four default buttons, in this order. Their positions are the indices used by hot_ and by
    // the click events.
    for (TswTitleBarBtnType t : {TswTitleBarBtnType::swControlBox, TswTitleBarBtnType::swClose,
                                 TswTitleBarBtnType::swMax, TswTitleBarBtnType::swMin})
        buttons_.Add().SetButtonType(t);
    // The height stays 20 until SetUIStyle auto-sizes the bar to the height of the left picture.
    SetHeight(20);
    SetAlign(vcl::Align::Top);
    SetUIStyle(OwnerFormUIStyle(*this));
}

// True only when the direct parent is a TswForm. The corner region and the move on maximising
// apply only in that case.
bool TswTitleBar::ParentIsFrame() const { return dynamic_cast<const TswForm*>(Parent()) != nullptr; }

void TswTitleBar::SetUIStyle(TswUIStyle style) {
    style_ = style;
    // Clearing drops any sections added by the user. With the Custom style the bar is then left
    // with none, and DrawSections fills it with the control's colour.
    sections_.Clear();
    if (style == TswUIStyle::Custom) {
        Invalidate();
        return;
    }
    // The left section must be added first, because SetAutoSize takes the bar's height from
    // section 0. The client alignment is set only after Clear, so no other client section exists
    // and the one-client check passes.
    TswTitleBarSection& left = sections_.Add();
    left.SetPicture(StyleBitmap(style, row::TitleLeft));
    left.SetAutoSize(true);
    TswTitleBarSection& right = sections_.Add();
    right.SetPicture(StyleBitmap(style, row::TitleRight));
    right.SetAutoSize(true);
    right.SetAlign(TswTitleBarAlign::swRight);
    TswTitleBarSection& client = sections_.Add();
    client.SetPicture(StyleBitmap(style, row::TitleClient));
    client.SetAlign(TswTitleBarAlign::swClient);
    leftOffset_ = GetStyleInteger(style, row::TitleLeftOffset);
    rightOffset_ = GetStyleInteger(style, row::TitleRightOffset);
    // The style's minimum width is applied to the parent form's constraints.
    if (vcl::Form* form = ParentForm()) {
        vcl::SizeConstraints c = form->Constraints();
        c.minWidth = GetStyleInteger(style, row::FormMinWidth);
        form->SetConstraints(c);
    }
    diameter_ = GetStyleInteger(style, row::CornerDiameter);
    if (ParentIsFrame()) SetWindowRoundRegion(diameter_);
    for (int i = 0; i < buttons_.Count(); ++i) buttons_[i].SetUIStyle(style);
    // Sets the bar's height from the left section's picture.
    SetAutoSize(true);
    Invalidate();
}

void TswTitleBar::SetAutoSize(bool v) {
    // With no sections there is no picture to size from, so auto-size is turned off and the height
    // is left unchanged.
    if (sections_.Count() == 0) {
        autoSize_ = false;
        return;
    }
    autoSize_ = v;
    const BitmapPtr& p = sections_[0].Picture();
    if (p && !p->Empty()) SetHeight(p->Height());
}

// Combines a round rectangle over the whole client area with two 2d-sized squares at the bottom
// corners, so only the top corners are round. For example, with d = 10 and a client area of
// 300x200, the squares are (0,181)-(20,201) and (281,181)-(301,201).
void TswTitleBar::SetWindowRoundRegion(int d) {
    vcl::Form* form = ParentForm();
    if (!form || !form->Handle()) return;
    RECT c;
    GetClientRect(form->Handle(), &c);
    vcl::GdiObject round(CreateRoundRectRgn(0, 0, c.right + 1, c.bottom + 1, d, d));
    vcl::GdiObject left(CreateRectRgn(0, c.bottom + 1 - 2 * d, 2 * d, c.bottom + 1));
    vcl::GdiObject right(CreateRectRgn(c.right + 1 - 2 * d, c.bottom + 1 - 2 * d, c.right + 1, c.bottom + 1));
    HRGN r = static_cast<HRGN>(round.get());
    CombineRgn(r, r, static_cast<HRGN>(left.get()), RGN_OR);
    CombineRgn(r, r, static_cast<HRGN>(right.get()), RGN_OR);
    // The window owns the region once it has it; the two squares are ours to free.
    if (SetWindowRgn(form->Handle(), r, TRUE)) round.release();
}

TitleButtonsLayout TswTitleBar::ButtonsLayout() const {
    std::vector<TitleButtonSpec> specs;
    for (int i = 0; i < buttons_.Count(); ++i) {
        const TswTitleBarButton& b = buttons_[i];
        const BitmapPtr& p = b.PicNormal();
        // A button with no normal picture is passed to the layout with size 0x0.
        specs.push_back({b.ButtonType() == TswTitleBarBtnType::swControlBox, p ? p->Width() : 0, p ? p->Height() : 0,
                         b.Top()});
    }
    return LayoutTitleButtons(specs, Width(), leftOffset_, rightOffset_, interval_, drawAppIcon_);
}

void TswTitleBar::Paint(vcl::Canvas& canvas) {
    // The bitmap is at least 1x1 even when the bar has no size. The whole bar is copied to the
    // screen in one step.
    vcl::Bitmap bitmap(std::max(1, Width()), std::max(1, Height()));
    DrawSections(bitmap);
    DrawButtons(bitmap);
    canvas.CopyFrom(bitmap);
}

void TswTitleBar::DrawSections(vcl::Bitmap& bitmap) {
    std::vector<SectionSpec> specs;
    for (int i = 0; i < sections_.Count(); ++i) {
        const TswTitleBarSection& s = sections_[i];
        specs.push_back({static_cast<SectionAlign>(s.Align()), s.Width(), s.Stretch()});
    }
    if (specs.empty()) {
        vcl::Canvas(bitmap).Fill(RECT{0, 0, bitmap.Width(), bitmap.Height()}, GetColor());
        return;
    }
    for (const SectionDraw& d : LayoutSections(specs, bitmap.Width(), bitmap.Height())) {
        const BitmapPtr& p = sections_[d.section].Picture();
        if (!p || p->Empty()) continue;
        // Stretched pictures fill the whole slot. Other pictures are drawn once at the slot's
        // top-left corner, clipped to both sizes: in a 20-wide slot, a 30-wide picture shows its
        // first 20 columns.
        if (d.stretch) {
            vcl::DrawBitmap(bitmap.Dc(), ToRect(d.dst), *p);
        } else {
            const int w = std::min(d.dst.Width(), p->Width()), h = std::min(d.dst.Height(), p->Height());
            const RECT src{0, 0, w, h};
            vcl::DrawBitmap(bitmap.Dc(), RECT{d.dst.left, d.dst.top, d.dst.left + w, d.dst.top + h}, *p, &src);
        }
    }
}

void TswTitleBar::DrawButtons(vcl::Bitmap& bitmap) {
    vcl::Canvas canvas(bitmap);
    const TitleButtonsLayout layout = ButtonsLayout();
    POINT cursor;
    GetCursorPos(&cursor);
    // Converts the cursor to client coordinates, so the bounds test below compares it with the
    // bar's own rectangle.
    ScreenToClient(Handle(), &cursor);
    // Only a cursor over the bar makes a button hot.
    hot_ = (cursor.x >= 0 && cursor.y >= 0 && cursor.x < Width() && cursor.y < Height())
               ? TitleButtonAt(layout, {cursor.x, cursor.y})
               : -1;
    for (int i = 0; i < buttons_.Count(); ++i) {
        const TswTitleBarButton& b = buttons_[i];
        const Rc& r = layout.rects[static_cast<size_t>(i)];
        // With drawAppIcon_ set, the control box shows the program's 16x16 icon instead of its
        // pictures. If there is no icon, nothing is drawn in that slot.
        if (b.ButtonType() == TswTitleBarBtnType::swControlBox && drawAppIcon_) {
            if (HICON icon = AppIcon()) DrawIconEx(bitmap.Dc(), r.left, r.top, icon, 16, 16, 0, nullptr, DI_NORMAL);
            continue;
        }
        // A hot button shows its mouse-down picture while pressed_ is set and its mouse-on picture
        // otherwise. Any button that is not hot, including a button pressed and then left by the
        // cursor, shows its normal picture.
        const BitmapPtr& pic = hot_ == i ? (pressed_ ? b.PicMouseDown() : b.PicMouseOn()) : b.PicNormal();
        if (pic && !pic->Empty()) canvas.Draw(r.left, r.top, *pic, b.Transparent());
    }
    // An inactive form uses the inactive caption colour. The MacOS style uses black, and every
    // other style uses the font colour.
    const Color color = !formActive_ ? vcl::clInactiveCaptionText
                        : style_ == TswUIStyle::MacOS ? vcl::clBlack
                                                      : GetFont().color;
    // The caption is cut to fit between captionLeft and captionRight, measured with the canvas's
    // text width in the bar's font.
    const std::string text = CutCaption(caption_, layout.captionRight - layout.captionLeft,
                                        [&](const std::string& s) { return canvas.TextWidth(s, GetFont()); });
    const int textH = canvas.TextHeight(text, GetFont());
    // DeepBlue puts the text at a fixed y of 4; other styles centre it vertically. For example, a
    // bar 20 high with text 13 high gives y = 3.
    const int y = style_ == TswUIStyle::DeepBlue ? 4 : (bitmap.Height() - textH) / 2;
    canvas.TextOut(layout.captionLeft, y, text, GetFont(), color);
}

void TswTitleBar::MouseDown(vcl::MouseButton button, int x, int y) {
    vcl::Control::MouseDown(button, x, y);
    if (button != vcl::MouseButton::Left) return;
    pressed_ = true;
    // The repaint comes before the hot_ test because painting recomputes hot_ for the cursor's
    // current position.
    Repaint();
    vcl::Form* form = ParentForm();
    // A press over no button, on a form that is not maximised, starts a system drag of the window,
    // as if the caption had been grabbed. pressed_ is cleared because the release goes to the
    // drag, not to this control.
    if (hot_ < 0 && form && !IsMaximized(form)) {
        ReleaseCapture();
        SendMessageA(form->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
        pressed_ = false;
    }
}

void TswTitleBar::MouseUp(vcl::MouseButton button, int x, int y) {
    vcl::Control::MouseUp(button, x, y);
    if (button != vcl::MouseButton::Left) return;
    // hot_ and the button type are read before DoClick, because DoClick may repaint the bar, and
    // every paint recomputes hot_.
    const int hot = hot_;
    if (hot >= 0 && hot < buttons_.Count()) {
        TswTitleBarButton& b = buttons_[hot];
        const TswTitleBarBtnType type = b.ButtonType();
        b.DoClick();
        // The events fire after DoClick. DoClick does nothing for swCustom and swHelp buttons, so
        // for those the events are the only effect.
        if (OnCustomBtnsClick && type == TswTitleBarBtnType::swCustom)
            OnCustomBtnsClick(*this, hot);
        else if (OnHelpBtnClick && type == TswTitleBarBtnType::swHelp)
            OnHelpBtnClick(*this, hot);
    }
    pressed_ = false;
    // DoClick can close the form, so the bar repaints only while it still has a window handle.
    if (Handle()) Repaint();
}

void TswTitleBar::MouseMove(int x, int y) {
    vcl::Control::MouseMove(x, y);
    // Repaints on every move so that hot_ and the hover pictures follow the cursor.
    Repaint();
}

void TswTitleBar::MouseLeave() {
    vcl::Control::MouseLeave();
    Repaint();
}

void TswTitleBar::DblClick() {
    // A double click over a button is ignored. Otherwise the first swMax button is clicked, which
    // toggles maximising; without an swMax button nothing happens.
    if (hot_ >= 0) return;
    for (int i = 0; i < buttons_.Count(); ++i)
        if (buttons_[i].ButtonType() == TswTitleBarBtnType::swMax) {
            buttons_[i].DoClick();
            return;
        }
}

}  // namespace skin
