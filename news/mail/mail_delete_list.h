// The mails the user ticked for deletion on the news page, shared by the page command that fills
// the list and the mailbox check that empties it. Portable.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace news::mail {

// The deletion list: one check box name ("@login@server@size@number") and CR LF per ticked mail,
// in page order. Filled by the page command, emptied by the tray's refresh, and taken apart line by
// line by the next check of each mailbox.
std::string& MailDeleteList();

// The names of the check boxes that the mailbox checks of this run wrote on the page. The page
// command builds the list only from boxes named here (and ticked), so nothing else on a page can
// order a deletion.
bool IsWrittenMailBox(std::string_view name);
void RememberWrittenMailBoxes(const std::vector<std::string>& names);

// The deletion list for the ticked boxes' names: those the checks wrote, each with CR LF.
std::string BuildMailDeleteList(const std::vector<std::string>& tickedNames);

}  // namespace news::mail
