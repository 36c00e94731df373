/*
 * Sends progress text to whichever other program window is in front, chosen by its caption, and
 * reads a status bar panel's text through the common control's messages.
 */
#include "status_line.h"

#include <commctrl.h>

#include "text_helpers.h"

namespace dravolin::menus {
namespace {

std::string Caption(HWND window) {
    // One byte more than the length leaves room for the terminator GetWindowTextA writes; the
    // string is then cut to the count it copied.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool SameCaption(const std::string& caption, const char* expected) {
    // Both sides are stripped, so the caption matches whether or not the window shows diacritics.
    return news::StripDiacritics(caption) == news::StripDiacritics(expected);
}

}  // namespace

void StatusToOtherWindow(HWND active, const MenuSeams& seams, const std::string& text) {
    if (!active) return;
    const std::string caption = Caption(active);
    if (SameCaption(caption, "Testovanie šablóny")) {
        // The tester's status bar is its first child of the status bar class; when none is found
        // nothing is set.
        HWND bar = FindWindowExA(active, nullptr, STATUSCLASSNAMEA, nullptr);
        if (bar) SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } else if (SameCaption(caption, "Stiahnuť šablónu z internetu") || SameCaption(caption, "Hľadanie šablón na internete")) {
        // When the seam is unset the text is dropped.
        if (seams.libraryComment) seams.libraryComment("Sťahuje sa stránka.. " + text);
    }
}

std::string StatusText(HWND statusBar, int panel) {
    if (!statusBar || panel < 1) return "";
    // Panels count from 1 here and from 0 in the control; the low word of the reply is the text
    // length.
    const LRESULT length = SendMessageA(statusBar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(panel - 1), 0);
    std::string text(static_cast<size_t>(LOWORD(length)) + 1, '\0');
    SendMessageA(statusBar, SB_GETTEXTA, static_cast<WPARAM>(panel - 1), reinterpret_cast<LPARAM>(text.data()));
    // Drops the terminator the control wrote into the extra byte.
    text.resize(LOWORD(length));
    return text;
}

}  // namespace dravolin::menus
