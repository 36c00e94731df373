// Status texts for the windows of the program other than the news window, and reading a panel.
#pragma once
#include <windows.h>

#include <string>

#include "menu_host.h"

namespace dravolin::menus {

// A progress text while a window other than the news window is in front: the tester's status
// bar, or the template library's progress label. Captions are compared without diacritics (with
// stripping on, the windows show stripped captions). Nothing for any other window.
void StatusToOtherWindow(HWND active, const MenuSeams& seams, const std::string& text);

// The text of a status bar panel (1 to 3).
std::string StatusText(HWND statusBar, int panel);

}  // namespace dravolin::menus
