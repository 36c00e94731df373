// The mailbox block of the news page: the page lines for a finished check (its raw mail text or
// result code), and the stored-page form of a composed page without the mail lists. Portable.
// Everything that comes from the mail server is written as text (escaped), never as markup.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace news::mail {

// A mailbox's POP3 server as the check connects to it and names it in its boxes: without a leading
// "http://" (any case) and without one trailing "/".
std::string NormalisedMailServer(std::string_view server);

// "@" login "@" server "@" size "@" number "@" id: the name of a mail's check box, which is also
// the line of the deletion list for that mail. The id (UidlMailId or HeaderMailId, pop3_reply.h)
// says which mail the box was written for, so that the deletion can make sure the server's mail
// at that number is still that one.
std::string MailBoxName(std::string_view login, std::string_view server, int32_t size, int32_t number,
                        std::string_view id);
struct MailBoxFields {
    std::string login, server;
    int32_t size = 0, number = 0;
    std::string id;
};
// The fields of a name of that form: login and server without "@" and not empty, size and number
// plain digits, the number from 1, the id of a mail id's form; nothing for any other text.
std::optional<MailBoxFields> ParseMailBoxName(std::string_view name);
// The check box of that name as the mail lines write it (a text that mail content, always escaped,
// cannot hold).
std::string MailBoxMarkup(std::string_view name);

// Of names, those whose check box, as MailBoxMarkup writes it, the page holds. In time that grows
// with the page and the names, not with their product.
std::set<std::string> MailBoxesOnPage(std::string_view page, const std::vector<std::string>& names);

// The page lines of a mailbox: the line of a result code, or one line per mail and the closing
// line with the deletion command. A mail's subject, sender and text are decoded (mime.h) before
// they are escaped; a mail that cannot be decoded shows its raw lines. A mail gets a check box when its size is known and ids (the
// mail ids of the check, by message number from 1) holds one for it. The names of the check boxes
// written go to boxNames when given.
std::string RenderMails(std::string_view raw, std::string_view login, std::string_view server,
                        const std::vector<std::string>& ids = {}, std::vector<std::string>* boxNames = nullptr);

// The composed page as stored: unchanged when mails are kept (MailSave "1"); otherwise every
// mailbox block (IsMailboxCaption of news/page) is reduced to its caption and "Maily nie sú k
// dispozícii.". Text before the first block is dropped.
std::string StripMailLists(std::string_view page, bool keepMails);

// The page with each mailbox block (from its "<dvcaption" up to the next one or the end, tags
// found ignoring case) replaced by what replace gives for its caption (the text from the second
// character after "<dvcaption" up to "</dvcaption>", so it keeps the ">" of a block with a digit),
// or kept as it is when it gives nothing. Every other byte stays.
std::string ReplaceMailBlocks(std::string_view page,
                              const std::function<std::optional<std::string>(std::string_view caption)>& replace);

}  // namespace news::mail
