// Text work of the news window's page handlers that needs no window: the selection as plain text
// with its links written out, the key filter, and the Internet shortcut that "add to favourites"
// writes. Portable.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace dravolin::editor {

// The selection's HTML as plain text: every link becomes its text followed by "( " address " ) "
// when it has an address that differs from its text; then every tag becomes one blank. Entities
// stay as they are.
std::string SelectionLink(std::string_view htmlText);

// What the page's key filter does with a key pressed on the page.
struct KeyDecision {
    bool cancel = false;       // drop the key (returnValue false, keyCode 0)
    bool zeroKeyCode = false;  // set the event's keyCode to 0 (F5: the view never reloads)
    bool refresh = false;      // render the news page again (F5 on the news page)
};
// Ctrl without Alt lets only X, C, V and Insert through; Backspace outside a text field is
// dropped (no going back); F5 renders the news page again and never reaches the view.
KeyDecision FilterPageKey(int keyCode, bool ctrl, bool alt, bool inTextField, bool newsPage);

// The contents of an Internet shortcut (.url file) to the address; nothing for an address that is
// not http, https or mailto. Characters that would break the file's lines are percent-encoded.
std::optional<std::string> InternetShortcut(std::string_view url);
// A file name (without ".url") made from a link's text: characters a file name cannot hold become
// "_", blanks are collapsed and trimmed, trailing dots dropped, the length limited; "Odkaz" when
// nothing is left. A reserved device name gets "_" after it.
std::string ShortcutFileName(std::string_view text);

}  // namespace dravolin::editor
