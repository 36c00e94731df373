#include "compose.h"

#include <algorithm>
#include <vector>

#include "cp1250.h"
#include "entities.h"
#include "text_helpers.h"
#include "tokenizer.h"
#include "text_to_html.h"

namespace news {
namespace {

constexpr std::string_view kOpen = "<dvcaption";
constexpr std::string_view kClose = "</dvcaption>";
constexpr std::string_view kLi = "<li>";

// The first occurrence of each tag in the template (ignoring case) replaced by its value. The tags
// are looked for in the template alone: a value that holds a tag's text stays as it is.
std::string FillFirst(std::string_view templ, std::initializer_list<std::pair<std::string_view, std::string>> tags) {
    std::vector<std::pair<size_t, const std::pair<std::string_view, std::string>*>> at;
    for (const auto& tag : tags)
        if (size_t p = text1250::FindNoCase(templ, tag.first); p != std::string_view::npos) at.push_back({p, &tag});
    std::sort(at.begin(), at.end());
    std::string out;
    size_t copied = 0;
    for (const auto& [p, tag] : at) {
        out.append(templ.substr(copied, p - copied));
        out.append(tag->second);
        copied = p + tag->first.size();
    }
    out.append(templ.substr(copied));
    return out;
}

std::string ReplaceEveryNoCase(std::string_view text, std::string_view tag, std::string_view by) {
    std::string out;
    size_t i = 0;
    for (;;) {
        size_t at = text1250::FindNoCase(text, tag, i);
        if (at == std::string_view::npos) break;
        out.append(text.substr(i, at - i));
        out.append(by);
        i = at + tag.size();
    }
    out.append(text.substr(i));
    return out;
}

size_t CountNoCase(std::string_view lower, std::string_view part) {
    size_t n = 0;
    for (size_t at = lower.find(part); at != std::string_view::npos; at = lower.find(part, at + part.size())) ++n;
    return n;
}

// Answers "does the text contain '<li>' followed by this item?" for every item of a block without
// reading the whole text again per item. An item holds no "<li>", so an occurrence starts right
// behind one of the text's "<li>" and ends before the next one is complete: each such stretch
// (with the first three characters of the next "<li>") is kept sorted, and an item occurs exactly
// when it is the beginning of one of them.
class ItemIndex {
public:
    explicit ItemIndex(std::string_view text) {
        const std::string lower = text1250::Lower(text);
        std::vector<size_t> starts;
        for (size_t at = lower.find(kLi); at != std::string::npos; at = lower.find(kLi, at + 1)) starts.push_back(at);
        for (size_t i = 0; i < starts.size(); ++i) {
            size_t begin = starts[i] + kLi.size();
            size_t end = i + 1 < starts.size() ? starts[i + 1] + kLi.size() - 1 : text.size();
            stretches_.push_back(text.substr(begin, std::max(begin, end) - begin));
        }
        std::sort(stretches_.begin(), stretches_.end());
    }
    bool Contains(std::string_view item) const {
        auto it = std::lower_bound(stretches_.begin(), stretches_.end(), item);
        return it != stretches_.end() && it->substr(0, item.size()) == item;
    }

private:
    std::vector<std::string_view> stretches_;
};

// The caption made safe for an identifier in the skin: nothing in it can end the attribute value
// it is written into.
std::string SafeCaption(std::string_view caption) {
    std::string out(caption);
    for (char& c : out)
        if (c == ' ' || c == '<' || c == '>' || c == '"' || c == '\'' || c == '`' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    return out;
}

struct ItemTemplate {
    std::string prefix, markedPrefix, suffix;
    std::string a, markedA, b, c;  // the shortened-item template's three parts
};

std::string MarkPrefix(const std::string& prefix) {
    if (prefix.find(kLi) != std::string::npos) return ReplaceAllFrom(prefix, kLi, "<li type=circle>");
    size_t c = text1250::FindNoCase(prefix, " color=");
    if (c != std::string::npos && c > 0 && prefix.find('>', c) != std::string::npos) {
        // The nearer of the next ">" and the next blank behind the attribute's own blank.
        long long gt = static_cast<long long>(prefix.find('>', c + 1)) + 1;
        size_t blankAt = prefix.find(' ', c + 1);
        long long blank = blankAt == std::string::npos ? 0 : static_cast<long long>(blankAt) + 1;
        size_t from = static_cast<size_t>(mensie(gt, blank) - 1);
        return prefix.substr(0, c) + " color=red" + prefix.substr(from);
    }
    return "<font color=red>" + prefix + "</font>";
}

ItemTemplate ReadItemTemplate(const Skin& skin, std::string_view safeCaption) {
    ItemTemplate t;
    static constexpr std::string_view kItem = "<dravolin-li>";
    size_t at = text1250::FindNoCase(skin.item, kItem);
    if (at != std::string::npos) {
        t.prefix = skin.item.substr(0, at);
        t.suffix = skin.item.substr(at + kItem.size());
        t.markedPrefix = MarkPrefix(t.prefix);
    }
    if (!skin.shortItem.empty()) {
        static constexpr std::string_view kLi1 = "<dravolin-li1>", kLi2 = "<dravolin-li2>";
        std::string s = ReplaceEveryNoCase(skin.shortItem, "<dravolin-naz>", safeCaption);
        size_t li1 = text1250::FindNoCase(s, kLi1);
        t.a = s.substr(0, li1);
        t.markedA = t.a.find(kLi) != std::string::npos ? ReplaceAllFrom(t.a, kLi, "<li type=circle>")
                                                        : "<font color=red>" + t.a + "</font>";
        std::string rest = li1 == std::string::npos ? std::string() : s.substr(li1 + kLi1.size());
        size_t li2 = text1250::FindNoCase(rest, kLi2);
        if (li2 == std::string::npos) {
            t.c = rest;
        } else {
            t.b = rest.substr(0, li2);
            t.c = rest.substr(li2 + kLi2.size());
        }
    }
    return t;
}

}  // namespace

bool IsMailboxCaption(std::string_view caption) {
    bool inTag = false;
    for (char c : caption) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (c == '@' && !inTag) return true;
    }
    return false;
}

namespace {

struct Block {
    std::string caption;
    std::string_view items;
    char digit;
    bool newOnly;
};

// One rendered block; counts into changed when it has new items.
std::string RenderBlock(const Block& block, const ItemIndex& old, const ItemIndex& previous,
                        const CompositionSettings& settings, CompositionState& state, bool& changed) {
    const Skin& skin = settings.skin;
    const char digit = block.digit;
    const bool handled = digit != '0' && digit != '9';
    const bool mailbox = IsMailboxCaption(block.caption);

    size_t total = CountNoCase(text1250::Lower(block.items), kLi);
    if (total > 0 && (digit == '0' || mailbox)) --total;
    const ItemTemplate t = ReadItemTemplate(skin, SafeCaption(block.caption));

    const std::string items = CollapseWhitespace(block.items);
    const std::string lower = text1250::Lower(items);
    std::string rendered;
    size_t fresh = 0;
    size_t first = lower.find(kLi);
    if (first == std::string::npos) {
        rendered = t.prefix + "Žiadne položky" + t.suffix;
    } else {
        const std::string_view all(items);
        for (size_t at = first; at != std::string::npos;) {
            size_t next = lower.find(kLi, at + 1);
            const bool last = next == std::string::npos;
            std::string_view item = all.substr(at + kLi.size(), (last ? items.size() : next) - at - kLi.size());
            at = next;

            const bool isNew = !previous.Contains(item);
            if (isNew) ++fresh;
            if ((digit == '1' || digit == '5') && old.Contains(item)) item = {};
            const bool marked = handled && isNew && !(mailbox && last);
            std::string one;
            bool shortened = false;
            // The running number goes into the skin's pieces only, never into the item's text.
            const std::string number = std::to_string(state.itemNumber);
            auto skin = [&](const std::string& piece) { return ReplaceEveryNoCase(piece, "<dravolin-naz2>", number); };
            if ((digit == '5' || digit == '6') && !t.a.empty() && item.size() > settings.itemLimit) {
                const ShortenedItem cut = ShortenItem(item, settings.itemLimit);
                if (cut.kept != item) {
                    one = skin(marked ? t.markedA : t.a) + cut.kept;
                    if (!t.b.empty()) one += skin(t.b) + std::string(item.substr(cut.covered)) + skin(t.c);
                    else one += skin(t.c);
                    shortened = true;
                }
            }
            if (!shortened && !item.empty())
                one = skin(marked ? t.markedPrefix : t.prefix) + std::string(item) + skin(t.suffix);
            rendered += one;
            ++state.itemNumber;
        }
    }
    if (rendered.empty() && block.newOnly) rendered = t.prefix + "Žiadne nové položky" + t.suffix;
    if (rendered.empty()) rendered = t.prefix + "Žiadne položky" + t.suffix;

    long long k = static_cast<long long>(fresh);
    if (mailbox && k > 0) --k;
    if (k > 0 && handled) changed = true;
    const std::string head = FillFirst(skin.caption, {{"<dravolin-caption>", block.caption},
                                                      {"<dravolin-spolu>", std::to_string(total)},
                                                      {"<dravolin-nove>", handled ? std::to_string(k) : "?"}});
    return head + rendered + skin.captionFooter;
}

}  // namespace

bool OsetriLi(std::string& body, std::string_view old, std::string_view previous, const CompositionSettings& settings,
              CompositionState& state) {
    const std::string lower = text1250::Lower(body);
    size_t open = lower.find(kOpen);
    if (open == std::string::npos) return false;
    std::string storedOld, storedPrevious;
    if (old.empty() && settings.userStore) old = storedOld = settings.userStore("oldct.htm");
    if (previous.empty() && settings.userStore) previous = storedPrevious = settings.userStore("todct.htm");
    const ItemIndex oldIndex(old), previousIndex(previous);

    bool changed = false;
    std::string out;
    out.reserve(body.size() + body.size() / 2);
    size_t copied = 0;
    // Each block is found behind the one before; a closing tag is looked for only behind its own
    // opening tag, so stray or missing tags end the walk instead of going back.
    while (open != std::string::npos) {
        size_t close = lower.find(kClose, open + kOpen.size());
        if (close == std::string::npos) break;
        size_t itemsBegin = close + kClose.size();
        size_t nextOpen = lower.find(kOpen, itemsBegin);
        size_t itemsEnd = nextOpen == std::string::npos ? body.size() : nextOpen;

        const size_t captionBegin = std::min(open + kOpen.size() + 1, close);
        Block block;
        block.caption = body.substr(captionBegin, close - captionBegin);
        block.digit = '9';
        if (!block.caption.empty() && block.caption.front() == '>') {
            block.digit = body[open + kOpen.size()];
            block.caption.erase(0, 1);
        }
        block.newOnly = settings.newOnly;
        if (!settings.newOnly && (block.digit == '1' || block.digit == '5')) ++block.digit;
        if (block.digit == '0' || block.digit == '9') block.newOnly = false;
        block.items = std::string_view(body).substr(itemsBegin, itemsEnd - itemsBegin);

        out.append(body, copied, open - copied);
        out += RenderBlock(block, oldIndex, previousIndex, settings, state, changed);
        copied = itemsEnd;
        open = nextOpen;
    }
    out.append(body, copied, std::string::npos);
    body = std::move(out);
    return changed;
}

ShortenedItem ShortenItem(std::string_view text, size_t itemLimit) {
    using Kind = htmlview::Token::Kind;
    long long budget = static_cast<long long>(itemLimit);
    ShortenedItem out;
    std::string& result = out.kept;
    // Where the kept part's links open: the start of the last one in result, and how many are open.
    size_t lastOpen = std::string::npos, opens = 0, closes = 0;
    htmlview::Tokenizer tokens(text);
    htmlview::Token token;
    while (tokens.Next(token)) {
        const std::string_view piece = text.substr(token.begin, token.end - token.begin);
        if (token.kind != Kind::Text) {
            if (token.kind == Kind::StartTag && token.name == "a") lastOpen = result.size(), ++opens;
            if (token.kind == Kind::EndTag && token.name == "a") ++closes;
            result.append(piece);
            continue;
        }
        budget -= static_cast<long long>(piece.size());
        if (budget > 0) {
            result.append(piece);
            continue;
        }
        size_t keep = static_cast<size_t>(static_cast<long long>(piece.size()) + budget);
        std::string_view remainder = piece.substr(keep);
        if (remainder.size() < 30) {
            keep = piece.size();
        } else {
            size_t blank = remainder.find(' ');
            if (blank != std::string_view::npos && blank + 1 < 30) keep += blank;
        }
        // Never inside a character reference: the cut moves to the end of the one it falls into.
        std::vector<size_t> starts;
        htmlview::DecodeEntities(piece, false, &starts);
        keep = *std::lower_bound(starts.begin(), starts.end(), keep);
        result.append(piece.substr(0, keep));
        out.covered = token.begin + keep;

        // A link opened in the kept part: close it when its "</a>" is near, else leave it out.
        if (opens <= closes) return out;
        const size_t tailBegin = token.end;
        size_t closeEnd = std::string_view::npos, closeAt = 0;
        std::string endTags;
        while (tokens.Next(token)) {
            if (token.kind == Kind::EndTag) endTags.append(text.substr(token.begin, token.end - token.begin));
            if (token.kind == Kind::EndTag && token.name == "a") {
                closeAt = token.begin - tailBegin;
                closeEnd = token.end;
                break;
            }
        }
        if (closeEnd == std::string_view::npos) return out;
        const size_t p = closeAt + 1, q = result.size() - (lastOpen + 1);
        if (p >= q) {
            result.resize(lastOpen);
            out.covered = lastOpen;
        } else if (keep == piece.size()) {
            result.append(text.substr(tailBegin, closeEnd - tailBegin));
            out.covered = closeEnd;
        } else {
            // Text between the cut and the "</a>" belongs to the rest: only the tags that close
            // what the kept part opened go with it.
            result.append(endTags);
        }
        return out;
    }
    out.covered = text.size();
    return out;
}

std::string Skrat300(std::string_view text, size_t itemLimit) { return ShortenItem(text, itemLimit).kept; }

std::string PageText(std::string_view body, const Skin& skin) {
    std::string page;
    page.reserve(skin.header.size() + body.size() + skin.footer.size());
    page += skin.header;
    page += body;
    page += skin.footer;
    return page;
}

}  // namespace news
