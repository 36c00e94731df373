/*
 * Implements the window's small controls. Labels and the icon draw into an off-screen bitmap that
 * is first filled with the parent's own painting, shifted by the control's position, so they look
 * transparent over it. The bevel paints a two-pixel line. Labels, buttons and tabs share one
 * helper for the hand cursor. StartupTabs works out each tab's rectangle from the strip's slot
 * widths, which exist only after the strip has painted, and maps it into its own client
 * coordinates.
 */
#include "window_parts.h"

#include <commctrl.h>

namespace tolvaro {

namespace {

// Answers WM_SETCURSOR, where wParam is the window under the pointer and lParam's low word is the
// hit-test code. The hand is set only over the client area of a or b. A true result tells the
// caller to return TRUE, so the default cursor is not set after it.
bool SetHandCursorOver(WPARAM wParam, LPARAM lParam, HWND a, HWND b = nullptr) {
    const HWND over = reinterpret_cast<HWND>(wParam);
    if ((over != a && over != b) || LOWORD(lParam) != HTCLIENT) return false;
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return true;
}

}  // namespace

void PaintParentBackground(const vcl::Control& control, HDC dc) {
    vcl::Control* parent = control.Parent();
    if (!parent) return;
    vcl::SavedDc saved(dc);
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    // Moving the origin back by the control's offset makes the parent draw the part lying under
    // the control at the buffer's 0,0. For a control at (20,10), the parent's point (20,10) lands
    // on the buffer's top-left.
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
    // With keepRightEdge, a label at left 100 with width 50 and a 30-pixel caption moves to left
    // 120, so its right edge stays at 150.
    SetBounds(keepRightEdge ? right - size.cx : Left(), Top(), size.cx, Height());
}

void Label::Paint(vcl::Canvas& canvas) {
    const RECT client = ClientRect();
    // A zero-sized client gives an empty bitmap, and then nothing is painted.
    vcl::Bitmap buffer(client.right, client.bottom);
    if (buffer.Empty()) return;
    PaintParentBackground(*this, buffer.Dc());
    vcl::Canvas out(buffer);
    RECT r = client;
    const UINT flags = DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE);
    // DT_CALCRECT only measures the caption with the label's font. The text then starts half the
    // free height down, so 12 pixels of text in a 40-pixel label start at 14. Text taller than the
    // label keeps the top.
    if (centreVertically_) {
        RECT measure = client;
        HGDIOBJ old = SelectObject(buffer.Dc(), GetFont().Handle());
        DrawTextA(buffer.Dc(), Caption().c_str(), static_cast<int>(Caption().size()), &measure, flags | DT_CALCRECT);
        SelectObject(buffer.Dc(), old);
        const int h = measure.bottom - measure.top;
        if (h < client.bottom) r.top = (client.bottom - h) / 2;
    }
    out.TextRect(r, Caption(), GetFont(), GetFont().color, flags);
    canvas.CopyFrom(buffer);
}

LRESULT Label::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR && handCursor_ && SetHandCursorOver(wParam, lParam, Handle())) return TRUE;
    return vcl::Control::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------

IconImage::IconImage(vcl::Control* parent) : vcl::Control(parent, vcl::WindowSpec{"TImage"}) {}

IconImage::~IconImage() {
    if (icon_) DestroyIcon(icon_);
}

void IconImage::SetIcon(HICON icon) {
    // The control owns the icon. The old one is destroyed before the new one is stored, and the
    // destructor frees the last.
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
        int w = client.right, h = client.bottom;
        ICONINFO info{};
        // GetIconInfo returns bitmaps the caller must delete. The colour bitmap's size is the
        // icon's natural size; without it, the icon is stretched to the client.
        if (GetIconInfo(icon_, &info)) {
            BITMAP bm{};
            if (info.hbmColor && GetObject(info.hbmColor, sizeof bm, &bm)) {
                w = bm.bmWidth;
                h = bm.bmHeight;
            }
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
        }
        // Centres the icon: a 32-pixel icon in a 48-pixel-wide client starts at x=8.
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

LRESULT HandButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR && handCursor_ && SetHandCursorOver(wParam, lParam, Handle())) return TRUE;
    return skin::TswButton::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------

bool StartupTabs::TabRect(int index, RECT& rect) {
    const skin::TabSlots& slots = Strip().Slots();
    int x = Strip().LeftMargin();
    for (int i = 0; i < static_cast<int>(Tabs().size()) && i < skin::kTabSlots; ++i) {
        // Tabs past kTabSlots are never found, since the loop stops there.
        if (slots[static_cast<size_t>(i)] < 0) return false;  // not painted yet
        if (i == index) {
            rect = RECT{x, 0, x + slots[static_cast<size_t>(i)], Strip().TabHeight()};
            // Converts the strip-relative rectangle into this control's client coordinates, the
            // ones TCM_GETITEMRECT reports.
            MapWindowPoints(Strip().Handle(), Handle(), reinterpret_cast<POINT*>(&rect), 2);
            return true;
        }
        x += slots[static_cast<size_t>(i)];
    }
    return false;
}

LRESULT StartupTabs::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
        if (handCursor_ && SetHandCursorOver(wParam, lParam, Handle(), Strip().Handle())) return TRUE;
        break;
    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(Tabs().size());
    case TCM_GETCURSEL:
        return TabIndex();
    case TCM_GETITEMRECT: {
        RECT r{};
        // lParam is the caller's RECT. It is written only on success; on FALSE it is left
        // untouched.
        if (!lParam || !TabRect(static_cast<int>(wParam), r)) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = r;
        return TRUE;
    }
    default:
        break;
    }
    return skin::TswTabControl::WndProc(message, wParam, lParam);
}

void StartupTabs::Resized() {
    skin::TswTabControl::Resized();
    // OnResize runs after the base class has handled the resize.
    if (OnResize) OnResize();
}

}  // namespace tolvaro
