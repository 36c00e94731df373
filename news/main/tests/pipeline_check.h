// The news page over its whole pipeline, for the property test and its fuzz target: outside items
// of every kind (watched pages, as servers send them in their charsets, through the conversion to
// text and their template or their difference, mails with their MIME decoding, webmail rows, notes,
// library records as entry names and addresses) put into their blocks by the program's
// own code, composed by OsetriLi with a random skin and item limit, and read by the view's parser.
// Every link the view finds is a web or mail address or one that the skin or a program block
// wrote, and every form field is one that the program wrote: the commands and fields on the page
// are counted against what the skin and the program blocks put there.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compose.h"
#include "cp1250.h"
#include "dom.h"
#include "mail_render.h"
#include "neutralise.h"
#include "notes.h"
#include "page_charset.h"
#include "page_difference.h"
#include "pop3_reply.h"
#include "refresh_blocks.h"
#include "template_engine.h"
#include "text_to_html.h"
#include "terms.h"
#include "text_helpers.h"
#include "webmail.h"

namespace pipeline_test {

// Choices drawn from bytes (a fuzzer's input, or a generator's): zero once they run out.
class Source {
public:
    explicit Source(std::string_view data) : data_(data) {}
    uint8_t Byte() { return pos_ < data_.size() ? static_cast<uint8_t>(data_[pos_++]) : 0; }
    size_t Below(size_t n) { return (Byte() | static_cast<size_t>(Byte()) << 8) % n; }
    bool Flip() { return Byte() & 1; }
    // A run of raw bytes of the input, up to most.
    std::string_view Raw(size_t most) {
        size_t n = std::min(Below(most + 1), data_.size() - std::min(pos_, data_.size()));
        std::string_view r = data_.substr(std::min(pos_, data_.size()), n);
        pos_ += n;
        return r;
    }
    bool Done() const { return pos_ >= data_.size(); }

    // Outside text: the pieces hostile pages are made of, long runs that the page shortens, and raw
    // bytes of the input.
    std::string Text(size_t pieces) {
        static const std::string_view kPieces[] = {
            "<a ", "<a\t", "<A/", "href=", "HREF =", "dravolin:zmaz:1", "dravolin:zmazoznmaily", "dravolin:vzdyonline",
            "dravolin:pridajstranku", "http://x/", "mailto:a@b", " ", "\t", "\r\n", "\f", std::string_view("\0", 1),
            "\"", "'", ">", "<", "</a>", "<li>", "</li>", "<LI>", "<!--", "-->", "<!", "</", "<xmp>", "<textarea>",
            "<script>", "<title>", "<input type=checkbox checked name=@tester@127.0.0.3@10@1@u61", "<dvcaption",
            "</dvcaption>", "<dvcaption0>", "&#9;", "&amp;", "&lt;", "&", "&#", "<b title=\"", "<a title='x>",
            "' href=dravolin:zmazoznmaily >", "\" href=dravolin:zmaz:1 ", "<dravolin-li>", "<dravolin-naz2>",
            "<dravolin-spolu>", "<form>", "<select>", "<button>", "=", "/", "@", "`", "slovo ", "{$}", "{*}",
            "<tr valign=middle>", "</a></td>", "</table>", "<td>", "<b>", "</b>", "'>", "\">", "<a title='",
            "<a title=\"", "<li><a title='x>", "' href=", "\" href=", "dravolin:", ">z</li><li>", "</li><li>",
        };
        std::string t;
        for (size_t i = 0; i < pieces; ++i) {
            const uint8_t b = Byte();
            static const std::string_view kCommands[] = {"' href=dravolin:zmazoznmaily >", "\" href=dravolin:zmaz:1 >",
                                                         "' href=dravolin:vzdyonline x=", "'\thref=dravolin:zmaz:1>"};
            if (b < 100) t += kPieces[b % std::size(kPieces)];
            else if (b < 120) t += kCommands[b % std::size(kCommands)];
            else if (b < 140) t.append(Raw(40));
            else if (b < 170) t.append(1 + Below(600), "PQslovo "[Byte() % 8]);
            else t += Tag();
        }
        return t;
    }

    // A tag whose quoted values may hold ">", quotes of the other kind, long runs and commands, and
    // may stay open.
    std::string Tag() {
        static const std::string_view kNames[] = {"a", "A", "b", "li", "font", "img", "/a", "input", "span"};
        static const std::string_view kAttributes[] = {"title", "href", "HREF", "alt", "name", "type", "checked"};
        static const std::string_view kValues[] = {"x>", "dravolin:zmazoznmaily", "http://x/", "' href=dravolin:zmaz:1 ",
                                                   "\" href=dravolin:vzdyonline ", ">z</li><li>", "checkbox", "a b"};
        std::string t = "<" + std::string(Flip() ? "a" : kNames[Below(std::size(kNames))]);
        for (size_t n = Below(4); n > 0; --n) {
            t += " " + std::string(kAttributes[Below(std::size(kAttributes))]);
            if (Byte() % 4 == 0) continue;
            const char quote = "'\" "[Byte() % 3];
            t += "=";
            if (quote != ' ') t += quote;
            if (Flip()) t += "x>";
            for (size_t v = Below(3); v > 0; --v)
                t += Byte() % 3 ? std::string(kValues[Below(std::size(kValues))]) : std::string(1 + Below(500), 'P');
            if (quote != ' ' && Byte() % 4) t += quote;
        }
        if (Byte() % 6) t += ">";
        return t;
    }

private:
    std::string_view data_;
    size_t pos_ = 0;
};

// The shipped skins' pieces and test skins, some with a rest of a shortened item, some with
// commands and marks of their own.
inline news::Skin RandomSkin(Source& s) {
    static const std::string_view kCaption[] = {
        "<table width=100% cellspacing=0 cellpadding=2 border=0>\r\n<tr><td bgcolor=#dde4ee><font face=Arial size=2><b>"
        "<dravolin-caption></b> <font color=#555555>(nové: <dravolin-nove>, spolu: <dravolin-spolu>)</font></font></td></tr>\r\n"
        "</table>\r\n<dravolin-lis>\r\n<br>\r\n",
        "<p><b><dravolin-caption></b> (<dravolin-nove>/<dravolin-spolu>) <a href=dravolin:poznnova>+</a><ul>",
        "<dravolin-caption>",
        "",
    };
    static const std::string_view kItem[] = {
        "<li><dravolin-li>\r\n",
        "<li><font color=#e6e6e6><dravolin-li></font>\r\n",
        "<font color=blue size=2 id=i<dravolin-naz2>><dravolin-li></font>",
        "<dravolin-li>",
        "",
    };
    static const std::string_view kShort[] = {
        "",
        "<li><dravolin-li1> <font color=#777777>(skrátené)</font>\r\n",
        "<li><font color=#e6e6e6><dravolin-li1></font> <font color=#9090a0>...</font>\r\n",
        "<li><dravolin-li1> <a href=#<dravolin-naz2>>...</a><span id=<dravolin-naz><dravolin-naz2>><dravolin-li2></span>",
        "<li>[<dravolin-li1>|<dravolin-li2>]",
        "<dravolin-li1><dravolin-li2>",
    };
    news::Skin skin;
    skin.header = s.Flip() ? "<html><body><a href=dravolin:pridajkalendar>termín</a>" : "<html><body>";
    skin.footer = "</body></html>";
    skin.caption = kCaption[s.Below(std::size(kCaption))];
    skin.captionFooter = s.Flip() ? "</ul>" : "";
    skin.item = kItem[s.Below(std::size(kItem))];
    skin.shortItem = kShort[s.Below(std::size(kShort))];
    return skin;
}

// Outside text as a server sends it: as it is or written in UTF-8 or UTF-16, said to be in one
// charset or another by the header, a meta or a byte-order mark (rightly or not), and turned into
// text as the program turns every download.
inline std::string Downloaded(Source& s, const std::string& text, bool watched = true) {
    static const std::string_view kTypes[] = {"text/html", "text/html; charset=utf-8", "text/html; charset=ISO-8859-2",
                                              "text/html; charset=windows-1250", "text/html;charset=\"utf-16be\"",
                                              "text/plain; charset=us-ascii", ""};
    static const std::string_view kHeads[] = {"", "<meta charset=utf-8>", "\xEF\xBB\xBF", "\xFF\xFE", "<meta charset=utf-16>",
                                              "<meta content='text/html; charset=windows-1252' http-equiv=Content-Type>"};
    std::string bytes(kHeads[s.Below(std::size(kHeads))]);
    const size_t form = s.Below(3);
    for (unsigned char c : text) {
        const uint32_t u = text1250::CodePointOf(c);
        if (form == 0) {
            bytes.push_back(static_cast<char>(c));
        } else if (form == 1) {  // UTF-8
            if (u < 0x80) {
                bytes.push_back(static_cast<char>(u));
            } else if (u < 0x800) {
                bytes.push_back(static_cast<char>(0xC0 | u >> 6));
                bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
            } else {
                bytes.push_back(static_cast<char>(0xE0 | u >> 12));
                bytes.push_back(static_cast<char>(0x80 | (u >> 6 & 0x3F)));
                bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
            }
        } else {  // UTF-16, little-endian
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        }
    }
    const std::string_view type = kTypes[s.Below(std::size(kTypes))];
    return watched ? news::WatchedPageText(bytes, type) : news::DecodePage(bytes, type).text;
}

// What the program may put on the page: link addresses (as the view reports them) and field names,
// each as often as it may occur.
struct Written {
    std::map<std::string, long> links, fields;
};

inline std::string_view kBase = "file:///C:/Dravolin/temp.htm";

inline bool WebOrMail(std::string_view address) {
    auto starts = [&](std::string_view p) {
        return address.size() >= p.size() && text1250::EqualsNoCase(address.substr(0, p.size()), p);
    };
    return starts("http://") || starts("https://") || starts("mailto:");
}

// A link's address as counted: the skin's links to places of the page itself (their fragment holds
// the running item number) count as one kind.
inline std::string Counted(const htmlview::Node* link) {
    std::string address = link->toString();
    if (address.rfind(std::string(kBase) + "#", 0) == 0) address.resize(kBase.size() + 1);
    return address;
}

// The commands and fields of a piece of the program's or the skin's HTML, times n.
inline void Count(Written& w, std::string_view html, long n) {
    auto doc = htmlview::Document::Parse(html, std::string(kBase));
    for (const htmlview::Node* e : doc->all()) {
        if ((e->isLink() || e->is("AREA")) && !WebOrMail(e->toString())) w.links[Counted(e)] += n;
        if (e->isFormField() || e->is("FORM")) w.fields[e->tagName() + " " + e->name()] += n;
    }
}

// Empty when every command and field of the page is one the skin or the program wrote.
inline std::string PageProblem(std::string_view page, Written w) {
    auto doc = htmlview::Document::Parse(page, std::string(kBase));
    for (const htmlview::Node* e : doc->all()) {
        if ((e->isLink() || e->is("AREA")) && !WebOrMail(e->toString()) && --w.links[Counted(e)] < 0)
            return "command not written by the program: " + e->toString();
        if ((e->isFormField() || e->is("FORM")) && --w.fields[e->tagName() + " " + e->name()] < 0)
            return "field not written by the program: " + e->tagName() + " " + e->name();
    }
    return {};
}

// An address as a library record may hold it.
inline std::string Address(Source& s) {
    static const std::string_view kAddresses[] = {"http://127.0.0.3/p.htm", "www.a.sk/d/", "dravolin:zmaz:1",
                                                  "http://x/ href=dravolin:zmaz:1", "a.sk/\"><input name=x>"};
    return s.Flip() ? std::string(kAddresses[s.Below(std::size(kAddresses))]) : s.Text(1 + s.Below(4));
}

// Outside bytes in the forms a mail carries them, so that the decoding runs before the escaping
// over every piece: base64 (in lines), quoted-printable (every byte a code, soft line breaks).
inline std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 2]);
        for (size_t k = 0; k < 4; ++k) out += k <= bytes.size() - i ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
        if (i % 57 == 54) out += "\r\n";
    }
    return out;
}
inline std::string QuotedPrintable(std::string_view bytes, bool header) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        out += {'=', kHex[b >> 4], kHex[b & 15]};
        if (!header && i % 25 == 24) out += "=\r\n";
    }
    return out;
}
// A header value: outside text as it is or in an encoded word.
inline std::string MailHeaderValue(Source& s, size_t pieces) {
    const std::string text = s.Text(pieces);
    static const std::string_view kCharsets[] = {"utf-8", "windows-1250", "ISO-8859-2", "us-ascii", "utf-8*sk"};
    const std::string charset(kCharsets[s.Below(std::size(kCharsets))]);
    switch (s.Below(3)) {
    case 0: return "=?" + charset + "?B?" + Base64(text) + "?= " + text;
    case 1: return "=?" + charset + "?q?" + QuotedPrintable(text, true) + "?=\r\n =?" + charset + "?Q?" +
                   QuotedPrintable(s.Text(1), true) + "?=";
    default: return text;
    }
}
// A mail after its status line: its header lines and its body, plain, transfer-encoded or a
// multipart mail whose text part may be cut off.
inline std::string Mail(Source& s) {
    std::string header = "Return-Path: <" + s.Text(2) + ">\r\nFrom: " + MailHeaderValue(s, 1 + s.Below(4)) +
                         "\r\nSubject: " + MailHeaderValue(s, 1 + s.Below(6)) + "\r\nDate: " + s.Text(1) + "\r\n";
    const std::string text = s.Text(s.Below(8));
    static const std::string_view kTypes[] = {"text/plain", "text/html", "TEXT/PLAIN"};
    const std::string type = std::string(kTypes[s.Below(std::size(kTypes))]) + "; charset=" + (s.Flip() ? "utf-8" : "iso-8859-2");
    switch (s.Below(4)) {
    case 0:
        return header + "Content-Type: " + type + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + Base64(text);
    case 1:
        return header + "Content-Type: " + type + "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
               QuotedPrintable(text, false);
    case 2:
        return header + "Content-Type: multipart/alternative; boundary=\"=_b\"\r\n\r\n--=_b\r\nContent-Type: " + type +
               "\r\nContent-Transfer-Encoding: " + (s.Flip() ? "base64\r\n\r\n" + Base64(text) : "8bit\r\n\r\n" + text) +
               (s.Flip() ? "\r\n--=_b--\r\n" : "");
    default:
        return header + "\r\n" + text;
    }
}

// One round: the page of random outside items with a random skin; empty when nothing outside put a
// command or a field on it.
inline std::string PipelineProblem(Source& s, std::string* pageOut = nullptr) {
    news::CompositionSettings settings;
    settings.skin = RandomSkin(s);
    settings.itemLimit = 1 + s.Below(s.Flip() ? 1000 : 300);
    settings.newOnly = s.Flip();
    const bool shorten = s.Byte() % 4 != 0;
    Written written;
    std::string body, pageItems;
    size_t blocks = 0;
    // The mailboxes and the lines of their checks, for a re-render that puts them back.
    std::vector<news::WatchEntry> mailboxes;
    std::map<std::string, std::string> lastLines;
    auto mailbox = [&](const news::WatchEntry& entry, const std::string& server) {
        news::WatchEntry box = entry;
        box.nazov = "tester" + std::to_string(blocks) + "@" + server;
        box.enabled = true;
        mailboxes.push_back(box);
        return box.nazov;
    };

    for (size_t b = 1 + s.Below(5); b > 0; --b) {
        news::WatchEntry entry;
        entry.nazov = s.Flip() ? "Správy" : s.Text(1 + s.Below(4));
        if (entry.nazov.find('@') != std::string::npos) entry.nazov = "Správy";
        entry.url = Address(s);
        entry.ibanove = s.Byte() & 1;
        const char digit = dravolin::DisplayDigit(entry, shorten);
        ++blocks;
        switch (s.Below(6)) {
        case 0: {  // a watched page through its template
            // Mostly a list of items and a template that takes some of them, as watched pages are.
            const size_t listed = 1 + s.Below(4);
            std::string page = s.Flip() ? "<ul>" : s.Text(1 + s.Below(10));
            for (size_t k = 0; k < listed; ++k) page += "<li>" + s.Text(1 + s.Below(8)) + "</li>";
            page += "</ul>" + s.Text(s.Below(4));
            page = Downloaded(s, page);
            std::string templ;
            switch (s.Below(5)) {
            case 0: templ = "<ul>{$}</ul>"; break;
            case 1: templ = "bez zachytenia"; break;
            case 2: templ = "<b>{$}</b>{*}<i>{$}</i>"; break;
            default:
                for (size_t k = 1 + s.Below(listed); k > 0; --k) templ += "<li>{$}</li>";
            }
            static const std::string_view kFormats[] = {"", "", "<li>{$1} {$2}", "<li><a href={$1}>{$2}</a>"};
            std::string format(kFormats[s.Below(std::size(kFormats))]);
            const std::string items = news::ApplyTemplate(page, templ, format);
            if (items == dravolin::kBadTemplateLine) {
                body += dravolin::PageMessageBlock("", entry.nazov, entry.url, items);
            } else {
                const std::string rewritten = news::OsetriLinky(items, entry.url);
                pageItems += rewritten;
                body += dravolin::PageBlock(digit, "", entry.nazov, entry.url, rewritten);
            }
            break;
        }
        case 1: {  // a watched page without a template: what changed
            // The previous copy was stored converted, or before pages were converted.
            const std::string page = Downloaded(s, s.Text(1 + s.Below(30)));
            const std::string text = s.Text(s.Below(10)), previous = s.Flip() ? Downloaded(s, text) : text;
            body += dravolin::PageMessageBlock(
                "", entry.nazov, entry.url,
                dravolin::kChangeReportLine + news::OsetriLinky(news::PageDifference(page, previous), entry.url));
            break;
        }
        case 2:  // a page that could not be fetched
            body += dravolin::PageMessageBlock("", entry.nazov, entry.url,
                                               s.Flip() ? dravolin::FailedDownloadLine(entry.url)
                                                        : dravolin::OfflinePageLine(entry.url));
            break;
        case 3: {  // mail headers of a mailbox
            std::string raw;
            for (size_t m = 1 + s.Below(3); m > 0; --m)
                raw += "<li>+OK " + std::to_string(100 + s.Below(900)) + " octets\r\n" + Mail(s);
            std::vector<std::string> boxes, ids;
            for (size_t m = 0; m < 3; ++m)
                ids.push_back(s.Flip() ? news::mail::UidlMailId(s.Raw(70)) : "h0123456789abcdef");
            const std::string lines = news::mail::RenderMails(raw, "tester", "127.0.0.3", ids, &boxes);
            // What the program itself writes: a box for each mail it listed, and the deletion link
            // under the list (counted from the program's own markup, never from the rendered text).
            for (const std::string& name : boxes) Count(written, news::mail::MailBoxMarkup(name), 1);
            if (!lines.empty()) Count(written, "<a href=dravolin:zmazoznmaily>Zmazať</a>", 1);
            const std::string name = mailbox(entry, "127.0.0.3");
            lastLines[name] = lines;
            body += dravolin::MailBlock(digit, "", name, lines);
            break;
        }
        case 4: {  // webmail rows
            std::string page = "<table><tr valign=middle>head";
            for (size_t r = 1 + s.Below(3); r > 0; --r)
                page += "<tr valign=middle><td>" + s.Text(1 + s.Below(4)) + "</a></td><td><a " + s.Text(1 + s.Below(6)) +
                        "</a>" + s.Text(s.Below(3));
            if (s.Flip()) page += "</table>";
            // Webmail rows hold only web links of their own: nothing of them is counted as written.
            const auto rows = news::mail::ParseInbox(Downloaded(s, page, false), "http://webmail.example/inbox");
            const std::string name = mailbox(entry, "webmail.example");
            lastLines[name] = rows.lines;
            body += dravolin::MailBlock(digit, "", name, rows.lines);
            break;
        }
        default:  // a mailbox not checked: a re-render leaves it as stored
            body += dravolin::OfflineMailBlock("", mailbox(entry, "127.0.0.3"));
        }
    }

    // A re-render: the page as stored (no mails, white space collapsed) with the mails of the last
    // checks put back. Outside text cannot make it put a mailbox's lines (and boxes) twice.
    if (s.Flip()) {
        body = dravolin::WithLastMailBlocks(
            news::CollapseWhitespace(news::mail::StripMailLists(body, false)), mailboxes, shorten,
            [&](const news::WatchEntry& e) -> std::optional<std::string> {
                auto found = lastLines.find(e.nazov);
                if (found == lastLines.end()) return std::nullopt;
                return found->second;
            });
    }

    // Notes: the program's links around text that may have come from outside.
    std::string calendar;
    if (s.Flip()) {
        dravolin::calendar::Rows notes, plain;
        static const std::string_view kCategories[] = {"Bežné", "Dôležité", "Linky", "Dravolin Info"};
        for (size_t n = s.Below(4); n > 0; --n) {
            const std::string key = std::to_string(n) + std::string(kCategories[s.Below(std::size(kCategories))]);
            notes.emplace_back(key, s.Text(1 + s.Below(8)));
            plain.emplace_back(key, "x");
        }
        dravolin::calendar::NotesContext context;
        context.allNotes = true;
        context.toHtml = [](const std::string& text) { return news::NahradZahtml(text); };
        const std::string lines = dravolin::calendar::NotesBlock(notes, false, context);
        if (!lines.empty()) {
            Count(written, dravolin::calendar::NotesBlock(plain, false, context), 1);
            dravolin::calendar::WeekdayNames weekdays{"pondelok", "utorok", "streda", "štvrtok", "piatok", "sobota", "nedeľa"};
            calendar = "<dvcaption0>" + dravolin::calendar::BlockCaption(news::DayNumber(46000), weekdays) + lines;
            ++blocks;
        }
    }
    body = calendar + "\r\n" + body;

    // The skin's own commands: the frame once, the caption pieces once per block, the item pieces
    // at most once per item.
    const news::Skin& skin = settings.skin;
    const long items = static_cast<long>(news::CountOccurrences(body, "<li>") + blocks);
    Count(written, skin.header + skin.footer, 1);
    Count(written, skin.caption + skin.captionFooter, static_cast<long>(blocks));
    Count(written, skin.item, items);
    Count(written, text1250::Lower(skin.shortItem).find("<dravolin-li1>") == std::string::npos ? "" : skin.shortItem,
          items);

    // Old and previous pages hold some of the page items, so that the only-new filter drops them.
    const std::string old = news::CollapseWhitespace(s.Flip() ? pageItems : pageItems.substr(0, s.Below(pageItems.size() + 1)));
    const std::string previous = news::CollapseWhitespace(pageItems.substr(s.Below(pageItems.size() + 1)));
    news::CompositionState state;
    news::OsetriLi(body, old, previous, settings, state);
    const std::string page = news::PageText(body, skin);
    if (pageOut) *pageOut = page;
    return PageProblem(page, written);
}

}  // namespace pipeline_test
