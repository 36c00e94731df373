// Opening an address in the user's web browser.
#pragma once
#include <string>

namespace dravolin {

// Opens http, https and mailto addresses; refuses any other (returns false, starts nothing), so a
// link in a downloaded page cannot start a local program. With `Options` `Browser` set, that
// program is started with the quoted address, in a normal window without focus. Otherwise the
// program associated with HTML files is found, started through the shell and remembered as
// `Options` `Browser`. When no browser can be started (none found, the configured one missing, an
// address too long for its command line) the message "Web stránka nebola otvorená, ..." is shown.
// True when a browser was started.
bool OpenInBrowser(const std::string& url);

}  // namespace dravolin
