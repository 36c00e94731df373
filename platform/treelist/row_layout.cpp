/*
 * Computes the left edges of column 0's expand mark, image and text, and maps an x coordinate back
 * to those parts through the same layout.
 */
#include "row_layout.h"

namespace treelist {

namespace {
constexpr int kRightPadding = 4;
}

Column0Layout LayOutColumn0(int cellLeft, int level, const RowMetrics& m) {
    // Negative levels count as 0. At level 1 with the defaults and cellLeft 10 this gives 10 + 2 +
    // 16 = 28.
    const int buttonLeft = cellLeft + m.margin + (level > 0 ? level : 0) * m.indent;
    const int imageLeft = buttonLeft + m.button;
    return {buttonLeft, imageLeft, imageLeft + m.image + m.gap};
}

RowPart HitColumn0(int x, int cellLeft, int cellWidth, int level, bool hasChildren, const RowMetrics& m) {
    if (x < cellLeft || x >= cellLeft + cellWidth) return RowPart::None;
    const Column0Layout l = LayOutColumn0(cellLeft, level, m);
    if (x < l.buttonLeft) return RowPart::Indent;
    if (x < l.imageLeft) return hasChildren ? RowPart::Button : RowPart::Indent;
    if (x < l.imageLeft + m.image) return RowPart::Image;
    return RowPart::Text;
}

bool TextClipped(int textWidth, int textLeft, int cellRight) {
    return textLeft + textWidth > cellRight - kRightPadding;
}

}  // namespace treelist
