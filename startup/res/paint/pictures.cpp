/*
 * Paints every skin picture from its name. Split strips a style prefix, PaintPicture dispatches on
 * the rest to one painter per picture family, and each painter takes its size from SizeOf and its
 * colours from the style's Palette. SizeOf and IsMasked hold the sizes and the masking rules that
 * the painters and the test set share, so a painter and these tables must change together. Masked
 * pictures start filled with kKey and draw their shape over it, while unmasked ones start with a
 * solid background colour. PaintTestPicture builds a second set at the same sizes in which each
 * state and slice gets its own colour, and PaintAppIcon draws the program's icon.
 */
#include "pictures.h"

#include "themes.h"

#include <algorithm>
#include <cmath>

namespace paint {
namespace {

using skin::TswUIStyle;

// Result of Split: when no style prefix matches, style stays Custom and element holds the whole
// name.
struct Named {
    TswUIStyle style = TswUIStyle::Custom;
    std::string element;  // the name without the style prefix
};

// Tries style values 1 to 5 in order and returns the first whose prefix plus an underscore starts
// the name, so "WINXP_BUTTON_NORMAL" yields WinXP with element "BUTTON_NORMAL".
Named Split(const std::string& name) {
    for (int s = 1; s <= 5; ++s) {
        const std::string prefix = std::string(skin::StylePrefix(static_cast<TswUIStyle>(s))) + "_";
        if (name.compare(0, prefix.size(), prefix) == 0) return {static_cast<TswUIStyle>(s), name.substr(prefix.size())};
    }
    return {TswUIStyle::Custom, name};
}

// rfind starting at position 0 can only match at the very start, so this tests for a prefix
// without scanning the rest of the string.
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
// The size check comes first so the compare offset cannot wrap around when the suffix is longer
// than the string.
bool EndsWith(const std::string& s, const std::string& e) {
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// Only valid for styles 1 to 5; Custom must be filtered out before indexing the per-style arrays,
// as SizeOf does with si.
int StyleIndex(TswUIStyle s) { return static_cast<int>(s) - 1; }  // 0 MacOS .. 4 BlueGlass

// Sizes that the controls' layout relies on.
constexpr int kTitleHeight[5] = {22, 30, 20, 20, 28};
// Title button sizes per style; SizeOf returns them and TitleButton paints at them, so both always
// agree.
constexpr int kTitleBtnW[5] = {14, 21, 16, 16, 19};
constexpr int kTitleBtnH[5] = {14, 21, 14, 15, 17};
// TabHeight subtracts this from the strip height, so a tab plus the tab line exactly fills the
// strip.
constexpr int kTabLineHeight = 3;
// Tab pictures are three parts of this width side by side, 3 * 8 = 24 columns, which SizeOf and
// Tab both use.
constexpr int kTabPartWidth = 8;

// Example: a strip height of 25 from the theme gives tab pictures 22 rows high.
int TabHeight(TswUIStyle s) { return skin::GetStyleInteger(s, skin::row::TabStripHeight) - kTabLineHeight; }

// The colours of one style's pictures.
struct Palette {
    Rgb titleTop, titleMid, titleBottom;  // title bar gradient (upper and lower half)
    Rgb faceTop, faceBottom, faceBorder;  // push buttons
    Rgb hoverRim;                         // the mouse-on highlight
    Rgb accent;                           // check marks, progress, selection
    Rgb form, frame;                      // theme rows 3 and 7
    Rgb glyph;                            // title button glyphs
};

// Theme rows supply form, frame and a default accent. The switch then sets the fixed colours.
// MacOS and WinXP also replace the theme's accent, while the other three styles keep it. Any style
// not named falls to the BlueGlass branch.
Palette PaletteOf(TswUIStyle s) {
    Palette p;
    p.form = FromTheme(skin::GetStyleColor(s, skin::row::FormColor));
    p.frame = FromTheme(skin::GetStyleColor(s, skin::row::ControlBorderColor));
    p.accent = FromTheme(skin::GetStyleColor(s, skin::row::MenuSelectFrame));
    switch (s) {
    case TswUIStyle::MacOS:
        p.titleTop = {238, 238, 238}, p.titleMid = {218, 218, 218}, p.titleBottom = {196, 196, 196};
        p.faceTop = {252, 252, 252}, p.faceBottom = {214, 214, 214}, p.faceBorder = {127, 127, 127};
        p.hoverRim = {96, 150, 222}, p.accent = {56, 117, 215}, p.glyph = {80, 40, 40};
        break;
    case TswUIStyle::WinXP:
        p.titleTop = {60, 141, 245}, p.titleMid = {12, 92, 224}, p.titleBottom = {0, 74, 210};
        p.faceTop = {255, 255, 255}, p.faceBottom = {226, 223, 214}, p.faceBorder = {0, 60, 116};
        p.hoverRim = {248, 179, 48}, p.accent = {33, 161, 33}, p.glyph = {255, 255, 255};
        break;
    case TswUIStyle::DeepBlue:
        p.titleTop = {58, 70, 150}, p.titleMid = {36, 44, 112}, p.titleBottom = {20, 26, 80};
        p.faceTop = {246, 246, 248}, p.faceBottom = {208, 210, 222}, p.faceBorder = {30, 36, 90};
        p.hoverRim = {68, 74, 160}, p.glyph = {230, 234, 255};
        break;
    case TswUIStyle::Protein:
        p.titleTop = {98, 112, 140}, p.titleMid = {66, 78, 104}, p.titleBottom = {44, 54, 78};
        p.faceTop = {255, 255, 255}, p.faceBottom = {222, 226, 232}, p.faceBorder = {60, 64, 78};
        p.hoverRim = {45, 48, 196}, p.glyph = {255, 255, 255};
        break;
    default:  // BlueGlass
        p.titleTop = {138, 178, 238}, p.titleMid = {74, 125, 212}, p.titleBottom = {52, 104, 200};
        p.faceTop = {226, 238, 255}, p.faceBottom = {150, 186, 238}, p.faceBorder = {40, 72, 140};
        p.hoverRim = {94, 94, 236}, p.glyph = {255, 255, 255};
        break;
    }
    return p;
}

// The title bar's colour at row y: a glass-like break at half height.
Rgb TitleColor(const Palette& p, int y, int h) {
    // The upper half blends titleTop to titleMid, so its last row is exactly titleMid. The lower
    // half restarts from a slightly darker mid, which gives the visible break, and ends at
    // titleBottom. For h = 22, half is 11: rows 0 to 10 use t = y / 10 and rows 11 to 21 use t =
    // (y - 11) / 10. The max(1, ...) keeps both divisors nonzero for heights of 1 or 2.
    const int half = h / 2;
    if (y < half) return Mix(p.titleTop, p.titleMid, double(y) / std::max(1, half - 1));
    return Mix(Darker(p.titleMid, 0.08), p.titleBottom, double(y - half) / std::max(1, h - half - 1));
}

enum class State { Normal, MouseOn, MouseDown, Disabled };

// The first substring found wins; "DISABLE" also matches longer words that contain it, and an
// element with none of the three is Normal.
State StateOf(const std::string& element) {
    if (element.find("MOUSEDOWN") != std::string::npos) return State::MouseDown;
    if (element.find("MOUSEON") != std::string::npos) return State::MouseOn;
    if (element.find("DISABLE") != std::string::npos) return State::Disabled;
    return State::Normal;
}

// Glyphs of the title buttons, drawn into the box (x, y, w, h).
void Glyph(Image& im, const std::string& kind, double x, double y, double w, double h, Rgb c, double t) {
    // X and Y map fractions of the box to pixels, so each glyph scales with the button; t is the
    // base stroke thickness, and a kind not listed draws nothing.
    auto X = [&](double f) { return x + f * w; };
    auto Y = [&](double f) { return y + f * h; };
    if (kind == "CLOSE") {
        im.Stroke(X(0.3), Y(0.3), X(0.7), Y(0.7), t, c);
        im.Stroke(X(0.7), Y(0.3), X(0.3), Y(0.7), t, c);
    } else if (kind == "MAX") {
        // A thicker top edge, like a caption, over a thinner outline.
        im.Stroke(X(0.27), Y(0.3), X(0.73), Y(0.3), t * 1.4, c);
        im.Stroke(X(0.27), Y(0.3), X(0.27), Y(0.72), t * 0.8, c);
        im.Stroke(X(0.73), Y(0.3), X(0.73), Y(0.72), t * 0.8, c);
        im.Stroke(X(0.27), Y(0.72), X(0.73), Y(0.72), t * 0.8, c);
    } else if (kind == "RST") {
        // Two overlapping windows: the back one shows only its top and right edges, the front one
        // a full outline.
        im.Stroke(X(0.4), Y(0.25), X(0.76), Y(0.25), t, c);
        im.Stroke(X(0.76), Y(0.25), X(0.76), Y(0.55), t * 0.8, c);
        im.Stroke(X(0.24), Y(0.42), X(0.6), Y(0.42), t, c);
        im.Stroke(X(0.24), Y(0.42), X(0.24), Y(0.75), t * 0.8, c);
        im.Stroke(X(0.6), Y(0.42), X(0.6), Y(0.75), t * 0.8, c);
        im.Stroke(X(0.24), Y(0.75), X(0.6), Y(0.75), t * 0.8, c);
    } else if (kind == "MIN") {
        im.Stroke(X(0.3), Y(0.68), X(0.7), Y(0.68), t * 1.3, c);
    } else if (kind == "HELP") {
        // A question mark as a polyline through seven points; the six segments join consecutive
        // points.
        const double pts[][2] = {{0.34, 0.36}, {0.42, 0.24}, {0.56, 0.22}, {0.66, 0.32}, {0.62, 0.44}, {0.5, 0.52}, {0.5, 0.6}};
        for (int i = 0; i + 1 < 7; ++i) im.Stroke(X(pts[i][0]), Y(pts[i][1]), X(pts[i + 1][0]), Y(pts[i + 1][1]), t, c);
        // A very short, slightly thicker stroke that serves as the dot.
        im.Stroke(X(0.5), Y(0.74), X(0.5), Y(0.76), t * 1.2, c);
    } else if (kind == "CTLBOX") {
        // A small window: the program's own sign.
        im.Stroke(X(0.25), Y(0.3), X(0.75), Y(0.3), t * 1.6, c);
        im.Stroke(X(0.25), Y(0.3), X(0.25), Y(0.72), t * 0.7, c);
        im.Stroke(X(0.75), Y(0.3), X(0.75), Y(0.72), t * 0.7, c);
        im.Stroke(X(0.25), Y(0.72), X(0.75), Y(0.72), t * 0.7, c);
    }
}

// Two strokes that meet at the low point (0.42, 0.72) of the box, a short one down from the left
// and a long one up to the right.
void CheckMark(Image& im, double x, double y, double w, double h, Rgb c, double t) {
    im.Stroke(x + 0.22 * w, y + 0.52 * h, x + 0.42 * w, y + 0.72 * h, t, c);
    im.Stroke(x + 0.42 * w, y + 0.72 * h, x + 0.78 * w, y + 0.28 * h, t, c);
}

// Applied to base colours before painting, so hover lightens by 25%, press darkens by 22% and
// disabled moves 70% of the way toward light grey.
Rgb StateShift(Rgb c, State s) {
    switch (s) {
    case State::MouseOn: return Lighter(c, 0.25);
    case State::MouseDown: return Darker(c, 0.22);
    case State::Disabled: return Mix(c, {200, 200, 200}, 0.7);
    default: return c;
    }
}

Image TitleSection(TswUIStyle s, const std::string& part) {
    const Palette p = PaletteOf(s);
    // Rebuilds the prefixed name because SizeOf works on full names; this keeps the image exactly
    // at the table's size.
    const PictureSize size = SizeOf(std::string(skin::StylePrefix(s)) + "_" + part);
    Image im(size.w, size.h);
    // Filled one row at a time because TitleColor varies only with y.
    for (int y = 0; y < size.h; ++y) im.FillRect(0, y, size.w, y + 1, TitleColor(p, y, size.h));
    im.FillRect(0, 0, size.w, 1, Lighter(p.titleTop, 0.35));  // a light top edge
    // Protein adds a two-row bottom band in the theme's selection frame colour, drawn over the
    // gradient.
    if (s == TswUIStyle::Protein)
        im.FillRect(0, size.h - 2, size.w, size.h, FromTheme(skin::GetStyleColor(s, skin::row::MenuSelectFrame)));
    if (s == TswUIStyle::BlueGlass && part == "TITLE_LEFT") {
        // A soft sheen that fades out towards the stretched middle.
        for (int y = 1; y < size.h / 2; ++y)
            for (int x = 0; x < size.w; ++x) {
                // fade falls linearly from 1 at the left edge; squared, it gives alpha 0.22 at x =
                // 0 and 0.055 at half width, on rows 1 to h/2 - 1.
                const double fade = 1.0 - double(x) / size.w;
                im.Blend(x, y, {255, 255, 255}, 0.22 * fade * fade);
            }
    }
    // The right section darkens toward its right edge, up to alpha 0.18 at the last column.
    if (s == TswUIStyle::BlueGlass && part == "TITLE_RIGHT") {
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x) im.Blend(x, y, {10, 30, 90}, 0.18 * double(x) / size.w);
    }
    return im;
}

Image TitleButton(TswUIStyle s, const std::string& element) {
    const Palette p = PaletteOf(s);
    const State st = StateOf(element);
    // The element must start with the 9 characters "TITLEBTN_". The kind runs to the next
    // underscore, or to the end if there is none, because npos - 9 only makes substr take the
    // rest. For example, "TITLEBTN_CLOSE_MOUSEON" gives "CLOSE".
    const std::string kind = element.substr(9, element.find('_', 9) - 9);  // after "TITLEBTN_"
    const int w = kTitleBtnW[StyleIndex(s)], h = kTitleBtnH[StyleIndex(s)];
    // The button's vertical offset inside the title bar, from the theme.
    const int top = skin::GetStyleInteger(s, skin::row::TitleBtnTop);
    const int th = kTitleHeight[StyleIndex(s)];
    Image im(w, h, kKey);
    const bool masked = IsMasked(std::string(skin::StylePrefix(s)) + "_" + element);
    // Unmasked buttons paint the title gradient at their offset within a bar of height th, so
    // their corners match the bar behind them; masked ones keep kKey there.
    if (!masked)
        for (int y = 0; y < h; ++y) im.FillRect(0, y, w, y + 1, TitleColor(p, y + top, th));
    const Rgb close = {214, 66, 44};
    switch (s) {
    case TswUIStyle::MacOS: {
        // Round lights: close red, minimise amber, maximise green, the others graphite.
        Rgb base = kind == "CLOSE" ? Rgb{226, 72, 64} : kind == "MIN" ? Rgb{238, 178, 52}
                 : kind == "MAX" || kind == "RST" ? Rgb{72, 184, 80} : Rgb{150, 156, 168};
        base = StateShift(base, st);
        // The radii are just under half the size so the rim stays inside the image.
        im.Ellipse(w / 2.0, h / 2.0, w / 2.0 - 0.5, h / 2.0 - 0.5, Lighter(base, 0.35), Darker(base, 0.1), Darker(base, 0.35));
        // MacOS shows the glyph only when the state is not Normal.
        if (st != State::Normal) Glyph(im, kind, 0, 0, w, h, Darker(base, 0.6), 1.3);
        break;
    }
    case TswUIStyle::WinXP: {
        Rgb top2 = kind == "CLOSE" ? Rgb{232, 120, 88} : Rgb{92, 152, 248};
        Rgb bottom = kind == "CLOSE" ? close : Rgb{28, 84, 224};
        top2 = StateShift(top2, st);
        bottom = StateShift(bottom, st);
        // Both gradient ends are state-shifted, then the white frame and glyph go on top.
        im.RoundedGradient(0, 0, w, h, 3, top2, bottom);
        im.RoundedFrame(0, 0, w, h, 3, {255, 255, 255});
        Glyph(im, kind, 0, 0, w, h, p.glyph, 2.0);
        break;
    }
    case TswUIStyle::DeepBlue: {
        Rgb base = StateShift(kind == "CLOSE" ? Rgb{150, 44, 52} : Rgb{62, 74, 156}, st);
        im.FillRect(0, 0, w, h, base);
        // A radius of 0 makes this a plain square outline.
        im.RoundedFrame(0, 0, w, h, 0, Lighter(base, 0.4));
        Glyph(im, kind, 0, 0, w, h, p.glyph, 1.5);
        break;
    }
    case TswUIStyle::Protein: {
        Rgb base = StateShift(kind == "CLOSE" ? Rgb{200, 60, 60} : Rgb{120, 134, 168}, st);
        im.Ellipse(w / 2.0, h / 2.0, w / 2.0 - 0.5, h / 2.0 - 0.5, Lighter(base, 0.45), base, Darker(base, 0.4));
        // The glyph box is inset by one pixel on each side so the glyph stays inside the round
        // rim.
        Glyph(im, kind, 1, 1, w - 2, h - 2, p.glyph, 1.4);
        break;
    }
    default: {  // BlueGlass: glass pills
        Rgb base = StateShift(kind == "CLOSE" ? Rgb{206, 62, 50} : Rgb{66, 118, 214}, st);
        im.RoundedGradient(0, 0, w, h, 4, Lighter(base, 0.3), Darker(base, 0.12));
        // The gloss is inset by one pixel, and the frame drawn after it covers the outer edge.
        im.Gloss(1, 1, w - 1, h - 1, 3, 0.45);
        im.RoundedFrame(0, 0, w, h, 4, Darker(base, 0.45));
        Glyph(im, kind, 0, 0, w, h, p.glyph, 1.6);
        break;
    }
    }
    return im;
}

Image ButtonFace(TswUIStyle s, const std::string& element) {
    const Palette p = PaletteOf(s);
    const State st = StateOf(element);
    const PictureSize size = SizeOf(std::string(skin::StylePrefix(s)) + "_" + element);
    const int w = size.w, h = size.h;
    // Only BlueGlass push buttons are masked, the same rule IsMasked uses for BUTTON_ names; if
    // the two differ, the test's corner and mask checks fail.
    const bool masked = s == TswUIStyle::BlueGlass;
    // Corners: the mask where the button is masked, else a colour close to the panels it stands on.
    Image im(w, h, masked ? kKey : Mix(p.form, {239, 235, 239}, 0.5));
    Rgb top = p.faceTop, bottom = p.faceBottom, border = p.faceBorder;
    // Pressed buttons swap the gradient so the light end is at the bottom, then darken the new top
    // by 6%.
    if (st == State::MouseDown) {
        std::swap(top, bottom);
        top = Darker(top, 0.06);
    }
    // Corner radius: 1 for DeepBlue, 5 for MacOS, 3 for the rest.
    const int r = s == TswUIStyle::DeepBlue ? 1 : s == TswUIStyle::MacOS ? 5 : 3;
    im.RoundedGradient(0, 0, w, h, r, top, bottom);
    if (s == TswUIStyle::BlueGlass || s == TswUIStyle::MacOS) im.Gloss(1, 1, w - 1, h - 1, r, 0.5);
    // Hover adds two inner rims, each one pixel further in with a radius one smaller, never below
    // 0.
    if (st == State::MouseOn) {
        im.RoundedFrame(1, 1, w - 1, h - 1, std::max(0, r - 1), p.hoverRim);
        im.RoundedFrame(2, 2, w - 2, h - 2, std::max(0, r - 2), Lighter(p.hoverRim, 0.4));
    }
    if (st == State::MouseDown) im.RoundedFrame(1, 1, w - 1, h - 1, std::max(0, r - 1), Darker(bottom, 0.1));
    // The outer border is drawn last so it lies over the gloss and the rims.
    im.RoundedFrame(0, 0, w, h, r, border);
    return im;
}

Image CheckPicture(TswUIStyle s, const std::string& element) {
    const Palette p = PaletteOf(s);
    const bool radio = StartsWith(element, "RADIOBUTTON");
    // Any element that does not end with "UNCHECK" counts as checked.
    const bool checked = !EndsWith(element, "UNCHECK");
    const State st = StateOf(element);
    // 13 matches SizeOf for CHECKBOX_ and RADIOBUTTON_ names.
    const int n = 13;
    const bool masked = IsMasked(std::string(skin::StylePrefix(s)) + "_" + element);
    // Masked pictures start as kKey; the others start with the form colour so the box's corners
    // blend with the form behind them.
    Image im(n, n, masked ? kKey : p.form);
    // Disabled grey takes precedence, then WinXP's fixed blue, then the palette border.
    Rgb frame = st == State::Disabled ? Rgb{176, 176, 176} : s == TswUIStyle::WinXP ? Rgb{28, 81, 128} : p.faceBorder;
    Rgb top = {255, 255, 255}, bottom = Mix(p.faceBottom, {255, 255, 255}, 0.3);
    if (st == State::MouseOn) bottom = Mix(p.hoverRim, {255, 255, 255}, 0.6);
    // Pressed and disabled states use a flat fill instead of a gradient.
    if (st == State::MouseDown) top = bottom = Mix(p.faceBottom, {120, 120, 120}, 0.2);
    if (st == State::Disabled) top = bottom = {240, 240, 240};
    const Rgb mark = st == State::Disabled ? Rgb{160, 160, 160} : p.accent;
    if (radio) {
        // A centre of 6.5 with radius 6.3 keeps the circle within the 13 pixels; the checked dot
        // has radius 2.6.
        im.Ellipse(6.5, 6.5, 6.3, 6.3, top, bottom, frame);
        if (checked) im.Ellipse(6.5, 6.5, 2.6, 2.6, Lighter(mark, 0.3), Darker(mark, 0.2), mark);
    } else {
        // MacOS gets radius 3 and the other masked checkbox style, Protein per IsMasked, gets 2;
        // unmasked boxes stay square.
        const int r = s == TswUIStyle::MacOS ? 3 : masked ? 2 : 0;
        im.RoundedGradient(0, 0, n, n, r, top, bottom);
        im.RoundedFrame(0, 0, n, n, r, frame);
        if (checked) CheckMark(im, 0, 0, n, n, mark, 1.9);
    }
    return im;
}

Image Tab(TswUIStyle s, bool active) {
    const Palette p = PaletteOf(s);
    const int w = 3 * kTabPartWidth, h = TabHeight(s);
    Image im(w, h, kKey);
    // The colour of the page under the tabs: white for WinXP, the form colour otherwise.
    const Rgb page = s == TswUIStyle::WinXP ? Rgb{255, 255, 255} : p.form;
    // Active tabs fade from white to the page colour; inactive ones are paler at the top and
    // slightly darker at the bottom.
    Rgb top = active ? Rgb{255, 255, 255} : Mix(p.form, {255, 255, 255}, 0.35);
    Rgb bottom = active ? page : Darker(p.form, 0.06);
    const int r = s == TswUIStyle::DeepBlue ? 2 : 3;
    // The shape is r rows taller than the image, so its lower rounded corners fall below the last
    // row.
    im.RoundedGradient(0, 0, w, h + r, r, top, bottom);  // rounded at the top only
    im.RoundedFrame(0, 0, w, h + r, r, p.frame);
    // Active WinXP tabs get a two-row orange top inset by the radius; other active tabs get a
    // two-row accent band.
    if (active && s == TswUIStyle::WinXP) {
        im.FillRect(r, 0, w - r, 1, {230, 139, 44});  // the XP-like orange top
        im.FillRect(r - 1, 1, w - r + 1, 2, {255, 200, 60});
    } else if (active) {
        im.FillRect(r, 0, w - r, 2, p.accent);
    }
    // The active tab's bottom row, except its side pixels, is repainted in the page colour so no
    // frame line separates it from the page.
    if (active) im.FillRect(1, h - 1, w - 1, h, page);  // runs into the page below
    return im;
}

Image TabLine(TswUIStyle s) {
    const Palette p = PaletteOf(s);
    // 3x3, with the frame line in the top row and the page colour below it.
    Image im(3, kTabLineHeight, s == TswUIStyle::WinXP ? Rgb{255, 255, 255} : p.form);
    im.FillRect(0, 0, 3, 1, p.frame);
    return im;
}

Image Progress(TswUIStyle s, bool vertical) {
    const Palette p = PaletteOf(s);
    // 24x12 matches SizeOf for PROGRESSBAR.
    Image im(24, 12);
    // Shaded across the bar only: the controls stretch it along the filled length.
    im.VGradient(0, 0, 24, 12, Lighter(p.accent, 0.7), Lighter(p.accent, 0.1));
    // A brighter highlight on rows 1 and 2.
    im.FillRect(0, 1, 24, 3, Lighter(p.accent, 0.85));
    if (!vertical) return im;
    Image v(12, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 12; ++x) v.Set(x, y, im.At(y, 11 - x));
    return v;
}

Image Trackbar(TswUIStyle s, const std::string& element) {
    const Palette p = PaletteOf(s);
    const PictureSize size = SizeOf(std::string(skin::StylePrefix(s)) + "_" + element);
    // At the 8x4 size, rows 0 and 3 stay dark and rows 1 and 2 are light.
    if (element == "TRACKBAR_BAR") {
        Image im(size.w, size.h, Darker(p.form, 0.25));
        im.FillRect(0, 1, size.w, size.h - 1, Lighter(p.form, 0.5));
        return im;
    }
    // Horizontal and vertical sliders share this path; only the size from SizeOf differs.
    Image im(size.w, size.h, kKey);
    im.RoundedGradient(0, 0, size.w, size.h, 2, p.faceTop, p.faceBottom);
    im.RoundedFrame(0, 0, size.w, size.h, 2, p.faceBorder);
    return im;
}

Image MenuChecked() {
    Image im(16, 16, kKey);
    // The mark is inset by one pixel inside the 16x16 picture.
    CheckMark(im, 1, 1, 14, 14, {20, 20, 20}, 2.0);
    return im;
}

Image Extra(const std::string& name) {
    const PictureSize size = SizeOf(name);
    if (name == "MACOS_MENU_BAR") {
        Image im(size.w, size.h);
        im.VGradient(0, 0, size.w, size.h, {250, 250, 250}, {222, 222, 222});
        im.FillRect(0, size.h - 1, size.w, size.h, {170, 170, 170});
        return im;
    }
    if (name == "MACOS_MENU_SELECT") {
        Image im(size.w, size.h);
        im.VGradient(0, 0, size.w, size.h, {92, 146, 228}, {40, 98, 200});
        return im;
    }
    // On the 8x4 tile, rows 0 and 2 are lighter. Every row is uniform across, so horizontal tiling
    // has no seam, and the pattern repeats every 4 rows.
    if (name == "MACOS_FORM_BACKGROUND") {  // fine pinstripes, tiling seamlessly
        Image im(size.w, size.h, {231, 231, 231});
        im.FillRect(0, 0, size.w, 1, {239, 239, 239});
        im.FillRect(0, 2, size.w, 3, {236, 236, 236});
        return im;
    }
    if (name == "PROTEIN_FORM_BACKGROUND") {  // a soft diagonal weave, tiling seamlessly
        Image im(size.w, size.h, {251, 251, 251});
        // Dots lie on both diagonal families every 8 pixels. Because 16 is a multiple of 8, the
        // pattern continues across the edges. The +16 keeps x - y + 16 positive for 0 to 15, so %
        // never sees a negative operand.
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x)
                if ((x + y) % 8 == 0 || (x - y + 16) % 8 == 0) im.Set(x, y, {242, 243, 247});
        return im;
    }
    if (name == "MACOS_COMBOBOX_BUTTON") {
        Image im(size.w, size.h);
        im.VGradient(0, 0, size.w, size.h, {120, 170, 240}, {46, 104, 206});
        // Gloss with radius 0 across the whole button, then a one-pixel darker left edge.
        im.Gloss(0, 0, size.w, size.h, 0, 0.4);
        im.FillRect(0, 0, 1, size.h, {90, 110, 150});
        return im;
    }
    if (StartsWith(name, "SIDECHANNEL_BAR")) {
        const bool on = EndsWith(name, "MOUSEON");
        Image im(size.w, size.h);
        for (int x = 0; x < size.w; ++x)
            im.FillRect(x, 0, x + 1, size.h, Mix(on ? Rgb{190, 210, 245} : Rgb{220, 222, 226}, {255, 255, 255},
                                                 1.0 - std::abs(x - size.w / 2.0) / (size.w / 2.0)));
        // Grip lines every 3 rows within 6 of the middle: at height 48 these are rows 18, 21, 24,
        // 27 and 30, each from x = 3 to w - 3.
        for (int y = size.h / 2 - 6; y <= size.h / 2 + 6; y += 3) im.FillRect(3, y, size.w - 3, y + 1, {140, 146, 160});
        return im;
    }
    // SIDECHANNEL_BTN_ONTOP / NOONTOP: a pin, upright when the window stays on top.
    Image im(16, 16, kKey);
    // Every name not matched above lands here. The underscore matters: a name ending in "_NOONTOP"
    // has "OONTOP" as its last six characters, so it is not on top.
    const bool onTop = EndsWith(name, "_ONTOP");
    if (onTop) {
        // On top: the head sits above a stem going down; otherwise the head is on the left with
        // the stem pointing right.
        im.Ellipse(8, 5, 3.5, 3.5, {250, 110, 100}, {200, 40, 40}, {140, 20, 20});
        im.Stroke(8, 8, 8, 15, 1.4, {90, 90, 90});
    } else {
        im.Ellipse(5, 8, 3.5, 3.5, {250, 110, 100}, {200, 40, 40}, {140, 20, 20});
        im.Stroke(8, 8, 15, 8, 1.4, {90, 90, 90});
    }
    return im;
}

}  // namespace

// The first matching check wins. MENU_CHECKED comes first with any prefix, then the exact extra
// names, then element families sized the same in every style. Custom names return {0, 0} before
// the per-style sizes indexed by si. Any name not recognized also returns {0, 0}.
PictureSize SizeOf(const std::string& name) {
    const Named n = Split(name);
    const std::string& e = n.element;
    const int si = n.style == TswUIStyle::Custom ? -1 : StyleIndex(n.style);
    if (e == "MENU_CHECKED") return {16, 16};
    if (name == "MACOS_MENU_BAR") return {8, 20};
    if (name == "MACOS_MENU_SELECT") return {9, 20};
    if (name == "MACOS_FORM_BACKGROUND") return {8, 4};
    if (name == "PROTEIN_FORM_BACKGROUND") return {16, 16};
    if (name == "MACOS_COMBOBOX_BUTTON") return {17, 20};
    if (StartsWith(name, "SIDECHANNEL_BAR")) return {10, 48};
    if (StartsWith(name, "SIDECHANNEL_BTN")) return {16, 16};
    // Push buttons are 21x23, the size the test set's slice checks and the BMP header test rely
    // on.
    if (StartsWith(e, "BUTTON_")) return {21, 23};
    if (StartsWith(e, "CHECKBOX_") || StartsWith(e, "RADIOBUTTON_")) return {13, 13};
    if (e == "PROGRESSBAR") return {24, 12};
    if (e == "PROGRESSBAR_V") return {12, 24};
    if (e == "TRACKBAR_BAR") return {8, 4};
    if (e == "TRACKBAR_SLIDER") return {11, 19};
    if (e == "TRACKBAR_SLIDER_V") return {19, 11};
    if (e == "TAB_LINE") return {3, kTabLineHeight};
    // Past this point si indexes the per-style arrays, so Custom names must return here.
    if (si < 0) return {};
    if (e == "TAB_ACTIVE" || e == "TAB_INACTIVE") return {3 * kTabPartWidth, TabHeight(n.style)};
    if (StartsWith(e, "TITLEBTN_")) return {kTitleBtnW[si], kTitleBtnH[si]};
    const bool glass = n.style == TswUIStyle::BlueGlass;
    // BlueGlass has wider left and right sections, which hold its sheen and darkening; the other
    // styles use 24.
    if (e == "TITLE_LEFT") return {glass ? 162 : 24, kTitleHeight[si]};
    if (e == "TITLE_RIGHT") return {glass ? 101 : 24, kTitleHeight[si]};
    if (e == "TITLE_CLIENT") return {8, kTitleHeight[si]};
    return {};
}

// Some families are always masked. Checkboxes are masked only for MacOS and Protein, title buttons
// follow the theme's flag, and push buttons only for BlueGlass. Everything else is unmasked.
// Painters call this or repeat its rule, so their use of kKey must agree with it.
bool IsMasked(const std::string& name) {
    const Named n = Split(name);
    const std::string& e = n.element;
    if (StartsWith(e, "RADIOBUTTON_") || e == "TAB_ACTIVE" || e == "TAB_INACTIVE" || e == "MENU_CHECKED" ||
        StartsWith(name, "SIDECHANNEL_BTN") || StartsWith(e, "TRACKBAR_SLIDER"))
        return true;
    if (StartsWith(e, "CHECKBOX_")) return n.style == TswUIStyle::MacOS || n.style == TswUIStyle::Protein;
    if (StartsWith(e, "TITLEBTN_")) return skin::GetStyleBoolean(n.style, skin::row::TitleBtnTransparent);
    if (StartsWith(e, "BUTTON_")) return n.style == TswUIStyle::BlueGlass;
    return false;
}

// Custom names and the MacOS and Protein extras go to Extra, or to MenuChecked for a MENU_CHECKED
// element. Everything else is dispatched by element prefix. "TITLE_" never matches "TITLEBTN_"
// names because their sixth characters differ. A name matched nowhere yields an empty 0x0 image.
Image PaintPicture(const std::string& name) {
    const Named n = Split(name);
    const std::string& e = n.element;
    if (n.style == TswUIStyle::Custom || StartsWith(name, "MACOS_MENU") || StartsWith(name, "MACOS_FORM") ||
        name == "PROTEIN_FORM_BACKGROUND" || name == "MACOS_COMBOBOX_BUTTON")
        return e == "MENU_CHECKED" ? MenuChecked() : Extra(name);
    if (StartsWith(e, "TITLE_")) return TitleSection(n.style, e);
    if (StartsWith(e, "TITLEBTN_")) return TitleButton(n.style, e);
    if (StartsWith(e, "BUTTON_")) return ButtonFace(n.style, e);
    if (StartsWith(e, "CHECKBOX_") || StartsWith(e, "RADIOBUTTON_")) return CheckPicture(n.style, e);
    if (e == "TAB_ACTIVE" || e == "TAB_INACTIVE") return Tab(n.style, e == "TAB_ACTIVE");
    if (e == "TAB_LINE") return TabLine(n.style);
    // The prefix covers both PROGRESSBAR and PROGRESSBAR_V.
    if (StartsWith(e, "PROGRESSBAR")) return Progress(n.style, e == "PROGRESSBAR_V");
    if (StartsWith(e, "TRACKBAR_")) return Trackbar(n.style, e);
    return Image();
}

// Red channel codes: 0x20 normal, 0x60 hover, 0xA0 pressed, 0xE0 disabled, plus 0x10 for
// unchecked, and inactive tabs forced to 0x40. The state comes from the element, but the suffix
// tests use the full name. The largest code is 0xF0, so red never reaches kKey's 255.
int TestStateCode(const std::string& name) {
    const State st = StateOf(Split(name).element);
    int code = st == State::MouseOn ? 0x60 : st == State::MouseDown ? 0xA0 : st == State::Disabled ? 0xE0 : 0x20;
    if (EndsWith(name, "UNCHECK")) code += 0x10;
    if (EndsWith(name, "TAB_INACTIVE")) code = 0x40;
    return code;
}

Rgb TestColor(const std::string& name, int x, int y, int w, int h) {
    // Only the four corner pixels of masked pictures get kKey; all other pixels have red at most
    // 0xF0, so none of them equals kKey.
    if (IsMasked(name) && (x == 0 || x == w - 1) && (y == 0 || y == h - 1)) return kKey;
    // slice gives 0 before the middle index n/2, 1 at it and 2 after it, so green and blue take
    // 0x10, 0x60 or 0xB0; at width 21 the groups are columns 0 to 9, 10 and 11 to 20.
    auto slice = [](int v, int n) { return v < n / 2 ? 0 : v == n / 2 ? 1 : 2; };
    const Named n = Split(name);
    std::uint8_t g = static_cast<std::uint8_t>(0x10 + 0x50 * slice(x, w));
    // Three-part pictures slice by thirds instead.
    if (n.element == "TAB_ACTIVE" || n.element == "TAB_INACTIVE") g = static_cast<std::uint8_t>(0x10 + 0x50 * (x / (w / 3)));
    // Title sections tell which section they are.
    if (StartsWith(n.element, "TITLE_"))
        g = static_cast<std::uint8_t>(n.element == "TITLE_LEFT" ? 0x30 : n.element == "TITLE_CLIENT" ? 0x70 : 0xB0);
    return {static_cast<std::uint8_t>(TestStateCode(name)), g, static_cast<std::uint8_t>(0x10 + 0x50 * slice(y, h))};
}

Image PaintTestPicture(const std::string& name) {
    const PictureSize size = SizeOf(name);
    Image im(size.w, size.h);
    for (int y = 0; y < size.h; ++y)
        for (int x = 0; x < size.w; ++x) {
            const Rgb c = TestColor(name, x, y, size.w, size.h);
            // One 1x1 FillRect per pixel.
            im.FillRect(x, y, x + 1, y + 1, c);
        }
    return im;
}

// kKey background with corner radius size / 5: 3 at 16 pixels and 6 at 32.
Image PaintAppIcon(int size) {
    Image im(size, size, kKey);
    const int r = size / 5;
    im.RoundedGradient(0, 0, size, size, r, {96, 150, 236}, {30, 78, 180});
    im.Gloss(1, 1, size - 1, size - 1, r, 0.35);
    im.RoundedFrame(0, 0, size, size, r, {22, 50, 120});
    // A list of startup entries with a "play" mark: what the program shows.
    const double s = size;
    // Three white lines at 32%, 52% and 72% of the height, each spanning 42% to 78% of the width.
    for (int i = 0; i < 3; ++i) {
        const double y = s * (0.32 + 0.2 * i);
        // The 1.2 floor keeps small icons legible: at 16 pixels, 16 / 14 is about 1.14, so 1.2 is
        // used; at 32 pixels it is about 2.29.
        im.Stroke(s * 0.42, y, s * 0.78, y, std::max(1.2, s / 14), {255, 255, 255});
    }
    // A right-pointing triangle outline with corners at (0.2, 0.28), (0.2, 0.76) and (0.33, 0.52)
    // as fractions of the size.
    im.Stroke(s * 0.2, s * 0.28, s * 0.2, s * 0.76, std::max(1.2, s / 12), {255, 220, 90});
    im.Stroke(s * 0.2, s * 0.28, s * 0.33, s * 0.52, std::max(1.2, s / 12), {255, 220, 90});
    im.Stroke(s * 0.2, s * 0.76, s * 0.33, s * 0.52, std::max(1.2, s / 12), {255, 220, 90});
    return im;
}

}  // namespace paint
