#include "neutralise.h"

#include <vector>

#include "cp1250.h"
#include "tokenizer.h"
#include "url.h"

namespace news {
namespace {

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text1250::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
}

bool IsPlainName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!IsNameChar(c)) return false;
    return true;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Elements whose tags never reach a page of ours: fields, frames, embedded objects and the tags
// that change how a page loads or links.
bool IsDroppedElement(std::string_view name) {
    static const std::string_view kDropped[] = {
        "input", "select", "option", "optgroup", "textarea", "button", "form", "isindex", "keygen",
        "iframe", "frame", "frameset", "object", "embed", "applet", "param", "base", "meta", "link",
        "area", "map", "script", "style", "title", "xmp", "plaintext", "listing"};
    for (std::string_view d : kDropped)
        if (name == d) return true;
    return false;
}

// The view reads the contents of these as text up to their closing tag.
bool IsRawTextElement(std::string_view name) {
    return name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp";
}

// Text of outside HTML: every "<" and ">" becomes a reference, so that no text can be read as
// markup or end a tag, wherever the page code cuts or joins it. With all, "&" and '"' too (text
// that was markup and must show as written).
void AppendEscapedText(std::string& out, std::string_view text, bool all) {
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': all ? out += "&amp;" : out += c; break;
        case '"': all ? out += "&quot;" : out += c; break;
        default: out += c;
        }
    }
}

std::string PageFolder(std::string_view pageAddress) {
    std::string address(pageAddress);
    return dravolin::Domena(address);
}

std::string SchemeAndHost(std::string_view base) {
    size_t scheme = base.find("://");
    size_t from = scheme == std::string_view::npos ? 0 : scheme + 3;
    size_t slash = base.find('/', from);
    return std::string(base.substr(0, slash));
}

// The address a link tag's first href gives, or nothing when it gives none we keep.
std::string LinkAddress(std::string_view raw, std::string_view base) {
    std::string_view v = raw.substr(raw.find('=') + 1);
    while (!v.empty() && htmlview::IsSpace(v.front())) v.remove_prefix(1);
    if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v.remove_prefix(1);
    size_t quote = v.find('"');
    if (quote == std::string_view::npos) quote = v.find('\'');
    v = v.substr(0, quote);
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == ' ' || IsControl(static_cast<unsigned char>(v[i]))) {
            v = v.substr(0, i);
            break;
        }
    }
    std::string link;
    if (StartsNoCase(v, "http://") || StartsNoCase(v, "https://") || StartsNoCase(v, "mailto:")) {
        link = v;
    } else if (base.empty()) {
        return {};
    } else if (!v.empty() && v.front() == '/') {
        link = SchemeAndHost(base) + std::string(v);
    } else {
        link = std::string(base) + std::string(v);
    }
    return EncodeLinkAddress(link);
}

// Every kept tag in one form: the lower-case name, each attribute with a name the view and the page
// code read alike, its value between double quotes with & < > " ' and control characters as
// references. The first ">" behind the "<" is then the tag's end for any reader, and no quote of
// outside text stands open.
void AppendCanonicalTag(std::string& out, const htmlview::Token& token) {
    if (token.kind == htmlview::Token::Kind::EndTag) {
        out += "</" + token.name + ">";
        return;
    }
    out += "<" + token.name;
    for (const auto& a : token.attributes) {
        if (!IsPlainName(a.name)) continue;
        out += ' ';
        out += a.name;
        if (a.raw.find('=') != std::string::npos) {
            out += "=\"";
            out += EscapeAttribute(a.value);
            out += '"';
        }
    }
    out += '>';
}

// Marks every "<" that opens a comment, declaration or processing instruction that nothing
// closes: the tokenizer would swallow the rest of the text into it, and doing so again for every
// such opener would read the rest of the text once per opener.
std::string WithoutUnclosedOpeners(std::string_view src, bool& changed) {
    std::string work(src);
    changed = false;
    size_t lastCommentEnd = src.rfind("-->");
    size_t lastGt = src.rfind('>');
    for (size_t p = 0; p + 1 < src.size(); ++p) {
        if (src[p] != '<') continue;
        char n = src[p + 1];
        bool opener = n == '!' || n == '?' || (n == '/' && (p + 2 >= src.size() || !IsLetter(src[p + 2])));
        if (!opener) continue;
        bool closed;
        if (src.substr(p + 1, 3) == "!--")
            closed = lastCommentEnd != std::string_view::npos && lastCommentEnd >= p + 4;
        else
            closed = lastGt != std::string_view::npos && lastGt > p;
        if (!closed) {
            work[p] = ' ';
            changed = true;
        }
    }
    return work;
}

}  // namespace

std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    AppendEscapedText(out, text, true);
    return out;
}

std::string EscapeAttribute(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\'') {
            out += "&#39;";
        } else if (u < 0x20) {
            out += "&#" + std::to_string(u) + ";";
        } else {
            AppendEscapedText(out, std::string_view(&c, 1), true);
        }
    }
    return out;
}

std::string EncodeLinkAddress(std::string_view address) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(address.size());
    for (char c : address) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '`' || c == '<' || c == '>') {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string NeutraliseHtml(std::string_view html, std::string_view pageAddress) {
    using Kind = htmlview::Token::Kind;
    const std::string base = pageAddress.empty() ? std::string() : PageFolder(pageAddress);
    bool changed = false;
    const std::string work = WithoutUnclosedOpeners(html, changed);
    std::string out;
    out.reserve(html.size() + html.size() / 8 + 16);

    htmlview::Tokenizer tokenizer(work);
    htmlview::Token token;
    bool rawText = false;  // the text token that follows is a raw-text element's contents
    while (tokenizer.Next(token)) {
        std::string_view raw = html.substr(token.begin, token.end - token.begin);
        bool wasRaw = rawText;
        rawText = false;
        switch (token.kind) {
        case Kind::Text:
            AppendEscapedText(out, raw, wasRaw);
            break;
        case Kind::Comment:
            break;
        case Kind::StartTag:
        case Kind::EndTag: {
            const bool start = token.kind == Kind::StartTag;
            if (!IsPlainName(token.name) || token.name.compare(0, 9, "dvcaption") == 0) {
                AppendEscapedText(out, raw, false);
                break;
            }
            if (IsDroppedElement(token.name)) {
                rawText = start && IsRawTextElement(token.name);
                break;
            }
            if (token.name == "a" && start) {
                const htmlview::TokenAttribute* href = nullptr;
                for (const auto& a : token.attributes)
                    if (a.name == "href") {
                        href = &a;
                        break;
                    }
                if (href) {
                    // The view keeps the first href; one without a value would link the page itself.
                    std::string link = href->raw.find('=') == std::string::npos ? "" : LinkAddress(href->raw, base);
                    out += link.empty() ? "<a>" : "<a title=" + link + " href=" + link + ">";
                    break;
                }
            }
            AppendCanonicalTag(out, token);
            if (token.name == "a" && !start && (token.end >= html.size() || html[token.end] != ' ')) out += ' ';
            break;
        }
        }
    }
    return out;
}

std::string OsetriLinky(std::string_view text, std::string_view pageAddress) {
    return NeutraliseHtml(text, pageAddress);
}

}  // namespace news
