// The skinned window controls: the frame and title bar that replace a form's window frame, push
// buttons, check boxes and radio buttons, tab and page controls, framed edits and lists, and
// picture panels; progress bars, group boxes, check groups, side channels, owner-drawn main menus,
// track bars and tool bars; each in one of five built-in styles drawn from the program's own bitmaps.
#pragma once
#include "swbutton.h"
#include "swedit.h"
#include "swform.h"
#include "swgroupbox.h"
#include "swimagepanel.h"
#include "swmainmenu.h"
#include "swmenubar.h"
#include "swprogressbar.h"
#include "swpublic.h"
#include "swsidechannel.h"
#include "swtab.h"
#include "swtitlebar.h"
#include "swtoolbar.h"
#include "swtrackbar.h"
