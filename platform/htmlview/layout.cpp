/*
 * Lays a parsed document out for one view width and turns the result into positioned text runs,
 * picture and rule boxes, form field boxes and background fills, then maps screen points to
 * document positions and back. LayOut takes its starting colours from BODY attributes and drives a
 * Layouter. The Layouter walks the node tree with a Style that each element copies and changes,
 * and collects the words and atomic items of the current line in items_. FlushLine fixes their
 * vertical positions once the line's tallest ascent and descent are known. Blocks save and restore
 * the flow edges and the list state around their children, and tables measure cells with measuring
 * sub-Layouters, which share one MeasureCache, before a sub-Layouter lays each cell out into the
 * same Layout. HitTest and PointOf convert between points and node/offset pairs through each run's
 * caret and offsets vectors.
 */
#include "layout.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "cp1250.h"
#include "url.h"

namespace htmlview {
namespace {

// Pixel sizes for FONT size levels 1 to 7, indexed by level minus one; relative sizes count from
// level 3, which is 16 px.
constexpr int kFontPx[7] = {10, 13, 16, 18, 24, 32, 48};
// Tables nested deeper than this are not laid out as grids: Walk hands them to Block, so their
// cells flow as plain blocks.
constexpr int kMaxTableDepth = 4;
// Pieces one layout holds at most. A news page has a few thousand; a hostile page of many
// megabytes could otherwise take more memory than a 32-bit program has. What lies beyond is
// not laid out (the document itself keeps all of it).
constexpr size_t kMaxPieces = 400000;

// Reads a leading decimal integer, so "120px" gives 120 and "+2" gives 2. An empty string, or one
// with no digits such as "abc", gives the fallback. The clamp to ±100000 keeps later products such
// as count × character width inside int.
int Number(const std::string& s, int fallback) {
    if (s.empty()) return fallback;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str()) return fallback;
    return static_cast<int>(std::clamp(v, -100000L, 100000L));
}

// A length attribute: pixels, or a percentage of the available width.
int Length(const std::string& s, int available, int fallback) {
    // "50%" with 600 available gives 300, and "150%" is capped at 100 % and gives 600. A negative
    // or unreadable value gives the fallback.
    if (s.empty()) return fallback;
    int v = Number(s, -1);
    if (v < 0) return fallback;
    return s.find('%') != std::string::npos ? available * std::min(v, 100) / 100 : v;
}

// A list item's marker that is waiting to be placed on the item's first line. It is drawn to the
// left of left.
struct Marker {
    enum class Kind { None, Disc, Circle, Square, Text } kind = Kind::None;
    std::string text;
    FontSpec font;
    Color color = 0;
    int left = 0;  // the list item's content edge
};

// Passed down the tree by value: each element works on its own copy, so a change holds only for
// that element's descendants. link is the A element whose href the text carries.
struct Style {
    FontSpec font;
    Color color = 0;
    Color linkColor = 0x0000FF;
    Node* link = nullptr;
    bool pre = false;
};

// Tag names are compared as tagName gives them, in upper case.
bool IsBlock(const std::string& t) {
    static constexpr std::string_view kBlocks[] = {"P", "DIV", "UL", "OL", "LI", "H1", "H2", "H3", "H4", "H5", "H6",
                                                   "PRE", "BLOCKQUOTE", "CENTER", "DL", "DT", "DD", "FORM", "ADDRESS",
                                                   "DIR", "MENU", "XMP", "LISTING", "PLAINTEXT", "FIELDSET", "CAPTION",
                                                   "TR", "TD", "TH", "TBODY", "THEAD", "TFOOT", "NOFRAMES"};
    return std::find(std::begin(kBlocks), std::end(kBlocks), t) != std::end(kBlocks);
}

// Elements whose whole subtree takes no room and is never walked.
bool IsHidden(const std::string& t) {
    return t == "SCRIPT" || t == "STYLE" || t == "HEAD" || t == "TITLE" || t == "IFRAME" || t == "OBJECT" ||
           t == "EMBED" || t == "APPLET" || t == "MAP" || t == "OPTION" || t == "OPTGROUP" || t == "FRAMESET" ||
           t == "META" || t == "LINK";
}

// Letters count as bijective base 26: 1 is "a", 26 is "z", 27 is "aa" and 28 is "ab", while n ≤ 0
// gives "0". Roman numerals are clamped to 1..3999, so 1994 becomes "mcmxciv". Any other type
// gives plain decimal digits.
std::string RomanOrLetter(int n, char type) {
    if (type == 'a' || type == 'A') {
        std::string s;
        for (int v = n; v > 0; v = (v - 1) / 26) s.insert(s.begin(), static_cast<char>((type == 'a' ? 'a' : 'A') + (v - 1) % 26));
        return s.empty() ? "0" : s;
    }
    if (type == 'i' || type == 'I') {
        static const std::pair<int, const char*> kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                             {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                             {5, "v"},    {4, "iv"},   {1, "i"}};
        std::string s;
        int v = std::clamp(n, 1, 3999);
        for (auto [value, text] : kRoman)
            while (v >= value) {
                s += text;
                v -= value;
            }
        return type == 'I' ? text1250::Upper(s) : s;
    }
    return std::to_string(n);
}

// Widths of table cells laid out at one width, shared by all passes: a cell's style comes only
// from its ancestors, so its measure never changes within one layout.
using MeasureCache = std::map<std::pair<const Node*, int>, int>;

// Lays one flow (the body, or one table cell) out into out_. It keeps the flow's cursor, the
// pending line, the list stacks and the list marker. Cell sub-Layouters start with fresh state but
// write into the same Layout and cache.
class Layouter {
public:
    // measuring turns off the recording of element tops and the narrowing of wide tables.
    // wholeWords turns off cutting words that are wider than a line.
    Layouter(const Document& doc, Measurer& m, Layout& out, MeasureCache& cache, int tableDepth = 0, bool measuring = false,
             bool wholeWords = false)
        : doc_(doc), m_(m), out_(out), cache_(cache), tableDepth_(tableDepth), measuring_(measuring),
          wholeWords_(wholeWords) {}

    // Keeps an 8 px margin on every side: a width of 800 gives a content width of 784 starting at
    // x 8. The final FlushLine places the last line before the height is read.
    void Document(int width, Style style) {
        left_ = 8;
        width_ = std::max(1, width - 16);
        y_ = 8;
        Walk(doc_.body(), style);
        FlushLine();
        out_.height = y_ + 8;
        out_.width = width;
    }

    // Lays children of an element out into [left, left + width) from y; returns the y below.
    int Contents(const Node* e, int left, int width, int y, Style style, int align) {
        // Overwrites the flow edges, y and alignment without saving them, and flushes the last
        // pending line before returning its bottom.
        left_ = left;
        width_ = std::max(1, width);
        y_ = y;
        align_ = align;
        for (Node* c : e->children()) Walk(c, style);
        FlushLine();
        return y_;
    }
    // The rightmost x reached by anything placed. Measure lays content out from x 0, so for
    // Measure this value is the content's width.
    int maxRight() const { return maxRight_; }

private:
    // A piece on the current line waiting for FlushLine. index points into runs, boxes or fields,
    // depending on kind.
    struct Item {
        enum class Kind { Run, Box, Field } kind;
        size_t index;
        int ascent, descent;
    };

    // Once the three lists together hold kMaxPieces entries, Walk, Word and PreText add nothing
    // more.
    bool Full() const { return out_.runs.size() + out_.boxes.size() + out_.fields.size() >= kMaxPieces; }

    // Text takes the pre or normal path. An element's top is recorded before its own margin is
    // applied. The order of the tests matters: BR and IMG come before form fields, a TABLE beyond
    // the depth limit falls through to Block, and any other element simply passes its changed
    // style on to its children.
    void Walk(Node* n, const Style& style) {
        if (Full()) return;
        if (n->kind() == NodeKind::Text) {
            if (style.pre) PreText(n, style);
            else Text(n, style);
            return;
        }
        if (!n->isElement()) return;
        const std::string& t = n->tagName();
        if (IsHidden(t)) return;
        if (!measuring_) out_.tops.emplace(n, y_);
        Style s = style;
        ApplyInlineStyle(n, s);
        if (t == "BR") return Break(s);
        if (t == "IMG") return Picture(n, s);
        if (n->isFormField()) return Field(n, s);
        if (t == "HR") return Rule(n);
        if (t == "TABLE" && tableDepth_ < kMaxTableDepth) return Table(n, s);
        if (t == "BODY" || IsBlock(t) || t == "TABLE") return Block(n, s);
        for (Node* c : n->children()) Walk(c, s);
    }

    // The tag tests form one else-if chain, so each tag applies only one of these changes. PRE and
    // its kin also set s.pre below. BIG turns 16 px into 19 px, and SMALL, SUP and SUB turn 16 px
    // into 13 px, never going below 8.
    void ApplyInlineStyle(Node* n, Style& s) {
        const std::string& t = n->tagName();
        if (t == "B" || t == "STRONG" || t == "TH") s.font.bold = true;
        else if (t == "I" || t == "EM" || t == "CITE" || t == "VAR" || t == "DFN" || t == "ADDRESS") s.font.italic = true;
        else if (t == "U" || t == "INS") s.font.underline = true;
        else if (t == "TT" || t == "CODE" || t == "KBD" || t == "SAMP" || t == "PRE" || t == "XMP" || t == "LISTING") {
            s.font.monospace = true;
            // Monospace and a named face exclude each other: each branch clears the other.
            s.font.face.clear();
        } else if (t == "BIG") s.font.size = s.font.size * 6 / 5;
        else if (t == "SMALL" || t == "SUP" || t == "SUB") s.font.size = std::max(8, s.font.size * 5 / 6);
        else if (t.size() == 2 && t[0] == 'H' && t[1] >= '1' && t[1] <= '6') {
            static constexpr int kHeading[6] = {32, 24, 19, 16, 13, 11};
            // Heading sizes are fixed and do not depend on the inherited size.
            s.font.size = kHeading[t[1] - '1'];
            s.font.bold = true;
        } else if (t == "FONT") {
            // An unreadable colour keeps the inherited one, because it is passed in as the
            // fallback.
            if (n->hasAttribute("color")) s.color = ParseColor(n->getAttribute("color"), s.color);
            std::string size = n->getAttribute("size");
            if (!size.empty()) {
                int v = Number(size, 3);
                // Any size with a leading sign is relative to level 3: "+1" gives level 4 (18 px)
                // and "-2" gives level 1 (10 px). "5" gives 24 px, and "9" is clamped to level 7.
                int level = size[0] == '+' || size[0] == '-' ? 3 + v : v;
                s.font.size = kFontPx[std::clamp(level, 1, 7) - 1];
            }
            std::string face = n->getAttribute("face");
            if (!face.empty()) {
                // Only the first name of a list is used, trimmed of blanks: "Arial, Helvetica"
                // gives "Arial".
                s.font.face = face.substr(0, face.find(','));
                while (!s.font.face.empty() && s.font.face.back() == ' ') s.font.face.pop_back();
                while (!s.font.face.empty() && s.font.face.front() == ' ') s.font.face.erase(0, 1);
                s.font.monospace = false;
            }
        } else if (t == "A" && n->hasAttribute("href")) {
            // Link text takes the link colour over any FONT colour set further out.
            s.link = n;
            s.color = s.linkColor;
            s.font.underline = true;
        }
        if (t == "PRE" || t == "XMP" || t == "LISTING" || t == "PLAINTEXT") s.pre = true;
    }

    // ---- lines ----

    void ApplyMargin() {
        // Vertical margins wait until the next content, so margins of adjacent blocks collapse
        // into the larger one instead of adding up.
        y_ += pendingMargin_;
        pendingMargin_ = 0;
    }
    void Margin(int m) { pendingMargin_ = std::max(pendingMargin_, m); }

    void Place(Item::Kind kind, size_t index, int width, int ascent, int descent) {
        // The caller has already set the piece's x to left_ + curX_. Place only advances the
        // cursor and widens maxRight_.
        items_.push_back({kind, index, ascent, descent});
        curX_ += width;
        maxRight_ = std::max(maxRight_, left_ + curX_);
    }

    void FlushLine() {
        // An empty line draws nothing, except the marker of a list item that produced no content
        // at all. Block asks for that marker through forceMarker_, and it takes one line of the
        // marker font's height.
        if (items_.empty()) {
            if (marker_.kind != Marker::Kind::None && markerPlaced_ == false && forceMarker_) {
                FontMetrics fm = m_.Metrics(marker_.font);
                ApplyMargin();
                EmitMarker(y_ + fm.ascent);
                y_ += fm.ascent + fm.descent;
            }
            return;
        }
        ApplyMargin();
        int ascent = 0, descent = 0;
        for (const Item& i : items_) {
            ascent = std::max(ascent, i.ascent);
            descent = std::max(descent, i.descent);
        }
        // Centre gives (width − line)/2 and right gives width − line. On an overfull line the
        // offset is negative and is clamped to 0, so such a line starts at the left edge.
        int offset = align_ == 1 ? (width_ - curX_) / 2 : align_ == 2 ? width_ - curX_ : 0;
        offset = std::max(0, offset);
        for (const Item& i : items_) {
            // Every piece sits on a shared baseline: with ascents 20 and 13, the baseline is y +
            // 20 and the piece with ascent 13 gets its top at y + 7.
            int top = y_ + ascent - i.ascent;
            if (i.kind == Item::Kind::Run) {
                out_.runs[i.index].y = top;
                out_.runs[i.index].x += offset;
            } else if (i.kind == Item::Kind::Box) {
                out_.boxes[i.index].y = top;
                out_.boxes[i.index].x += offset;
            } else {
                out_.fields[i.index].y = top;
                out_.fields[i.index].x += offset;
            }
        }
        // A list item's marker goes on the baseline of the item's first line, and only once.
        if (marker_.kind != Marker::Kind::None && !markerPlaced_) EmitMarker(y_ + ascent);
        y_ += ascent + descent + 1;
        items_.clear();
        curX_ = 0;
        space_ = false;
    }

    // A text marker ends 6 px left of the content edge. A bullet is a square of font size/3
    // pixels, at least 5 (16 px text gives 5), set 10 px left of the edge and raised about a third
    // of the ascent above the baseline.
    void EmitMarker(int baseline) {
        markerPlaced_ = true;
        FontMetrics fm = m_.Metrics(marker_.font);
        if (marker_.kind == Marker::Kind::Text) {
            TextRun r;
            r.font = marker_.font;
            r.color = marker_.color;
            m_.Positions(r.font, marker_.text, r.caret);
            r.text = marker_.text;
            r.width = r.caret.back();
            r.height = fm.ascent + fm.descent;
            r.baseline = fm.ascent;
            r.x = marker_.left - 6 - r.width;
            r.y = baseline - fm.ascent;
            out_.runs.push_back(std::move(r));
            return;
        }
        int size = std::max(5, marker_.font.size / 3);
        Box b{marker_.kind == Marker::Kind::Disc     ? Box::Kind::Disc
              : marker_.kind == Marker::Kind::Circle ? Box::Kind::Circle
                                                     : Box::Kind::Square};
        b.w = b.h = size;
        b.x = marker_.left - 10 - size;
        b.y = baseline - fm.ascent / 3 - size / 2 - 1;
        b.color = marker_.color;
        out_.boxes.push_back(b);
    }

    void Break(const Style& s) {
        // A BR on an empty line still moves down one line of the current font, so BRs in a row
        // make blank lines. A BR at the start of a list item also brings out the item's marker.
        if (items_.empty()) {
            FontMetrics fm = m_.Metrics(s.font);
            ApplyMargin();
            if (marker_.kind != Marker::Kind::None && !markerPlaced_) EmitMarker(y_ + fm.ascent);
            y_ += fm.ascent + fm.descent + 1;
        } else {
            FlushLine();
        }
        space_ = false;
    }

    // ---- text ----

    void EmitRun(Node* node, const Style& s, const std::string& text, std::vector<size_t> offsets,
                 std::vector<int> caret) {
        // The run's y is left for FlushLine. The code treats caret as holding one x per character
        // boundary, with its last entry the run's width, and offsets as holding one source offset
        // per byte plus an end offset.
        FontMetrics fm = m_.Metrics(s.font);
        TextRun r;
        r.font = s.font;
        r.color = s.color;
        r.x = left_ + curX_;
        r.width = caret.back();
        r.height = fm.ascent + fm.descent;
        r.baseline = fm.ascent;
        r.text = text;
        r.node = node;
        r.offsets = std::move(offsets);
        r.caret = std::move(caret);
        r.link = s.link;
        int w = r.width;
        out_.runs.push_back(std::move(r));
        Place(Item::Kind::Run, out_.runs.size() - 1, w, fm.ascent, fm.descent);
    }

    // Places the word [b, wordEnd) of the node's text. spaceAt is the source offset of a collapsed
    // blank before the word, or npos if there is none. When the blank came from another node, it
    // is emitted as a run of its own before the word, or dropped if the line breaks at this point.
    void Word(Node* node, const Style& s, size_t b, size_t wordEnd, size_t spaceAt) {
        const std::string& t = node->text();
        const auto& offs = node->textOffsets();
        if (spaceAt != std::string::npos && spaceNode_ != node) {
            // The blank ended the text before (as in "more <a href=x>link</a>"): it is that
            // text's character and takes no underline or link from the word after it.
            std::vector<int> word, blank;
            // The fit test uses only the first piece of at most 256 bytes, the same piece the loop
            // below places first.
            m_.Positions(s.font, t.substr(b, std::min(wordEnd, b + 256) - b), word);
            Style plain = s;
            plain.font.underline = false;
            plain.link = nullptr;
            m_.Positions(plain.font, " ", blank);
            if (!items_.empty() && curX_ + blank.back() + word.back() > width_) FlushLine();
            if (!items_.empty())
                EmitRun(spaceNode_, plain, " ", {spaceAt, spaceNode_->textOffsets().back()}, std::move(blank));
            spaceAt = std::string::npos;
        }
        while (b < wordEnd && !Full()) {
            // A very long word is measured in pieces, so that cutting it stays linear.
            size_t e = std::min(wordEnd, b + 256);
            // A blank is never placed at the start of a line.
            bool withSpace = spaceAt != std::string::npos && !items_.empty();
            std::string text = (withSpace ? " " : "") + t.substr(b, e - b);
            std::vector<int> caret;
            m_.Positions(s.font, text, caret);
            if (!items_.empty() && curX_ + caret.back() > width_) {
                // After the break items_ is empty, so the retry computes withSpace as false and
                // drops the blank.
                FlushLine();
                continue;  // again at the line start, without the space
            }
            std::vector<size_t> o;
            if (withSpace) o.push_back(spaceAt);
            for (size_t i = b; i < e; ++i) o.push_back(offs[i]);
            size_t take = e - b;
            // This happens only on an empty line. k counts the characters of text that fit, at
            // least 1. With a width of 100 and 12 px characters, caret[8] is 96 and caret[9] is
            // 108, so k is 8, eight bytes are placed, and the rest goes on the next line because b
            // < e.
            if (items_.empty() && caret.back() > width_ && take > 1 && !wholeWords_) {
                // A word wider than the whole line is cut where the line ends.
                size_t k = 1;
                while (k < text.size() && caret[k + 1] <= width_) ++k;
                size_t skip = withSpace ? 1 : 0;
                take = std::max<size_t>(1, k - skip);
                text.resize(skip + take);
                caret.resize(skip + take + 1);
                o.resize(skip + take);
            }
            // The run's end offset is that of the first byte not taken. textOffsets must hold an
            // entry one past the last byte, since b + take can equal the text's size.
            o.push_back(offs[b + take]);
            EmitRun(node, s, text, std::move(o), std::move(caret));
            b += take;
            spaceAt = std::string::npos;
            // Only a cut leaves b < e. Pieces of an uncut long word follow each other on the same
            // line.
            if (b < e) FlushLine();
        }
    }

    void Text(Node* node, const Style& s) {
        // Whitespace of any length collapses to one pending blank. Its position is taken from the
        // first whitespace character, and space_ carries over into the next text node, so the
        // blank in "a <b>b</b>" is kept. FlushLine clears space_, so blanks at the end of a line
        // vanish.
        const std::string& t = node->text();
        const auto& offs = node->textOffsets();
        size_t i = 0;
        while (i < t.size()) {
            if (IsSpace(t[i])) {
                if (!space_) {
                    spaceAt_ = offs[i];
                    spaceNode_ = node;
                }
                space_ = true;
                ++i;
                continue;
            }
            size_t e = i;
            while (e < t.size() && !IsSpace(t[e])) ++e;
            Word(node, s, i, e, space_ ? spaceAt_ : std::string::npos);
            space_ = false;
            i = e;
        }
    }

    void PreText(Node* node, const Style& s) {
        // Keeps whitespace as it is. A '\n' closes the current run and breaks the line, and a '\r'
        // is dropped. A tab pads the run with blanks up to the next multiple of 8 bytes, with each
        // blank mapped to the tab's offset: "ab\tc" becomes "ab" plus six blanks, then "c".
        const std::string& t = node->text();
        const auto& offs = node->textOffsets();
        std::string line;
        std::vector<size_t> o;
        auto emit = [&](size_t endOffset) {
            if (line.empty() || Full()) return;
            std::vector<int> caret;
            m_.Positions(s.font, line, caret);
            o.push_back(endOffset);
            EmitRun(node, s, line, std::move(o), std::move(caret));
            line.clear();
            o.clear();
        };
        for (size_t i = 0; i < t.size() && !Full(); ++i) {
            if (t[i] == '\r') continue;
            if (t[i] == '\n') {
                emit(offs[i]);
                Break(s);
                continue;
            }
            if (t[i] == '\t') {
                do {
                    line += ' ';
                    o.push_back(offs[i]);
                } while (line.size() % 8);
                continue;
            }
            line += t[i];
            o.push_back(offs[i]);
        }
        // The last segment ends at the text's end offset.
        emit(offs[t.size()]);
    }

    // ---- atomic items ----

    void Picture(Node* n, const Style& s) {
        // When only one dimension is given, the other follows the picture's aspect ratio: width
        // 200 on a 400×300 picture gives a height of 150. When the size stays unknown, the alt
        // text is shown instead, with no node and all offsets 0, so HitTest treats it only as a
        // link and never as a selection point.
        int w = Number(n->getAttribute("width"), -1), h = Number(n->getAttribute("height"), -1);
        std::string src = n->getAttribute("src");
        if ((w < 0 || h < 0) && !src.empty()) {
            int pw = 0, ph = 0;
            if (m_.PictureSize(ResolveUrl(doc_.url(), src), &pw, &ph)) {
                if (w < 0 && h < 0) w = pw, h = ph;
                else if (w < 0) w = ph ? pw * h / ph : pw;
                else h = pw ? ph * w / pw : ph;
            }
        }
        if (w < 0 || h < 0) {
            std::string alt = n->getAttribute("alt");
            if (alt.empty()) return;
            std::vector<int> caret;
            m_.Positions(s.font, alt, caret);
            if (!items_.empty() && curX_ + caret.back() > width_) FlushLine();
            EmitRun(nullptr, s, alt, std::vector<size_t>(alt.size() + 1, 0), std::move(caret));
            return;
        }
        // Sizes are capped at 4000 px. The box's ascent is its full height with descent 0, so its
        // bottom rests on the baseline.
        w = std::min(w, 4000);
        h = std::min(h, 4000);
        GapBefore(s);
        if (!items_.empty() && curX_ + w > width_) FlushLine();
        Box b{Box::Kind::Picture};
        b.x = left_ + curX_;
        b.w = w;
        b.h = h;
        b.node = n;
        out_.boxes.push_back(b);
        Place(Item::Kind::Box, out_.boxes.size() - 1, w, h, 0);
        space_ = false;
    }

    int FieldTextWidth(std::string_view text) {
        std::vector<int> caret;
        m_.Positions(FieldFont(), text, caret);
        return caret.back();
    }
    // Fields use this fixed font, whatever the surrounding style.
    static FontSpec FieldFont() {
        FontSpec f;
        f.face = "Tahoma";
        f.size = 13;
        return f;
    }

    // The blank before a picture or a field, which belongs to no text run.
    void GapBefore(const Style& s) {
        // A pending blank before a picture or field becomes a bare advance in the current font,
        // but only in the middle of a line.
        if (space_ && !items_.empty()) {
            std::vector<int> caret;
            m_.Positions(s.font, " ", caret);
            curX_ += caret.back();
        }
        space_ = false;
    }

    // Hidden inputs take no room. Widths come from an average character width (the alphabet's
    // width / 26): with an average of 6, a text input of size 20 is 128 px. Each field is placed 1
    // px in from a slot 2 px wider than itself. Its ascent is h − 4 and its descent 4, so its
    // bottom lies 4 px below the baseline.
    void Field(Node* n, const Style& s) {
        const std::string& t = n->tagName();
        std::string type = n->type();
        if (t == "INPUT" && type == "hidden") return;
        FontMetrics fm = m_.Metrics(FieldFont());
        int line = fm.ascent + fm.descent;
        int avg = std::max(1, FieldTextWidth("abcdefghijklmnopqrstuvwxyz") / 26);
        int w = 0, h = line + 8;
        if (t == "INPUT" && (type == "checkbox" || type == "radio")) {
            w = h = 17;
        } else if (t == "INPUT" && (type == "submit" || type == "reset" || type == "button" || type == "image")) {
            std::string caption = n->value();
            // Any button with an empty value other than reset is labelled "Submit".
            if (caption.empty()) caption = type == "reset" ? "Reset" : "Submit";
            w = FieldTextWidth(caption) + 20;
            h = line + 10;
        } else if (t == "BUTTON") {
            w = FieldTextWidth(n->innerText()) + 20;
            h = line + 10;
        } else if (t == "TEXTAREA") {
            w = std::clamp(Number(n->getAttribute("cols"), 20), 1, 500) * avg + 24;
            h = std::clamp(Number(n->getAttribute("rows"), 2), 1, 200) * line + 8;
        } else if (t == "SELECT") {
            int widest = 0;
            for (Node* o : n->options()) widest = std::max(widest, FieldTextWidth(o->innerText()));
            int rows = std::clamp(Number(n->getAttribute("size"), n->hasAttribute("multiple") ? 4 : 1), 1, 100);
            w = widest + 28;
            // A list box (size above 1, or 4 rows by default when multiple) is as tall as its
            // rows. A drop-down is one line tall.
            h = rows > 1 ? rows * line + 4 : line + 8;
        } else {
            w = std::clamp(Number(n->getAttribute("size"), 20), 1, 500) * avg + 8;
        }
        w = std::min(w, 2000);
        GapBefore(s);
        if (!items_.empty() && curX_ + w + 2 > width_) FlushLine();
        out_.fields.push_back({n, left_ + curX_ + 1, 0, w, h});
        Place(Item::Kind::Field, out_.fields.size() - 1, w + 2, h - 4, 4);
        space_ = false;
    }

    void Rule(Node* n) {
        // Stands on its own line between collapsing 8 px margins. With width_ 600, width="50%"
        // gives a 300 px rule, centred by default at left_ + 150.
        FlushLine();
        Margin(8);
        ApplyMargin();
        Box b{Box::Kind::Rule};
        b.w = Length(n->getAttribute("width"), width_, width_);
        b.w = std::clamp(b.w, 1, std::max(1, width_));
        b.h = std::clamp(Number(n->getAttribute("size"), 2), 1, 100);
        std::string align = text1250::Lower(n->getAttribute("align"));
        b.x = left_ + (align == "left" ? 0 : align == "right" ? width_ - b.w : (width_ - b.w) / 2);
        b.y = y_;
        b.color = n->hasAttribute("color") ? ParseColor(n->getAttribute("color"), 0x808080) : 0x808080;
        out_.boxes.push_back(b);
        maxRight_ = std::max(maxRight_, b.x + b.w);
        y_ += b.h;
        Margin(8);
    }

    // ---- blocks ----

    int AlignOf(Node* n, int inherited) {
        // Gives 0 for left, 1 for centre and 2 for right. "justify" counts as left, and a missing
        // or unknown value keeps the inherited alignment.
        std::string a = text1250::Lower(n->getAttribute("align"));
        if (a == "center" || a == "middle") return 1;
        if (a == "right") return 2;
        if (a == "left" || a == "justify") return 0;
        return inherited;
    }

    void Block(Node* n, const Style& s) {
        FlushLine();
        const std::string& t = n->tagName();
        int em = s.font.size;
        int top = 0, bottom = 0, indent = 0, rightIndent = 0;
        // Margins are given in ems of the current font size. Only the outermost list gets margins,
        // while nested lists sit flush against the text around them.
        if (t == "P" || t == "PRE" || t == "XMP" || t == "BLOCKQUOTE" || t == "DL") top = bottom = em;
        else if (t.size() == 2 && t[0] == 'H' && t[1] >= '1' && t[1] <= '6') top = bottom = em * 2 / 3;
        else if (t == "UL" || t == "OL" || t == "DIR" || t == "MENU") {
            top = bottom = listDepth_ == 0 ? em : 0;
            indent = 40;
        }
        if (t == "BLOCKQUOTE") indent = rightIndent = 40;
        // An item outside any list (the news page's items stand so) moves in just enough for
        // its marker, which would otherwise fall off the left edge; what follows the item
        // belongs to it, so a list's whole indent would push the rest of the page in too.
        if (t == "LI" && listDepth_ == 0) indent = 16;
        if (t == "DD") indent = 40;
        Margin(top);

        // Everything a block changes is saved here and restored after its children, so siblings
        // never see a child's indent, alignment or list state.
        int saveLeft = left_, saveWidth = width_, saveAlign = align_, saveDepth = listDepth_;
        Marker saveMarker = marker_;
        bool savePlaced = markerPlaced_;
        std::vector<int> saveCounters = counters_;
        std::vector<char> saveTypes = listTypes_;
        left_ += indent;
        width_ = std::max(1, width_ - indent - rightIndent);
        if (t == "CENTER") align_ = 1;
        else if (t != "BODY") align_ = AlignOf(n, align_);
        // BODY always starts left-aligned, whatever was inherited.
        if (t == "BODY") align_ = 0;

        // Each list pushes one counter and one type character, kept in step. Bulleted lists choose
        // disc, circle or square by nesting level unless type names one, so a third nested UL gets
        // squares.
        if (t == "UL" || t == "OL" || t == "DIR" || t == "MENU") {
            ++listDepth_;
            std::string type = n->getAttribute("type");
            if (t == "OL") {
                counters_.push_back(Number(n->getAttribute("start"), 1));
                listTypes_.push_back(type.empty() ? '1' : type[0]);
            } else {
                std::string lower = text1250::Lower(type);
                char kind = lower == "circle" ? 'c' : lower == "square" ? 's' : lower == "disc" ? 'd'
                            : listDepth_ == 1 ? 'd' : listDepth_ == 2 ? 'c' : 's';
                counters_.push_back(0);
                listTypes_.push_back(kind);
            }
        }
        if (t == "LI") StartItem(n, s);

        for (Node* c : n->children()) Walk(c, s);
        // Makes the last flush give an empty item its marker; the flag is cleared right after.
        forceMarker_ = t == "LI";
        FlushLine();
        forceMarker_ = false;

        left_ = saveLeft;
        width_ = saveWidth;
        align_ = saveAlign;
        listDepth_ = saveDepth;
        if (t == "UL" || t == "OL" || t == "DIR" || t == "MENU") {
            // Counters are restored only when a list ends, so numbering carries over from one LI
            // to the next within the list.
            counters_ = saveCounters;
            listTypes_ = saveTypes;
        }
        if (t == "LI") {
            // An item's marker state ends with the item, so a nested item's marker never carries
            // out into its parent item.
            marker_ = saveMarker;
            markerPlaced_ = savePlaced;
        }
        Margin(bottom);
    }

    void StartItem(Node* n, const Style& s) {
        // left_ already holds the item's indent, so the marker stands against the item's content
        // edge. An item outside any list gets a disc.
        marker_ = Marker{};
        markerPlaced_ = false;
        marker_.font = s.font;
        marker_.color = s.color;
        marker_.left = left_;
        char listType = listTypes_.empty() ? 'd' : listTypes_.back();
        std::string own = n->getAttribute("type");
        bool ordered = !listTypes_.empty() && !(listType == 'd' || listType == 'c' || listType == 's');
        // An item's type names a bullet that makes it unordered. Any other value changes the
        // numbering style, and only inside an ordered list.
        if (!own.empty()) {
            std::string lower = text1250::Lower(own);
            if (lower == "circle") listType = 'c', ordered = false;
            else if (lower == "square") listType = 's', ordered = false;
            else if (lower == "disc") listType = 'd', ordered = false;
            else if (ordered) listType = own[0];
        }
        if (ordered) {
            // ordered holds only when listTypes_ is not empty, and counters_ grows with it, so
            // back() exists here.
            int& counter = counters_.back();
            // value resets the counter, and the following items count on from it: OL start=3
            // type=i numbers its items "iii.", "iv.", and so on.
            if (n->hasAttribute("value")) counter = Number(n->getAttribute("value"), counter);
            marker_.kind = Marker::Kind::Text;
            marker_.text = RomanOrLetter(counter, listType) + ".";
            ++counter;
        } else {
            marker_.kind = listType == 'c' ? Marker::Kind::Circle : listType == 's' ? Marker::Kind::Square
                                                                                   : Marker::Kind::Disc;
        }
    }

    // ---- tables ----

    struct Cell {
        // column is the first grid column the cell covers and span its colspan. minW and maxW
        // include the padding on both sides.
        Node* node;
        int column, span;
        int minW = 0, maxW = 0;
    };

    // The width a cell's content needs when laid out in width: with width 1, its narrowest
    // (the widest word, which is not cut for it, or picture or field), with a huge width its widest.
    int Measure(Node* cell, const Style& s, int width) {
        // Cached by (cell, width). The sub-layout writes into a throwaway Layout and measures, so
        // nested tables keep their true minimum instead of being squeezed. At width 1 it also does
        // not cut words.
        auto key = std::make_pair(static_cast<const Node*>(cell), width);
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        Layout scratch;
        Layouter sub(doc_, m_, scratch, cache_, tableDepth_ + 1, true, width == 1);
        sub.Contents(cell, 0, width, 0, s, 0);
        return cache_[key] = sub.maxRight();
    }

    void Table(Node* table, const Style& styleIn) {
        // TR elements count directly or inside TBODY, THEAD or TFOOT. Consecutive TD or TH
        // directly under the TABLE share one row with a null row element. When there are several
        // CAPTIONs, the last one is used.
        std::vector<std::pair<Node*, std::vector<Node*>>> rows;  // row element (may be null), cells
        Node* caption = nullptr;
        auto addRow = [&](Node* tr) {
            std::vector<Node*> cells;
            for (Node* c : tr->children())
                if (c->is("TD") || c->is("TH")) cells.push_back(c);
            rows.push_back({tr, cells});
        };
        for (Node* c : table->children()) {
            if (c->is("TR")) addRow(c);
            else if (c->is("TBODY") || c->is("THEAD") || c->is("TFOOT")) {
                for (Node* r : c->children())
                    if (r->is("TR")) addRow(r);
            } else if (c->is("TD") || c->is("TH")) {
                if (rows.empty() || rows.back().first) rows.push_back({nullptr, {}});
                rows.back().second.push_back(c);
            } else if (c->is("CAPTION")) caption = c;
        }
        if (rows.empty()) return Block(table, styleIn);
        FlushLine();
        Style s = styleIn;
        // Cell text is not treated as preformatted, even when the table lies inside PRE.
        s.pre = false;

        // A border attribute with no number means 1. The defaults are cellpadding 1 and
        // cellspacing 2.
        int border = table->hasAttribute("border") ? std::clamp(Number(table->getAttribute("border"), 1), 0, 20) : 0;
        int pad = std::clamp(Number(table->getAttribute("cellpadding"), 1), 0, 100);
        int spacing = std::clamp(Number(table->getAttribute("cellspacing"), 2), 0, 100);

        std::vector<std::vector<Cell>> grid;
        int columns = 0;
        // Cells in each row fill columns left to right from column 0, each taking colspan columns.
        // The widest row sets the column count.
        for (auto& [tr, cells] : rows) {
            std::vector<Cell> row;
            int col = 0;
            for (Node* c : cells) {
                int span = std::clamp(Number(c->getAttribute("colspan"), 1), 1, 100);
                row.push_back({c, col, span});
                col += span;
            }
            columns = std::max(columns, col);
            grid.push_back(std::move(row));
        }
        columns = std::max(columns, 1);
        std::vector<int> colMin(columns, 0), colMax(columns, 0);
        for (auto& row : grid)
            for (Cell& c : row) {
                Style cs = s;
                ApplyInlineStyle(c.node, cs);
                // A fixed pixel width raises a cell's widest size, but never below its narrowest;
                // percentage widths play no part here. Only single-column cells set column bounds
                // directly.
                c.minW = Measure(c.node, cs, 1) + 2 * pad;
                c.maxW = Measure(c.node, cs, 100000) + 2 * pad;
                int fixed = Length(c.node->getAttribute("width"), width_, -1);
                if (fixed > 0 && c.node->getAttribute("width").find('%') == std::string::npos)
                    c.maxW = std::max(c.minW, fixed);
                if (c.span == 1) {
                    colMin[c.column] = std::max(colMin[c.column], c.minW);
                    colMax[c.column] = std::max(colMax[c.column], c.maxW);
                }
            }
        for (auto& row : grid)
            for (Cell& c : row)
                if (c.span > 1) {
                    // A spanning cell's shortfall is spread evenly over its columns, and the
                    // remainder of the division is dropped. A minimum of 100 over two columns of
                    // 30 each adds 20 to both, giving 50 and 50.
                    int end = std::min(columns, c.column + c.span);
                    int haveMin = 0, haveMax = 0;
                    for (int i = c.column; i < end; ++i) haveMin += colMin[i], haveMax += colMax[i];
                    int n = end - c.column;
                    for (int i = c.column; i < end; ++i) {
                        if (c.minW > haveMin) colMin[i] += (c.minW - haveMin) / n;
                        if (c.maxW > haveMax) colMax[i] += (c.maxW - haveMax) / n;
                    }
                }

        // Room taken by the outer border and the gaps between columns: 3 columns with spacing 2
        // and border 1 give 2 + 8 = 10.
        int chrome = 2 * border + (columns + 1) * spacing;
        int sumMin = 0, sumMax = 0;
        for (int i = 0; i < columns; ++i) sumMin += colMin[i], sumMax += colMax[i];
        int requested = Length(table->getAttribute("width"), width_, -1);
        // A requested width is honoured, but never below the sum of the minimums. Otherwise the
        // table takes its widest size, capped at the available room but not below the minimums.
        int inner = requested > 0 ? std::max(requested - chrome, sumMin) : std::min(sumMax, std::max(width_ - chrome, sumMin));
        // The view scrolls only up and down: a table wider than the view is narrowed to fit, and
        // only then are words cut. Measuring keeps the real minimum for the enclosing table.
        int available = std::max(columns, width_ - chrome);
        bool squeeze = !measuring_ && inner > available;
        if (squeeze) inner = available;
        std::vector<int> widths(columns);
        // When even the widest sizes fit, the extra is shared in proportion to them. When squeezed
        // below the minimums, columns shrink in proportion to their minimums and words get cut.
        // Otherwise columns interpolate: minimums {50,100}, maximums {200,400} and inner 400 give
        // 50+150·250/450 = 133 and 100+300·250/450 = 266.
        if (sumMax <= inner) {
            int extra = inner - sumMax;
            for (int i = 0; i < columns; ++i)
                widths[i] = colMax[i] + (sumMax > 0 ? static_cast<int>(static_cast<long long>(extra) * colMax[i] / sumMax) : extra / columns);
        } else if (sumMin > inner && squeeze) {
            for (int i = 0; i < columns; ++i)
                widths[i] = std::max(1, static_cast<int>(static_cast<long long>(colMin[i]) * inner / std::max(1, sumMin)));
        } else if (sumMin >= inner) {
            widths = colMin;
        } else {
            for (int i = 0; i < columns; ++i)
                widths[i] = colMin[i] + static_cast<int>(static_cast<long long>(colMax[i] - colMin[i]) * (inner - sumMin) /
                                                         std::max(1, sumMax - sumMin));
        }
        int tableW = chrome;
        for (int w : widths) tableW += w;
        // Left edges of the columns, from the first column's edge.
        std::vector<int> columnX(columns + 1, 0);
        // columnX[i] is column i's offset from the first column, including the gaps. A cell
        // covering [first,last) is columnX[last] − columnX[first] − spacing wide.
        for (int i = 0; i < columns; ++i) columnX[i + 1] = columnX[i] + widths[i] + spacing;

        if (caption) {
            // The caption goes above the table, centred, in the table's own flow.
            int saveAlign = align_;
            align_ = 1;
            for (Node* c : caption->children()) Walk(c, s);
            FlushLine();
            align_ = saveAlign;
        }
        ApplyMargin();
        int align = AlignOf(table, align_);
        int x0 = left_ + (align == 1 ? std::max(0, (width_ - tableW) / 2) : align == 2 ? std::max(0, width_ - tableW) : 0);
        int top = y_;
        // Remembers where this table's fills begin, so its background can be put in front of all
        // its cells' fills in out_.fills.
        size_t tableFill = out_.fills.size();
        int y = top + border + spacing;

        for (size_t r = 0; r < grid.size(); ++r) {
            Node* tr = rows[r].first;
            int rowTop = y, rowHeight = 0;
            // Records the range of output each cell produced, so the whole cell can be shifted for
            // vertical alignment after the row's height is known.
            struct Placed {
                Cell* cell;
                int x, w, height;
                size_t runs, boxes, fields, fills, runsEnd, boxesEnd, fieldsEnd, fillsEnd;
            };
            std::vector<Placed> placed;
            for (Cell& c : grid[r]) {
                int first = std::min(columns, c.column), last = std::min(columns, c.column + c.span);
                int x = x0 + border + spacing + columnX[first];
                int w = columnX[last] - columnX[first] - spacing;
                Style cs = s;
                ApplyInlineStyle(c.node, cs);
                // Alignment comes from the cell's align, then from the row's, then the default:
                // centre for TH and left for TD.
                int cellAlign = AlignOf(c.node, tr ? AlignOf(tr, c.node->is("TH") ? 1 : 0) : (c.node->is("TH") ? 1 : 0));
                Placed p{&c, x, w, 0, out_.runs.size(), out_.boxes.size(), out_.fields.size(), out_.fills.size(), 0, 0, 0, 0};
                if (!measuring_) out_.tops.emplace(c.node, rowTop);
                // Each cell gets a fresh flow state but writes into this Layout, so its pieces
                // land in the ranges recorded in Placed.
                Layouter sub(doc_, m_, out_, cache_, tableDepth_ + 1, measuring_);
                int bottom = sub.Contents(c.node, x + pad, w - 2 * pad, rowTop + pad, cs, cellAlign);
                maxRight_ = std::max(maxRight_, x + w);
                // Content height plus bottom padding, raised to the cell's height attribute.
                p.height = bottom - rowTop + pad;
                p.height = std::max(p.height, Number(c.node->getAttribute("height"), 0));
                p.runsEnd = out_.runs.size();
                p.boxesEnd = out_.boxes.size();
                p.fieldsEnd = out_.fields.size();
                p.fillsEnd = out_.fills.size();
                rowHeight = std::max(rowHeight, p.height);
                placed.push_back(p);
            }
            if (tr) rowHeight = std::max(rowHeight, Number(tr->getAttribute("height"), 0));
            for (const Placed& p : placed) {
                std::string valign = text1250::Lower(p.cell->node->getAttribute("valign"));
                if (valign.empty() && tr) valign = text1250::Lower(tr->getAttribute("valign"));
                // The default is middle: a 40 px cell in a 60 px row moves down 10.
                int shift = valign == "top" ? 0 : valign == "bottom" ? rowHeight - p.height : (rowHeight - p.height) / 2;
                if (shift > 0) {
                    for (size_t i = p.runs; i < p.runsEnd; ++i) out_.runs[i].y += shift;
                    for (size_t i = p.boxes; i < p.boxesEnd; ++i) out_.boxes[i].y += shift;
                    for (size_t i = p.fields; i < p.fieldsEnd; ++i) out_.fields[i].y += shift;
                    for (size_t i = p.fills; i < p.fillsEnd; ++i) out_.fills[i].y += shift;
                }
                std::string bg = p.cell->node->getAttribute("bgcolor");
                if (bg.empty() && tr) bg = tr->getAttribute("bgcolor");
                if (!bg.empty()) {
                    Box f{Box::Kind::Fill, p.x, rowTop, p.w, rowHeight, ParseColor(bg, 0xFFFFFF)};
                    // Put at the cell's first fill index, so it comes before fills from tables
                    // nested in the cell.
                    out_.fills.insert(out_.fills.begin() + static_cast<long>(p.fills), f);
                }
                if (border > 0) out_.boxes.push_back({Box::Kind::Border, p.x, rowTop, p.w, rowHeight, 0x808080});
            }
            y = rowTop + rowHeight + spacing;
        }
        // Covers everything from the table's top to the last row, plus the last gap and the bottom
        // border.
        int height = y + border - top;
        if (table->hasAttribute("bgcolor")) {
            Box f{Box::Kind::Fill, x0, top, tableW, height, ParseColor(table->getAttribute("bgcolor"), 0xFFFFFF)};
            out_.fills.insert(out_.fills.begin() + static_cast<long>(tableFill), f);
        }
        // A border of n pixels is drawn as n one-pixel frames, each 1 px further in.
        for (int i = 0; i < border; ++i)
            out_.boxes.push_back({Box::Kind::Border, x0 + i, top + i, tableW - 2 * i, height - 2 * i, 0x404040});
        maxRight_ = std::max(maxRight_, x0 + tableW);
        // No margin follows a table. The next content starts right below it.
        y_ = top + height;
        space_ = false;
    }

    const htmlview::Document& doc_;
    Measurer& m_;
    Layout& out_;
    MeasureCache& cache_;
    int tableDepth_;
    bool measuring_;
    bool wholeWords_;  // measuring the narrowest width: words are not cut
    // left_ and width_ are the current flow's edges, and curX_ is the pen within the pending line,
    // measured from left_. pendingMargin_ is the collapsed margin waiting for the next content.
    int left_ = 0, width_ = 1, y_ = 0, curX_ = 0, align_ = 0, pendingMargin_ = 0, maxRight_ = 0;
    // The depth of list elements open in this flow. counters_ and listTypes_ hold one entry per
    // open list, innermost last.
    int listDepth_ = 0;
    std::vector<int> counters_;
    std::vector<char> listTypes_;
    std::vector<Item> items_;
    // A collapsed blank waits to go before the next word, picture or field. spaceAt_ is its source
    // offset.
    bool space_ = false;
    size_t spaceAt_ = 0;
    Node* spaceNode_ = nullptr;  // the text node spaceAt_ lies in
    Marker marker_;
    // markerPlaced_ starts true, so no marker appears until StartItem sets up one.
    bool markerPlaced_ = true, forceMarker_ = false;
};

}  // namespace

// Accepts a named colour or six hex digits, in any case, with or without '#' and with outer blanks
// trimmed. Three digits are doubled: "#1a2" becomes 0x11AA22. Anything else gives the fallback.
Color ParseColor(std::string_view value, Color fallback) {
    std::string v = text1250::Lower(value);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    while (!v.empty() && v.front() == ' ') v.erase(0, 1);
    static const std::pair<const char*, Color> kNamed[] = {
        {"black", 0x000000}, {"white", 0xFFFFFF},  {"red", 0xFF0000},    {"green", 0x008000}, {"blue", 0x0000FF},
        {"yellow", 0xFFFF00}, {"navy", 0x000080},  {"maroon", 0x800000}, {"purple", 0x800080}, {"gray", 0x808080},
        {"grey", 0x808080},  {"silver", 0xC0C0C0}, {"lime", 0x00FF00},   {"aqua", 0x00FFFF},  {"teal", 0x008080},
        {"olive", 0x808000}, {"fuchsia", 0xFF00FF}, {"orange", 0xFFA500}, {"darkblue", 0x00008B}, {"darkred", 0x8B0000}};
    for (auto [name, color] : kNamed)
        if (v == name) return color;
    if (!v.empty() && v[0] == '#') v.erase(0, 1);
    if (v.size() == 3) v = {v[0], v[0], v[1], v[1], v[2], v[2]};
    if (v.size() != 6) return fallback;
    Color c = 0;
    for (char ch : v) {
        int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
        if (d < 0) return fallback;
        c = c * 16 + static_cast<Color>(d);
    }
    return c;
}

// Starts from Tahoma in BODY's text colour, with BODY's link colour and background. The cache
// lives for this one layout only.
Layout LayOut(const Document& doc, int width, Measurer& measurer) {
    Layout out;
    Node* body = doc.body();
    Style s;
    s.font.face = "Tahoma";
    s.color = ParseColor(body->getAttribute("text"), 0x000000);
    s.linkColor = ParseColor(body->getAttribute("link"), 0x0000FF);
    out.background = ParseColor(body->getAttribute("bgcolor"), 0xFFFFFF);
    MeasureCache cache;
    Layouter(doc, measurer, out, cache).Document(width, s);
    return out;
}

// Fields are tried first, then pictures, with later pieces overriding earlier ones. A picture
// inside a link also gives that link. Text comes last: the first run under the point wins. Failing
// that, the nearest run wins, with vertical distance weighted 100000 times the horizontal one, so
// the nearest line is picked first and then the nearest x.
Hit HitTest(const Layout& layout, const Document& doc, int x, int y) {
    Hit hit;
    hit.element = doc.body();
    for (const FieldBox& f : layout.fields)
        if (x >= f.x && x < f.x + f.w && y >= f.y && y < f.y + f.h) hit.element = f.element;
    // A picture, or the text standing for one, is clicked as its link when it lies in one.
    for (const Box& b : layout.boxes)
        if (b.kind == Box::Kind::Picture && x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) {
            hit.element = b.node;
            for (Node* n = b.node; n && !hit.link; n = n->parent())
                if (n->isLink()) hit.link = n;
        }
    const TextRun* best = nullptr;
    long bestDistance = -1;
    for (const TextRun& r : layout.runs) {
        if (!r.node) {
            // Runs without a node (alt text) only ever give a link; they never give a selection
            // point.
            if (r.link && x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) hit.element = hit.link = r.link;
            continue;
        }
        bool inY = y >= r.y && y < r.y + r.height;
        if (inY && x >= r.x && x < r.x + r.width) {
            best = &r;
            hit.onText = true;
            break;
        }
        long dy = inY ? 0 : y < r.y ? r.y - y : y - (r.y + r.height) + 1;
        long dx = x < r.x ? r.x - x : x >= r.x + r.width ? x - (r.x + r.width) + 1 : 0;
        long distance = dy * 100000 + dx;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = &r;
        }
    }
    if (!best) return hit;
    size_t i = 0;
    int local = x - best->x;
    while (i + 1 < best->caret.size() && (best->caret[i] + best->caret[i + 1]) / 2 < local) ++i;
    i = std::min(i, best->offsets.size() - 1);
    hit.point = {best->node, best->offsets[i]};
    if (hit.onText) {
        hit.link = best->link;
        // The text's parent becomes the element only when no field or picture was hit.
        if (hit.element == doc.body()) hit.element = best->node->parent();
    }
    return hit;
}

// Uses the first run of the node whose offset range covers p.offset, and the first character
// boundary at or past that offset. Because a run's end offset equals the next run's start, an
// offset on a boundary resolves to the end of the earlier run. It returns false when no run covers
// the offset, for example for hidden text or text left out past kMaxPieces.
bool PointOf(const Layout& layout, const SelectionPoint& p, int* x, int* y, int* height) {
    for (const TextRun& r : layout.runs) {
        if (r.node != p.node || r.offsets.empty()) continue;
        if (p.offset < r.offsets.front() || p.offset > r.offsets.back()) continue;
        size_t i = 0;
        while (i + 1 < r.offsets.size() && r.offsets[i] < p.offset) ++i;
        *x = r.x + r.caret[std::min(i, r.caret.size() - 1)];
        *y = r.y;
        *height = r.height;
        return true;
    }
    return false;
}

}  // namespace htmlview
