// Dravolin's pictures: the program icon (a folded news sheet) and the two notification-area
// images (resting, and refreshing: the sheet with a turning arrow). Portable: painted on the build
// machine.
#pragma once
#include "image.h"

namespace dravolin_paint {

paint::Image PaintNewsIcon(int size);
paint::Image PaintTrayResting(int size);
paint::Image PaintTrayBusy(int size);

}  // namespace dravolin_paint
