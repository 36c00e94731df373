// The page difference as it was first written: every piece of the new text searched for in the
// whole old text. Quadratic in the page, but plainly right; the tests and the differential fuzzer
// hold the indexed implementation to its results byte for byte.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "charset_fixup.h"
#include "cp1250.h"
#include "template_engine.h"
#include "text_helpers.h"

namespace news::reference {
using news::CollapseWhitespace;
using news::CountOccurrences;
using news::FixCharset;
using news::ReplaceAll;

constexpr size_t npos = std::string::npos;

inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != npos; }

inline bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

inline void DropFront(std::string& s, size_t n) { s.erase(0, std::min(n, s.size())); }

// Skips the part both texts begin with, in blocks of at least 20 characters (coarse doubling, then
// halving); when even the first 20 differ it still drops 10, as the stored excerpts always did.
inline void SkipCommonBeginning(std::string& now, std::string& old) {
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

// Drops a tag cut in half by the skip: text up to a ">" that comes before any "<".
inline void DropCutTag(std::string& s) {
    const size_t lt = s.find('<'), gt = s.find('>');
    if (lt != npos && gt != npos && gt < lt) s.erase(0, gt + 1);
}

// Whether a link tag that the old text already holds is new all the same: the new text holds it
// more often, and the text in front of it (front: the new text up to it) is new. Tags at the end of
// the front are stepped back over by cutting before the front's first "<", as the stored excerpts
// always judged it.
inline bool RepeatedLinkIsNew(std::string_view tag, std::string_view copy, std::string_view front,
                       std::string_view old, const std::function<void()>& waitBriefly) {
    if (CountOccurrences(copy, tag) <= CountOccurrences(old, tag)) return false;
    if (waitBriefly) waitBriefly();
    while (!front.empty() && front.back() == '>' && Contains(front, "<")) front = front.substr(0, front.find('<'));
    const size_t lastGt = front.rfind('>');
    const std::string_view text = lastGt == npos ? front : front.substr(lastGt + 1);
    return !text.empty() && !Contains(old, text);
}


inline std::string PageDifference(std::string_view newText, std::string_view oldText,
                                  const std::function<void()>& waitBriefly = {}) {
    if (newText.empty()) return {};
    if (oldText.empty() || oldText == newText) return "<li>Žiadne zmeny na stránke.";

    std::string now = CollapseWhitespace(newText);
    std::string old = CollapseWhitespace(oldText);
    SkipCommonBeginning(now, old);

    // Clean the start: a word or a tag cut by the skip.
    const size_t blank = now.find(' ');
    if (blank != npos && Contains(old, std::string_view(now).substr(0, blank))) now.erase(0, blank + 1);
    DropCutTag(now);
    DropCutTag(old);
    now = ReplaceAll(now, "> <", "><");
    if (!now.empty() && now.front() == ' ') now.erase(0, 1);
    const std::string copy = now;

    std::string_view rest = copy;  // the part of the new text not walked yet
    std::string result;
    size_t extra = 0;
    while (!rest.empty()) {
        const size_t budget = 400 + extra;
        const size_t gt = rest.find('>');
        if (rest.front() == '<' && gt != npos) {
            const std::string_view front = std::string_view(copy).substr(0, copy.size() - rest.size());
            const std::string_view tag = rest.substr(0, gt + 1);
            if ((tag == "<p>" || tag == "<li>") && !EndsWith(result, "<br>") && !EndsWith(result, "<li>")) {
                result += "<br>";
                extra += 4;
            }
            rest.remove_prefix(gt + 1);
            if (text1250::Lower(tag.substr(0, 3)) != "<a ") continue;
            if (Contains(old, tag) && !RepeatedLinkIsNew(tag, copy, front, old, waitBriefly)) continue;
            result += tag;
            extra += tag.size() + 5;
            const size_t lt = rest.find('<');
            if (lt != npos) {
                result += rest.substr(0, lt);
                result += "</a> ";
                rest.remove_prefix(lt);
            } else {
                result += "..</a> ";
            }
            continue;
        }

        // A text piece runs to the next "<"; a "<" without a ">" after it is text too, so the
        // walk always moves on.
        const std::string_view piece = rest.substr(0, rest.find('<', 1));
        rest.remove_prefix(piece.size());
        if (!Contains(old, piece)) {
            if (result.size() + piece.size() < budget) {
                result += piece;
                result += ' ';
            } else if (result.size() < budget) {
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

}  // namespace news::reference
