// A tolerant tokenizer for the HTML that watched pages and the program's own pages hold. It never
// fails: whatever it cannot read as markup is text. Every token keeps its span in the source, so
// that start tags, text and references can be written back exactly as they stood.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace htmlview {

// The blanks of HTML, which separate words and attributes: space, tab, CR, LF and form feed.
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

struct TokenAttribute {
    std::string name;   // lower case
    std::string value;  // references decoded
    std::string raw;    // as written: name, and "=value" with its quotes when it had one
};

struct Token {
    enum class Kind { Text, StartTag, EndTag, Comment };
    Kind kind = Kind::Text;
    std::string name;  // tags: lower case
    std::vector<TokenAttribute> attributes;
    bool selfClosing = false;
    size_t begin = 0, end = 0;  // span in the source
};

class Tokenizer {
public:
    explicit Tokenizer(std::string_view source) : src_(source) {}
    // The next token; false at the end of the source.
    bool Next(Token& token);

private:
    bool ReadTag(Token& token);
    void ReadRawText(Token& token);
    // src_.find(c, from) for '>', '"' and '\'', remembering the last answer per character: a
    // page of many tags must not search the rest of the page again for every one of them.
    size_t Find(char c, size_t from);

    struct Found {
        size_t from = std::string_view::npos, at = std::string_view::npos;
    };

    std::string_view src_;
    size_t pos_ = 0;
    std::string rawTextEnd_;  // inside script, style, textarea, title, xmp: the closing tag's name
    Found found_[3];
    bool cutOff_ = false;  // the last tag read ran into the end of the page
};

}  // namespace htmlview
