// The main window's status line, progress texts, message box and wait.
#pragma once
#include <windows.h>

#include <string>

#include "menu_host.h"

namespace dravolin::menus {

// Puts the text into the status bar's panel (1 to 3) and lets the message loop run once. The
// first call of the run decides whether diacritics are stripped (`Options` `niediakritika` "1");
// then the caller's text is replaced by its stripped form.
void SetStatus(HWND statusBar, std::string& text, int panel = 1);
// Forgets the decision of the first call (tests).
void ResetStatusStripping();

// A progress text for the window in front: the main window's status bar panel, the tester's
// status bar, or the template library's progress label. Stripping is read at every call.
void SetStatus1(HWND mainStatusBar, const MenuSeams& seams, std::string& text, int panel = 1);
// The same for a window in front that is not the main window (text already stripped): the
// tester's status bar or the library's label; nothing for any other window.
void StatusToOtherWindow(HWND active, const MenuSeams& seams, const std::string& text);

// The message box with the application's title, always-on-top suspended while it is open. The
// text is stripped in place when `Options` `niediakritika` is "1". Returns the button pressed.
int Msg(MenuHost& host, std::string& text, unsigned buttons = 0);

// Waits the milliseconds in slices of 10 ms, letting the message loop run after each.
void Cakaj(long milliseconds);

// The text of a status bar panel (1 to 3).
std::string StatusText(HWND statusBar, int panel);

}  // namespace dravolin::menus
