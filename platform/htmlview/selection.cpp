// The document's selection: two points in text nodes. Its htmlText is cut from the body's
// serialised form, so that what the template tools receive is the page's own markup.
#include <algorithm>

#include "dom.h"

namespace htmlview {
namespace {

// BuildVisible skips the children of these elements entirely, so none of their text reaches the
// visible string or its map. Tag names are compared in upper case.
bool IsInvisibleContainer(const std::string& t) {
    return t == "SCRIPT" || t == "STYLE" || t == "TITLE" || t == "HEAD" || t == "TEXTAREA" || t == "SELECT" ||
           t == "OPTION" || t == "NOSCRIPT" || t == "IFRAME" || t == "OBJECT";
}

// BuildVisible calls this on both the opening and the closing visit of an element, so each such
// element can put a space before and after its content. The last test matches H1 to H6.
bool IsBreaking(const std::string& t) {
    return t == "BR" || t == "P" || t == "DIV" || t == "LI" || t == "TR" || t == "TD" || t == "TH" || t == "UL" ||
           t == "OL" || t == "TABLE" || t == "HR" || t == "PRE" || t == "BLOCKQUOTE" || t == "DT" || t == "DD" ||
           (t.size() == 2 && t[0] == 'H' && t[1] >= '1' && t[1] <= '6');
}

// Each entry matches one character of the visible text. rawBegin and rawEnd are that character's
// span in node->raw(), so a decoded reference such as &lt; maps back to all of its source bytes.
struct VisibleChar {
    Node* node;  // nullptr for a break between blocks
    size_t rawBegin, rawEnd;
};

// Walks the body in document order with an explicit stack, so deep nesting cannot overflow the
// call stack. An element's first visit pushes its closing visit and then its children in reverse,
// so the first child is popped first. A run of whitespace becomes one space mapped to the run's
// first character, and text and map always have equal length.
void BuildVisible(const Document& doc, std::string& text, std::vector<VisibleChar>& map) {
    bool space = false;
    auto emitSpace = [&](Node* node, size_t b, size_t e) {
        // Nothing is added at the start or after a space, so breaks never double. For example,
        // "<p>a</p><p>b</p>" gives "a b": the closing P adds the space, and the second P's opening
        // visit finds it already there.
        if (text.empty() || text.back() == ' ') return;
        text += ' ';
        map.push_back({node, b, e});
    };
    std::vector<std::pair<Node*, bool>> work{{doc.body(), false}};
    while (!work.empty()) {
        auto [n, closing] = work.back();
        work.pop_back();
        if (n->isElement()) {
            if (IsBreaking(n->tagName())) {
                emitSpace(nullptr, 0, 0);
                space = false;
            }
            if (closing || IsInvisibleContainer(n->tagName())) continue;
            work.push_back({n, true});
            for (size_t i = n->children().size(); i-- > 0;) work.push_back({n->children()[i], false});
            continue;
        }
        // Only text nodes add characters; comments and other non-element nodes add nothing.
        if (n->kind() != NodeKind::Text) continue;
        const std::string& t = n->text();
        // offsets[i + 1] is read even for the last character, so textOffsets must hold one more
        // entry than text().
        const auto& offsets = n->textOffsets();
        for (size_t i = 0; i < t.size(); ++i) {
            if (IsSpace(t[i])) {
                if (!space) emitSpace(n, offsets[i], offsets[i + 1]);
                space = true;
                continue;
            }
            space = false;
            text += t[i];
            map.push_back({n, offsets[i], offsets[i + 1]});
        }
    }
    // A trailing space, from whitespace or a break, is dropped together with its map entry, so the
    // lengths stay equal.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
        map.pop_back();
    }
}

}  // namespace

// order() indexes nodesInOrder_, so it orders nodes in the document. Within one node the raw
// offsets decide, and equal points are not Before.
bool Document::Before(const SelectionPoint& a, const SelectionPoint& b) {
    if (a.node != b.node) return a.node->order() < b.node->order();
    return a.offset < b.offset;
}

// Points that are not text nodes of this document clear the selection instead. Offsets are clamped
// to the raw length, and the points are swapped so that selStart_ never follows selEnd_.
void Document::select(SelectionPoint a, SelectionPoint b) {
    if (!a.node || !b.node || a.node->kind() != NodeKind::Text || b.node->kind() != NodeKind::Text ||
        &a.node->document() != this || &b.node->document() != this) {
        emptySelection();
        return;
    }
    a.offset = std::min(a.offset, a.node->raw().size());
    b.offset = std::min(b.offset, b.node->raw().size());
    if (Before(b, a)) std::swap(a, b);
    selStart_ = a;
    selEnd_ = b;
    Notify(nullptr);
}

// Clearing a selection that is already empty sends no notification.
void Document::emptySelection() {
    bool had = selStart_.node != nullptr;
    selStart_ = selEnd_ = {};
    if (had) Notify(nullptr);
}

// Serialises the body while recording where each node starts in the output, then adds the raw
// offsets. This relies on a text node being written as its raw source. For example, a node
// starting at 40 with offset 3 gives 43.
std::string Document::selectionHtmlText() const {
    if (!hasSelection()) return {};
    std::vector<size_t> starts(nodesInOrder_.size(), std::string::npos);
    std::string body;
    Serialize(body_, body, &starts);
    size_t a = starts[selStart_.node->order()], b = starts[selEnd_.node->order()];
    // Nodes that Serialize never reaches keep npos in starts.
    if (a == std::string::npos || b == std::string::npos) return {};  // outside the body
    a += selStart_.offset;
    b += selEnd_.offset;
    // A collapsed selection (a == b) gives an empty string.
    return a < b && b <= body.size() ? body.substr(a, b - a) : std::string();
}

// Collects decoded characters from every text node between the two ends. A character is kept only
// when its whole raw span lies inside [from, to], so a reference cut in the middle is dropped.
std::string Document::selectionText() const {
    if (!hasSelection()) return {};
    std::string out;
    for (size_t i = selStart_.node->order(); i <= selEnd_.node->order(); ++i) {
        Node* n = nodesInOrder_[i];
        if (n->kind() != NodeKind::Text) continue;
        size_t from = n == selStart_.node ? selStart_.offset : 0;
        size_t to = n == selEnd_.node ? selEnd_.offset : n->raw().size();
        const auto& offsets = n->textOffsets();
        for (size_t c = 0; c < n->text().size(); ++c)
            if (offsets[c] >= from && offsets[c + 1] <= to) out += n->text()[c];
    }
    return out;
}

std::string Document::visibleText() const {
    std::string text;
    std::vector<VisibleChar> map;
    BuildVisible(*this, text, map);
    return text;
}

// begin and end index the visible text, end exclusive. Breaks at either edge belong to no node and
// are trimmed. If only breaks remain, for example [1, 2) over "a b" when the space is a break, the
// result is false.
bool Document::visibleRange(size_t begin, size_t end, SelectionPoint* a, SelectionPoint* b) const {
    std::string text;
    std::vector<VisibleChar> map;
    BuildVisible(*this, text, map);
    if (begin >= end || end > map.size()) return false;
    while (begin < end && !map[begin].node) ++begin;
    while (end > begin && !map[end - 1].node) --end;
    if (begin >= end) return false;
    *a = {map[begin].node, map[begin].rawBegin};
    *b = {map[end - 1].node, map[end - 1].rawEnd};
    return true;
}

// Rebuilds the visible text on every call. When the range is refused, the current selection is
// left unchanged.
bool Document::selectVisible(size_t begin, size_t end) {
    SelectionPoint a, b;
    if (!visibleRange(begin, end, &a, &b)) return false;
    select(a, b);
    return true;
}

}  // namespace htmlview
