// Reading the webmail service's pages: the login reply and the inbox. Portable; every search is
// case-sensitive, as the service's pages are fixed. The service's HTML reaches the news page only
// through the neutraliser, and its inbox address only when it is a plain web address on its host.
#pragma once
#include <string>
#include <string_view>

namespace news::mail {

// True when the domain, lower-cased, is the service's mail domain.
bool IsKnownWebmailDomain(std::string_view domain);
// True when the address holds "@", the server (any case) is "webmail" and the address's domain
// is the service's.
bool IsWebmailAccount(std::string_view address, std::string_view server);

// "login=" + login + "&_pswd=" + password, both percent-encoded (every byte but letters, digits
// and "-._~").
std::string WebmailLoginForm(std::string_view login, std::string_view password);

enum class InboxLink {
    Found,      // page now holds the inbox address
    LoginForm,  // the reply is the login form again: wrong name or password
    Unusable,   // the address is not an http(s) address on the service's host
    Failed,     // no address could be read at all
};
// The inbox address of a login reply: the value of its last "href=" (quoted, followed by a blank),
// accepted only on the service's host.
InboxLink FindInboxLink(std::string& page, std::string_view domain);

struct InboxRows {
    std::string lines;  // the page lines, ending with the line that opens the inbox in a browser
    int mails = 0;
};
// The mail rows of an inbox page ("<tr valign=middle>" rows after the header row): per mail the
// sender and the mail's link with its subject.
InboxRows ParseInbox(std::string_view page, std::string_view inboxAddress);

// An address fit for a link of the page: http(s), with no blank, control character, quote or
// angle bracket.
bool IsPlainWebAddress(std::string_view address);

}  // namespace news::mail
