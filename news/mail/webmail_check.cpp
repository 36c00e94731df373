/*
 * Logs in to the webmail service by posting the encoded form, then follows the inbox address found
 * in the reply. It downloads that page and returns its rows as the mailbox's lines, playing the
 * mail sound once per mail row. A reply without the service's marker, the login form again, an
 * unusable address or an empty download each give a fixed error line.
 */
#include "webmail_check.h"

#include "cp1250.h"
#include "http.h"
#include "sounds.h"
#include "webmail.h"
#include "webmail_service.h"

namespace news::mail {

std::string CheckWebmail(const std::string& domain, const std::string& login, const std::string& password) {
    if (!IsKnownWebmailDomain(domain)) return {};
    const WebmailService& service = CurrentWebmailService();
    std::string reply = dravolin::HttpPost(service.host + "/email/dologin2.php", WebmailLoginForm(login, password));
    if (reply.find(service.marker) == std::string::npos) return "<li>Neočakávaná chyba.";
    switch (FindInboxLink(reply, text1250::Lower(domain))) {
    case InboxLink::Found: break;
    case InboxLink::LoginForm: return "<li>Chyba pri prihlasovaní. Skontrolujte meno a heslo.";
    case InboxLink::Unusable: return "<li>Neočakávaná chyba.";
    // No readable address gives the empty text, the same as a foreign domain.
    case InboxLink::Failed: return {};
    }
    const std::string& inbox = reply;
    std::string page = dravolin::HttpGetText(inbox, 0, 0, 0);
    // A download that failed (expired session, server down) is not an empty inbox.
    if (page.empty()) return "<li>Neočakávaná chyba.";
    InboxRows rows = ParseInbox(page, inbox);
    // One sound per mail row read, so a failed parse (0 mails) plays none.
    for (int i = 0; i < rows.mails; ++i) dravolin::PlayMailSound(1);
    return rows.lines;
}

}  // namespace news::mail
