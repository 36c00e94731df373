// The skinned window controls: the frame and title bar that replace a form's window frame, push
// buttons, check boxes and radio buttons, tab and page controls, framed edits and lists, and
// picture panels, each in one of five built-in styles drawn from the program's own bitmaps.
#pragma once
#include "swbutton.h"
#include "swedit.h"
#include "swform.h"
#include "swimagepanel.h"
#include "swmenubar.h"
#include "swpublic.h"
#include "swtab.h"
#include "swtitlebar.h"
