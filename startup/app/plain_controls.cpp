/*
 * Draws labels, an icon and a bevel line itself, painting labels and the icon into an off-screen
 * bitmap over a copy of the parent's background so they seem to have none. It also wraps the
 * platform's push button, read-only edit and tab control. Those platform controls report to their
 * parent window; HostPanel finds the sending control and, when it implements Notified, calls its
 * Notify, which raises OnClick or OnTabActive. Labels, buttons and tabs can show a hand cursor
 * over their client area.
 */
#include "plain_controls.h"

#include <commctrl.h>

namespace tolvaro {

namespace {

bool SetHandCursorFor(HWND window, WPARAM wParam, LPARAM lParam) {
    // Acts only when the cursor message is for this very window and over its client area;
    // otherwise default handling chooses the cursor.
    if (reinterpret_cast<HWND>(wParam) != window || LOWORD(lParam) != HTCLIENT) return false;
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return true;
}

// Null when the window is not a class-library control or does not implement Notified. The message
// then takes the panel's default path.
Notified* NotifiedFromHandle(HWND window) { return dynamic_cast<Notified*>(vcl::Control::FromHandle(window)); }

}  // namespace

HostPanel::HostPanel(vcl::Control* parent) : vcl::Panel(parent) { SetBevelOuter(vcl::Bevel::None); }

LRESULT HostPanel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A control's WM_COMMAND names its window in lParam. Menu and accelerator commands carry 0 and
    // pass through.
    if (message == WM_COMMAND && lParam) {
        if (Notified* child = NotifiedFromHandle(reinterpret_cast<HWND>(lParam))) {
            child->Notify(message, wParam, lParam);
            return 0;
        }
    } else if (message == WM_NOTIFY && lParam) {
        if (Notified* child = NotifiedFromHandle(reinterpret_cast<NMHDR*>(lParam)->hwndFrom)) {
            child->Notify(message, wParam, lParam);
            return 0;
        }
    }
    return vcl::Panel::WndProc(message, wParam, lParam);
}

void PaintParentBackground(const vcl::Control& control, HDC dc) {
    vcl::Control* parent = control.Parent();
    if (!parent) return;
    vcl::SavedDc saved(dc);
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    // Shifts the origin by the control's position, so the parent paints in its own coordinates and
    // the control's area lands at 0,0. A label at 60,9, for example, moves it by -60,-9.
    SetViewportOrgEx(dc, origin.x - control.Left(), origin.y - control.Top(), nullptr);
    parent->PaintTo(dc);
}

// ---------------------------------------------------------------------------------------------

Label::Label(vcl::Control* parent) : vcl::Control(parent, vcl::WindowSpec{"TLabel"}) {}

void Label::FitWidth(bool keepRightEdge) {
    HDC dc = GetDC(Handle());
    vcl::Canvas canvas(dc);
    const SIZE size = canvas.TextExtent(Caption(), GetFont());
    ReleaseDC(Handle(), dc);
    const int right = Left() + Width();
    // For example, left 150, width 150 and a caption 120 wide give a new left of 180, so the right
    // edge stays at 300.
    SetBounds(keepRightEdge ? right - size.cx : Left(), Top(), size.cx, Height());
}

void Label::Paint(vcl::Canvas& canvas) {
    const RECT client = ClientRect();
    vcl::Bitmap buffer(client.right, client.bottom);
    // A zero-sized client gives an empty bitmap and nothing to paint.
    if (buffer.Empty()) return;
    PaintParentBackground(*this, buffer.Dc());
    vcl::Canvas out(buffer);
    RECT r = client;
    UINT flags = DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE);
    if (centreVertically_) {
        RECT measure = client;
        HGDIOBJ old = SelectObject(buffer.Dc(), GetFont().Handle());
        // Measures with the same flags and font as the drawing, so wrapped text is measured over
        // all its lines.
        DrawTextA(buffer.Dc(), Caption().c_str(), static_cast<int>(Caption().size()), &measure, flags | DT_CALCRECT);
        SelectObject(buffer.Dc(), old);
        const int h = measure.bottom - measure.top;
        // Centres only text shorter than the client; taller text starts at the top.
        if (h < client.bottom) r.top = (client.bottom - h) / 2;
    }
    out.TextRect(r, Caption(), GetFont(), GetFont().color, flags);
    canvas.CopyFrom(buffer);
}

LRESULT Label::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR && handCursor_ && SetHandCursorFor(Handle(), wParam, lParam)) return TRUE;
    return vcl::Control::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------

IconImage::IconImage(vcl::Control* parent) : vcl::Control(parent, vcl::WindowSpec{"TImage"}) {}

IconImage::~IconImage() {
    if (icon_) DestroyIcon(icon_);
}

void IconImage::SetIcon(HICON icon) {
    // The icon handed in is owned from then on: it is destroyed when replaced or when the control
    // is destroyed.
    if (icon_) DestroyIcon(icon_);
    icon_ = icon;
    Invalidate();
}

void IconImage::Paint(vcl::Canvas& canvas) {
    const RECT client = ClientRect();
    vcl::Bitmap buffer(client.right, client.bottom);
    if (buffer.Empty()) return;
    PaintParentBackground(*this, buffer.Dc());
    if (icon_) {
        ICONINFO info{};
        int w = client.right, h = client.bottom;
        if (GetIconInfo(icon_, &info)) {
            BITMAP bm{};
            // Draws at the icon's own size, taken from its colour bitmap; without one it fills the
            // client area. The bitmaps GetIconInfo creates belong to the caller and are deleted at
            // once.
            if (info.hbmColor && GetObject(info.hbmColor, sizeof bm, &bm)) {
                w = bm.bmWidth;
                h = bm.bmHeight;
            }
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
        }
        DrawIconEx(buffer.Dc(), (client.right - w) / 2, (client.bottom - h) / 2, icon_, w, h, 0, nullptr, DI_NORMAL);
    }
    canvas.CopyFrom(buffer);
}

// ---------------------------------------------------------------------------------------------

BevelLine::BevelLine(vcl::Control* parent) : vcl::Control(parent, vcl::WindowSpec{"TBevel"}) {}

void BevelLine::Paint(vcl::Canvas& canvas) {
    const RECT client = ClientRect();
    canvas.Fill(client, GetColor());
    canvas.Line(0, 0, client.right, 0, vcl::clGray);
    canvas.Line(0, 1, client.right, 1, vcl::clWhite);
}

// ---------------------------------------------------------------------------------------------

PushButton::PushButton(vcl::Control* parent)
    : vcl::Control(parent, vcl::WindowSpec{"BUTTON", true, BS_PUSHBUTTON | WS_TABSTOP}) {}

void PushButton::Notify(UINT message, WPARAM wParam, LPARAM) {
    // Only clicks on an enabled button count. The form's modal result is set before OnClick runs.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || !Enabled()) return;
    if (modalResult_ != 0)
        if (vcl::Form* form = ParentForm()) form->SetModalResult(modalResult_);
    if (OnClick) OnClick(*this);
}

LRESULT PushButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR && handCursor_ && SetHandCursorFor(Handle(), wParam, lParam)) return TRUE;
    return vcl::Control::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------

ReadOnlyEdit::ReadOnlyEdit(vcl::Control* parent)
    : vcl::Control(parent, vcl::WindowSpec{"EDIT", true, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER}) {}

// ---------------------------------------------------------------------------------------------

TabStrip::TabStrip(vcl::Control* parent)
    : vcl::Control(parent, vcl::WindowSpec{WC_TABCONTROLA, true, WS_CLIPCHILDREN | TCS_FOCUSNEVER}) {}

void TabStrip::SetTabs(const std::vector<std::string>& captions) {
    // Replaces every tab; inserting at index i keeps the captions' order.
    SendMessageA(Handle(), TCM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < captions.size(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(captions[i].c_str());
        SendMessageA(Handle(), TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
}

int TabStrip::TabIndex() const { return static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0)); }

RECT TabStrip::DisplayRect() const {
    RECT r = ClientRect();
    // FALSE turns the control's whole rectangle into the display area below the tabs.
    SendMessageA(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

void TabStrip::Notify(UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_NOTIFY) return;
    // Nothing is raised while the control is loading.
    if (reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGE && OnTabActive && !Loading())
        OnTabActive(*this, TabIndex());
}

LRESULT TabStrip::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR && handCursor_ && SetHandCursorFor(Handle(), wParam, lParam)) return TRUE;
    if (message == WM_LBUTTONDOWN) {
        // The platform's control tells only of a change; a click on the active tab rebuilds too.
        TCHITTESTINFO hit{{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}, 0};
        const int clicked = static_cast<int>(SendMessageA(Handle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        const int before = TabIndex();
        LRESULT result = vcl::Control::WndProc(message, wParam, lParam);
        if (clicked >= 0 && clicked == before && TabIndex() == before && OnTabActive && !Loading())
            OnTabActive(*this, before);
        return result;
    }
    return vcl::Control::WndProc(message, wParam, lParam);
}

void TabStrip::Resized() {
    if (OnResize) OnResize(*this);
}

}  // namespace tolvaro
