#include "template_maker.h"

#include <algorithm>

#include "cp1250.h"
#include "text_occurrences.h"
#include "template_engine.h"
#include "text_helpers.h"

namespace news {
namespace {

constexpr size_t npos = std::string::npos;
constexpr char kNul = '\0';

// The lower-cased page with every layout tag's occurrences listed once, so that the segment
// builder's many "which tag comes first in this part of the page" questions cost a lookup each
// instead of a scan of the page.
class PageIndex {
public:
    // Keeps the candidates that occur in the page, in their order.
    PageIndex(std::string_view page, const std::vector<std::string>& candidates) : low_(text1250::Lower(page)) {
        for (const std::string& tag : candidates) {
            std::vector<size_t> at;
            for (size_t p = low_.find(tag); p != npos; p = low_.find(tag, p + 1)) at.push_back(p);
            if (at.empty()) continue;
            tags_.push_back(tag);
            positions_.push_back(std::move(at));
        }
        cursors_.assign(tags_.size(), 0);
    }

    const std::string& low() const { return low_; }
    size_t size() const { return low_.size(); }
    const std::string& tag(size_t i) const { return tags_[i]; }
    const std::vector<std::string>& tags() const { return tags_; }

    // The first occurrence of tag i that lies wholly inside [from, to), or npos. The maker asks
    // with from moving only forward, so each tag keeps where it was last found and reads on from
    // there: all questions together read each list once.
    size_t FirstIn(size_t i, size_t from, size_t to) const {
        const std::vector<size_t>& at = positions_[i];
        size_t& c = cursors_[i];
        if (c > 0 && at[c - 1] >= from)
            c = std::lower_bound(at.begin(), at.end(), from) - at.begin();
        else
            while (c < at.size() && at[c] < from) ++c;
        if (c == at.size() || at[c] + tags_[i].size() > to) return npos;
        return at[c];
    }

    // The tag whose first occurrence in [from, to) lies nearest its start (latest: farthest);
    // on equal positions the one later in the list. False when none occurs there.
    bool Earliest(size_t from, size_t to, size_t& tag, size_t& at) const { return Pick(from, to, false, tag, at); }
    bool Latest(size_t from, size_t to, size_t& tag, size_t& at) const { return Pick(from, to, true, tag, at); }

private:
    bool Pick(size_t from, size_t to, bool latest, size_t& tag, size_t& at) const {
        bool found = false;
        for (size_t i = 0; i < tags_.size(); ++i) {
            const size_t p = FirstIn(i, from, to);
            if (p == npos) continue;
            if (!found || (latest ? p >= at : p <= at)) {
                tag = i;
                at = p;
                found = true;
            }
        }
        return found;
    }

    std::string low_;
    std::vector<std::string> tags_;
    std::vector<std::vector<size_t>> positions_;
    mutable std::vector<size_t> cursors_;
};

// A piece the paragraph is located by: a link's start tag or a run of text.
bool Searchable(std::string_view piece) {
    return piece.empty() || piece[0] != '<' || text1250::EqualsNoCase(piece.substr(0, 2), "<a");
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string CollapseNulRuns(std::string_view list) {
    std::string out;
    out.reserve(list.size());
    for (const char c : list)
        if (!(c == kNul && !out.empty() && out.back() == kNul)) out.push_back(c);
    return out;
}

std::vector<std::string_view> SplitParagraphs(std::string_view list) {
    std::vector<std::string_view> paragraphs;
    size_t at = text1250::FindNoCase(list, "<li>");
    while (at != npos) {
        const size_t begin = at + 4;
        at = text1250::FindNoCase(list, "<li>", begin);
        paragraphs.push_back(list.substr(begin, (at == npos ? list.size() : at) - begin));
    }
    return paragraphs;
}

// Every text the placing of the paragraphs can seek, lower-cased: each piece trimmed (the backward
// pass), untrimmed (the forward pass), and untrimmed behind the part a missing piece was sought by
// (what the forward pass reads in its place).
std::vector<std::string_view> SoughtPieces(const std::vector<std::string_view>& paragraphs) {
    std::vector<std::string_view> sought;
    const auto add = [&](std::string_view piece) {
        if (!piece.empty() && Searchable(piece)) sought.push_back(piece);
    };
    for (const std::string_view para : paragraphs) {
        for (size_t begin = 0; begin <= para.size();) {
            const size_t nul = para.find(kNul, begin);
            const std::string_view raw = para.substr(begin, (nul == npos ? para.size() : nul) - begin);
            const std::string_view trimmed = TrimBlanks(raw);
            add(trimmed);
            add(raw);
            add(raw.substr(std::min(raw.size(), trimmed.size() > 30 ? trimmed.size() / 2 : trimmed.size())));
            if (nul == npos) break;
            begin = nul + 1;
        }
    }
    return sought;
}

// Finds the paragraphs' pieces in the lower-cased page, ignoring case.
class PieceFinder {
public:
    PieceFinder(const PageIndex& index, const std::vector<std::string_view>& pieces)
        : index_(index.low(), pieces, kOccurrenceLimitPerByte * index.size() + 65536, text1250::ToLower) {}

    size_t Last(std::string_view piece, size_t from, size_t to) const { return index_.Last(piece, from, to); }
    size_t First(std::string_view piece, size_t from) const { return index_.First(piece, from); }

private:
    // Enough for any list a page's own text gives; beyond it the pieces are sought by scans.
    static constexpr size_t kOccurrenceLimitPerByte = 4;
    TextOccurrences index_;
};

// Where one paragraph stands: [before, located) is the page in front of it, [located, after) the
// page it covers, and the page from after on is what follows it.
struct Placement {
    size_t before, located, after;
};

Placement PlaceParagraph(std::string_view para0, size_t pageFrom, const PageIndex& index, const PieceFinder& finder) {
    // Backward pass: the pieces from the paragraph's end, each searched before the one after it.
    // A piece the page lacks leaves a NUL and the unmatched remainder of its text in orig, which
    // the forward pass reads. orig is para0[0, keep) followed by the reverse of tailReversed.
    size_t keep = para0.size();
    std::string tailReversed;
    size_t para = para0.size();  // para0[0, para) is what is left of the paragraph
    size_t beforeEnd = index.size();
    while (para > 0) {
        while (para > 0 && para0[para - 1] == kNul) --para;
        const size_t nul = para0.substr(0, para).rfind(kNul);
        const size_t pieceBegin = nul == npos ? 0 : nul + 1;
        std::string_view piece = TrimBlanks(para0.substr(pieceBegin, para - pieceBegin));
        para = pieceBegin;
        if (piece.empty() || !Searchable(piece)) continue;
        const size_t at = finder.Last(piece, pageFrom, beforeEnd);
        if (at != npos) {
            beforeEnd = at;
            continue;
        }
        if (piece.size() > 30) piece = piece.substr(0, piece.size() / 2);
        // orig becomes: the rest of the paragraph, a NUL, and orig behind that rest and the piece.
        const size_t skip = piece.size();
        if (skip <= keep - para) {
            for (size_t i = keep; i > para + skip; --i) tailReversed.push_back(para0[i - 1]);
        } else {
            tailReversed.resize(tailReversed.size() - std::min(tailReversed.size(), skip - (keep - para)));
        }
        tailReversed.push_back(kNul);
        keep = para;
    }
    std::string orig(para0.substr(0, keep));
    orig.append(tailReversed.rbegin(), tailReversed.rend());

    // Forward pass: the page behind each piece found from the located start on.
    size_t page = beforeEnd;
    size_t front = 0, end = orig.size();
    while (front < end) {
        if (orig[end - 1] == kNul) --end;
        const size_t nul = std::string_view(orig).substr(0, end).find(kNul, front);
        const size_t pieceEnd = nul == npos ? end : nul;
        const std::string_view piece = std::string_view(orig).substr(front, pieceEnd - front);
        front = nul == npos ? end : nul + 1;
        if (piece.empty() || !Searchable(piece)) continue;
        const size_t at = finder.First(piece, page);
        if (at != npos) page = at + piece.size();
    }
    return {pageFrom, beforeEnd, page};
}

// The template text of one paragraph; after may move behind the tag that ends the last field.
std::string BuildTemplateSegment(const PageIndex& index, size_t before, size_t beforeEnd, size_t& after, size_t span,
                                 size_t spanEnd, std::string& format) {
    std::string segment;
    size_t tag = 0, at = 0;
    if (index.Earliest(before, beforeEnd, tag, at)) {
        segment += "{*}" + index.tag(tag);
        before = at + index.tag(tag).size();
    }
    while (index.Latest(before, beforeEnd, tag, at)) {
        segment += "{*}" + index.tag(tag);
        before = at + index.tag(tag).size();
    }
    while (index.Earliest(span, spanEnd, tag, at)) {
        segment += "{$}" + index.tag(tag);
        format += "{$}";
        span = at + index.tag(tag).size();
    }
    segment += "{$}";
    if (index.Earliest(after, index.size(), tag, at)) {
        segment += index.tag(tag);
        after = at + index.tag(tag).size();
    }
    return segment;
}

// Rebuilds template and format item by item: each item keeps the text in front of its first
// field and then as many fields as its template text holds fields ending like its last one.
bool NormalizeTemplateGroups(std::string& templ, std::string& format) {
    std::string newTempl, newFormat;
    const std::string_view z = format;
    const std::string_view t = templ;
    size_t zAt = 0, tAt = 0;
    while (zAt < z.size()) {
        const size_t next = text1250::FindNoCase(z, "<li>", zAt + 1);
        const size_t groupEnd = next == npos ? z.size() : next;
        const int fields = CountOccurrences(z.substr(zAt, groupEnd - zAt), "{$}");
        zAt = groupEnd;
        const size_t segBegin = tAt;
        for (int i = 0; i < fields; ++i) {
            const size_t f = t.find("{$}", tAt);
            if (f == npos) return false;  // the template lacks a field the format announces
            tAt = f + 3;
        }
        const size_t brace = t.find('{', tAt);
        tAt = brace == npos ? t.size() : brace;
        const std::string_view seg = t.substr(segBegin, tAt - segBegin);
        const size_t firstField = seg.find("{$}");
        const size_t lastBrace = seg.rfind('}');
        const std::string_view head = seg.substr(0, firstField == npos ? seg.size() : firstField);
        const std::string_view tail = lastBrace == npos ? std::string_view() : seg.substr(lastBrace + 1);
        const std::string field = "{$}" + std::string(tail);
        const int m = CountOccurrences(seg, field);
        newTempl += head;
        newFormat += "<li>";
        for (int i = 0; i < m; ++i) {
            newTempl += field;
            newFormat += "{$}";
        }
    }
    templ = std::move(newTempl);
    format = std::move(newFormat);
    return true;
}

}  // namespace

const std::vector<std::string>& LayoutTagCandidates() {
    static const std::vector<std::string> tags = {"<script", "</script>", "<center>", "</center>", "<table", "</table>",
                                                  "</div>",  "<br",       "<tr>",     "</tr>",     "<td>",   "</td>",
                                                  "<span",   "</span>",   "<p>",      "</p>"};
    return tags;
}

std::vector<std::string> CollectLayoutTags(std::string_view page) {
    const std::string low = text1250::Lower(page);
    std::vector<std::string> found;
    for (const std::string& tag : LayoutTagCandidates())
        if (low.find(tag) != npos) found.push_back(tag);
    return found;
}

std::string MakeTemplate(std::string_view page, std::string_view listIn, std::string& format,
                         const std::function<void(int)>& progress) {
    format.clear();
    const std::string list = CollapseNulRuns(listIn);
    const PageIndex index(page, LayoutTagCandidates());
    const std::vector<std::string>& tags = index.tags();
    // Without any layout tag there is nothing to describe a paragraph's place by.
    if (tags.empty()) return "";
    const std::vector<std::string_view> paragraphs = SplitParagraphs(list);
    const PieceFinder finder(index, SoughtPieces(paragraphs));
    const size_t count = paragraphs.size();

    std::string templ;
    size_t rest = 0;  // list[rest..] is what is left of the list
    size_t pageFrom = 0;
    for (size_t k = 1; rest < list.size(); ++k) {
        // A list whose paragraphs end before the list does (no "<li>" at all, or an empty last
        // paragraph) never empties: no template.
        if (k > count) {
            format.clear();
            return "";
        }
        const std::string_view para = paragraphs[k - 1];
        rest = list.find(para, rest) + para.size();
        const Placement where = PlaceParagraph(para, pageFrom, index, finder);
        format += "<li>{$}";
        size_t after = where.after;
        templ += BuildTemplateSegment(index, where.before, where.located, after, where.located, where.after, format);
        pageFrom = after;
        if (progress) progress(static_cast<int>(k * 50 / count + 50));
    }

    if (!NormalizeTemplateGroups(templ, format)) {
        format.clear();
        return "";
    }
    // A tag written without its ">" may carry attributes: the template skips them.
    for (const std::string& tag : tags)
        if (tag.back() != '>') templ = ReplaceAllFrom(templ, tag + "{", tag + "{*}>{");
    return templ;
}

std::string NthParagraph(std::string_view list, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        const size_t li = text1250::FindNoCase(list, "<li>", at);
        if (li == npos) return "";
        at = li + 4;
    }
    const size_t next = text1250::FindNoCase(list, "<li>", at);
    return std::string(list.substr(at, (next == npos ? list.size() : next) - at));
}

}  // namespace news
