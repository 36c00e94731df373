// The mailbox block of the news page: the page lines for a finished check (its raw mail text or
// result code), and the stored-page form of a composed page without the mail lists. Portable.
// Everything that comes from the mail server is written as text (escaped), never as markup.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace news::mail {

// "@" login "@" server "@" size "@" number: the name of a mail's check box, which is also the
// line of the deletion list for that mail.
std::string MailBoxName(std::string_view login, std::string_view server, int32_t size, int32_t number);
// The check box of that name as the mail lines write it (a text that mail content, always escaped,
// cannot hold).
std::string MailBoxMarkup(std::string_view name);

// The page lines of a mailbox: the line of a result code, or one line per mail (with a check box
// when its size is known) and the closing line with the deletion command. The names of the check
// boxes written go to boxNames when given.
std::string RenderMails(std::string_view raw, std::string_view login, std::string_view server,
                        std::vector<std::string>* boxNames = nullptr);

// The composed page as stored: unchanged when mails are kept (MailSave "1"); otherwise every
// mailbox block (its caption holds "@") is reduced to its caption and "Maily nie sú k dispozícii.".
std::string StripMailLists(std::string_view page, bool keepMails);

}  // namespace news::mail
