// Every skin picture, painted from its style's theme colours; and a test set of the same sizes in
// which every slice and every state has a colour of its own.
#pragma once
#include "image.h"

#include <string>

namespace paint {

struct PictureSize {
    int w = 0, h = 0;
};

// The size of the named picture (the same in both sets); {0, 0} for an unknown name.
PictureSize SizeOf(const std::string& name);
// Pictures drawn masked by their pixel (0, 0): that pixel holds the mask colour.
bool IsMasked(const std::string& name);

Image PaintPicture(const std::string& name);
Image PaintTestPicture(const std::string& name);
// The application's icon at size x size.
Image PaintAppIcon(int size);

// The test set's colour of a pixel: red tells the picture's state, green the column slice (before
// the middle, the middle column, after it), blue the row slice; masked pictures keep the mask
// colour at their four corners.
Rgb TestColor(const std::string& name, int x, int y, int w, int h);
int TestStateCode(const std::string& name);

}  // namespace paint
