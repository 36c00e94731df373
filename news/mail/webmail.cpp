/*
 * Reads the webmail service's pages in four steps: it decides which mailbox entries belong to the
 * service, builds the login form body, picks the inbox address out of the login reply and turns
 * the inbox table into list lines. Every check reads the service's host and domain through
 * CurrentWebmailService. That single global value is replaced whole by OverrideWebmailService.
 * FindInboxLink runs first and leaves the inbox address in its page argument. ParseInbox then uses
 * that address to make the rows' links absolute and to build the closing open-in-browser line.
 */
#include "webmail.h"

#include "cp1250.h"
#include "neutralise.h"
#include "text_helpers.h"
#include "url.h"
#include "webmail_service.h"

namespace news::mail {

namespace {
constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kRow = "<tr valign=middle>";


// The host of an http(s) address, without a port.
std::string_view AddressHost(std::string_view address) {
    // Without "://" there is no host; otherwise the host part ends at the first "/", "?" or "#".
    size_t scheme = address.find("://");
    if (scheme == npos) return {};
    std::string_view rest = address.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t colon = rest.find(':'); colon != npos) {
        std::string_view port = rest.substr(colon + 1);
        if (port.find_first_not_of("0123456789") != npos) return {};
        rest = rest.substr(0, colon);
    }
    return rest;
}

// The inbox address is escaped as an attribute value before it is put in the href.
std::string OpenInBrowserLink(std::string_view inbox) {
    return "Otvoriť v <a href=\"" + news::EscapeAttribute(inbox) + "\">prehliadači</a>";
}
}  // namespace

bool IsKnownWebmailDomain(std::string_view domain) {
    // Only the caller's domain is lower-cased, so the service's domain must be stored in lower
    // case to ever match.
    return text1250::Lower(domain) == CurrentWebmailService().domain;
}

bool IsWebmailAccount(std::string_view address, std::string_view server) {
    size_t at = address.find('@');
    // The domain is everything after the first "@", so an address with two of them keeps the
    // second in its domain and fails.
    return at != npos && text1250::Lower(server) == "webmail" && IsKnownWebmailDomain(address.substr(at + 1));
}

std::string WebmailLoginForm(std::string_view login, std::string_view password) {
    // Percent-encodes every byte outside letters, digits and "-._~", high bytes included: "&"
    // (0x26) becomes "%", kHex[2], kHex[6], that is "%26", and a blank becomes "%20".
    auto encode = [](std::string_view value) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : value) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
        return out;
    };
    return "login=" + encode(login) + "&_pswd=" + encode(password);
}

bool IsPlainWebAddress(std::string_view address) {
    if (!dravolin::StartsWithNoCase(address, "http://") && !dravolin::StartsWithNoCase(address, "https://")) return false;
    // Any byte up to the blank (controls included), DEL, a quote, an apostrophe, an angle bracket
    // or a backtick refuses the address, as each would end or split the attribute it is written
    // into.
    for (unsigned char c : address)
        if (c <= ' ' || c == 127 || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`') return false;
    return !AddressHost(address).empty();
}

InboxLink FindInboxLink(std::string& page, std::string_view domain) {
    // The domain is checked before the page is read, so a foreign domain gives Failed even for a
    // good page.
    if (!IsKnownWebmailDomain(domain)) return InboxLink::Failed;
    // Any "input" in the page, as a field or as plain text, counts as the login form shown again.
    if (page.find("input") != npos) return InboxLink::LoginForm;
    // Only the last "href=" of the page is read.
    size_t href = page.rfind("href=");
    if (href == npos) return InboxLink::Failed;
    std::string_view rest = std::string_view(page).substr(href + 5);
    if (rest.empty()) return InboxLink::Failed;
    // Drops the opening quote character, whichever it is; the value is taken to be quoted.
    rest.remove_prefix(1);
    size_t blank = rest.find(' ');
    // The value must be followed by a blank, so a link ending in "\">" gives Failed.
    if (blank == npos || blank == 0) return InboxLink::Failed;
    std::string address(rest.substr(0, blank - 1));
    if (!IsPlainWebAddress(address) || !text1250::EqualsNoCase(AddressHost(address), CurrentWebmailService().host)) return InboxLink::Unusable;
    // Only a Found result replaces the caller's page.
    page = std::move(address);
    return InboxLink::Found;
}

InboxRows ParseInbox(std::string_view page, std::string_view inboxAddress) {
    InboxRows result;
    // Skips the header row: searching from one past its marker finds the first mail row's marker,
    // or else nothing is left.
    if (size_t first = page.find(kRow); first != npos) {
        page = page.substr(first + 1);
        size_t second = page.find(kRow);
        page = second == npos ? std::string_view() : page.substr(second);
    }
    // Without a second marker after the first row's, no row can be cut; this also covers a page
    // with no marker at all.
    if (page.size() < 2 || page.find(kRow, 1) == npos) {
        result.lines = "<li>Žiadne maily<br>" + OpenInBrowserLink(inboxAddress);
        return result;
    }
    const std::string failure = "<li>Chyba pri spracovaní HTML kódu.<br>" + OpenInBrowserLink(inboxAddress);
    std::string lines;
    while (page.find(kRow) != npos) {
        size_t end = page.find(kRow, 1);
        // A row with no marker after it cannot be cut: the lines read so far are dropped and the
        // failure line is returned with 0 mails.
        if (end == npos) return {failure, 0};
        std::string_view row = page.substr(0, end);
        // "</table>" inside a row ends the table: the row is cut there and the loop stops after
        // it.
        if (size_t table = row.find("</table>"); table != npos) {
            row = row.substr(0, table);
            page = {};
        } else {
            page = page.substr(end);
        }
        // Bold tags go first, so "<B>Ana</B>" gives "Ana" rather than the empty text after the
        // last ">".
        std::string cleaned = news::ReplaceAllFrom(news::ReplaceAllFrom(row, "<B>", ""), "</B>", "");
        std::string_view r = cleaned;
        size_t senderEnd = r.find("</a></td>");
        if (senderEnd == npos) return {failure, 0};
        std::string_view sender = r.substr(0, senderEnd);
        // The sender is the text after the last ">" before "</a></td>".
        if (size_t gt = sender.rfind('>'); gt != npos) sender = sender.substr(gt + 1);
        std::string_view rest = r.substr(senderEnd);
        // The mail's link is the first "<a " after the sender, kept whole with its subject up to
        // the next "</a>".
        size_t linkStart = rest.find("<a ");
        size_t linkEnd = linkStart == npos ? npos : rest.find("</a>", linkStart);
        if (linkEnd == npos) return {failure, 0};
        lines += "<li>" + std::string(sender) + " " + std::string(rest.substr(linkStart, linkEnd + 4 - linkStart)) + "\r\n";
        ++result.mails;
    }
    // The rows are the service's HTML: made inert and their links absolute like any downloaded item.
    lines = news::OsetriLinky(lines, inboxAddress);
    result.lines = lines + "<li>" + OpenInBrowserLink(inboxAddress);
    return result;
}

namespace {
// Starts from WebmailService's member defaults; OverrideWebmailService replaces all three fields
// at once.
WebmailService g_service;
}
const WebmailService& CurrentWebmailService() { return g_service; }
void OverrideWebmailService(const WebmailService& service) { g_service = service; }

}  // namespace news::mail
