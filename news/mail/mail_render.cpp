/*
 * Turns the raw text of a POP3 check into HTML mail lines and handles the mail blocks of a
 * composed page. RenderMails splits the raw text at "<li>" into blocks numbered from 1. MailLine
 * builds each line from header fields and the body, adding a delete check box when size and id are
 * known. MailBoxName writes the box name and ParseMailBoxName reads it back. MailBoxesOnPage finds
 * which of those names appear as boxes on a page. WalkBlocks cuts a page at "<dvcaption" tags for
 * StripMailLists and ReplaceMailBlocks.
 */
#include "mail_render.h"

#include "charset_fixup.h"
#include "compose.h"
#include "cp1250.h"
#include "mime.h"
#include "neutralise.h"
#include "pop3_dialogue.h"
#include "pop3_reply.h"
#include "text_to_html.h"

namespace news::mail {

namespace {
constexpr size_t npos = std::string_view::npos;

// The rest of the line after the first occurrence of name (ignoring case): up to CR or LF.
std::string_view HeaderValue(std::string_view block, std::string_view name) {
    // An empty result means either no match or an empty value. HasHeader is what tells the two
    // apart.
    size_t at = text1250::FindNoCase(block, name);
    if (at == npos) return {};
    std::string_view rest = block.substr(at + name.size());
    return rest.substr(0, rest.find_first_of("\r\n"));
}

bool HasHeader(std::string_view block, std::string_view name) { return text1250::FindNoCase(block, name) != npos; }

std::string MailLine(std::string_view block, int32_t number, std::string_view login, std::string_view server,
                     std::string_view id, std::vector<std::string>* boxNames) {
    // Removes the CR LF that is left over from splitting the raw text at "<li>".
    if (block.substr(0, 2) == "\r\n") block.remove_prefix(2);
    // Without a blank line, headerEnd is npos and the header view covers the whole block.
    size_t headerEnd = block.find("\r\n\r\n");
    std::string_view header = block.substr(0, headerEnd);

    std::string size;
    // The size comes from a reply line such as "+OK 2048 octets\r\n": the text from position 4 up
    // to " octets" gives "2048". Without that line, size stays empty and the mail gets no check
    // box.
    if (text1250::FindNoCase(header.substr(0, 4), "+ok ") == 0) {
        size_t octets = text1250::FindNoCase(header, " octets\r\n");
        if (octets != npos && octets >= 4) size = std::string(header.substr(4, octets - 4));
    }

    std::string_view returnPath = HeaderValue(block, "return-path: ");
    // One bracket is removed at each end, so "<a@b>" becomes "a@b".
    if (!returnPath.empty() && returnPath.front() == '<') returnPath.remove_prefix(1);
    if (!returnPath.empty() && returnPath.back() == '>') returnPath.remove_suffix(1);

    // Subject and sender as a mail client shows them, decoded before they are escaped like any
    // outside text; a mail without such a header line shows what the first "name: " gives.
    const MailSections sections = SplitHeader(block);
    // The parsed and decoded header field is preferred. Failing that, the raw "name: " search is
    // used, and failing both, the result is "?".
    auto shown = [&](std::string_view field, std::string_view name) -> std::string {
        if (auto value = HeaderField(sections.header, field)) return news::EscapeText(DecodeEncodedWords(*value));
        return HasHeader(block, name) ? news::EscapeText(HeaderValue(block, name)) : "?";
    };
    std::string sender = shown("from", "from: ");
    if (!returnPath.empty()) {
        std::string path = news::EscapeAttribute(returnPath);
        sender = "<a title=\"" + path + "\" href=\"mailto:" + path + "\">" + sender + "</a>";
    }
    std::string subject = shown("subject", "subject: ");
    // Unlike subject and sender, the date is not decoded; its raw value is only escaped.
    std::string date = HasHeader(block, "date: ") ? news::EscapeText(HeaderValue(block, "date: ")) : "?";

    // The decoded text is exact; a mail that cannot be decoded shows its raw lines, with the
    // repair of ISO-8859-2 letters read as windows-1250.
    std::string fixedBody;
    if (auto text = sections.hasBody ? MailBodyText(sections.header, sections.body) : std::nullopt) {
        // The raw body below starts at headerEnd + 1, that is at "\n\r\n", so the decoded text
        // gets the same start.
        fixedBody = "\n\r\n" + *text;  // as the raw body begins: the rest of the header's blank line
    } else {
        // A block with no blank line is shown whole as the body.
        std::string_view body = headerEnd == npos ? block : block.substr(headerEnd + 1);
        fixedBody = body;
        // FixCharset receives the Content-Type line up to its CR LF, found anywhere in the block.
        if (size_t type = text1250::FindNoCase(block, "content-type: "); type != npos) {
            std::string_view line = block.substr(type);
            fixedBody = news::FixCharset(body, line.substr(0, line.find("\r\n")));
        }
    }

    std::string box;
    // A box is written only when the size parses and the mail has an id. Its name is also returned
    // through boxNames, so the caller knows which boxes it wrote.
    if (auto parsed = ParseDigits(size); parsed && !id.empty()) {
        std::string name = MailBoxName(login, server, *parsed, number, id);
        box = MailBoxMarkup(name);
        if (boxNames) boxNames->push_back(std::move(name));
    }
    return "<li>" + box + "Subject: " + subject + "<br>From: " + sender + "<br>Date: " + date + "<br>" +
           news::NahradZahtml(fixedBody) + "\r\n";
}
}  // namespace

std::string NormalisedMailServer(std::string_view server) {
    if (server.size() >= 7 && text1250::EqualsNoCase(server.substr(0, 7), "http://")) server.remove_prefix(7);
    if (!server.empty() && server.back() == '/') server.remove_suffix(1);
    return std::string(server);
}

std::string MailBoxName(std::string_view login, std::string_view server, int32_t size, int32_t number,
                        std::string_view id) {
    return "@" + std::string(login) + "@" + std::string(server) + "@" + std::to_string(size) + "@" +
           std::to_string(number) + "@" + std::string(id);
}

std::optional<MailBoxFields> ParseMailBoxName(std::string_view name) {
    if (name.empty() || name[0] != '@') return std::nullopt;
    std::vector<std::string_view> parts;
    // Splits at every '@' after the leading one. A login or server that contains '@' therefore
    // yields more than five parts and is refused below.
    for (size_t start = 1;;) {
        const size_t at = name.find('@', start);
        parts.push_back(name.substr(start, at == npos ? npos : at - start));
        if (at == npos) break;
        start = at + 1;
    }
    if (parts.size() != 5 || parts[0].empty() || parts[1].empty() || !IsMailId(parts[4])) return std::nullopt;
    const auto size = ParseDigits(parts[2]), number = ParseDigits(parts[3]);
    // Mail numbers start at 1, as RenderMails counts them, so 0 is refused.
    if (!size || !number || *number < 1) return std::nullopt;
    return MailBoxFields{std::string(parts[0]), std::string(parts[1]), *size, *number, std::string(parts[4])};
}

std::string MailBoxMarkup(std::string_view name) {
    // The name is escaped for the quoted attribute, which is why MailBoxesOnPage compares escaped
    // names.
    return "<input type=checkbox name=\"" + news::EscapeAttribute(name) + "\">";
}

std::set<std::string> MailBoxesOnPage(std::string_view page, const std::vector<std::string>& names) {
    // One walk collects the name of every box of that form: a search of the page per name would
    // take the page's length times the mails. The escaped name holds no '"', so its box ends at
    // the first '"' after its start, and the next box starts after that one.
    static constexpr std::string_view kStart = "<input type=checkbox name=\"";
    std::set<std::string_view> onPage;
    // Searching again from at + 1 finds the next box even when a box's value has no closing quote
    // yet.
    for (size_t at = page.find(kStart); at != npos; at = page.find(kStart, at + 1)) {
        const size_t value = at + kStart.size(), quote = page.find('"', value);
        if (quote == npos) break;
        // Only a value whose closing quote is followed directly by '>' counts as a box. The views
        // in onPage point into page, which outlives the set.
        if (page.substr(quote, 2) == "\">") onPage.insert(page.substr(value, quote - value));
    }
    std::set<std::string> shown;
    for (const std::string& name : names)
        if (onPage.count(news::EscapeAttribute(name))) shown.insert(name);
    return shown;
}

std::string RenderMails(std::string_view raw, std::string_view login, std::string_view server,
                        const std::vector<std::string>& ids, std::vector<std::string>* boxNames) {
    // An empty result renders as nothing.
    if (raw.empty()) return {};
    if (raw == kResultTimeout) return "<li>Timeout.";
    // Text that starts with a digit or is shorter than 5 characters is a result code. Its first
    // two characters are the code and the rest is the server's reply, which is escaped. Any code
    // not listed gives an empty string.
    if ((raw[0] >= '0' && raw[0] <= '9') || raw.size() < 5) {
        std::string_view reply = raw.substr(std::min<size_t>(2, raw.size()));
        if (raw.substr(0, 2) == kResultGreeting)
            return "<li>Nepodarilo sa spojiť s POP serverom. Skontrolujte adresu.<br>" + news::EscapeText(reply);
        if (raw.substr(0, 2) == kResultUser) return "<li>Chyba pri prihlasovaní: skontrolujte meno.<br>" + news::EscapeText(reply);
        if (raw.substr(0, 2) == kResultPassword)
            return "<li>Chyba pri prihlasovaní: skontrolujte heslo.<br>" + news::EscapeText(reply);
        if (raw == kResultSocketError) return "<li>Neočakávaná chyba (2)";
        return {};
    }

    std::string lines;
    // Text before the first "<li>" is skipped. Raw text with no "<li>" at all becomes a single
    // block.
    size_t pos = raw.find("<li>");
    if (pos == npos) pos = 0;
    int32_t number = 0;
    while (pos < raw.size()) {
        ++number;
        // The search starts at pos + 3, so it cannot find the "<li>" that begins the current block
        // again.
        size_t next = raw.find("<li>", pos + 3);
        if (next == npos) next = raw.size();
        std::string_view block = raw.substr(pos, next - pos);
        if (block.substr(0, 4) == "<li>") block.remove_prefix(4);
        // Block n takes ids[n - 1]. A block beyond the list gets an empty id, and so gets no box.
        const std::string_view id = static_cast<size_t>(number) <= ids.size() ? std::string_view(ids[number - 1]) : "";
        lines += MailLine(block, number, login, server, id, boxNames);
        pos = next;
    }
    // The deletion link is added only when at least one mail line was written.
    if (!lines.empty()) lines += "<li>Označené maily : <a href=dravolin:zmazoznmaily>Zmazať</a>";
    return lines;
}

namespace {
// Walks the blocks of a composed page: outside(text) for text before the first block and after an
// unclosed block tag, block(caption, text) for each block with its items.
void WalkBlocks(std::string_view page, const std::function<void(std::string_view)>& outside,
                const std::function<void(std::string_view caption, std::string_view block)>& block) {
    static constexpr std::string_view kOpen = "<dvcaption", kClose = "</dvcaption>";
    size_t start = text1250::FindNoCase(page, kOpen);
    // std::min turns npos into the page length, so a page with no block is passed to outside
    // whole.
    outside(page.substr(0, std::min(start, page.size())));
    while (start != npos) {
        size_t close = text1250::FindNoCase(page, kClose, start + kOpen.size());
        if (close == npos) {
            outside(page.substr(start));  // an unclosed block tag: the rest as it is
            return;
        }
        // The caption begins one character past "<dvcaption", skipping its '>', and is clamped to
        // close. "<dvcaption>Mail</dvcaption>" gives "Mail". The block runs on past the closing
        // tag up to the next opening tag, so it includes the block's items.
        size_t captionStart = std::min(start + kOpen.size() + 1, close);
        size_t next = text1250::FindNoCase(page, kOpen, close + kClose.size());
        size_t end = next == npos ? page.size() : next;
        block(page.substr(captionStart, close - captionStart), page.substr(start, end - start));
        start = next;
    }
}
}  // namespace

std::string StripMailLists(std::string_view page, bool keepMails) {
    if (keepMails) return std::string(page);
    std::string out;
    bool first = true;
    WalkBlocks(
        page,
        [&](std::string_view text) {
            // The text before the first block is dropped from the stored page. Later outside text,
            // such as the rest after an unclosed tag, is kept.
            if (!first) out.append(text);
            first = false;
        },
        [&](std::string_view caption, std::string_view block) {
            if (!IsMailboxCaption(caption)) {
                out.append(block);
                return;
            }
            // A mailbox block keeps its caption but its items are replaced by a fixed notice.
            // Every other block is copied whole.
            out += "<dvcaption>";
            out.append(caption);
            out += "</dvcaption><li>Maily nie sú k dispozícii.";
        });
    return out;
}

std::string ReplaceMailBlocks(std::string_view page,
                              const std::function<std::optional<std::string>(std::string_view caption)>& replace) {
    std::string out;
    WalkBlocks(
        page, [&](std::string_view text) { out.append(text); },
        [&](std::string_view caption, std::string_view block) {
            std::optional<std::string> replaced;
            // Replace is asked only for mailbox captions. When it returns nothing, the block stays
            // as it was.
            if (IsMailboxCaption(caption)) replaced = replace(caption);
            if (replaced) {
                out += *replaced;
            } else {
                out.append(block);
            }
        });
    return out;
}

}  // namespace news::mail
