/*
 * Splits an HTML source into text, start tag, end tag and comment tokens, each with its span in
 * the source. Next resets the token, then tries raw-text mode if a previous start tag set it, then
 * ReadTag when the source has '<' here, and otherwise reads text. ReadTag records state that the
 * following calls rely on: rawTextEnd_ makes the next call read raw text, and cutOff_ tells Next
 * that the tag ran into the end of the source. Find keeps per-character answers in found_ that
 * stay valid across tags, because src_ never changes.
 */
#include "tokenizer.h"

#include "cp1250.h"
#include "entities.h"

namespace htmlview {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsRawTextElement(const std::string& name) {
    return name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp";
}

}  // namespace

bool Tokenizer::Next(Token& token) {
    // Starts from an empty token so attributes, the name and selfClosing from the previous token
    // never carry over.
    token = Token{};
    if (pos_ >= src_.size()) return false;
    if (!rawTextEnd_.empty()) {
        ReadRawText(token);
        // Raw text can be empty, as in "<title></title>". Then the closing tag is read as an
        // ordinary tag below.
        if (token.end > token.begin) return true;
    }
    const size_t start = pos_;
    if (src_[pos_] == '<') {
        cutOff_ = false;
        if (ReadTag(token)) return true;
        // A failed tag leaves pos_ wherever ReadTag stopped, so reading restarts at the '<'.
        pos_ = start;
        if (cutOff_) {
            // A tag that the end of the page cuts off: it and the rest of the page are text.
            // Looking for markup again inside it would read the same tail once for every '<'.
            token = Token{};
            token.kind = Token::Kind::Text;
            token.begin = start;
            token.end = pos_ = src_.size();
            return true;
        }
    }
    // Text runs up to the next '<' that can open markup.
    size_t i = pos_ + 1;
    for (; i < src_.size(); ++i) {
        // A '<' as the last character cannot open markup and stays in the text.
        if (src_[i] != '<' || i + 1 >= src_.size()) continue;
        char n = src_[i + 1];
        if (IsLetter(n) || n == '/' || n == '!' || n == '?') break;
    }
    token.kind = Token::Kind::Text;
    token.begin = start;
    token.end = pos_ = i;
    return true;
}

void Tokenizer::ReadRawText(Token& token) {
    token.kind = Token::Kind::Text;
    token.begin = pos_;
    size_t i = pos_;
    for (;;) {
        // The search for "</" plus the element name ignores case, so "</TITLE>" also closes
        // "title".
        i = text1250::FindNoCase(src_, "</" + rawTextEnd_, i);
        if (i == std::string_view::npos) {
            i = src_.size();
            break;
        }
        size_t after = i + 2 + rawTextEnd_.size();
        // The name must end at a blank, '>', '/' or the end of the source. In
        // "<title>a</titlex></title>", the first match fails and the search goes on from one
        // character later.
        if (after >= src_.size() || IsSpace(src_[after]) || src_[after] == '>' || src_[after] == '/') break;
        ++i;
    }
    token.end = pos_ = i;
    // Raw-text mode lasts for one token only.
    rawTextEnd_.clear();
}

size_t Tokenizer::Find(char c, size_t from) {
    // The slot is 0 for '>' and 1 for '"'. Any other character, which in practice is '\'', uses
    // slot 2.
    Found& f = found_[c == '>' ? 0 : c == '"' ? 1 : 2];
    // The last answer holds for any start between the last start and what it found.
    if (f.from != std::string_view::npos && f.from <= from && from <= f.at) return f.at;
    f.from = from;
    f.at = src_.find(c, from);
    return f.at;
}

bool Tokenizer::ReadTag(Token& token) {
    const size_t start = pos_;
    size_t i = pos_ + 1;
    if (i >= src_.size()) return false;
    token.begin = start;

    // "<!", "<?" and "</" followed by a non-letter (such as "</ >" or "</3") become comment
    // tokens.
    if (src_[i] == '!' || src_[i] == '?' || (src_[i] == '/' && (i + 1 >= src_.size() || !IsLetter(src_[i + 1])))) {
        // Comments, declarations, processing instructions and "</" without a name: kept as comments.
        if (src_.substr(i, 3) == "!--") {
            size_t close = src_.find("-->", i + 3);
            // An unclosed "<!--" takes the rest of the source.
            pos_ = close == std::string_view::npos ? src_.size() : close + 3;
        } else {
            size_t close = src_.find('>', i);
            pos_ = close == std::string_view::npos ? src_.size() : close + 1;
        }
        token.kind = Token::Kind::Comment;
        token.end = pos_;
        return true;
    }

    bool endTag = src_[i] == '/';
    if (endTag) ++i;
    // "<3", or "</" followed by a non-letter, is not a tag. cutOff_ stays false, so Next reads it
    // as the start of a text run.
    if (i >= src_.size() || !IsLetter(src_[i])) return false;
    size_t nameStart = i;
    while (i < src_.size() && !IsSpace(src_[i]) && src_[i] != '>' && src_[i] != '/') ++i;
    token.name = text1250::Lower(src_.substr(nameStart, i - nameStart));
    token.kind = endTag ? Token::Kind::EndTag : Token::Kind::StartTag;

    for (;;) {
        while (i < src_.size() && (IsSpace(src_[i]) || src_[i] == '/')) {
            // selfClosing is set only when '/' is followed directly by '>'. A '/' elsewhere is
            // just skipped like a blank.
            if (src_[i] == '/' && i + 1 < src_.size() && src_[i + 1] == '>') token.selfClosing = true;
            ++i;
        }
        // When the source ends inside the tag, Next turns the whole tail into text.
        if (i >= src_.size()) return cutOff_ = true, false;
        if (src_[i] == '>') {
            ++i;
            break;
        }
        size_t attrStart = i;
        ++i;  // the first character belongs to the name even when it is '=' or a quote
        while (i < src_.size() && !IsSpace(src_[i]) && src_[i] != '>' && src_[i] != '=' && src_[i] != '/') ++i;
        TokenAttribute attr;
        attr.name = text1250::Lower(src_.substr(attrStart, i - attrStart));
        size_t j = i;
        while (j < src_.size() && IsSpace(src_[j])) ++j;
        if (j < src_.size() && src_[j] == '=') {
            ++j;
            while (j < src_.size() && IsSpace(src_[j])) ++j;
            // "<a href=" at the end of the source counts as a cut-off tag.
            if (j >= src_.size()) return cutOff_ = true, false;
            size_t valueStart = j, valueEnd = j;
            char quote = src_[j];
            if (quote == '"' || quote == '\'') {
                size_t close = Find(quote, j + 1);
                if (close == std::string_view::npos) {
                    size_t gt = Find('>', j + 1);
                    // An unclosed quote ends at the tag's '>' rather than swallowing the page.
                    if (gt == std::string_view::npos) return cutOff_ = true, false;
                    valueStart = j + 1;
                    // j stops on the '>', so the next loop pass closes the tag there. The value is
                    // everything after the quote up to that '>'.
                    valueEnd = j = gt;
                } else {
                    valueStart = j + 1;
                    valueEnd = close;
                    j = close + 1;
                }
            } else {
                while (j < src_.size() && !IsSpace(src_[j]) && src_[j] != '>') ++j;
                valueEnd = j;
            }
            attr.value = DecodeEntities(src_.substr(valueStart, valueEnd - valueStart), true);
            i = j;
        }
        // raw runs from the attribute name through the value and its closing quote, so a start tag
        // can be written back as it stood.
        attr.raw = std::string(src_.substr(attrStart, i - attrStart));
        // Attributes of end tags are parsed only to get past them, then dropped.
        if (!endTag) token.attributes.push_back(std::move(attr));
    }
    pos_ = i;
    token.end = i;
    // For "<title>a<b</title>", the next call reads "a<b" as a single text token.
    if (!endTag && IsRawTextElement(token.name)) rawTextEnd_ = token.name;
    return true;
}

}  // namespace htmlview
