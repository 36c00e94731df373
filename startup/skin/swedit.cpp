/*
 * Wraps system window classes in TswFramedControl, which narrows each control's client area by
 * frameWidth_ on every side and paints a flat border into the freed non-client strip with
 * DrawControlBorder. The border is redrawn after the default non-client paint and after each
 * client paint or erase, so nothing the control draws stays on top of it. The subclasses only
 * choose the window class, its styles, the frame width and a default size. The check list box
 * draws its own rows and keeps each item's checked state in its item data (1 checked, 0 not). The
 * combo box paints its own drop-down button over the system one after every paint.
 */
#include "swedit.h"

#include <commctrl.h>

namespace skin {

// ---- the frame ----

TswFramedControl::TswFramedControl(vcl::Control* parent, const char* systemClass, DWORD style, int frameWidth)
    : vcl::Control(parent, vcl::WindowSpec{systemClass, true, style, 0}), frameWidth_(frameWidth) {
    SetColor(vcl::clWindow);
    const vcl::Form* form = ParentForm();
    // A control with no parent form keeps border colour 0 until SetBorderColor is called.
    borderColor_ = form ? GetFormBorderColor(*form) : 0;
    // The frame lives in a non-client border of its own width.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Drawing the frame at once, not only after invalidating, changes the non-client border without
// waiting for a WM_NCPAINT.
void TswFramedControl::SetBorderColor(Color c) {
    borderColor_ = c;
    Invalidate();
    DrawFrame();
}

void TswFramedControl::ColorChanged() {
    Invalidate();
    DrawFrame();
}

void TswFramedControl::DrawFrame() { DrawControlBorder(Handle(), borderColor_, GetColor()); }

LRESULT TswFramedControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE: {
        // The default handler fills in the client rectangle first, then it shrinks by frameWidth_
        // per side: a 121x21 edit whose default leaves the whole window as client ends up with a
        // 117x17 client area.
        LRESULT r = DefaultHandler(message, wParam, lParam);
        // NCCALCSIZE_PARAMS begins with rgrc[0], so the same cast holds whether wParam is TRUE or
        // FALSE.
        RECT* rc = reinterpret_cast<RECT*>(lParam);  // the first rectangle either way
        InflateRect(rc, -frameWidth_, -frameWidth_);
        // Clamping keeps a window narrower than two frames empty instead of inverted: 3 pixels
        // wide with frame 2 gives left+2 against right-2, so right is set to left.
        if (rc->right < rc->left) rc->right = rc->left;
        if (rc->bottom < rc->top) rc->bottom = rc->top;
        return r;
    }
    case WM_NCPAINT: {
        // The frame is drawn after the default non-client painting, which would otherwise paint
        // over it.
        LRESULT r = DefaultHandler(message, wParam, lParam);
        DrawFrame();
        return r;
    }
    case WM_PAINT:
    case WM_ERASEBKGND: {
        LRESULT r = vcl::Control::WndProc(message, wParam, lParam);
        DrawFrame();
        return r;
    }
    default:
        return vcl::Control::WndProc(message, wParam, lParam);
    }
}

// The edit's frame is 2 pixels wide and its default size is 121x21.
TswEdit::TswEdit(vcl::Control* parent) : TswFramedControl(parent, "EDIT", ES_AUTOHSCROLL | WS_TABSTOP, 2) {
    SetBounds(0, 0, 121, 21);
}

// Any nonzero v makes the edit read-only; false makes it editable again.
void TswEdit::SetReadOnly(bool v) { SendMessageA(Handle(), EM_SETREADONLY, v, 0); }

TswMemo::TswMemo(vcl::Control* parent)
    : TswFramedControl(parent, "EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP, 2) {
    SetBounds(0, 0, 185, 89);
}

TswListBox::TswListBox(vcl::Control* parent)
    : TswFramedControl(parent, "LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, 2) {
    SetBounds(0, 0, 121, 97);
}

int TswListBox::AddItem(const std::string& text) {
    // LB_ADDSTRING returns the new index, or a negative error code when the string can't be added.
    return static_cast<int>(SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int TswListBox::Count() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0)); }

// ---- check list box: an owner-drawn list box that keeps each item's state in its item data ----

TswCheckListBox::TswCheckListBox(vcl::Control* parent)
    : TswFramedControl(parent, "LISTBOX",
                       LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 1) {
    // Frame width 1 here, matching the BorderWidth() of 1 the class reports.
    SetBounds(0, 0, 121, 97);
}

int TswCheckListBox::AddItem(const std::string& text, bool checked) {
    const int i = static_cast<int>(SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    // Item data is written only when the add succeeded. Without LBS_SORT the index is the end of
    // the list.
    if (i >= 0) SendMessageA(Handle(), LB_SETITEMDATA, i, checked ? 1 : 0);
    return i;
}

int TswCheckListBox::Count() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0)); }

// An index out of range returns LB_ERR, which is not 1, so it reads as unchecked.
bool TswCheckListBox::Checked(int index) const { return SendMessageA(Handle(), LB_GETITEMDATA, index, 0) == 1; }

void TswCheckListBox::SetChecked(int index, bool checked) {
    SendMessageA(Handle(), LB_SETITEMDATA, index, checked ? 1 : 0);
    // Repainting is needed because the box is owner-drawn from the item data.
    Invalidate();
}

LRESULT TswCheckListBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        // LB_ITEMFROMPOINT packs the item index into the low word and a nonzero high word when the
        // point is outside the client area.
        const LRESULT hit = SendMessageA(Handle(), LB_ITEMFROMPOINT, 0, lParam);
        const int x = static_cast<short>(LOWORD(lParam));
        // Only clicks in the first 16 pixels, over the box drawn at 2..13, toggle. The message
        // still goes on below, so the click also selects the row.
        if (HIWORD(hit) == 0 && x < 16) SetChecked(LOWORD(hit), !Checked(LOWORD(hit)));
    }
    if (message == WM_KEYDOWN && wParam == VK_SPACE) {
        // With no selection LB_GETCURSEL returns -1 and nothing toggles.
        const int i = static_cast<int>(SendMessageA(Handle(), LB_GETCURSEL, 0, 0));
        if (i >= 0) SetChecked(i, !Checked(i));
    }
    if (message == vcl::kReflectedDrawItem) {  // the parent passes its WM_DRAWITEM on
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        vcl::Canvas c(d->hDC);
        const bool selected = d->itemState & ODS_SELECTED;
        // The whole row is filled before the itemID test, so an empty list's focus row (itemID -1)
        // still gets its background.
        c.Fill(d->rcItem, selected ? 0x80000000 | COLOR_HIGHLIGHT : GetColor());
        if (static_cast<int>(d->itemID) < 0) return TRUE;
        // An 11x11 box inset 2 pixels from the row's top-left corner.
        RECT box{d->rcItem.left + 2, d->rcItem.top + 2, d->rcItem.left + 13, d->rcItem.top + 13};
        c.Fill(box, vcl::clWhite);
        c.Frame(box, BorderColor());  // a flat check box
        if (Checked(static_cast<int>(d->itemID))) {
            // The check mark is drawn relative to the box, from (2,5) down to (4,7) and up to
            // (9,2).
            const POINT mark[3] = {{box.left + 2, box.top + 5}, {box.left + 4, box.top + 7}, {box.left + 9, box.top + 2}};
            c.Polyline(mark, 3, vcl::clBlack);
        }
        char text[512] = {};
        SendMessageA(Handle(), LB_GETTEXT, d->itemID, reinterpret_cast<LPARAM>(text));
        RECT tr = d->rcItem;
        // The text starts 17 pixels in, just past the box and the click zone.
        tr.left += 17;
        c.TextRect(tr, text, GetFont(), selected ? 0x80000000 | COLOR_HIGHLIGHTTEXT : GetFont().color,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        return TRUE;
    }
    // Clicks and space keys reach here after toggling, so the list box still handles them.
    return TswFramedControl::WndProc(message, wParam, lParam);
}

TswListView::TswListView(vcl::Control* parent)
    : TswFramedControl(parent, WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP, 2) {
    SetBounds(0, 0, 250, 150);
}

TswTreeView::TswTreeView(vcl::Control* parent)
    : TswFramedControl(parent, WC_TREEVIEWA, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_TABSTOP, 2) {
    SetBounds(0, 0, 121, 97);
}

// ---- combo box ----

TswComboBox::TswComboBox(vcl::Control* parent)
    : TswFramedControl(parent, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0) {
    // Frame width 0 leaves the client area unshrunk. For a drop-down combo the 200 pixels include
    // the dropped list.
    SetBounds(0, 0, 145, 200);
    // The style comes from the owning form. SetUIStyle then derives the button, arrow and border
    // colours from it.
    style_ = OwnerFormUIStyle(*this);
    SetUIStyle(style_);
}

void TswComboBox::SetUIStyle(TswUIStyle style) {
    style_ = style;
    buttonColor_ = GetStyleColor(style, row::ComboColor);
    // The arrow shares the style's control border colour, and SetBorderColor redraws the frame in
    // it at once.
    arrowColor_ = GetStyleColor(style, row::ControlBorderColor);
    SetBorderColor(arrowColor_);
    Invalidate();
}

int TswComboBox::AddItem(const std::string& text) {
    return static_cast<int>(SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void TswComboBox::SetEnabled(bool enabled) {
    TswFramedControl::SetEnabled(enabled);
    // Repainting swaps the arrow between its enabled and greyed-out drawing.
    Invalidate();
}

LRESULT TswComboBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // This calls vcl::Control directly, not TswFramedControl, so the frame is drawn once,
        // after the button.
        LRESULT r = vcl::Control::WndProc(message, wParam, lParam);
        PaintButton();
        DrawFrame();
        return r;
    }
    return TswFramedControl::WndProc(message, wParam, lParam);
}

void TswComboBox::PaintButton() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // If the combo's parts can't be queried, no button is painted.
    if (!GetComboBoxInfo(Handle(), &info)) return;
    // rcButton is in client coordinates, which matches the client DC from GetDC.
    HDC dc = GetDC(Handle());
    vcl::Canvas c(dc);
    const RECT b = info.rcButton;
    // Only the MacOS style uses a stretched bitmap. A missing bitmap falls back to the flat button
    // colour.
    BitmapPtr pic = style_ == TswUIStyle::MacOS ? StyleBitmap("MACOS_COMBOBOX_BUTTON") : nullptr;
    if (pic) c.StretchDraw(b, *pic);
    else c.Fill(b, buttonColor_);
    // The triangle is 6 wide and 3 tall. For a button spanning 128..145, x = 136 - 4 = 132 and the
    // triangle covers 132..138.
    const int x = (b.left + b.right) / 2 - 4, y = (b.top + b.bottom) / 2;
    auto triangle = [&](int dx, int dy, Color color) {
        const POINT p[3] = {{x + dx, y + dy}, {x + dx + 6, y + dy}, {x + dx + 3, y + dy + 3}};
        vcl::GdiObject brush(CreateSolidBrush(vcl::ColorToRGB(color)));
        vcl::GdiObject pen(CreatePen(PS_SOLID, 1, vcl::ColorToRGB(color)));
        // The previous brush and pen are selected back before the GdiObjects go out of scope, so
        // the created objects are not deleted while still selected.
        HGDIOBJ ob = SelectObject(dc, brush.get()), op = SelectObject(dc, pen.get());
        Polygon(dc, p, 3);
        SelectObject(dc, ob);
        SelectObject(dc, op);
    };
    if (!Enabled()) {
        // When disabled, a white triangle offset by one pixel under a grey one gives the recessed
        // look.
        triangle(1, 1, vcl::clWhite);
        triangle(0, 0, vcl::clGray);
    } else {
        triangle(0, 0, arrowColor_);
    }
    ReleaseDC(Handle(), dc);
}

}  // namespace skin
