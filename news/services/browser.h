// Opening an address in the user's web browser.
#pragma once
#include <string>

namespace dravolin {

// Opens http, https and mailto addresses; refuses any other (returns false, starts nothing), so a
// link in a downloaded page cannot start a local program. With `Options` `Browser` set, that
// program is started with the quoted address, in a normal window without focus. Otherwise the
// program associated with HTML files is found, started through the shell and remembered as
// `Options` `Browser`. A browser that is a batch file (cmd.exe reads its command line) is given
// only an address that reaches it unchanged (`FitsBatchFile`). When no browser can be started
// (none found, the configured one missing, a batch file and an address it cannot take, an address
// too long for its command line) the message "Web stránka nebola otvorená, ..." is shown.
// True when a browser was started.
bool OpenInBrowser(const std::string& url);

}  // namespace dravolin
