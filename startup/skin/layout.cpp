/*
 * Computes, from plain integers and without any window, the rectangles, points and values that the
 * skinned controls draw and hit-test with. Picture cuts come back as Blit lists, each pairing a
 * source rect with a destination rect. LayoutTitleButtons and RecordTabWidths build the layouts
 * that TitleButtonAt and TabHitTest later read back. No function keeps state, so they can be
 * called in any order, and several return an empty list for non-positive sizes rather than
 * inverted rectangles.
 */
#include "layout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace skin {

bool PointInRect(Pt p, const Rc& r) { return CoordInRect(p.x, p.y, r); }

bool CoordInRect(int x, int y, const Rc& r) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

namespace {
// One axis of a cut: source span [s0, s1) to destination span [d0, d1).
struct Span {
    int s0, s1, d0, d1;
};

// Cuts one axis of a face f long for a target n long. The first half is copied 1:1, the single
// source line at half is stretched over the middle, and the end part is copied to the far end.
// With lastHalfGetsOneMore the end starts at source half and gets half + 1 target pixels: f = 21,
// n = 30 gives 0..10 to 0..10, 10..11 to 10..19, and 10..21 to 19..30.
std::vector<Span> FaceAxis(int f, int n, bool lastHalfGetsOneMore) {
    std::vector<Span> spans;
    if (f <= 0 || n <= 0) return spans;
    const int half = f / 2;
    const int lead = half;  // first part: source rows/columns 0 .. half-1, copied 1:1
    const int tailDst = lastHalfGetsOneMore ? half + 1 : half;  // destination size of the end part
    const int tailSrc0 = lastHalfGetsOneMore ? half : f - half;
    if (n >= lead + tailDst) {
        if (lead > 0) spans.push_back({0, lead, 0, lead});
        if (n - lead - tailDst > 0) spans.push_back({half, half + 1, lead, n - tailDst});
        if (tailDst > 0) spans.push_back({tailSrc0, f, n - tailDst, n});
    } else {
        // Smaller than the face: the face's own ends, split at the middle, never a negative stretch.
        const int first = std::min(lead, (n + 1) / 2);
        const int second = n - first;
        if (first > 0) spans.push_back({0, first, 0, first});
        if (second > 0) spans.push_back({f - second, f, first, n});
    }
    return spans;
}
}  // namespace

// Rows are outer and columns inner, so a face yields up to nine blits in row-major order; only the
// vertical axis gives its end part the extra line.
std::vector<Blit> ButtonFaceBlits(int fw, int fh, int w, int h) {
    std::vector<Blit> blits;
    for (const Span& y : FaceAxis(fh, h, true))
        for (const Span& x : FaceAxis(fw, w, false))
            blits.push_back({{x.s0, y.s0, x.s1, y.s1}, {x.d0, y.d0, x.d1, y.d1}});
    return blits;
}

// Each part is bw / 3 wide, rounded down; the end parts keep height bh while the stretched middle
// fills the rect's full height.
std::vector<Blit> ThreePartBlits(int bw, int bh, const Rc& r) {
    std::vector<Blit> blits;
    const int part = bw / 3;
    const int w = r.Width();
    if (part <= 0 || bh <= 0 || w <= 0 || r.Height() <= 0) return blits;
    if (w >= 2 * part) {
        blits.push_back({{0, 0, part, bh}, {r.left, r.top, r.left + part, r.top + bh}});
        if (w > 2 * part) blits.push_back({{part, 0, 2 * part, bh}, {r.left + part, r.top, r.right - part, r.bottom}});
        blits.push_back({{2 * part, 0, 3 * part, bh}, {r.right - part, r.top, r.right, r.top + bh}});
    } else {
        // Too narrow for both ends: the left piece gets the odd pixel and the right piece comes
        // from the end of the third part, so bw = 30, w = 15 copies 0..8 and 23..30.
        const int first = (w + 1) / 2, second = w - first;
        blits.push_back({{0, 0, first, bh}, {r.left, r.top, r.left + first, r.top + bh}});
        if (second > 0) blits.push_back({{3 * part - second, 0, 3 * part, bh}, {r.left + first, r.top, r.right, r.top + bh}});
    }
    return blits;
}

// Columns are outer; each axis runs while below size plus picture size, so the last copy covers
// the far edge: pw = 10, w = 25 gives x = 0, 10, 20, 30.
std::vector<Pt> TileOrigins(int pw, int ph, int w, int h) {
    std::vector<Pt> points;
    if (pw <= 0 || ph <= 0) return points;
    for (int x = 0; x < w + pw; x += pw)
        for (int y = 0; y < h + ph; y += ph) points.push_back({x, y});
    return points;
}

// l is the last x taken from the left (starting at -1) and r is one past the first x taken from
// the right (starting at w + 1). Only the last Client spec is kept; it is appended after the
// others, fills l + 1 to r - 1 and is always stretched. w = 100 with Left 10, Right 20 and Client
// gives 0..10, 80..100 and 10..80; a right section that does not fit is dropped.
std::vector<SectionDraw> LayoutSections(const std::vector<SectionSpec>& sections, int w, int h) {
    std::vector<SectionDraw> draws;
    int l = -1, r = w + 1, client = -1;
    for (int i = 0; i < static_cast<int>(sections.size()); ++i) {
        const SectionSpec& s = sections[i];
        switch (s.align) {
        case SectionAlign::Left:
            draws.push_back({i, {l + 1, 0, l + s.width + 1, h}, s.stretch});
            l += s.width;
            break;
        case SectionAlign::Right:
            if (w - l >= s.width) {
                draws.push_back({i, {r - s.width - 1, 0, r - 1, h}, s.stretch});
                r -= s.width;
            }
            break;
        case SectionAlign::Client:
            client = i;
            break;
        }
    }
    if (client >= 0) draws.push_back({client, {l + 1, 0, r - 1, h}, true});
    return draws;
}

// Buttons other than the control box move leftwards from barWidth + rightOffset + 1 by width +
// interval + 1 each, so the first spec ends up rightmost: barWidth 200, rightOffset 0, interval 2
// and width 16 give 182..198. Only the last control box is placed, at leftOffset. Unplaced rects
// stay zero, which TitleButtonAt never hits. When p ends at 0 the caption starts at 6.
TitleButtonsLayout LayoutTitleButtons(const std::vector<TitleButtonSpec>& buttons, int barWidth, int leftOffset,
                                      int rightOffset, int interval, bool drawAppIcon) {
    TitleButtonsLayout out;
    out.rects.resize(buttons.size());
    int x = barWidth + rightOffset + 1;
    int controlBox = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const TitleButtonSpec& b = buttons[i];
        if (b.controlBox) {
            controlBox = static_cast<int>(i);
            continue;
        }
        x -= b.width + interval + 1;
        out.rects[i] = {x, b.top, x + b.width, b.top + b.height};
    }
    int p = leftOffset;
    if (controlBox >= 0) {
        const TitleButtonSpec& b = buttons[controlBox];
        if (drawAppIcon) {
            out.rects[controlBox] = {p + 3, b.top, p + 3 + 16, b.top + 16};
            p += 21;
        } else {
            out.rects[controlBox] = {p, b.top, p + b.width, b.top + b.height};
            p += b.width + 5;
        }
    }
    if (p == 0) p = 6;
    out.captionLeft = p;
    out.captionRight = x;
    return out;
}

int TitleButtonAt(const TitleButtonsLayout& layout, Pt p) {
    for (size_t i = 0; i < layout.rects.size(); ++i) {
        const Rc& r = layout.rects[i];
        if (r.Width() > 0 && r.Height() > 0 && PointInRect(p, r)) return static_cast<int>(i);
    }
    return -1;
}

std::string CutCaption(const std::string& caption, int room, const std::function<int(const std::string&)>& width) {
    if (width(caption) > room) return caption.substr(0, 2) + "...";
    return caption;
}

int TabWidth(bool visible, bool emptyCaption, int captionWidth) {
    if (!visible) return 0;
    return emptyCaption ? 80 : captionWidth + 20;
}

// At most kTabSlots - 1 widths are kept, so the last slot is always -1 and ends TabHitTest's scan.
TabSlots RecordTabWidths(const std::vector<int>& widths) {
    TabSlots slots;
    slots.fill(-1);
    for (size_t i = 0; i < widths.size() && i < kTabSlots - 1; ++i) slots[i] = widths[i];
    return slots;
}

// Tabs sit end to end from leftMargin with both edges excluded, so leftMargin 2 and widths 80, 50
// make x = 82 hit neither tab.
int TabHitTest(const TabSlots& slots, int leftMargin, int x, int y, int tabHeight) {
    if (!(y > 0 && y < tabHeight)) return -1;
    int left = leftMargin;
    for (int i = 0; i < kTabSlots && slots[i] >= 0; ++i) {
        if (x > left && x < left + slots[i]) return i;
        left += slots[i];
    }
    return -1;
}

// Corners are tested first, so a point in a 5 x 5 corner square gets the diagonal code rather than
// an edge one.
int FrameHitTest(int x, int y, int w, int h) {
    if (x < 5 && y < 5) return hit::TopLeft;
    if (x > w - 5 && y < 5) return hit::TopRight;
    if (x > w - 5 && y > h - 5) return hit::BottomRight;
    if (x < 5 && y > h - 5) return hit::BottomLeft;
    if (x < 5) return hit::Left;
    if (y < 5) return hit::Top;
    if (x > w - 5) return hit::Right;
    if (y > h - 5) return hit::Bottom;
    return 0;
}

// Glyph, spacing and text are centred together on the layout's axis. With w = 100, tw = 40, gw =
// 16 and s = 4, Left puts the glyph at 20 and the caption at 40, and Right puts the glyph at 64
// and the caption at 20. A value outside the four cases leaves both points at (0, 0).
GlyphPlacement PlaceGlyph(GlyphLayout layout, int w, int h, int tw, int th, int gw, int gh, int s) {
    GlyphPlacement p;
    switch (layout) {
    case GlyphLayout::Left:
        p.glyph = {(w - (tw + gw + s)) / 2, (h - gh) / 2};
        p.caption = {p.glyph.x + gw + s, (h - th) / 2};
        break;
    case GlyphLayout::Right:
        p.glyph = {(w + tw + s - gw) / 2, (h - gh) / 2};
        p.caption = {p.glyph.x - tw - s, (h - th) / 2};
        break;
    case GlyphLayout::Top:
        p.glyph = {(w - gw) / 2, (h - (th + gh + s)) / 2};
        p.caption = {(w - tw) / 2, p.glyph.y + gh + s};
        break;
    case GlyphLayout::Bottom:
        p.glyph = {(w - gw) / 2, (h + th + s - gh) / 2};
        p.caption = {(w - tw) / 2, p.glyph.y - th - s};
        break;
    }
    return p;
}

// fontHeight can be negative, so its magnitude is used: -11 with a 13 x 13 picture and caption
// width 50 gives {71, 17}.
Pt CheckBoxAutoSize(int fontHeight, int pictureW, int pictureH, int captionW) {
    return {pictureW + captionW + 8, std::max(std::abs(fontHeight) + 2, pictureH) + 4};
}

// Only the upper-cased text after the first tab counts. Leading CTRL, SHIFT and ALT parts before a
// '+' set flags, and any other part there rejects the whole shortcut; a trailing '+' stays in the
// remainder. The remainder must be one letter or digit, F1 to F24 (0x70 upwards), or a name from
// the table; anything else leaves key 0 and returns an empty Shortcut.
Shortcut ParseShortcut(const std::string& itemText) {
    Shortcut s;
    const size_t tab = itemText.find('\t');
    if (tab == std::string::npos) return s;
    std::string rest = itemText.substr(tab + 1);
    for (char& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (;;) {
        const size_t plus = rest.find('+');
        if (plus == std::string::npos || plus + 1 == rest.size()) break;
        const std::string mod = rest.substr(0, plus);
        if (mod == "CTRL") s.ctrl = true;
        else if (mod == "SHIFT") s.shift = true;
        else if (mod == "ALT") s.alt = true;
        else return {};
        rest = rest.substr(plus + 1);
    }
    static const struct {
        const char* name;
        int key;
    } named[] = {{"DEL", 0x2E}, {"DELETE", 0x2E}, {"INS", 0x2D}, {"INSERT", 0x2D}, {"ENTER", 0x0D},
                 {"ESC", 0x1B}, {"TAB", 0x09}, {"BKSP", 0x08}, {"SPACE", 0x20}, {"HOME", 0x24},
                 {"END", 0x23}, {"PGUP", 0x21}, {"PGDN", 0x22}};
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        s.key = rest[0];
    } else if (rest.size() >= 2 && rest[0] == 'F' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
        const int n = std::atoi(rest.c_str() + 1);
        if (n < 1 || n > 24) return {};
        s.key = 0x70 + n - 1;
    } else {
        for (const auto& n : named)
            if (rest == n.name) s.key = n.key;
    }
    if (s.key == 0) return {};
    return s;
}

Rc PlaceInForm(int clientW, int clientH, int bw) { return {bw, 0, clientW - bw, clientH - bw}; }

int ProgressPercent(int min, int max, int position) {
    if (min == max) return 0;
    // The arithmetic is 64-bit so (position - min) * 100 cannot overflow; position is not clamped,
    // so the result can leave 0..100. A range of 0..200 at position 50 gives 25.
    return static_cast<int>((static_cast<long long>(position) - min) * 100 / (static_cast<long long>(max) - min));
}

int ProgressFilled(int min, int max, int position, int length) {
    if (min >= max || position <= min) return 0;
    if (position > max) return length;
    return static_cast<int>(static_cast<long long>(length) * (static_cast<long long>(position) - min) /
                            (static_cast<long long>(max) - min));
}

int TrackPositionFromPoint(int coordinate, int sliderLength, int trackLength, int min, int max) {
    // Subtracting half the slider lets the pointer aim at the slider's centre: slider 10, track
    // 110, range 0..100 and coordinate 55 give (55 - 5) * 100 / 100 = 50. Clamping between the
    // smaller and larger end also covers a reversed range.
    const long long room = static_cast<long long>(trackLength) - sliderLength;
    if (room <= 0 || max == min) return min;
    const long long p = min + (static_cast<long long>(coordinate) - sliderLength / 2) *
                                  (static_cast<long long>(max) - min) / room;
    const int lo = std::min(min, max), hi = std::max(min, max);
    return static_cast<int>(std::clamp<long long>(p, lo, hi));
}

int TrackSliderOffset(int position, int min, int max, int trackLength, int sliderLength) {
    const long long room = static_cast<long long>(trackLength) - sliderLength;
    if (room <= 0 || max == min) return 0;
    const long long p = (static_cast<long long>(position) - min) * room / (static_cast<long long>(max) - min);
    return static_cast<int>(std::clamp<long long>(p, 0, room));
}

// Items fill each column top to bottom, item i going to column i / rows and row i % rows, and half
// the leftover height moves the block down. For 5 items, 2 columns, width 210, top 15 + 5 and
// bottom 100, this gives column width 100, row height 26 and item 3 at {108, 21}.
std::vector<Pt> CheckGroupPlaces(int count, int columns, int groupWidth, int innerTop, int innerBottom, int topMargin) {
    std::vector<Pt> places;
    if (count <= 0) return places;
    columns = std::max(1, columns);
    const int rows = (count + columns - 1) / columns;
    const int columnWidth = (groupWidth - 10) / columns;
    const int top = innerTop + topMargin;
    const int rowHeight = (innerBottom - top) / rows;
    const int remainder = (innerBottom - top) % rows;
    for (int i = 0; i < count; ++i)
        places.push_back({8 + (i / rows) * columnWidth, top + remainder / 2 + (i % rows) * rowHeight});
    return places;
}

Pt MenuItemSize(const std::string& caption, int captionWidth, int shortcutWidth, int itemHeight, int separatorHeight,
                int sideBarWidth) {
    return {captionWidth + shortcutWidth + sideBarWidth + 40, caption == "-" ? separatorHeight : itemHeight};
}

// Adds step while below openWidth - step, then ends with openWidth itself: 20 to 100 by 15 gives
// 35, 50, 65, 80, 95, 100. The close steps mirror this, with 100 to 20 giving 85, 70, 55, 40, 25,
// 20.
std::vector<int> SideChannelOpenSteps(int from, int openWidth, int step) {
    std::vector<int> widths;
    for (int w = from; w < openWidth - step;) {
        w += step;
        widths.push_back(w);
    }
    widths.push_back(openWidth);
    return widths;
}

std::vector<int> SideChannelCloseSteps(int from, int barWidth, int step) {
    std::vector<int> widths;
    for (int w = from; w - step > barWidth;) {
        w -= step;
        widths.push_back(w);
    }
    widths.push_back(barWidth);
    return widths;
}

}  // namespace skin
