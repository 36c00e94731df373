// The class-library layer: application object, forms and controls as real windows, canvas,
// bitmaps from the program's resources and image lists.
#pragma once
#include "application.h"
#include "canvas.h"
#include "control.h"
#include "form.h"
#include "graphics.h"
#include "imagelist.h"
#include "panel.h"
