// The mails the user ticked for deletion on the news page. A box counts only by its live state and
// only when its name is one the mailbox check writes ("@<login>@<server>@<size>@<number>@<id>") for a
// mailbox of the user's own entry list, so that a box planted by outside text can neither be
// counted nor name a mail of a mailbox the program does not check. Portable.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records.h"

namespace htmlview {
class Document;
}

namespace dravolin::editor {

// The names of the ticked boxes of the user's enabled POP3 mailboxes, each followed by CR LF, in
// document order. A box that the page's markup ticked (the program never writes one so), or whose
// name another field of the page also carries, does not count; nor, when written is given, one that
// the mailbox checks did not write.
std::string TickedMailNames(const htmlview::Document& doc, const std::vector<news::WatchEntry>& entries,
                            const std::function<bool(const std::string& name)>& written = nullptr);

// True when name has the form of a mail box's name (news/mail's ParseMailBoxName) and its login and
// server belong to one of the enabled POP3 mailbox entries (login: the address before its first "@"; server: the entry's server
// without "http://" and a final "/", compared ignoring case).
bool IsOwnMailBoxName(std::string_view name, const std::vector<news::WatchEntry>& entries);

// The question asked before deleting: the count, and the line on the shortened download when
// mailtop is 1 or more.
std::string DeleteMailsQuestion(int count, int mailtop);

}  // namespace dravolin::editor
