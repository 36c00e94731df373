// Where the parts of a row stand, in pixels: shared by the painting and the mouse so that a click
// lands on what is drawn there. Portable arithmetic only.
#pragma once

namespace treelist {

struct RowMetrics {
    int margin = 2;   // before the first level's expand mark
    int indent = 16;  // per level
    int button = 16;  // the expand mark's box
    int image = 16;   // the row's image
    int gap = 4;      // between the image and the text
};

// Column 0 of a row at the given level, from the cell's left edge.
struct Column0Layout {
    int buttonLeft;
    int imageLeft;
    int textLeft;
};
Column0Layout LayOutColumn0(int cellLeft, int level, const RowMetrics& metrics);

enum class RowPart { None, Indent, Button, Image, Text };

// What of column 0 lies at x; Button only for a node with children, None outside the cell.
RowPart HitColumn0(int x, int cellLeft, int cellWidth, int level, bool hasChildren, const RowMetrics& metrics);

// Whether a text of textWidth pixels starting at textLeft is cut off at the cell's right edge
// (keeping the few pixels of padding the painter leaves there).
bool TextClipped(int textWidth, int textLeft, int cellRight);

}  // namespace treelist
