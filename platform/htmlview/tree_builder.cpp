// Builds the tree from the tokens the way lenient browsers did: implied HTML, HEAD and BODY,
// paragraphs, list items, options and table cells closed by their successors, end tags without
// a matching open element ignored, and a nesting limit so that hostile pages stay cheap.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "cp1250.h"
#include "dom.h"
#include "entities.h"

namespace htmlview {
namespace {

// At this depth, new elements are still appended but no longer opened, so deeper content lands in
// the element at the limit.
constexpr size_t kMaxDepth = 200;

// An exact, case-sensitive match, so callers pass lower-case names.
bool In(std::string_view name, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), name) != set.end();
}

bool IsHeadElement(std::string_view n) {
    return In(n, {"title", "meta", "link", "style", "script", "base", "bgsound"});
}

// Start tags that close an open P, unless a table, cell, caption or button lies between them.
bool ClosesParagraph(std::string_view n) {
    return In(n, {"address", "blockquote", "center", "dir", "div", "dl", "fieldset", "form", "h1", "h2", "h3",
                  "h4", "h5", "h6", "hr", "menu", "ol", "p", "pre", "table", "ul", "li", "dd", "dt", "listing",
                  "xmp", "plaintext"});
}

bool IsHeading(std::string_view n) { return In(n, {"h1", "h2", "h3", "h4", "h5", "h6"}); }

// An empty string counts as whitespace, since all_of is true over no characters.
bool IsWhitespace(std::string_view s) { return std::all_of(s.begin(), s.end(), IsSpace); }

}  // namespace

// Takes the upper-case name stored in tag_.
bool IsVoidElement(std::string_view upperTag);

// Keeps a stack of open elements: html at index 0, then head while in the head, or body once the
// body has started. Tokens are appended to the top of the stack, and Finish numbers the finished
// tree.
class TreeBuilder {
public:
    TreeBuilder(Document& doc, std::string_view src) : d_(doc), src_(src) {}

    void Run() {
        // OnStart ignores html and head tokens, so these two elements never keep a source start
        // tag.
        d_.html_ = Element("html", nullptr);
        d_.head_ = Element("head", nullptr);
        Append(d_.html_, d_.head_);
        stack_ = {d_.html_, d_.head_};
        Tokenizer tokens(src_);
        Token t;
        while (tokens.Next(t)) {
            switch (t.kind) {
            case Token::Kind::Text: OnText(t); break;
            case Token::Kind::Comment: Append(Top(), Leaf(NodeKind::Comment, t)); break;
            case Token::Kind::StartTag: OnStart(t); break;
            case Token::Kind::EndTag: OnEnd(t); break;
            }
        }
        // A page that has only head content still gets an empty BODY.
        EnsureBody();
        Finish();
    }

private:
    Node* Top() const { return stack_.back(); }

    // The tag is stored in upper case, and the token's attributes and exact start-tag text are
    // copied. A null token leaves both empty.
    Node* Element(std::string_view lowerName, const Token* t) {
        Node* n = d_.NewNode(NodeKind::Element);
        n->tag_ = text1250::Upper(lowerName);
        if (t) {
            n->attrs_ = t->attributes;
            n->startTag_ = std::string(src_.substr(t->begin, t->end - t->begin));
        }
        return n;
    }

    // Text nodes keep their raw source and the decoded text, with offsets that relate the two.
    Node* Leaf(NodeKind kind, const Token& t) {
        Node* n = d_.NewNode(kind);
        n->raw_ = std::string(src_.substr(t.begin, t.end - t.begin));
        if (kind == NodeKind::Text) n->text_ = DecodeEntities(n->raw_, false, &n->textOffsets_);
        return n;
    }

    void Append(Node* parent, Node* child) {
        child->parent_ = parent;
        parent->children_.push_back(child);
    }

    // BODY is created once and never removed, so after that nothing goes back into the head.
    bool InHead() const { return !d_.body_; }

    void EnsureBody() {
        if (d_.body_) return;
        while (stack_.size() > 1) stack_.pop_back();
        // bodyToken_ is filled only by a body start tag. Without one, BODY gets no source token.
        d_.body_ = Element("body", bodyToken_.kind == Token::Kind::StartTag ? &bodyToken_ : nullptr);
        Append(d_.html_, d_.body_);
        stack_.push_back(d_.body_);
    }

    // Before BODY exists, this returns 1, the head's index. Either way, FindOpen's floor is 2, so
    // html, head and body are never popped, and 0 can safely mean "none".
    size_t BodyIndex() const {
        for (size_t i = 0; i < stack_.size(); ++i)
            if (stack_[i] == d_.body_) return i;
        return 1;
    }

    // Index of the nearest open element named tag, searching down to a stopper; 0 when none.
    size_t FindOpen(std::string_view tag, std::initializer_list<std::string_view> stoppers) const {
        std::string upper = text1250::Upper(tag);
        size_t floor = BodyIndex() + 1;
        for (size_t i = stack_.size(); i-- > floor;) {
            // The match is checked before the stoppers, so an element that is both the target and
            // a stopper is found.
            if (stack_[i]->tag_ == upper) return i;
            for (std::string_view stopper : stoppers)
                if (text1250::EqualsNoCase(stack_[i]->tag_, stopper)) return 0;
        }
        return 0;
    }

    void PopThrough(size_t index) {
        // resize(index) closes the element at index and every element above it. Zero does nothing.
        if (index > 0) stack_.resize(index);
    }

    void OnText(const Token& t) {
        std::string_view raw = src_.substr(t.begin, t.end - t.begin);
        // In the head, text is kept only under TITLE, STYLE or SCRIPT. Blank text is dropped, and
        // any other text starts the body.
        if (InHead()) {
            std::string top = Top()->tag_;
            if (top == "TITLE" || top == "STYLE" || top == "SCRIPT") {
                Append(Top(), Leaf(NodeKind::Text, t));
                return;
            }
            if (IsWhitespace(raw)) return;
            EnsureBody();
        }
        Node* top = Top();
        // Adjacent text (a stray '<' splits a run) joins one node, as a reader sees one run.
        if (!top->children_.empty() && lastTextNode_ == top->children_.back() && lastTextEnd_ == t.begin) {
            // Only the new piece is decoded: a reference never spans the '<' between them.
            Node* prev = top->children_.back();
            std::vector<size_t> offsets;
            std::string text = DecodeEntities(raw, false, &offsets);
            size_t shift = prev->raw_.size();
            // The previous node's last offset is dropped, and the new offsets are shifted by its
            // raw length, so they index into the joined raw text.
            prev->textOffsets_.pop_back();
            for (size_t o : offsets) prev->textOffsets_.push_back(o + shift);
            prev->raw_.append(raw);
            prev->text_ += text;
            lastTextEnd_ = t.end;
            return;
        }
        Node* n = Leaf(NodeKind::Text, t);
        Append(top, n);
        lastTextNode_ = n;
        lastTextEnd_ = t.end;
    }

    void OnStart(const Token& t) {
        const std::string& n = t.name;
        // Attributes on these tags are not kept anywhere.
        if (n == "html" || n == "frameset" || n == "frame" || n == "noframes") return;
        if (n == "head") return;
        if (n == "body") {
            // Only the first body tag counts. Any later one is ignored along with its attributes.
            if (!d_.body_) {
                bodyToken_ = t;
                EnsureBody();
            }
            return;
        }
        if (InHead() && IsHeadElement(n)) {
            Node* e = Element(n, &t);
            Append(d_.head_, e);
            // Non-void head elements are opened so that their text goes under them.
            if (!IsVoidElement(e->tag_)) stack_.push_back(e);
            return;
        }
        // Any other start tag, even one seen in the head, starts the body.
        EnsureBody();

        // In "<p>x<table><tr><td><div>", the DIV stops at the TD and leaves the outer P open.
        if (ClosesParagraph(n)) PopThrough(FindOpen("p", {"table", "td", "th", "caption", "button"}));
        // A heading closes a heading only when that heading is directly on top.
        if (IsHeading(n) && IsHeading(text1250::Lower(Top()->tag_))) stack_.pop_back();
        if (n == "li") PopThrough(FindOpen("li", {"ul", "ol", "table", "td", "th"}));
        if (n == "dd" || n == "dt") {
            size_t i = FindOpen("dd", {"dl", "table", "td", "th"});
            size_t j = FindOpen("dt", {"dl", "table", "td", "th"});
            // The larger index is the nearer of DD and DT, and PopThrough closes from it upward.
            PopThrough(std::max(i, j));
        }
        if (n == "option" || n == "optgroup") {
            if (Top()->tag_ == "OPTION") stack_.pop_back();
            if (n == "optgroup" && Top()->tag_ == "OPTGROUP") stack_.pop_back();
        }
        if (n == "tr" || n == "tbody" || n == "thead" || n == "tfoot") {
            // A new row or row group closes the open cell and then the open row.
            PopThrough(std::max(FindOpen("td", {"table"}), FindOpen("th", {"table"})));
            PopThrough(FindOpen("tr", {"table"}));
            if (n != "tr") PopThrough(std::max({FindOpen("tbody", {"table"}), FindOpen("thead", {"table"}), FindOpen("tfoot", {"table"})}));
        }
        if (n == "td" || n == "th") PopThrough(std::max(FindOpen("td", {"table", "tr"}), FindOpen("th", {"table", "tr"})));
        // A new link closes an open link outside the current table or cell.
        if (n == "a") PopThrough(FindOpen("a", {"table", "td", "th"}));
        // A form field closes an open SELECT.
        if (n == "select" || n == "input" || n == "textarea") PopThrough(FindOpen("select", {"table", "td", "th"}));

        Node* e = Element(n, &t);
        Append(Top(), e);
        // Void elements are never opened. Neither is any element once the stack holds kMaxDepth
        // entries.
        if (!IsVoidElement(e->tag_) && stack_.size() < kMaxDepth) stack_.push_back(e);
    }

    void OnEnd(const Token& t) {
        const std::string& n = t.name;
        if (n == "html" || n == "body") return;
        if (n == "head") {
            // This leaves only html on the stack, and the next text or tag starts BODY.
            if (InHead()) stack_.resize(1);
            return;
        }
        if (InHead()) {
            // In the head, an end tag closes only a matching element on top. It never closes the
            // head itself.
            if (Top() != d_.head_ && Top()->tag_ == text1250::Upper(n)) stack_.pop_back();
            return;
        }
        // "</br>" becomes a BR. Its stored start tag is the source text "</br>", and it has no
        // attributes.
        if (n == "br") {
            Token br = t;
            br.kind = Token::Kind::StartTag;
            OnStart(br);
            return;
        }
        size_t i = 0;
        // Table parts search no further than their TABLE, but TABLE itself searches all open
        // elements. By default the search stops at a table or cell, so "</b>" inside a cell leaves
        // a B opened outside the table open.
        if (In(n, {"td", "th", "tr", "tbody", "thead", "tfoot", "caption"})) i = FindOpen(n, {"table"});
        else if (n == "table") i = FindOpen(n, {});
        else if (n == "li") i = FindOpen(n, {"ul", "ol", "table", "td", "th"});
        else if (n == "dd" || n == "dt") i = FindOpen(n, {"dl", "table", "td", "th"});
        else if (n == "option") i = FindOpen(n, {"select"});
        else i = FindOpen(n, {"table", "td", "th", "caption"});
        // An end tag with no matching open element finds 0 and changes nothing.
        PopThrough(i);
    }

    // Orders, source indices, the element list and the initial form state.
    void Finish() {
        // A preorder walk that uses an explicit stack. Children are pushed in reverse, so the
        // first child is numbered first. order_ counts every node, while sourceIndex_ counts
        // elements only.
        std::vector<Node*> work{d_.html_};
        while (!work.empty()) {
            Node* n = work.back();
            work.pop_back();
            n->order_ = d_.nodesInOrder_.size();
            d_.nodesInOrder_.push_back(n);
            if (n->isElement()) {
                n->sourceIndex_ = static_cast<long>(d_.elements_.size());
                d_.elements_.push_back(n);
            }
            for (size_t i = n->children_.size(); i-- > 0;) work.push_back(n->children_[i]);
        }
        for (Node* e : d_.elements_) {
            if (e->tag_ == "INPUT") {
                // The initial value and checked state come from the source attributes.
                e->value_ = e->getAttribute("value");
                e->checked_ = e->hasAttribute("checked");
            } else if (e->tag_ == "TEXTAREA") {
                std::string v;
                for (Node* c : e->children_)
                    if (c->kind_ == NodeKind::Text) v += c->text_;
                // Only one leading line break is dropped, either CRLF or LF.
                if (v.rfind("\r\n", 0) == 0) v.erase(0, 2);
                else if (!v.empty() && v[0] == '\n') v.erase(0, 1);
                e->value_ = v;
            } else if (e->tag_ == "SELECT") {
                auto options = e->options();
                e->selectedIndex_ = -1;
                for (size_t i = 0; i < options.size(); ++i)
                    if (options[i]->hasAttribute("selected")) e->selectedIndex_ = static_cast<int>(i);
                bool list = e->hasAttribute("multiple") || std::atoi(e->getAttribute("size").c_str()) > 1;
                // A drop-down with no selected option picks the first one. A list box (multiple,
                // or size="3") stays at -1.
                if (e->selectedIndex_ < 0 && !options.empty() && !list) e->selectedIndex_ = 0;
            }
        }
    }

    Document& d_;
    std::string_view src_;
    std::vector<Node*> stack_;
    Token bodyToken_;
    Node* lastTextNode_ = nullptr;
    // The source end of lastTextNode_. OnText compares it with the next text token's begin to
    // decide whether to join them.
    size_t lastTextEnd_ = 0;
};

std::shared_ptr<Document> Document::Parse(std::string_view html, std::string url) {
    std::shared_ptr<Document> doc(new Document(std::move(url)));
    // The builder writes the Document's fields directly, so the tree is complete before the
    // pointer is returned.
    TreeBuilder(*doc, html).Run();
    return doc;
}

}  // namespace htmlview
