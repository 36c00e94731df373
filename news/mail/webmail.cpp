#include "webmail.h"

#include "cp1250.h"
#include "mail_page_text.h"
#include "text_helpers.h"
#include "webmail_service.h"

namespace news::mail {

namespace {
constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kRow = "<tr valign=middle>";

bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text1250::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The host of an http(s) address, without a port.
std::string_view AddressHost(std::string_view address) {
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

// HTML text taken out of a page: tags removed, stray angle brackets escaped; character references
// stay (the text is HTML already).
std::string TextOfHtml(std::string_view html) {
    std::string text;
    size_t pos = 0;
    while (pos < html.size()) {
        size_t open = html.find('<', pos);
        size_t close = open == npos ? npos : html.find('>', open);
        if (close == npos) {
            text.append(html.substr(pos));
            break;
        }
        text.append(html.substr(pos, open - pos));
        pos = close + 1;
    }
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// A link of the inbox made absolute against the inbox address: "/path" behind its scheme and
// host, any other relative link behind its folder.
// A link with another scheme ("dravolin:", "javascript:", ...) gives the empty text.
std::string AbsoluteLink(std::string_view link, std::string_view base) {
    if (BeginsWithNoCase(link, "http://") || BeginsWithNoCase(link, "https://")) return std::string(link);
    if (size_t colon = link.find(':'); colon != npos && colon < link.find_first_of("/?#")) return {};
    size_t scheme = base.find("://");
    size_t pathStart = scheme == npos ? npos : base.find('/', scheme + 3);
    if (!link.empty() && link.front() == '/') return std::string(base.substr(0, pathStart)) + std::string(link);
    if (pathStart == npos) return std::string(base) + "/" + std::string(link);
    return std::string(base.substr(0, base.rfind('/') + 1)) + std::string(link);
}

// The value of the first href in a tag's text: up to the next blank, one leading quote dropped,
// cut at the first quote.
std::string_view HrefValue(std::string_view tag) {
    size_t at = text1250::FindNoCase(tag, "href=");
    if (at == npos) return {};
    std::string_view value = tag.substr(at + 5);
    value = value.substr(0, value.find_first_of(" \t\r\n>"));
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
    return value.substr(0, value.find_first_of("\"'"));
}

std::string OpenInBrowserLink(std::string_view inbox) {
    return "Otvoriť v <a href=\"" + EscapeText(inbox) + "\">prehliadači</a>";
}
}  // namespace

bool IsKnownWebmailDomain(std::string_view domain) {
    return text1250::Lower(domain) == CurrentWebmailService().domain;
}

bool IsWebmailAccount(std::string_view address, std::string_view server) {
    size_t at = address.find('@');
    return at != npos && text1250::Lower(server) == "webmail" && IsKnownWebmailDomain(address.substr(at + 1));
}

std::string WebmailLoginForm(std::string_view login, std::string_view password) {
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
    if (!BeginsWithNoCase(address, "http://") && !BeginsWithNoCase(address, "https://")) return false;
    for (unsigned char c : address)
        if (c <= ' ' || c == 127 || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`') return false;
    return !AddressHost(address).empty();
}

InboxLink FindInboxLink(std::string& page, std::string_view domain) {
    if (!IsKnownWebmailDomain(domain)) return InboxLink::Failed;
    if (page.find("input") != npos) return InboxLink::LoginForm;
    size_t href = page.rfind("href=");
    if (href == npos) return InboxLink::Failed;
    std::string_view rest = std::string_view(page).substr(href + 5);
    if (rest.empty()) return InboxLink::Failed;
    rest.remove_prefix(1);
    size_t blank = rest.find(' ');
    if (blank == npos || blank == 0) return InboxLink::Failed;
    std::string address(rest.substr(0, blank - 1));
    if (!IsPlainWebAddress(address) || !text1250::EqualsNoCase(AddressHost(address), CurrentWebmailService().host))
        return InboxLink::Unusable;
    page = std::move(address);
    return InboxLink::Found;
}

InboxRows ParseInbox(std::string_view page, std::string_view inboxAddress) {
    InboxRows result;
    if (size_t first = page.find(kRow); first != npos) {
        page = page.substr(first + 1);
        size_t second = page.find(kRow);
        page = second == npos ? std::string_view() : page.substr(second);
    }
    if (page.size() < 2 || page.find(kRow, 1) == npos) {
        result.lines = "<li>Žiadne maily<br>" + OpenInBrowserLink(inboxAddress);
        return result;
    }
    const std::string failure = "<li>Chyba pri spracovaní HTML kódu.<br>" + OpenInBrowserLink(inboxAddress);
    std::string lines;
    while (page.find(kRow) != npos) {
        size_t end = page.find(kRow, 1);
        if (end == npos) return {failure, 0};
        std::string_view row = page.substr(0, end);
        if (size_t table = row.find("</table>"); table != npos) {
            row = row.substr(0, table);
            page = {};
        } else {
            page = page.substr(end);
        }
        std::string cleaned = news::ReplaceAllFrom(news::ReplaceAllFrom(row, "<B>", ""), "</B>", "");
        std::string_view r = cleaned;
        size_t senderEnd = r.find("</a></td>");
        if (senderEnd == npos) return {failure, 0};
        std::string_view sender = r.substr(0, senderEnd);
        if (size_t gt = sender.rfind('>'); gt != npos) sender = sender.substr(gt + 1);
        std::string_view rest = r.substr(senderEnd);
        size_t linkStart = rest.find("<a ");
        size_t linkEnd = linkStart == npos ? npos : rest.find("</a>", linkStart);
        if (linkEnd == npos) return {failure, 0};
        std::string_view element = rest.substr(linkStart, linkEnd + 4 - linkStart);
        size_t tagEnd = element.find('>');
        std::string subject = TextOfHtml(element.substr(tagEnd + 1, element.size() - 4 - (tagEnd + 1)));
        std::string target = AbsoluteLink(HrefValue(element.substr(0, tagEnd)), inboxAddress);
        std::string link = IsPlainWebAddress(target) ? "<a href=\"" + EscapeText(target) + "\">" + subject + "</a>" : subject;
        lines += "<li>" + TextOfHtml(sender) + " " + link + "\r\n";
        ++result.mails;
    }
    result.lines = lines + "<li>" + OpenInBrowserLink(inboxAddress);
    return result;
}

namespace {
WebmailService g_service;
}
const WebmailService& CurrentWebmailService() { return g_service; }
void OverrideWebmailService(const WebmailService& service) { g_service = service; }

}  // namespace news::mail
