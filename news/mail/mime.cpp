#include "mime.h"

#include <algorithm>
#include <cstdint>

#include "charset.h"
#include "cp1250.h"
#include "page_charset.h"

namespace news::mail {
namespace {
constexpr size_t npos = std::string_view::npos;
// Deeper nesting than any mail program writes is not followed (a hostile mail could nest without end).
constexpr int kMaxDepth = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// The line that starts at pos: its text without the line end, and where the next line starts.
struct Line {
    std::string_view text;
    size_t next = 0;
    bool ended = false;  // it has a line end (the last line of a text may not)
};
Line LineAt(std::string_view s, size_t pos) {
    const size_t lf = s.find('\n', pos);
    Line line;
    line.text = s.substr(pos, (lf == npos ? s.size() : lf) - pos);
    if (!line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);
    line.next = lf == npos ? s.size() : lf + 1;
    line.ended = lf != npos;
    return line;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Base64 to bytes; blanks and line ends are skipped, padding ends a group (a text may hold several
// encoded pieces one after another). A group cut off at the end gives the bytes it holds whole.
// Nothing for any other character.
std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (IsBlank(c) || c == '\r' || c == '\n') continue;
        if (c == '=') {
            count = 0;
            bits = 0;
            continue;
        }
        const int v = Base64Value(c);
        if (v < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if (++count >= 2) out.push_back(static_cast<char>((bits >> (8 - 2 * count)) & 0xFF));
        if (count == 4) count = 0, bits = 0;
    }
    return out;
}

// The Q encoding of a header's encoded word: "_" is a blank, "=" and two hex digits a byte.
std::optional<std::string> DecodeQ(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            out.push_back(' ');
        } else if (text[i] == '=') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Quoted-printable to bytes, line by line: blanks a transport added at a line's end go, a line
// ending in "=" goes on in the next one, "=" and two hex digits is a byte, and any other "=" stays
// as it is, except one cut off at the very end.
std::string DecodeQuotedPrintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const Line line = LineAt(text, pos);
        pos = line.next;
        std::string_view t = line.text;
        while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
        bool soft = false;
        if (!t.empty() && t.back() == '=') {
            soft = true;
            t.remove_suffix(1);
        }
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] != '=') {
                out.push_back(t[i]);
                continue;
            }
            const int hi = i + 1 < t.size() ? HexValue(t[i + 1]) : -1, lo = i + 2 < t.size() ? HexValue(t[i + 2]) : -1;
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
            } else if (!line.ended && i + 2 == t.size() && hi >= 0) {
                break;  // a code cut off with the text
            } else {
                out.push_back('=');
            }
        }
        if (line.ended && !soft) out += "\r\n";
    }
    return out;
}

// Bytes of a UTF-8 text cut off after the first bytes of its last character lose those bytes.
void DropCutUtf8Character(std::string& bytes) {
    size_t lead = bytes.size();
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (c < 0x80 || c >= 0xC0) {
            lead = bytes.size() - back;
            break;
        }
    }
    if (lead == bytes.size()) return;
    const auto c = static_cast<unsigned char>(bytes[lead]);
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 1;
    if (bytes.size() - lead < length) bytes.resize(lead);
}

// Line ends of every kind as CR LF, the only line end plain text to HTML knows.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A Content-Type value: the type in lower case and the parameters a text needs.
struct ContentType {
    std::string type;
    std::optional<std::string> charset, boundary;
};

ContentType ParseContentType(std::string_view value) {
    ContentType ct;
    ct.type = text1250::Lower(Trim(value.substr(0, value.find(';'))));
    ct.charset = news::ContentTypeParameter(value, "charset");
    ct.boundary = news::ContentTypeParameter(value, "boundary");
    return ct;
}

// A part of a mail: its header, its body, and whether a delimiter ended it (or it runs to the end
// of what was fetched).
struct Part {
    std::string_view header, body;
    bool closed = false;
};

// The text parts found so far, in the order of the mail.
struct TextParts {
    std::optional<Part> plain, html;
};

void FindTextParts(const Part& part, int depth, TextParts& found);

// The parts of a multipart body between its delimiter lines ("--" boundary, blanks allowed after
// it; "--" boundary "--" closes). The line end before a delimiter belongs to it.
void FindTextPartsOfMultipart(const Part& multipart, std::string_view boundary, int depth, TextParts& found) {
    const std::string delimiter = "--" + std::string(boundary);
    std::string_view body = multipart.body;
    std::optional<size_t> partStart;
    auto partUpTo = [&](size_t end, bool closed) {
        if (!partStart) return;
        if (end > *partStart && body[end - 1] == '\n') --end;
        if (end > *partStart && body[end - 1] == '\r') --end;
        const MailSections sections = SplitHeader(body.substr(*partStart, end - *partStart));
        // A part whose header lines were cut off says nothing sure about its text.
        if (sections.hasBody) FindTextParts({sections.header, sections.body, closed}, depth + 1, found);
    };
    for (size_t pos = 0; pos < body.size() && !found.plain;) {
        const Line line = LineAt(body, pos);
        if (line.text.substr(0, delimiter.size()) == delimiter) {
            std::string_view rest = line.text.substr(delimiter.size());
            if (rest.substr(0, 2) == "--") {
                partUpTo(pos, true);
                return;
            }
            if (Trim(rest).empty()) {
                partUpTo(pos, true);
                partStart = line.next;
            }
        }
        pos = line.next;
    }
    if (!found.plain) partUpTo(body.size(), multipart.closed);
}

void FindTextParts(const Part& part, int depth, TextParts& found) {
    const std::optional<std::string> typeField = HeaderField(part.header, "content-type");
    const ContentType ct = ParseContentType(typeField.value_or("text/plain"));
    if (ct.type.rfind("multipart/", 0) == 0) {
        if (ct.boundary && !ct.boundary->empty() && depth < kMaxDepth)
            FindTextPartsOfMultipart(part, *ct.boundary, depth, found);
        return;
    }
    // An attached file is no text of the mail, whatever its type.
    if (const auto disposition = HeaderField(part.header, "content-disposition");
        disposition && text1250::Lower(Trim(disposition->substr(0, disposition->find(';')))) == "attachment")
        return;
    if ((ct.type == "text/plain" || ct.type.empty()) && !found.plain) found.plain = part;
    if (ct.type == "text/html" && !found.html) found.html = part;
}

// A text part's text, or nothing when its transfer encoding or charset cannot be read.
std::optional<std::string> PartText(const Part& part) {
    const std::string encoding =
        text1250::Lower(Trim(HeaderField(part.header, "content-transfer-encoding").value_or("7bit")));
    std::string bytes;
    if (encoding == "7bit" || encoding == "8bit" || encoding == "binary") {
        bytes = part.body;
    } else if (encoding == "quoted-printable") {
        bytes = DecodeQuotedPrintable(part.body);
    } else if (encoding == "base64") {
        auto decoded = DecodeBase64(part.body);
        if (!decoded) return std::nullopt;
        bytes = std::move(*decoded);
    } else {
        return std::nullopt;
    }

    const ContentType ct = ParseContentType(HeaderField(part.header, "content-type").value_or("text/plain"));
    const text1250::Charset charset = ct.charset ? text1250::CharsetFromLabel(*ct.charset) : text1250::Charset::Ascii;
    if (charset == text1250::Charset::Unknown) return std::nullopt;
    if (charset == text1250::Charset::Ascii) {
        for (char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    }
    if (charset == text1250::Charset::Utf8 && !part.closed) DropCutUtf8Character(bytes);
    return WithCrLf(text1250::ToWindows1250(bytes, charset));
}

}  // namespace

MailSections SplitHeader(std::string_view mail) {
    for (size_t pos = 0; pos < mail.size();) {
        const Line line = LineAt(mail, pos);
        if (line.text.empty() && line.ended) return {mail.substr(0, pos), mail.substr(line.next), true};
        pos = line.next;
    }
    return {mail, {}, false};
}

std::optional<std::string> HeaderField(std::string_view header, std::string_view name) {
    for (size_t pos = 0; pos < header.size();) {
        const Line line = LineAt(header, pos);
        pos = line.next;
        if (line.text.empty() || IsBlank(line.text.front())) continue;
        const size_t colon = line.text.find(':');
        if (colon == npos) continue;
        std::string_view fieldName = line.text.substr(0, colon);
        while (!fieldName.empty() && IsBlank(fieldName.back())) fieldName.remove_suffix(1);
        if (!text1250::EqualsNoCase(fieldName, name)) continue;
        // Unfolding: a line that begins with a blank goes on with the field, its line end removed.
        std::string value(line.text.substr(colon + 1));
        for (Line next = LineAt(header, pos); pos < header.size() && !next.text.empty() && IsBlank(next.text.front());
             next = LineAt(header, pos)) {
            value.append(next.text);
            pos = next.next;
        }
        return std::string(Trim(value));
    }
    return std::nullopt;
}

std::string DecodeEncodedWords(std::string_view value) {
    std::string out;
    // The decoded bytes of the last encoded words, all in one charset, not yet converted.
    std::string pending;
    text1250::Charset pendingCharset = text1250::Charset::Unknown;
    auto flush = [&] {
        if (!pending.empty()) out += text1250::ToWindows1250(pending, pendingCharset);
        pending.clear();
    };
    bool afterWord = false;  // the text since the last position follows an encoded word that decoded
    size_t pos = 0;
    // The next "?=" and the next blank are searched for from positions that only grow, so their
    // last finds are kept: a header of many "=?" and one "?=" at its end takes one pass, not one per "=?".
    size_t end = 0, blank = 0;
    bool endFound = false, blankFound = false;
    for (size_t start = value.find("=?"); start != npos; start = value.find("=?", start + 1)) {
        // "=?" charset "?" encoding "?" text "?=", none of them holding a blank.
        const size_t q1 = value.find('?', start + 2);
        if (q1 == npos) break;
        const size_t q2 = value.find('?', q1 + 1);
        if (q2 == npos) break;
        if (!endFound || end < q2 + 1) end = value.find("?=", q2 + 1), endFound = true;
        if (end == npos) break;
        if (!blankFound || blank < start) blank = value.find_first_of(" \t\r\n", start), blankFound = true;
        if (blank < end) continue;
        std::string_view label = value.substr(start + 2, q1 - start - 2);
        label = label.substr(0, label.find('*'));  // a language after the charset: "utf-8*sk"
        const std::string_view encoding = value.substr(q1 + 1, q2 - q1 - 1), text = value.substr(q2 + 1, end - q2 - 1);
        const text1250::Charset charset = text1250::CharsetFromLabel(label);
        std::optional<std::string> bytes;
        if (charset != text1250::Charset::Unknown) {
            if (encoding == "B" || encoding == "b") bytes = DecodeBase64(text);
            if (encoding == "Q" || encoding == "q") bytes = DecodeQ(text);
        }
        if (!bytes) continue;  // stays as written

        const std::string_view between = value.substr(pos, start - pos);
        const bool joined = afterWord && between.find_first_not_of(" \t\r\n") == npos;
        if (!joined || charset != pendingCharset) {
            flush();
            if (!joined) out.append(between);
        }
        pending += *bytes;
        pendingCharset = charset;
        afterWord = true;
        pos = end + 2;
        start = end + 1;
    }
    flush();
    out.append(value.substr(pos));
    return out;
}

std::optional<std::string> MailBodyText(std::string_view header, std::string_view body) {
    if (!HeaderField(header, "content-type") && !HeaderField(header, "content-transfer-encoding")) return std::nullopt;
    TextParts found;
    FindTextParts({header, body, false}, 0, found);
    const std::optional<Part>& text = found.plain ? found.plain : found.html;
    if (!text) return std::nullopt;
    return PartText(*text);
}

}  // namespace news::mail
