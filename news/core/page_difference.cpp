#include "page_difference.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "charset_fixup.h"
#include "cp1250.h"
#include "page_difference_search.h"
#include "template_engine.h"
#include "text_helpers.h"

namespace news {
namespace {

constexpr size_t npos = std::string::npos;

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

void DropFront(std::string& s, size_t n) { s.erase(0, std::min(n, s.size())); }

// Skips the part both texts begin with, in blocks of at least 20 characters (coarse doubling, then
// halving); when even the first 20 differ it still drops 10, as the stored excerpts always did.
void SkipCommonBeginning(std::string& now, std::string& old) {
    auto sameFront = [&](size_t n) {
        return std::string_view(now).substr(0, n) == std::string_view(old).substr(0, n);
    };
    size_t step = 20;
    while (step < now.size()) {
        if (!sameFront(step)) break;
        step *= 2;
    }
    step /= 2;
    DropFront(now, step);
    DropFront(old, step);
    do {
        if (sameFront(step)) {
            DropFront(now, step);
            DropFront(old, step);
        }
        step /= 2;
    } while (step >= 20);
}

// The first ">" at or after a place, for places that only move forward: one scan in all.
class NextTagEnd {
public:
    explicit NextTagEnd(std::string_view text) : text_(text) {}
    size_t From(size_t from) {
        if (!known_ || (found_ != npos && found_ < from)) found_ = text_.find('>', from), known_ = true;
        return found_;
    }

private:
    std::string_view text_;
    size_t found_ = npos;
    bool known_ = false;
};

// The last ">" before a place, for places that only move forward: one scan in all.
class LastTagEnd {
public:
    explicit LastTagEnd(std::string_view text) : text_(text) {}
    size_t Before(size_t end) {
        const size_t gt = text_.substr(scanned_, end - scanned_).rfind('>');
        if (gt != npos) last_ = scanned_ + gt;
        scanned_ = end;
        return last_;
    }

private:
    std::string_view text_;
    size_t scanned_ = 0, last_ = npos;
};

// A tag that holds no "<" or ">" but its first and last characters.
bool IsSimpleTag(std::string_view s) {
    return s.size() >= 2 && s.front() == '<' && s.back() == '>' &&
           s.find_first_of("<>", 1) == s.size() - 1;
}

// Calls fn with every run of the text from a "<" to the next ">" that holds no other "<".
template <typename Fn>
void ForEachSimpleTag(std::string_view text, Fn fn) {
    size_t lt = npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            lt = i;
        } else if (text[i] == '>') {
            if (lt != npos) fn(text.substr(lt, i + 1 - lt));
            lt = npos;
        }
    }
}

// Drops a tag cut in half by the skip: text up to a ">" that comes before any "<".
void DropCutTag(std::string& s) {
    const size_t lt = s.find('<'), gt = s.find('>');
    if (lt != npos && gt != npos && gt < lt) s.erase(0, gt + 1);
}

// The previous text, cut into pieces the way the walk cuts the new one: most pieces of a page
// that changed a little are whole pieces of its previous text, found at once by hash. Every tag
// holding no other "<" is indexed too, which answers those exactly, found or not. Anything else
// goes to the searcher, and each answer is kept.
class OldText {
public:
    explicit OldText(std::string_view old) : searcher_(old) {
        ForEachSimpleTag(old, [&](std::string_view tag) { known_.insert(tag); });
        NextTagEnd nextGt(old);
        for (size_t p = 0; p < old.size();) {
            size_t end = old[p] == '<' ? nextGt.From(p) : npos;
            end = end != npos ? end + 1 : std::min(old.find('<', p + 1), old.size());
            known_.insert(old.substr(p, end - p));
            p = end;
        }
    }

    bool Contains(std::string_view part) {
        if (part.empty() || known_.count(part)) return true;
        if (IsSimpleTag(part)) return false;
        const auto asked = asked_.find(part);
        if (asked != asked_.end()) return asked->second;
        const bool found = searcher_.Contains(part);
        asked_.emplace(part, found);
        return found;
    }

private:
    TextSearcher searcher_;
    std::unordered_set<std::string_view> known_;
    std::unordered_map<std::string_view, bool> asked_;  // parts of the new text asked before
};

// Occurrences of a tag in a text, ignoring case, as CountOccurrences counts them: a tag ends at its
// only ">", so its occurrences never overlap and each is the run from a "<" to the next ">". Tags
// holding no other "<" are counted in one pass; others (rare) go to a searcher.
class TagCounter {
public:
    explicit TagCounter(std::string_view text) : lower_(text1250::Lower(text)) {
        ForEachSimpleTag(lower_, [&](std::string_view tag) { ++simple_[tag]; });
    }
    TagCounter(const TagCounter&) = delete;  // the counts view the lower-cased text
    TagCounter& operator=(const TagCounter&) = delete;

    size_t Count(std::string_view tag) {
        const std::string lower = text1250::Lower(tag);
        if (IsSimpleTag(lower)) {
            const auto it = simple_.find(lower);
            return it == simple_.end() ? 0 : it->second;
        }
        if (!other_) other_.emplace(lower_);
        return other_->Count(lower);
    }

private:
    std::string lower_;
    std::unordered_map<std::string_view, size_t> simple_;
    std::optional<TextSearcher> other_;
};

}  // namespace

std::string PageDifference(std::string_view newText, std::string_view oldText,
                           const std::function<void()>& waitBriefly) {
    if (newText.empty()) return {};
    if (oldText.empty() || oldText == newText) return "<li>Žiadne zmeny na stránke.";

    std::string now = CollapseWhitespace(newText);
    std::string old = CollapseWhitespace(oldText);
    SkipCommonBeginning(now, old);

    // Clean the start: a word or a tag cut by the skip.
    const size_t blank = now.find(' ');
    if (blank != npos && TextSearcher(old).Contains(std::string_view(now).substr(0, blank))) now.erase(0, blank + 1);
    DropCutTag(now);
    DropCutTag(old);
    now = ReplaceAll(now, "> <", "><");
    if (!now.empty() && now.front() == ' ') now.erase(0, 1);
    const std::string copy = std::move(now);

    OldText oldIndex(old);
    std::optional<TagCounter> newTags, oldTags;
    NextTagEnd nextGt(copy);
    LastTagEnd lastGt(copy);
    const size_t firstLt = copy.find('<');

    // A link tag that the old text already holds is new all the same when the new text holds it
    // more often and the text in front of it is new. The text in front is the new text up to the
    // tag; when that ends with a tag, it is cut before its first "<" instead (as the stored excerpts
    // always judged it), and then only the text after its last ">" counts.
    std::optional<bool> leadIsNew;  // the same text for every link that follows a tag
    auto repeatedLinkIsNew = [&](size_t at, std::string_view tag) {
        if (!newTags) newTags.emplace(copy), oldTags.emplace(old);
        if (newTags->Count(tag) <= oldTags->Count(tag)) return false;
        if (waitBriefly) waitBriefly();
        auto isNew = [&](size_t begin, size_t end) {
            const std::string_view text = std::string_view(copy).substr(begin, end - begin);
            return !text.empty() && !oldIndex.Contains(text);
        };
        if (at > 0 && copy[at - 1] == '>' && firstLt < at) {
            if (!leadIsNew) {
                const size_t gt = std::string_view(copy).substr(0, firstLt).rfind('>');
                leadIsNew = isNew(gt == npos ? 0 : gt + 1, firstLt);
            }
            return *leadIsNew;
        }
        const size_t gt = lastGt.Before(at);
        return isNew(gt == npos ? 0 : gt + 1, at);
    };

    size_t at = 0;  // the walk's place in the copy
    std::string result;
    size_t extra = 0;
    while (at < copy.size()) {
        const size_t budget = 400 + extra;
        const size_t gt = copy[at] == '<' ? nextGt.From(at) : npos;
        if (gt != npos) {
            const std::string_view tag = std::string_view(copy).substr(at, gt + 1 - at);
            const size_t tagAt = at;
            if ((tag == "<p>" || tag == "<li>") && !EndsWith(result, "<br>") && !EndsWith(result, "<li>")) {
                result += "<br>";
                extra += 4;
            }
            at = gt + 1;
            if (text1250::Lower(tag.substr(0, 3)) != "<a ") continue;
            if (oldIndex.Contains(tag) && !repeatedLinkIsNew(tagAt, tag)) continue;
            result += tag;
            extra += tag.size() + 5;
            const size_t lt = copy.find('<', at);
            if (lt != npos) {
                result.append(copy, at, lt - at);
                result += "</a> ";
                at = lt;
            } else {
                result += "..</a> ";
            }
            continue;
        }

        // A text piece runs to the next "<"; a "<" without a ">" after it is text too, so the
        // walk always moves on. Once the excerpt fills its budget no piece is added, found or not.
        const size_t end = std::min(copy.find('<', at + 1), copy.size());
        const std::string_view piece = std::string_view(copy).substr(at, end - at);
        at = end;
        if (result.size() < budget && !oldIndex.Contains(piece)) {
            if (result.size() + piece.size() < budget) {
                result += piece;
                result += ' ';
            } else {
                const size_t room = budget - result.size();
                result += piece.substr(0, room);
                const std::string_view tail = piece.substr(room);
                const size_t cut = tail.substr(0, 19).find(' ');
                if (cut != npos) result += tail.substr(0, cut);
                result += ' ';
            }
        }
        if (result.size() > budget) break;
    }

    while (EndsWith(result, "<br>")) result.erase(result.size() - 4);
    if (result.empty()) return "<li>Na stránke nebolo nájdené nič nové.";
    return FixCharset("<li>" + result + "...\r\n", newText);
}

}  // namespace news
