#include "annotations.h"

#include <cstdint>

#include "cp1250.h"

namespace news {
namespace {

constexpr size_t npos = std::string::npos;
constexpr char kNul = '\0';

bool IsBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text1250::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool ReadsAsDate(std::string_view token, DateOrder order) {
    while (!token.empty() && IsBlankOrBreak(token.front())) token.remove_prefix(1);
    while (!token.empty() && IsBlankOrBreak(token.back())) token.remove_suffix(1);
    return !token.empty() && ConvertDateText(token, order).has_value();
}

// Answers LinkHasText for positions of one text as the walk moves forward. The next "</a>" and
// the first visible character behind a link are remembered, so that many links without an end
// tag or with nothing but tags behind them do not make each question read the page again.
class LinkTextProbe {
public:
    explicit LinkTextProbe(std::string_view text) : text_(text) {}

    bool HasText(size_t from) {
        if (!closeKnown_ || (close_ != npos && close_ < from)) {
            close_ = text1250::FindNoCase(text_, "</a>", from);
            closeKnown_ = true;
        }
        const size_t limit = close_ == npos ? text_.size() : close_;
        if (memoLimit_ == limit && from >= memoFrom_ && from <= memoVisible_) return memoVisible_ < limit;
        const std::string_view part = text_.substr(0, limit);
        size_t i = from;
        while (i < limit) {
            const char c = part[i];
            if (c == '<') {
                const size_t gt = part.find('>', i + 1);
                if (gt == npos) break;  // a "<" left without its ">" stays as text
                i = gt + 1;
            } else if (IsBlankOrBreak(c)) {
                ++i;
            } else {
                break;  // text, or a ">" that ends the removal of tags
            }
        }
        memoFrom_ = from;
        memoVisible_ = i;
        memoLimit_ = limit;
        return i < limit;
    }

private:
    std::string_view text_;
    size_t close_ = npos;
    bool closeKnown_ = false;
    size_t memoFrom_ = npos, memoVisible_ = 0, memoLimit_ = npos;
};

// The text without the links (from "<a" through "</a>", while the first "<a" stands before the
// first "</a>"), then without the tags (while the first "<" stands before the first ">").
std::string WithoutLinksAndTags(std::string text) {
    for (;;) {
        const size_t open = text1250::FindNoCase(text, "<a");
        const size_t close = text1250::FindNoCase(text, "</a>");
        if (open == npos || close == npos || open >= close) break;
        text.erase(open, close + 4 - open);
    }
    std::string out;
    size_t i = 0;
    for (;;) {
        const size_t lt = text.find('<', i);
        const size_t gt = text.find('>', i);
        if (lt == npos || gt == npos || lt >= gt) break;
        out.append(text, i, lt - i);
        i = gt + 1;
    }
    out.append(text, i, npos);
    return out;
}

}  // namespace

std::string RemoveScripts(std::string_view src) {
    static constexpr std::string_view kOpen = "<script", kClose = "</script>";
    const std::string low = text1250::Lower(src);
    std::string out;  // what is kept of src[0, i): it holds no "<script" of its own
    size_t i = 0;
    for (;;) {
        // Removing a block joins the text around it, which can form a new "<script" across the
        // join; it comes before any that lies wholly behind the join.
        size_t joined = npos;
        for (size_t k = out.size() >= kOpen.size() - 1 ? out.size() - (kOpen.size() - 1) : 0; k < out.size(); ++k) {
            const size_t inOut = out.size() - k;
            if (i + kOpen.size() - inOut > src.size()) continue;
            bool match = true;
            for (size_t j = 0; j < kOpen.size() && match; ++j) {
                const char c = j < inOut ? out[k + j] : src[i + j - inOut];
                match = text1250::ToLower(c) == kOpen[j];
            }
            if (match) {
                joined = k;
                break;
            }
        }
        size_t open = npos, openEnd;
        if (joined != npos) {
            openEnd = i + kOpen.size() - (out.size() - joined);
        } else {
            open = low.find(kOpen, i);
            if (open == npos) break;
            openEnd = open + kOpen.size();
        }
        const size_t close = low.find(kClose, openEnd);
        if (close == npos) break;
        if (joined != npos)
            out.resize(joined);
        else
            out.append(src.substr(i, open - i));
        i = close + kClose.size();
    }
    out.append(src.substr(i));
    return out;
}

std::string_view NextHtmlToken(std::string_view text) {
    if (text.empty()) return text;
    if (text[0] == '<') {
        const size_t gt = text.find('>', 1);
        return gt == npos ? text : text.substr(0, gt + 1);
    }
    const size_t lt = text.find('<');
    return lt == npos ? text : text.substr(0, lt);
}

bool LinkHasText(std::string_view text) { return LinkTextProbe(text).HasText(0); }

std::string NormalizeWhitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (!IsBlankOrBreak(c)) out.push_back(c);
    return out;
}

std::string KeepLongParagraphs(std::string_view text) {
    std::string out;
    size_t at = text.find("<li>");
    while (at != npos) {
        const size_t next = text.find("<li>", at + 3);
        const std::string_view paragraph = text.substr(at, (next == npos ? text.size() : next) - at);
        at = next;
        if (paragraph.find("!<select>!") != npos) continue;
        if (WithoutLinksAndTags(NormalizeWhitespace(paragraph)).size() > 30) out += paragraph;
    }
    return out;
}

std::string FindAnnotations(std::string_view page, const std::function<void(int)>& progress, DateOrder dateOrder) {
    if (progress) progress(1);
    const std::string copy = RemoveScripts(page);
    const std::string_view text = copy;
    size_t rest = text1250::FindNoCase(text, "<a ");
    if (rest == npos) return "";

    LinkTextProbe probe(text);
    std::string result;
    size_t lastLi = npos;  // where the current paragraph's "<li>" stands in result
    const auto append = [&](std::string_view piece) {
        const size_t li = piece.rfind("<li>");
        if (li != npos) lastLi = result.size() + li;
        result += piece;
    };
    bool inLink = false, full = false, skip = false;
    int shown = 1;
    while (rest < text.size()) {
        const size_t tokenAt = rest;
        std::string token(NextHtmlToken(text.substr(rest)));
        rest += token.size();
        if (progress && !page.empty()) {
            const int value = static_cast<int>((static_cast<int64_t>(page.size()) - static_cast<int64_t>(text.size() - rest)) * 100 /
                                               static_cast<int64_t>(page.size()));
            if (value != shown) progress(shown = value);
        }
        bool keyEmpty = true;
        for (const char c : token)
            if (!IsBlankOrBreak(c)) keyEmpty = false;

        if (inLink && text1250::EqualsNoCase(token, "</a>") && !result.empty() && result.back() == '>') {
            result += "</a>";
            inLink = false;
        }
        if (StartsNoCase(token, "<select")) token = "!<select>!";
        if (!token.empty() && token[0] == '<') {
            const bool linkTag = StartsNoCase(token, "<a ") || (StartsNoCase(token, "<a") && token.size() > 2 && token[2] == '\r');
            if (!linkTag || text1250::FindNoCase(token, "href") == npos) token.clear();
        }
        if (result.empty() || result.back() != kNul) result += kNul;
        if (token.empty() || keyEmpty) continue;

        if (inLink) {
            // The link's text: the text runs up to its "</a>", joined by blanks.
            inLink = false;
            while (rest < text.size()) {
                const std::string_view next = NextHtmlToken(text.substr(rest));
                if (text1250::EqualsNoCase(next, "</a>")) break;
                rest += next.size();
                if (next.front() != '<' && next.back() != '>') {
                    token += ' ';
                    token += next;
                }
            }
            append(token + "</a>");
            continue;
        }

        if (!StartsNoCase(token, "<a")) {
            if (lastLi != npos) {
                if (ReadsAsDate(token, dateOrder)) {
                    token.clear();
                } else {
                    if (result.size() - (lastLi + 1) > 200) full = skip = true;
                    if (full) skip = true;
                    if (skip) continue;
                    full = false;
                }
            }
        } else if (probe.HasText(rest)) {
            inLink = true;
            // What stands before the link decides whether it opens a paragraph: the start of the
            // page, a ">" or a digit does; a letter or "-" continues the current one. Blanks and
            // most punctuation are passed over.
            size_t i = tokenAt;
            while (i > 0) {
                const unsigned char c = static_cast<unsigned char>(text[i - 1]);
                if (IsDigit(c) || c >= 'A' || c == '>' || c == '-') break;
                --i;
            }
            const bool opens = i == 0 || text[i - 1] == '>' || IsDigit(static_cast<unsigned char>(text[i - 1])) || full;
            if (opens) {
                token.insert(0, "<li>");
                full = skip = false;
            }
        } else {
            token.clear();
        }
        if (skip) continue;
        append(token);
    }
    return KeepLongParagraphs(result);
}

}  // namespace news
