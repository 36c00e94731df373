// The template maker read step by step as plain text work: every search cuts and lowercases the
// texts it looks at, as a first reading of the rules would. Slow, but plainly right; the tests
// hold the real maker to it on random pages and lists.
#pragma once
#include <string>
#include <vector>

#include "cp1250.h"
#include "template_engine.h"
#include "template_maker.h"
#include "text_helpers.h"

namespace literal {

// A single NUL byte, the separator between a paragraph's pieces; MakeTemplate uses it to fold
// doubled separators and to rejoin a paragraph after cutting a long piece.
inline const std::string kNul(1, '\0');

// Only empty pieces, plain text and tags that begin with "<a" in any case are looked for in the
// page; any other tag piece is skipped by both passes of MakeTemplate. Example: "<td>" is skipped,
// while "<A href=x>" and "Title A" are searched.
inline bool Searchable(const std::string& piece) {
    return piece.empty() || piece[0] != '<' || text1250::Lower(piece.substr(0, 2)) == "<a";
}

// Cuts spaces only; tabs and line breaks stay part of the piece.
inline std::string Trim(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Gives the text after the n-th "<li>" (any case) up to the next one, counting from 1; n past the
// count gives "". Positions found in the lowered copy are used on the original, so this relies on
// Lower keeping the length. Example: ("<li>a<LI>b", 2) gives "b".
inline std::string NthParagraph(std::string list, int n) {
    for (int i = 0; i < n; ++i) {
        const size_t li = text1250::Lower(list).find("<li>");
        if (li == std::string::npos) return "";
        list = list.substr(li + 4);
    }
    return list.substr(0, text1250::Lower(list).find("<li>"));
}

// Which listed tag comes first (latest: last) in text; on equal positions the later entry.
inline bool PickTag(const std::vector<std::string>& tags, const std::string& text, bool latest, std::string& tag,
                    size_t& at) {
    // Tags come lowercased from CollectLayoutTags and the text is lowered, so matches ignore case.
    // The position compared is each tag's first occurrence, and `at` is read only after a tag was
    // found, so its value on entry does not matter.
    bool found = false;
    for (const std::string& t : tags) {
        const size_t p = text1250::Lower(text).find(t);
        if (p == std::string::npos) continue;
        if (!found || (latest ? p >= at : p <= at)) {
            tag = t;
            at = p;
            found = true;
        }
    }
    return found;
}

// Worked example with tags {"<td>","</td>"}, before "<td>x</td><td>", span "A</td>B", after
// "</td>": the earliest tag gives "{*}<td>", the tag whose first occurrence is furthest in
// "x</td><td>" gives "{*}<td>", the span adds "{$}</td>" and one "{$}" to format, the closing
// "{$}" follows, then "</td>" from after. The result is "{*}<td>{*}<td>{$}</td>{$}</td>". `after`
// is cut past its tag, and the caller reads on from there for the next paragraph.
inline std::string BuildTemplateSegment(const std::vector<std::string>& tags, std::string before, std::string& after,
                                        std::string span, std::string& format) {
    std::string segment, tag;
    size_t at = 0;
    if (PickTag(tags, before, false, tag, at)) {
        segment = "{*}" + tag;
        before = before.substr(at + tag.size());
    }
    while (PickTag(tags, before, true, tag, at)) {
        segment += "{*}" + tag;
        before = before.substr(at + tag.size());
    }
    while (PickTag(tags, span, false, tag, at)) {
        segment += "{$}" + tag;
        format += "{$}";
        span = span.substr(at + tag.size());
    }
    segment += "{$}";
    if (PickTag(tags, after, false, tag, at)) {
        segment += tag;
        after = after.substr(at + tag.size());
    }
    return segment;
}

// Each format group starts at a "<li>", found from position 1 so the next group is not matched at
// the current one's start. The group takes as many "{$}"-ended parts of the template as it counts
// "{$}", plus text up to the next '{'. It is then rebuilt as its head plus m copies of "{$}"+tail,
// where tail is the text after the last '}'. With the segment traced above, head "{*}<td>{*}<td>",
// tail "</td>" and m = 2 return the same pair. The function returns false when the template holds
// fewer "{$}" than the format asks for.
inline bool NormalizeTemplateGroups(std::string& templ, std::string& format) {
    std::string z = format, t = templ, newT, newZ;
    while (!z.empty()) {
        const size_t next = text1250::Lower(z).find("<li>", 1);
        const std::string group = z.substr(0, next);
        z = z.substr(group.size());
        const int n = news::CountOccurrences(group, "{$}");
        std::string seg;
        for (int i = 0; i < n; ++i) {
            const size_t f = t.find("{$}");
            if (f == std::string::npos) return false;
            seg += t.substr(0, f) + "{$}";
            t = t.substr(f + 3);
        }
        const std::string upToBrace = t.substr(0, t.find('{'));
        seg += upToBrace;
        t = t.substr(upToBrace.size());
        const std::string head = seg.substr(0, seg.find("{$}"));
        const size_t lastBrace = seg.rfind('}');
        const std::string tail = lastBrace == std::string::npos ? "" : seg.substr(lastBrace + 1);
        const int m = news::CountOccurrences(seg, "{$}" + tail);
        newT += head;
        newZ += "<li>";
        for (int i = 0; i < m; ++i) {
            newT += "{$}" + tail;
            newZ += "{$}";
        }
    }
    templ = newT;
    format = newZ;
    return true;
}

inline std::string MakeTemplate(std::string page, std::string list, std::string& format) {
    format.clear();
    // Doubled separators become one, so runs of NULs split pieces the same way as a single NUL.
    list = news::ReplaceAll(list, kNul + kNul, kNul);
    const std::vector<std::string> tags = news::CollectLayoutTags(page);
    if (tags.empty()) return "";
    std::string templ;
    int count = 0;
    // Only as many paragraphs as there are "<li>" can be taken. If text is still left after that,
    // as with text before the first "<li>" or an empty last paragraph, the loop below fails.
    // Example: "<li>\0Title A\0<li>" counts 2, but the empty second paragraph removes nothing, so
    // a third round is needed and the function returns "".
    for (size_t p = text1250::Lower(list).find("<li>"); p != std::string::npos; p = text1250::Lower(list).find("<li>", p + 4))
        ++count;
    std::string rest = list;
    for (int k = 1; !rest.empty(); ++k) {
        if (k > count) {
            format.clear();
            return "";
        }
        std::string para = NthParagraph(list, k);
        std::string orig = para;
        // The paragraph's first occurrence in the unread list is dropped; an empty paragraph drops
        // nothing.
        rest = rest.substr(rest.find(para) + para.size());

        std::string before = page;
        // This is the backward pass. Pieces are taken from the paragraph's end, and each is
        // matched at its last occurrence in `before`; a hit cuts `before` to just ahead of it, so
        // earlier pieces must lie earlier on the page.
        while (!para.empty()) {
            while (!para.empty() && para.back() == '\0') para.pop_back();
            const size_t nul = para.rfind('\0');
            std::string piece = nul == std::string::npos ? para : para.substr(nul + 1);
            para = para.substr(0, para.size() - piece.size());
            piece = Trim(piece);
            if (piece.empty() || !Searchable(piece)) continue;
            const size_t at = text1250::Lower(before).rfind(text1250::Lower(piece));
            if (at != std::string::npos) {
                before = before.substr(0, at);
                continue;
            }
            // A missing piece over 30 characters loses its first half in orig, so the forward pass
            // searches only the rest. Example: with 41 characters, the first 20 are dropped and
            // the last 21 are searched.
            if (piece.size() > 30) piece = piece.substr(0, piece.size() / 2);
            orig = para + kNul + orig.substr(orig.size() - (orig.size() - para.size() - piece.size()));
        }
        // The page keeps only what follows `before`. When no piece was found, `before` is the
        // whole page and nothing is left for later paragraphs.
        page = page.substr(before.size());
        std::string span = page;
        // This is the forward pass. Pieces are taken in order, each found first in the page, and
        // the page advances past each hit; missing pieces are skipped. The text consumed becomes
        // the span.
        while (!orig.empty()) {
            if (orig.back() == '\0') orig.pop_back();
            const size_t nul = orig.find('\0');
            std::string piece = nul == std::string::npos ? orig : orig.substr(0, nul + 1);
            orig = orig.substr(piece.size());
            if (!piece.empty() && piece.back() == '\0') piece.pop_back();
            if (piece.empty() || !Searchable(piece)) continue;
            const size_t at = text1250::Lower(page).find(text1250::Lower(piece));
            if (at != std::string::npos) page = page.substr(at + piece.size());
        }
        span = span.substr(0, span.size() - page.size());
        format += "<li>{$}";
        templ += BuildTemplateSegment(tags, before, page, span, format);
    }
    if (!NormalizeTemplateGroups(templ, format)) {
        format.clear();
        return "";
    }
    // A tag kept without its '>' (one that carries attributes) gets "{*}>" wherever a marker
    // follows it directly, so the attributes are skipped.
    for (const std::string& tag : tags)
        if (tag.back() != '>') templ = news::ReplaceAllFrom(templ, tag + "{", tag + "{*}>{");
    return templ;
}

}  // namespace literal
