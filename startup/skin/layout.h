// The arithmetic of the skinned controls' drawing and hit tests, kept free of the platform so it
// can be checked case by case.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace skin {

struct Pt {
    int x = 0, y = 0;
    bool operator==(const Pt&) const = default;
};

struct Rc {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rc&) const = default;
};

// A copy of the part src of a picture into dst (stretched when the sizes differ).
struct Blit {
    Rc src, dst;
    bool operator==(const Blit&) const = default;
};

// Inclusive on all four edges.
bool PointInRect(Pt p, const Rc& r);
bool CoordInRect(int x, int y, const Rc& r);

// A button face of fw x fh cut into halves and a stretched middle for a w x h picture. A picture
// smaller than the face gets the face's two ends, never a mirrored middle.
std::vector<Blit> ButtonFaceBlits(int fw, int fh, int w, int h);

// A bitmap cut into three equal parts: the first at the rect's left, the third at its right, the
// middle stretched between (full rect height).
std::vector<Blit> ThreePartBlits(int bw, int bh, const Rc& rect);

// Where the copies of a tiled picture go.
std::vector<Pt> TileOrigins(int pw, int ph, int w, int h);

// Title bar sections.
enum class SectionAlign { Left = 0, Right = 1, Client = 2 };
struct SectionSpec {
    SectionAlign align = SectionAlign::Left;
    int width = 10;
    bool stretch = false;
};
struct SectionDraw {
    int section;  // index into the specs
    Rc dst;
    bool stretch;  // stretch the whole picture into dst; else copy width x height from (0, 0)
    bool operator==(const SectionDraw&) const = default;
};
std::vector<SectionDraw> LayoutSections(const std::vector<SectionSpec>& sections, int w, int h);

// Title bar buttons: every button but the control box from the right edge leftwards in order, the
// control box (or the application icon) at the left; the caption takes what is left between.
struct TitleButtonSpec {
    bool controlBox = false;
    int width = 0, height = 0, top = 2;
};
struct TitleButtonsLayout {
    std::vector<Rc> rects;  // per button; for the control box with the application icon the icon's
    int captionLeft = 0;    // where the caption starts (P)
    int captionRight = 0;   // the left edge of the leftmost right-hand button (X)
};
TitleButtonsLayout LayoutTitleButtons(const std::vector<TitleButtonSpec>& buttons, int barWidth, int leftOffset,
                                      int rightOffset, int interval, bool drawAppIcon);
// The index of the button under the point (edges included), or -1.
int TitleButtonAt(const TitleButtonsLayout& layout, Pt p);

// The caption itself when it fits the room, else its first two characters and "...".
std::string CutCaption(const std::string& caption, int room, const std::function<int(const std::string&)>& width);

// Tabs: a hidden tab is 0 wide, an empty caption 80, otherwise the caption width + 20.
int TabWidth(bool visible, bool emptyCaption, int captionWidth);
constexpr int kTabSlots = 64;
using TabSlots = std::array<int, kTabSlots>;  // -1: no tab; only the first 63 tabs are recorded
TabSlots RecordTabWidths(const std::vector<int>& widths);
// The tab whose span strictly contains x, with 0 < y < tabHeight; -1 when none.
int TabHitTest(const TabSlots& slots, int leftMargin, int x, int y, int tabHeight);

// The frame's resize zones (values of the platform's hit-test codes); 0 when the point is inside.
namespace hit {
constexpr int Left = 10, Right = 11, Top = 12, TopLeft = 13, TopRight = 14, Bottom = 15, BottomLeft = 16,
              BottomRight = 17;
}
int FrameHitTest(int x, int y, int w, int h);

// Glyph and caption positions of a push button.
enum class GlyphLayout { Left, Right, Top, Bottom };
struct GlyphPlacement {
    Pt glyph, caption;
};
GlyphPlacement PlaceGlyph(GlyphLayout layout, int w, int h, int textW, int textH, int glyphW, int glyphH, int spacing);

// The size a check box or radio button takes with auto size.
Pt CheckBoxAutoSize(int fontHeight, int pictureW, int pictureH, int captionW);

// A menu item's shortcut as its text shows it after a tab ("Ctrl+O", "Shift+F3", "Del").
struct Shortcut {
    int key = 0;  // the platform's virtual-key code
    bool ctrl = false, shift = false, alt = false;
    bool operator==(const Shortcut&) const = default;
};
// key 0 when the item text names no shortcut.
Shortcut ParseShortcut(const std::string& itemText);

// Progress bar: the caption's percentage ((Position - Min) x 100 / (Max - Min), 0 when Min = Max)
// and the filled part of a length (0 up to Min or for an empty range, all of it past Max).
int ProgressPercent(int min, int max, int position);
int ProgressFilled(int min, int max, int position, int length);

// Track bar. The position a point along the track stands for, kept within min..max; a track no
// longer than the slider, or an empty range, gives min rather than dividing by zero.
int TrackPositionFromPoint(int coordinate, int sliderLength, int trackLength, int min, int max);
// Where the slider starts along the track for a position (0 for an empty range or no room).
int TrackSliderOffset(int position, int min, int max, int trackLength, int sliderLength);

// Check group: the top-left corners of its items, in item order, inside the inner area
// (top, bottom) of a group of the given width; rows = ceil(count / columns). No items, no places.
std::vector<Pt> CheckGroupPlaces(int count, int columns, int groupWidth, int innerTop, int innerBottom, int topMargin);

// Owner-drawn menu item: a caption of "-" is a separator and takes the separator height, whatever
// its shortcut; the width is caption + shortcut + side bar + 40.
Pt MenuItemSize(const std::string& caption, int captionWidth, int shortcutWidth, int itemHeight, int separatorHeight,
                int sideBarWidth);

// The widths a side channel passes through while it opens (grows by step until within step of
// the open width, then exactly that) or closes (shrinks by step down to the side bar's width).
std::vector<int> SideChannelOpenSteps(int from, int openWidth, int step = 15);
std::vector<int> SideChannelCloseSteps(int from, int barWidth, int step = 15);

// The frame's bounds inside a form's client area, leaving the drawn border free.
Rc PlaceInForm(int clientW, int clientH, int borderWidth);

}  // namespace skin
