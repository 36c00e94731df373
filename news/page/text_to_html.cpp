#include "text_to_html.h"

namespace news {
namespace {

// The cast to unsigned keeps bytes of 0x80 and above out, while NUL, TAB, LF, CR and FF count as
// controls.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

// A web link ends before one of these.
bool EndsWebLink(std::string_view t, size_t i) {
    char c = t[i];
    // A raw '<' here can only start an inserted "<br>", because a typed '<' has already become
    // "&lt;".
    return c == ' ' || c == '"' || c == '<' || IsControl(c) || t.substr(i, 4) == "&lt;";
}

// A mail address starts behind and ends before one of these.
bool StartsMailAddressAfter(char c) { return c == ' ' || c == '"' || c == ';' || c == '>' || c == '<' || IsControl(c); }
bool EndsMailAddress(char c) { return c == ' ' || c == '"' || c == '&' || c == '<' || c == '>' || IsControl(c); }

// Replaces without overlap, left to right. Text put in by a replacement is not searched again, so
// replacing "<" by "&lt;" cannot loop.
std::string ReplaceEvery(std::string_view text, std::string_view find, std::string_view by) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    for (;;) {
        size_t at = text.find(find, i);
        if (at == std::string_view::npos) break;
        out.append(text.substr(i, at - i));
        out.append(by);
        i = at + find.size();
    }
    out.append(text.substr(i));
    return out;
}

std::string EscapeAmpersands(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '&') {
            // An existing "&amp;" is copied once instead of becoming "&amp;amp;". Any other "&",
            // as in "&lt;", is escaped.
            if (t.substr(i, 5) == "&amp;") {
                out += "&amp;";
                i += 4;
            } else {
                out += "&amp;";
            }
        } else {
            out += t[i];
        }
    }
    return out;
}

// Runs of three or more "<br>" shrink to two.
std::string ShrinkBreaks(std::string_view t) {
    static constexpr std::string_view kBr = "<br>";
    std::string out;
    out.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        if (t.substr(i, 4) == kBr) {
            size_t n = 0;
            while (t.substr(i, 4) == kBr) ++n, i += 4;
            out += n >= 3 ? "<br><br>" : (n == 2 ? "<br><br>" : "<br>");
        } else {
            out += t[i++];
        }
    }
    return out;
}

std::string WebLinks(std::string_view t) {
    static constexpr std::string_view kMark = "HTTP://";
    std::string out;
    out.reserve(t.size() + t.size() / 4);
    size_t i = 0;
    for (;;) {
        size_t p = t.find(kMark, i);
        if (p == std::string_view::npos) break;
        out.append(t.substr(i, p - i));
        size_t end = p + 1;
        while (end < t.size() && !EndsWebLink(t, end)) ++end;
        std::string link = ReplaceEvery(t.substr(p, end - p), kMark, "http://");
        std::string shown = link.size() <= 30 ? link : link.substr(0, 30) + "..";
        out += " <a title=" + link + " href=" + link + ">" + shown + "</a> ";
        i = end;
    }
    out.append(t.substr(i));
    return out;
}

std::string MailLinks(std::string_view t) {
    std::string out;
    out.reserve(t.size() + t.size() / 4);
    size_t start = 0;  // where an address in out would start: behind the last delimiter
    size_t i = 0;
    // Copies up to the given index and moves start behind every delimiter. start then marks where
    // an address before the next '@' begins.
    auto copy = [&](size_t to) {
        for (; i < to; ++i) {
            out += t[i];
            if (StartsMailAddressAfter(t[i])) start = out.size();
        }
    };
    for (;;) {
        size_t at = t.find('@', i);
        if (at == std::string_view::npos) break;
        copy(at);
        size_t end = at + 1;
        while (end < t.size() && !EndsMailAddress(t[end])) ++end;
        // The address is the text copied since the last delimiter, plus the '@' and what follows
        // up to an end character. A '@' rejected earlier stays in the copied part, so "x@y@zz" is
        // tested whole.
        std::string address = out.substr(start) + std::string(t.substr(at, end - at));
        size_t firstAt = address.find('@');
        // An address needs at least two characters before its first '@' and two after it: "ab@cd"
        // qualifies, while "a@bc" and "ab@c" do not.
        if (firstAt > 1 && address.size() - firstAt - 1 > 1) {
            out.resize(start);
            out += "<a href=mailto:" + address + ">" + address + "</a>";
            start = out.size();
            i = end;
        } else {
            out += '@';
            i = at + 1;
        }
    }
    copy(t.size());
    return out;
}

}  // namespace

long long mensie(long long a, long long b) {
    if (a > 0 && b > 0) return a < b ? a : b;
    if (a > 0) return a;
    if (b > 0) return b;
    return 0;
}

long long vacsie(long long a, long long b) { return b > a ? b : a; }

long long najmensie(long long a, long long b, long long c) { return mensie(mensie(a, b), c); }

std::string NahradZahtml(std::string_view text) {
    std::string_view t = text;
    while (t.substr(0, 2) == "\r\n") t.remove_prefix(2);
    while (t.size() >= 2 && t.substr(t.size() - 2) == "\r\n") t.remove_suffix(2);
    std::string s = EscapeAmpersands(t);
    // Typed "<br>" tags become CR LF before "<" and ">" are escaped, so they come back as tags
    // with the other line breaks.
    s = ReplaceEvery(s, "<br>", "\r\n");
    s = ReplaceEvery(s, "<", "&lt;");
    s = ReplaceEvery(s, ">", "&gt;");
    s = ReplaceEvery(s, "\r\n", "<br>");
    s = ShrinkBreaks(s);
    while (s.size() >= 4 && s.compare(s.size() - 4, 4, "<br>") == 0) s.resize(s.size() - 4);
    s += ' ';
    s = ReplaceEvery(s, "http://", "HTTP://");
    s = WebLinks(s);
    s = MailLinks(s);
    // Quotes are escaped last because a raw '"' is what ends a web link; written as "&quot;", it
    // would be read as part of the address.
    return ReplaceEvery(s, "\"", "&quot;");
}

}  // namespace news
