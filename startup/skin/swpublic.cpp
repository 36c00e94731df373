/*
 * Shared helpers for the skinned controls: they look up style pictures and colours in the themes
 * table, find the TswForm placed on a container, push a style onto controls and draw pictures made
 * of pieces. Styling works in two levels. ApplyUIStyleToContainers walks a form's direct children
 * and hands the style to panels, tabs and tab sheets, which then call ApplyUIStyleToChildren. That
 * function sets each known control type on one container from the same style rows. The drawing
 * helpers take the blit lists and tile origins that the layout functions compute and draw them
 * onto a vcl::Canvas.
 */
#include "swpublic.h"

#include "swbutton.h"
#include "swedit.h"
#include "swform.h"
#include "swgroupbox.h"
#include "swimagepanel.h"
#include "swprogressbar.h"
#include "swsidechannel.h"
#include "swtab.h"
#include "swtoolbar.h"
#include "swtrackbar.h"

namespace skin {

// A null module means the program's own module.
BitmapPtr StyleBitmap(const std::string& name, HINSTANCE module) {
    return vcl::ResourceBitmap(module ? module : vcl::ProgramModule(), name);
}

// An empty resource name from the table gives nullptr without trying to load anything.
BitmapPtr StyleBitmap(TswUIStyle style, int r) {
    const std::string name = GetStyleResName(style, r);
    return name.empty() ? nullptr : StyleBitmap(name);
}

Color ThemeColor(TswUIStyle style, int r) { return GetStyleColor(style, r); }

// Only the container's direct controls are searched, in Controls() order, so a TswForm nested
// deeper is not found.
static const TswForm* FindForm(const vcl::Control& container) {
    for (const vcl::Control* c : container.Controls())
        if (auto* f = dynamic_cast<const TswForm*>(c)) return f;
    return nullptr;
}

Color GetFormColor(const vcl::Control& container) {
    const TswForm* f = FindForm(container);
    return f ? f->GetColor() : vcl::clBtnFace;
}

Color GetFormBorderColor(const vcl::Control& container) {
    const TswForm* f = FindForm(container);
    // The colour comes from the form's style row, not from any colour set on the form itself.
    return f ? GetStyleColor(f->UIStyle(), row::ControlBorderColor) : 0;
}

TswUIStyle GetFormUIStyle(const vcl::Control& container) {
    const TswForm* f = FindForm(container);
    return f ? f->UIStyle() : TswUIStyle::DeepBlue;
}

// A control with no parent form gets DeepBlue. Otherwise the lookup runs over the parent form's
// direct controls, as in GetFormUIStyle.
TswUIStyle OwnerFormUIStyle(const vcl::Control& control) {
    const vcl::Form* form = control.ParentForm();
    return form ? GetFormUIStyle(*form) : TswUIStyle::DeepBlue;
}

void ApplyUIStyleToChildren(vcl::Control& container, TswUIStyle style) {
    const Color border = GetStyleColor(style, row::ControlBorderColor);
    // The loop walks a copy of the child list taken before any setter runs.
    const std::vector<vcl::Control*> children = container.Controls();
    // Each test below stands alone, so a control that matches several types receives every
    // matching setter.
    for (vcl::Control* c : children) {
        if (auto* b = dynamic_cast<TswCustomButtonEx*>(c)) b->SetUIStyle(style);
        // A progress bar set to Custom keeps its own picture and colours.
        if (auto* p = dynamic_cast<TswProgressBar*>(c); p && p->UIStyle() != TswUIStyle::Custom) p->SetUIStyle(style);
        if (auto* b = dynamic_cast<TswButton*>(c)) b->SetUIStyle(style);
        // Combo boxes are left out of the framed-control border and take the whole style at the
        // combo-box step below instead.
        if (auto* f = dynamic_cast<TswFramedControl*>(c); f && !dynamic_cast<TswComboBox*>(c)) f->SetBorderColor(border);
        if (auto* g = dynamic_cast<TswGroupBox*>(c)) {
            g->SetBorderColor(border);
            vcl::Font font = g->GetFont();
            font.color = GetStyleColor(style, row::GroupCaptionColor);
            g->SetFont(font);
            g->SetColor(GetStyleColor(style, row::PanelColor));
        }
        if (auto* s = dynamic_cast<TswSideChannel*>(c)) {
            s->SetColor(GetStyleColor(style, row::PanelColor));
            s->SetSideBarColor(GetStyleColor(style, row::PanelColor));
        }
        if (auto* g = dynamic_cast<TswCheckGroup*>(c)) g->SetUIStyle(style);
        if (auto* cb = dynamic_cast<TswComboBox*>(c)) cb->SetUIStyle(style);
        if (auto* t = dynamic_cast<TswTab*>(c)) t->SetUIStyle(style);
        if (auto* t = dynamic_cast<TswTrackBar*>(c)) t->SetUIStyle(style);
        if (auto* t = dynamic_cast<TswToolBar*>(c)) t->SetUIStyle(style);
    }
}

// Only direct children are visited, and the else-if chain gives each child one path: panel first,
// then tab, then tab sheet.
void ApplyUIStyleToContainers(vcl::Control& form, TswUIStyle style) {
    const std::vector<vcl::Control*> children = form.Controls();
    for (vcl::Control* c : children) {
        // Image panels and group boxes pass it on; a check group styles its own boxes.
        if (auto* p = dynamic_cast<TswCustomPanel*>(c); p && !dynamic_cast<TswCheckGroup*>(c)) p->ApplyChildStyle(style);
        else if (auto* t = dynamic_cast<TswTab*>(c)) t->ApplyChildStyle(style);
        else if (auto* s = dynamic_cast<TswTabSheet*>(c)) ApplyUIStyleToChildren(*s, style);
    }
}

void PaintParentBackground(vcl::Canvas& canvas, const vcl::Control& control) {
    vcl::PaintParentBackground(canvas.Handle(), control);
}

// Only the rect's width and height reach TileOrigins, and each returned origin is drawn as given.
void TileDraw(vcl::Canvas& canvas, const vcl::Bitmap& picture, const RECT& rect) {
    for (const Pt& p : TileOrigins(picture.Width(), picture.Height(), rect.right - rect.left, rect.bottom - rect.top))
        canvas.Draw(p.x, p.y, picture);
}

bool PointInRect(POINT p, const RECT& r) { return CoordInRect(p.x, p.y, {r.left, r.top, r.right, r.bottom}); }

RECT GetWorkAreaRect() {
    RECT r{};
    // SPI_GETWORKAREA gives the screen area not covered by task bars, in screen coordinates.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

// Only the position changes; the current width and height are passed back unchanged.
void PlaceControlAt(vcl::Control& control, POINT p) { control.SetBounds(p.x, p.y, control.Width(), control.Height()); }

// Right and bottom become a size: {10,20,110,70} gives a 100 x 50 form at (10,20).
void SetFormBoundsRect(vcl::Form& form, const RECT& r) { form.SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The face pieces are put together in an off-screen bitmap of the rect's size, and that bitmap is
// drawn once. Transparency applies only to this last draw.
void DrawSkinButtonBitmap(const vcl::Bitmap& face, vcl::Canvas& canvas, const RECT& rect, bool transparent) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // An empty face or a rect with no area draws nothing.
    if (face.Empty() || w <= 0 || h <= 0) return;
    vcl::Bitmap picture(w, h);
    for (const Blit& b : ButtonFaceBlits(face.Width(), face.Height(), w, h)) {
        const RECT src = ToRect(b.src);
        vcl::DrawBitmap(picture.Dc(), ToRect(b.dst), face, &src);
    }
    vcl::DrawBitmap(canvas.Handle(), RECT{rect.left, rect.top, rect.left + w, rect.top + h}, picture, nullptr, transparent);
}

void DrawControlBorder(HWND window, Color outer, Color inner) {
    if (!window) return;
    HDC dc = GetWindowDC(window);
    RECT r;
    // The window DC includes the non-client area. The screen rect is moved to the origin, so
    // {100,200,180,230} becomes {0,0,80,30} and the inner frame {1,1,79,29}.
    GetWindowRect(window, &r);
    OffsetRect(&r, -r.left, -r.top);
    vcl::Canvas canvas(dc);
    canvas.Frame(r, outer);
    InflateRect(&r, -1, -1);
    canvas.Frame(r, inner);
    ReleaseDC(window, dc);
}

// A null pointer and an empty string both give an empty std::string.
std::string PCharToString(const char* text) { return text && *text ? std::string(text) : std::string(); }

// Unlike DrawSkinButtonBitmap, each piece goes straight to the canvas with its own transparent
// draw.
void DrawThreePartBitmap(const vcl::Bitmap& bitmap, vcl::Canvas& canvas, const RECT& rect, bool transparent) {
    for (const Blit& b : ThreePartBlits(bitmap.Width(), bitmap.Height(), {rect.left, rect.top, rect.right, rect.bottom})) {
        const RECT src = ToRect(b.src);
        vcl::DrawBitmap(canvas.Handle(), ToRect(b.dst), bitmap, &src, transparent);
    }
}

// The bitmap is replaced by its turned copy, so its width and height swap.
void RotateBitmap90(vcl::Bitmap& bitmap) { bitmap = bitmap.Rotated90(); }

}  // namespace skin
