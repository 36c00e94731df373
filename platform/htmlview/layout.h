// Flow layout of a document into positioned pieces: text runs, rules, list markers, cell borders
// and fills, pictures and the rectangles of the form fields. Portable: the window supplies the
// text measurements and paints the result; hit testing maps points back to nodes and to
// positions in the source text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dom.h"

namespace htmlview {

using Color = uint32_t;  // 0x00RRGGBB

struct FontSpec {
    std::string face;  // as the page names it; empty for the default face
    int size = 16;     // pixels
    bool bold = false, italic = false, underline = false, monospace = false;
    bool operator==(const FontSpec&) const = default;
};

struct FontMetrics {
    int ascent = 0, descent = 0;
};

class Measurer {
public:
    virtual ~Measurer() = default;
    virtual FontMetrics Metrics(const FontSpec& font) = 0;
    // x of every character boundary of text: positions[0] = 0, positions[n] = the width.
    virtual void Positions(const FontSpec& font, std::string_view text, std::vector<int>& positions) = 0;
    // A local picture's size in pixels; false when it cannot be read.
    virtual bool PictureSize(const std::string& /*address*/, int* /*w*/, int* /*h*/) { return false; }
};

struct TextRun {
    FontSpec font;
    Color color = 0;
    int x = 0, y = 0, width = 0, height = 0, baseline = 0;  // baseline: from y
    std::string text;              // the characters shown
    Node* node = nullptr;          // the text node (nullptr for list numbers)
    std::vector<size_t> offsets;   // per character its offset in node->raw(), plus the end
    std::vector<int> caret;        // per character boundary its x from the run's x
    Node* link = nullptr;          // the enclosing link, if any
};

struct Box {
    enum class Kind { Fill, Border, Rule, Disc, Circle, Square, Picture };
    Kind kind;
    int x = 0, y = 0, w = 0, h = 0;
    Color color = 0;
    Node* node = nullptr;  // the picture's IMG
};

struct FieldBox {
    Node* element;
    int x, y, w, h;
};

struct Layout {
    std::vector<Box> fills;  // painted first
    std::vector<TextRun> runs;
    std::vector<Box> boxes;
    std::vector<FieldBox> fields;
    int width = 0, height = 0;
    Color background = 0xFFFFFF;
    std::unordered_map<const Node*, int> tops;  // the top of every element that was laid out
};

Layout LayOut(const Document& doc, int width, Measurer& measurer);

struct Hit {
    Node* element = nullptr;  // the element under the point (the body when none)
    Node* link = nullptr;     // the link under the point
    bool onText = false;      // the point lies on a character
    SelectionPoint point;     // the nearest position in text, for selecting
};
Hit HitTest(const Layout& layout, const Document& doc, int x, int y);

// Where a position in a text node lies on the page (for scrolling to a selection end).
bool PointOf(const Layout& layout, const SelectionPoint& p, int* x, int* y, int* height);

Color ParseColor(std::string_view value, Color fallback);

}  // namespace htmlview
