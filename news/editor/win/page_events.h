// The news window's page events: every link click is cancelled and handled here ("dravolin:"
// links are commands, accepted only on the kind of page that carries them; other links open in the
// external browser), the right-click menus with their actions, the mouse-move and key filters.
// Each takes the news window; the page is its view's current document.
#pragma once
#include <string>

#include "main_window.h"

namespace dravolin::editor {

// The document's click event: true lets the browser act (only for INPUT elements).
bool PageClick(MainWindow& window);
// The document's right-click event: true lets a form field show its own menu.
bool PageContextMenu(MainWindow& window);
void PageMouseMove(MainWindow& window);
void PageKeyDown(MainWindow& window);

// Runs the command of a "dravolin:" address if the page shown accepts it (for tests and for the
// click handler); false when it was not run.
bool RunPageCommand(MainWindow& window, const std::string& address);

// The actions of the link menu and the selection menu, on the page's active element and
// selection.
void OpenActiveLink(MainWindow& window);
void CopyActiveLink(MainWindow& window);
void AddActiveLinkToFavourites(MainWindow& window);
void AddActiveLinkToNotes(MainWindow& window);
void CopySelection(MainWindow& window);
void AddSelectionToNotes(MainWindow& window);

// Puts text on the clipboard (emptied first); false when the clipboard could not be opened.
bool PutOnClipboard(HWND owner, const std::string& text);

}  // namespace dravolin::editor
