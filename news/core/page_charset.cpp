#include "page_charset.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "cp1250.h"

namespace news {
namespace {

using text1250::Charset;

// A browser looks no further for a meta declaration.
constexpr size_t kPrescanBytes = 1024;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsNoCase(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(text[at + i]) != word[i]) return false;
    return true;
}

// The label after "charset" in a meta's content value, as browsers extract it: "charset", blanks,
// "=", blanks, then a quoted value (only when its quote closes) or the text up to a blank or ";".
std::optional<std::string_view> CharsetInContent(std::string_view content) {
    for (size_t at = 0;;) {
        size_t found = std::string_view::npos;
        for (size_t i = at; i + 7 <= content.size(); ++i)
            if (StartsNoCase(content, i, "charset")) {
                found = i;
                break;
            }
        if (found == std::string_view::npos) return std::nullopt;
        size_t i = found + 7;
        while (i < content.size() && IsSpace(content[i])) ++i;
        if (i >= content.size() || content[i] != '=') {
            at = found + 7;
            continue;
        }
        ++i;
        while (i < content.size() && IsSpace(content[i])) ++i;
        if (i >= content.size()) return std::nullopt;
        if (content[i] == '"' || content[i] == '\'') {
            const size_t close = content.find(content[i], i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            return content.substr(i + 1, close - i - 1);
        }
        size_t end = i;
        while (end < content.size() && !IsSpace(content[end]) && content[end] != ';') ++end;
        return content.substr(i, end - i);
    }
}

// The prescan's reader of one attribute at pos (which it moves on). Nothing when the tag ends
// there, or when the bytes end first (a tag cut by the end of the prescan is no declaration).
struct Attribute {
    std::string name, value;
};
enum class Read { Attribute, TagEnd, Cut };

Read GetAttribute(std::string_view b, size_t& pos, Attribute& out) {
    out = {};
    while (pos < b.size() && (IsSpace(b[pos]) || b[pos] == '/')) ++pos;
    if (pos >= b.size()) return Read::Cut;
    if (b[pos] == '>') return Read::TagEnd;
    // The name: up to "=" (when it is not the first byte), a blank, "/" or ">".
    for (;; ++pos) {
        if (pos >= b.size()) return Read::Cut;
        const char c = b[pos];
        if (c == '=' && !out.name.empty()) {
            ++pos;
            break;
        }
        if (IsSpace(c)) {
            while (pos < b.size() && IsSpace(b[pos])) ++pos;
            if (pos >= b.size()) return Read::Cut;
            if (b[pos] != '=') return Read::Attribute;  // a name without a value
            ++pos;
            break;
        }
        if (c == '/' || c == '>') return Read::Attribute;
        out.name.push_back(AsciiLower(c));
    }
    while (pos < b.size() && IsSpace(b[pos])) ++pos;
    if (pos >= b.size()) return Read::Cut;
    const char first = b[pos];
    if (first == '"' || first == '\'') {
        for (++pos;; ++pos) {
            if (pos >= b.size()) return Read::Cut;
            if (b[pos] == first) {
                ++pos;
                return Read::Attribute;
            }
            out.value.push_back(AsciiLower(b[pos]));
        }
    }
    if (first == '>') return Read::Attribute;
    for (;; ++pos) {
        if (pos >= b.size()) return Read::Cut;
        if (IsSpace(b[pos]) || b[pos] == '>') return Read::Attribute;
        out.value.push_back(AsciiLower(b[pos]));
    }
}

// The charset of one meta tag whose attributes start at pos; Unknown when it declares none this
// program knows. Cut: the bytes ended inside the tag.
Charset MetaTag(std::string_view b, size_t& pos, bool& cut) {
    std::vector<std::string> seen;
    bool gotPragma = false;
    enum class Need { Unset, Pragma, NoPragma } need = Need::Unset;
    Charset charset = Charset::Unknown;
    bool charsetSet = false;
    for (Attribute a;;) {
        const Read r = GetAttribute(b, pos, a);
        if (r == Read::Cut) {
            cut = true;
            return Charset::Unknown;
        }
        if (r == Read::TagEnd) break;
        bool duplicate = false;
        for (const std::string& name : seen) duplicate = duplicate || name == a.name;
        if (duplicate) continue;
        seen.push_back(a.name);
        if (a.name == "http-equiv") {
            gotPragma = gotPragma || a.value == "content-type";
        } else if (a.name == "content") {
            if (const auto label = CharsetInContent(a.value); label && !charsetSet) {
                charset = text1250::CharsetFromLabel(*label);
                charsetSet = charset != Charset::Unknown;
                if (charsetSet) need = Need::Pragma;
            }
        } else if (a.name == "charset") {
            charset = text1250::CharsetFromLabel(a.value);
            charsetSet = true;
            need = Need::NoPragma;
        }
    }
    if (need == Need::Unset || (need == Need::Pragma && !gotPragma) || charset == Charset::Unknown) return Charset::Unknown;
    // A page whose meta could be read as ASCII is no UTF-16 page.
    if (charset == Charset::Utf16Le || charset == Charset::Utf16Be) return Charset::Utf8;
    return charset;
}

}  // namespace

std::optional<std::string> ContentTypeParameter(std::string_view contentType, std::string_view name) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto trim = [&](std::string_view v) {
        while (!v.empty() && (blank(v.front()) || v.front() == '\r' || v.front() == '\n')) v.remove_prefix(1);
        while (!v.empty() && (blank(v.back()) || v.back() == '\r' || v.back() == '\n')) v.remove_suffix(1);
        return v;
    };
    constexpr size_t npos = std::string_view::npos;
    const size_t semicolon = contentType.find(';');
    size_t i = semicolon == npos ? contentType.size() : semicolon + 1;
    while (i < contentType.size()) {
        while (i < contentType.size() && (blank(contentType[i]) || contentType[i] == ';')) ++i;
        const size_t equals = contentType.find('=', i);
        if (equals == npos) break;
        if (const size_t next = contentType.find(';', i); next < equals) {  // a parameter without a value
            i = next + 1;
            continue;
        }
        const bool wanted = text1250::EqualsNoCase(trim(contentType.substr(i, equals - i)), name);
        i = equals + 1;
        while (i < contentType.size() && blank(contentType[i])) ++i;
        std::string value;
        if (i < contentType.size() && contentType[i] == '"') {
            for (++i; i < contentType.size() && contentType[i] != '"'; ++i) {
                if (contentType[i] == '\\' && i + 1 < contentType.size()) ++i;
                value.push_back(contentType[i]);
            }
            ++i;
        } else {
            const size_t end = std::min(contentType.find(';', i), contentType.size());
            value = trim(contentType.substr(i, end - i));
            i = end;
        }
        if (wanted) return value;
    }
    return std::nullopt;
}

std::string ContentTypeCharset(std::string_view contentType) {
    return ContentTypeParameter(contentType, "charset").value_or("");
}

Charset MetaCharset(std::string_view bytes) {
    const std::string_view b = bytes.substr(0, kPrescanBytes);
    for (size_t pos = 0; pos < b.size();) {
        if (b[pos] != '<') {
            ++pos;
            continue;
        }
        if (b.compare(pos, 4, "<!--") == 0) {
            // To the ">" of the first "-->" (its dashes may be those of "<!--").
            const size_t end = b.find("-->", pos + 2);
            if (end == std::string_view::npos) return Charset::Unknown;
            pos = end + 3;
        } else if (StartsNoCase(b, pos, "<meta") && pos + 5 < b.size() && (IsSpace(b[pos + 5]) || b[pos + 5] == '/')) {
            pos += 5;
            bool cut = false;
            const Charset charset = MetaTag(b, pos, cut);
            if (cut) return Charset::Unknown;
            if (charset != Charset::Unknown) return charset;
            ++pos;
        } else if (pos + 1 < b.size() && (IsLetter(b[pos + 1]) || (b[pos + 1] == '/' && pos + 2 < b.size() && IsLetter(b[pos + 2])))) {
            // Another tag: its name, then its attributes, so that a quoted ">" or "<meta" inside
            // a value is no tag of its own.
            ++pos;
            while (pos < b.size() && !IsSpace(b[pos]) && b[pos] != '>') ++pos;
            Attribute a;
            Read r;
            while ((r = GetAttribute(b, pos, a)) == Read::Attribute) {
            }
            if (r == Read::Cut) return Charset::Unknown;
            ++pos;
        } else if (pos + 1 < b.size() && (b[pos + 1] == '!' || b[pos + 1] == '/' || b[pos + 1] == '?')) {
            const size_t end = b.find('>', pos + 2);
            if (end == std::string_view::npos) return Charset::Unknown;
            pos = end + 1;
        } else {
            ++pos;
        }
    }
    return Charset::Unknown;
}

Charset PageCharset(std::string_view bytes, std::string_view contentType) {
    if (const Charset bom = text1250::CharsetFromByteOrderMark(bytes); bom != Charset::Unknown) return bom;
    if (const Charset declared = text1250::CharsetFromLabel(ContentTypeCharset(contentType)); declared != Charset::Unknown)
        return declared;
    if (const Charset meta = MetaCharset(bytes); meta != Charset::Unknown) return meta;
    return text1250::LooksLikeUtf8(bytes) ? Charset::Utf8 : Charset::Unknown;
}

DecodedPage DecodePage(std::string_view bytes, std::string_view contentType) {
    const Charset charset = PageCharset(bytes, contentType);
    // Unknown is read as it always was; "us-ascii" promises bytes that need no conversion, and a
    // page that breaks that promise is read as it always was too.
    const bool exact = charset != Charset::Unknown && charset != Charset::Ascii;
    return {text1250::ToWindows1250(bytes, charset), exact};
}

bool IsExactText(std::string_view page) { return page.substr(0, kExactTextMark.size()) == kExactTextMark; }

std::string WatchedPageText(std::string_view bytes, std::string_view contentType) {
    if (bytes.empty()) return {};
    DecodedPage page = DecodePage(bytes, contentType);
    return page.exact ? std::string(kExactTextMark) + page.text : std::move(page.text);
}

}  // namespace news
