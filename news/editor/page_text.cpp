/*
 * Turns page HTML and link data into plain text and file contents for the page handlers, with no
 * window involved. SelectionLink first rewrites each anchor element in place, rescanning from
 * where it was, then turns every remaining tag into a blank. FilterPageKey maps one key press to a
 * KeyDecision. InternetShortcut and ShortcutFileName give the body and the name of a .url file,
 * and the name passes last through news::SafeFileStem.
 */
#include "page_text.h"

#include "cp1250.h"
#include "store.h"
#include "url.h"

namespace dravolin::editor {

std::string SelectionLink(std::string_view htmlText) {
    std::string text(htmlText);
    size_t p = 0;
    for (;;) {
        // Only "<a " with a blank after it is matched; an anchor such as "<a>" is left for the tag
        // stripper below.
        const size_t open = text1250::FindNoCase(text, "<a ", p);
        if (open == std::string::npos) break;
        // An opening with no later "</a>" ends the rewriting; the rest of the text goes to the tag
        // stripper unchanged.
        const size_t close = text1250::FindNoCase(text, "</a>", open);
        if (close == std::string::npos) break;
        const size_t end = close + 4;
        const std::string element = text.substr(open, end - open);

        std::string linkText;
        const size_t gt = element.find('>');
        if (gt != std::string::npos) {
            const size_t lt = element.find('<', gt + 1);
            // The text runs from the element's first ">" to the next "<", so a link holding inner
            // markup keeps only the text before its first inner tag.
            linkText = element.substr(gt + 1, lt == std::string::npos ? std::string::npos : lt - gt - 1);
        }
        std::string address;
        const size_t href = text1250::FindNoCase(element, "href=");
        if (href != std::string::npos) {
            const size_t from = href + 5;
            const size_t to = element.find('>', from);
            address = element.substr(from, to == std::string::npos ? std::string::npos : to - from);
            // The address is cut at its first blank, then one double quote is dropped at each end:
            // href="a b" gives '"a' and then "a". Single quotes stay.
            address = address.substr(0, address.find(' '));
            if (!address.empty() && address.front() == '"') address.erase(0, 1);
            if (!address.empty() && address.back() == '"') address.pop_back();
        }
        const std::string replacement =
            (!address.empty() && address != linkText) ? linkText + "( " + address + " ) " : linkText;
        text = text.substr(0, open) + replacement + text.substr(end);
        // The scan resumes at the start of the replacement, so the next search also covers the
        // text just written.
        p = open;
    }
    // Every tag becomes one blank; a "<" without a ">" after it stays.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            // Example: "a<b>c" gives "a c".
            const size_t gt = text.find('>', i + 1);
            if (gt != std::string::npos) {
                out += ' ';
                i = gt;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

KeyDecision FilterPageKey(int keyCode, bool ctrl, bool alt, bool inTextField, bool newsPage) {
    KeyDecision d;
    if (ctrl && !alt) {
        // Ctrl together with Alt (AltGr) skips this branch entirely. Clearing keyCode on cancel
        // means Ctrl+F5 is only dropped and never reaches the F5 branch below.
        if (keyCode != 88 && keyCode != 67 && keyCode != 86 && keyCode != 45) {
            d.cancel = true;
            keyCode = 0;
        }
    } else if (keyCode == 8 && !inTextField) {
        d.cancel = true;
        keyCode = 0;
    }
    if (keyCode == 116) {
        // F5 is always hidden from the view, but the news page is rendered again only when
        // newsPage is true.
        d.refresh = newsPage;
        d.zeroKeyCode = true;
    }
    return d;
}

std::optional<std::string> InternetShortcut(std::string_view url) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://") && !StartsWithNoCase(url, "mailto:"))
        return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string safe;
    for (unsigned char c : url) {
        // Bytes 0x00 to 0x1F and 0x7F become %XX, so "\r" becomes "%0D". Bytes of 0x80 and above
        // are copied unchanged.
        if (c < 0x20 || c == 0x7F) {
            safe += '%';
            safe += kHex[c >> 4];
            safe += kHex[c & 15];
        } else {
            safe += static_cast<char>(c);
        }
    }
    return "[InternetShortcut]\r\nURL=" + safe + "\r\n";
}

std::string ShortcutFileName(std::string_view text) {
    std::string name;
    for (unsigned char c : text) {
        const bool blank = c == ' ' || c < 0x20 || c == 0x7F || c == 0xA0;
        if (blank) {
            // Leading blanks are dropped because the name is still empty, and any run of blanks
            // becomes one space.
            if (!name.empty() && name.back() != ' ') name += ' ';
            continue;
        }
        name += std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos
                    ? '_' : static_cast<char>(c);
        // Copying stops once a kept character brings the name to 100 characters or more.
        if (name.size() >= 100) break;
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    // Text made only of blanks or dots ends up empty and gets this fixed name.
    if (name.empty()) return "Odkaz";
    // Device names and "..": the same rules as the user's own files.
    return news::SafeFileStem(name);
}

}  // namespace dravolin::editor
