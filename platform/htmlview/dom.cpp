/*
 * Holds the document tree's behaviour: attribute and form-state access on Node, innerText and
 * outerHTML output, and event dispatch on Document. Nodes are owned by the Document's storage_ and
 * linked by raw pointers; tag names are compared in upper case and attribute names after lowering
 * the query. Each change of live form state calls Notify, which forwards to the host window when
 * one is set. Every dispatch keeps the document alive, makes the event window.event through Fire,
 * asks the page handler, and only then performs the default click action.
 */
#include "dom.h"

#include <algorithm>

#include "cp1250.h"
#include "url.h"

namespace htmlview {

// Expects upper-case tags as tag_ stores them; Serialize gives these no children and no end tag.
bool IsVoidElement(std::string_view t) {
    static constexpr std::string_view kVoid[] = {"AREA", "BASE", "BR", "COL", "EMBED", "HR", "IMG", "INPUT", "LINK",
                                                 "META", "PARAM", "WBR", "BASEFONT", "BGSOUND", "FRAME", "KEYGEN",
                                                 "SOURCE", "TRACK", "ISINDEX", "SPACER"};
    return std::find(std::begin(kVoid), std::end(kVoid), t) != std::end(kVoid);
}

namespace {

// These elements put a line break before and after their text in innerText.
bool IsBlockForText(std::string_view t) {
    static constexpr std::string_view kBlock[] = {"P", "DIV", "LI", "TR", "H1", "H2", "H3", "H4", "H5", "H6", "UL",
                                                  "OL", "TABLE", "PRE", "HR", "BLOCKQUOTE", "DL", "DT", "DD", "FORM",
                                                  "CENTER", "ADDRESS", "CAPTION", "OPTION"};
    return std::find(std::begin(kBlock), std::end(kBlock), t) != std::end(kBlock);
}

// Skipped inside innerText except when the element is itself the root, so title() still reads a
// TITLE's text.
bool IsHiddenText(std::string_view t) {
    return t == "SCRIPT" || t == "STYLE" || t == "TITLE" || t == "HEAD" || t == "NOSCRIPT" || t == "IFRAME" ||
           t == "OBJECT";
}

// An event's source is an element: a text node reports its parent.
Node* ElementOf(Node* n) { return n && !n->isElement() ? n->parent() : n; }

// returnValue stays unset, so a handler that never touches it does not cancel anything.
Event MakeEvent(const char* type, Node* source, int x = 0, int y = 0) {
    Event e;
    e.type = type;
    e.srcElement = source;
    e.clientX = x;
    e.clientY = y;
    return e;
}

// Quotes an attribute value the way it can be read back.
std::string QuoteValue(std::string_view v) {
    // Only '&' and '"' are escaped: a"b&c becomes "a&quot;b&amp;c".
    std::string out = "\"";
    for (char c : v) {
        if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out + "\"";
}

// Collects innerText: white space collapsed, line breaks for BR and block boundaries.
class TextCollector {
public:
    // Outside pre, white space only raises a pending flag; Flush writes the pending space or line
    // break just before the next visible character, so leading, trailing and repeated white space
    // vanish. Example "a  <P>b": 'a' is written, the spaces set space_, P's Break swaps it for
    // breaks_, and 'b' flushes "\r\n", giving "a\r\nb".
    void Walk(const Node* n, bool pre) {
        if (n->kind() == NodeKind::Text) {
            for (char c : n->text()) {
                if (!pre && IsSpace(c)) {
                    space_ = true;
                    continue;
                }
                // CR is dropped and LF becomes CRLF, so both "\r\n" and "\n" in pre text give one
                // CRLF.
                if (pre && c == '\r') continue;
                if (pre && c == '\n') {
                    out_ += "\r\n";
                    space_ = false;
                    continue;
                }
                Flush();
                out_ += c;
            }
            return;
        }
        if (!n->isElement()) return;
        const std::string& t = n->tagName();
        if (IsHiddenText(t) && n != root_) return;
        if (t == "BR") {
            out_ += "\r\n";
            space_ = false;
            // The line break is already written, so a block boundary right after BR adds none
            // (Flush also refuses a break after '\n').
            breaks_ = false;
            return;
        }
        bool block = IsBlockForText(t);
        if (block) Break();
        // A pending space keeps the text of adjacent table cells apart.
        if (t == "TD" || t == "TH") space_ = true;
        // Preformatting is inherited by all descendants.
        bool childPre = pre || t == "PRE" || t == "XMP" || t == "TEXTAREA" || t == "LISTING";
        for (const Node* c : n->children()) Walk(c, childPre);
        if (block) Break();
    }
    std::string Take(const Node* root) {
        root_ = root;
        Walk(root, false);
        return out_;
    }

private:
    void Break() {
        // No break is pending at the very start, so innerText never begins with a blank line.
        breaks_ = !out_.empty();
        space_ = false;
    }
    void Flush() {
        // A pending break wins over a pending space, and no space is added after existing white
        // space.
        if (breaks_ && !out_.empty() && out_.back() != '\n') out_ += "\r\n";
        else if (space_ && !out_.empty() && !IsSpace(out_.back())) out_ += ' ';
        breaks_ = space_ = false;
    }
    const Node* root_ = nullptr;
    std::string out_;
    bool space_ = false, breaks_ = false;
};

}  // namespace

// ---- Node ----

bool Node::hasAttribute(std::string_view name) const {
    // The query is lowered before comparing, so lookups ignore its case; stored names are compared
    // as they stand.
    std::string lower = text1250::Lower(name);
    return std::any_of(attrs_.begin(), attrs_.end(), [&](const TokenAttribute& a) { return a.name == lower; });
}

std::string Node::getAttribute(std::string_view name) const {
    std::string lower = text1250::Lower(name);
    for (const TokenAttribute& a : attrs_)
        if (a.name == lower) return a.value;
    return {};
}

std::string Node::type() const {
    if (tag_ == "INPUT") {
        std::string t = text1250::Lower(getAttribute("type"));
        static constexpr std::string_view kKnown[] = {"text", "password", "checkbox", "radio", "submit", "reset",
                                                      "button", "hidden", "image", "file"};
        // A missing or unknown type gives "text"; "CheckBox" is lowered to "checkbox" first.
        return std::find(std::begin(kKnown), std::end(kKnown), t) != std::end(kKnown) ? t : "text";
    }
    if (tag_ == "SELECT") return hasAttribute("multiple") ? "select-multiple" : "select-one";
    if (tag_ == "TEXTAREA") return "textarea";
    if (tag_ == "BUTTON") {
        std::string t = text1250::Lower(getAttribute("type"));
        // Any non-empty type is returned lowered, without checking it against a list.
        return t.empty() ? "submit" : t;
    }
    return text1250::Lower(getAttribute("type"));
}

std::string Node::value() const {
    if (tag_ == "INPUT" || tag_ == "TEXTAREA") return value_;
    if (tag_ == "SELECT") {
        auto opts = options();
        int i = selectedIndex();
        // No selection, or an index past the options, gives the empty text.
        return i >= 0 && i < static_cast<int>(opts.size()) ? opts[i]->value() : std::string();
    }
    // An OPTION without a value attribute uses its innerText.
    if (tag_ == "OPTION") return hasAttribute("value") ? getAttribute("value") : innerText();
    return getAttribute("value");
}

void Node::setValue(std::string_view v) {
    if (tag_ == "INPUT" || tag_ == "TEXTAREA") {
        value_ = std::string(v);
        doc_->Notify(this);
    } else if (tag_ == "SELECT") {
        auto opts = options();
        // The first option whose value matches is chosen; with no match the selection and the host
        // stay untouched.
        for (size_t i = 0; i < opts.size(); ++i)
            if (opts[i]->value() == v) {
                setSelectedIndex(static_cast<int>(i));
                return;
            }
    }
}

void Node::setChecked(bool on) {
    // An unchanged state returns early, so the host is not notified.
    if (checked_ == on) return;
    checked_ = on;
    // Radio groups are found by name across all elements of the document; a radio without a name
    // unticks nothing. Each radio unticked here is notified before this one.
    if (on && tag_ == "INPUT" && type() == "radio" && !name().empty()) {
        for (Node* e : doc_->elements_)
            if (e != this && e->tag_ == "INPUT" && e->checked_ && e->type() == "radio" && e->name() == name()) {
                e->checked_ = false;
                doc_->Notify(e);
            }
    }
    doc_->Notify(this);
}

std::vector<Node*> Node::options() const {
    std::vector<Node*> out;
    if (tag_ != "SELECT") return out;
    // An explicit stack, filled in reverse so pops come in document order, descending only through
    // OPTGROUP: children O1, G[O2, O3], O4 give O1, O2, O3, O4.
    std::vector<const Node*> work(children_.rbegin(), children_.rend());
    while (!work.empty()) {
        const Node* n = work.back();
        work.pop_back();
        if (n->tag_ == "OPTION") out.push_back(const_cast<Node*>(n));
        else if (n->tag_ == "OPTGROUP")
            for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) work.push_back(*it);
    }
    return out;
}

int Node::selectedIndex() const { return tag_ == "SELECT" ? selectedIndex_ : -1; }

void Node::setSelectedIndex(int index) {
    if (tag_ != "SELECT") return;
    int count = static_cast<int>(options().size());
    // An out-of-range index clears the selection to -1; the host is notified even when nothing
    // changed.
    selectedIndex_ = index >= 0 && index < count ? index : -1;
    doc_->Notify(this);
}

// Without an href the result is "", which toString also returns for an A lacking href.
std::string Node::href() const { return hasAttribute("href") ? ResolveUrl(doc_->url(), getAttribute("href")) : ""; }

std::string Node::toString() const {
    if (tag_ == "A" || tag_ == "AREA") return href();
    return "[object]";
}

std::string Node::innerText() const {
    // A text node returns its decoded characters without collapsing white space.
    if (kind_ == NodeKind::Text) return text_;
    return TextCollector().Take(this);
}

std::string Node::outerHTML() const {
    std::string out;
    doc_->Serialize(this, out, nullptr);
    return out;
}

std::string Node::innerHTML() const {
    std::string out;
    for (const Node* c : children_) doc_->Serialize(c, out, nullptr);
    return out;
}

bool Node::isFormField() const {
    return tag_ == "INPUT" || tag_ == "TEXTAREA" || tag_ == "SELECT" || tag_ == "BUTTON";
}

Node* Node::focusTarget() {
    // Starts at this node itself, so a click on a link's text lands on the link.
    for (Node* n = this; n; n = n->parent_)
        if (n->isElement() && (n->isFormField() || n->isLink())) return n;
    return nullptr;
}

void Node::focus() {
    // setActive turns the body or a non-element into nullptr, so activeElement falls back to the
    // body.
    doc_->setActive(this);
    if (doc_->host_) doc_->host_->FocusElement(this);
}

void Node::scrollIntoView(bool alignTop) {
    if (doc_->host_) doc_->host_->ScrollIntoView(this, alignTop);
}

void Node::click() { doc_->DispatchClick(this); }

// ---- Document ----

Node* Document::NewNode(NodeKind kind) {
    // Nodes live in unique_ptrs, so their addresses stay valid while storage_ grows, for as long
    // as the document lives.
    storage_.push_back(std::make_unique<Node>());
    Node* n = storage_.back().get();
    n->kind_ = kind;
    n->doc_ = this;
    return n;
}

std::vector<Node*> Document::getElementsByTagName(std::string_view tag) const {
    // "*" returns a copy of all elements without filtering.
    if (tag == "*") return elements_;
    std::string upper = text1250::Upper(tag);
    std::vector<Node*> out;
    for (Node* e : elements_)
        if (e->tag_ == upper) out.push_back(e);
    return out;
}

std::vector<Node*> Document::links() const {
    std::vector<Node*> out;
    for (Node* e : elements_)
        if ((e->tag_ == "A" || e->tag_ == "AREA") && e->hasAttribute("href")) out.push_back(e);
    return out;
}

std::string Document::title() const {
    // The first TITLE in document order; its own innerText is read since it is the collector's
    // root.
    for (Node* e : elements_)
        if (e->tag_ == "TITLE") return e->innerText();
    return {};
}

void Document::Serialize(const Node* n, std::string& out, std::vector<size_t>* textStarts) const {
    if (n->kind_ == NodeKind::Text) {
        // textStarts must already hold an entry for every order() value; it is written by index,
        // not appended.
        if (textStarts) (*textStarts)[n->order_] = out.size();
        out += n->raw_;
        return;
    }
    if (n->kind_ == NodeKind::Comment) {
        out += n->raw_;
        return;
    }
    // The body is written as a bare tag, without the page's attributes.
    if (n == body_) {
        out += "<BODY>\r\n";
    } else if (n->tag_ == "INPUT" && n->type() == "password") {
        // What the user typed into a password field never goes into markup, which selections
        // copy to the clipboard: the tag stands as the page wrote it.
        out += n->startTag_;
    } else if (n->tag_ == "INPUT") {
        // Written from the live state, so that a ticked box carries CHECKED.
        out += "<INPUT";
        // Other attributes keep their source text; the page's checked and value are replaced by
        // the live state, so a box the user unticked loses CHECKED.
        for (const TokenAttribute& a : n->attrs_)
            if (a.name != "checked" && a.name != "value") out += " " + a.raw;
        // An empty live value writes no value attribute.
        if (!n->value_.empty()) out += " value=" + QuoteValue(n->value_);
        if (n->checked_) out += " CHECKED";
        out += ">";
    } else if (n->startTag_.empty()) {
        // Elements the parser supplied have no source tag, so a bare upper-case tag is written.
        out += "<" + n->tag_ + ">";
    } else {
        out += n->startTag_;
    }
    if (IsVoidElement(n->tag_)) return;
    for (const Node* c : n->children_) Serialize(c, out, textStarts);
    // The end tag is written even where the page left it out.
    out += "</" + n->tag_ + ">";
}

void Document::setActive(Node* element) {
    // nullptr, the body and non-elements all clear the active element.
    active_ = element && element != body_ && element->isElement() ? element : nullptr;
}

void Document::DefaultClick(Node* target) {
    if (!target) return;
    if (target->tag_ == "INPUT") {
        std::string t = target->type();
        // A checkbox toggles; a radio only ticks, and setChecked unticks the rest of its group.
        if (t == "checkbox") target->setChecked(!target->checked_);
        else if (t == "radio") target->setChecked(true);
        if (host_) host_->FocusElement(target);
    } else if (target->isFormField() || target->isLink()) {
        if (host_) host_->FocusElement(target);
    }
    // A link never navigates by itself: the page's click handler decides what it means.
}

template <class R>
R Document::Fire(Event& e, std::function<R()> handler) {
    // The destructor puts back the previous event even when the handler throws, so a dispatch
    // nested inside a handler leaves the outer event current again.
    struct Restore {
        Event*& current;
        Event* previous;
        ~Restore() { current = previous; }
    } restore{current_, current_};
    current_ = &e;
    return handler();
}

bool Document::DispatchClick(Node* target, int x, int y) {
    auto keep = shared_from_this();  // a handler may navigate away and drop this document
    // The focus target, not the node hit, becomes active and gets the default action; the event's
    // source is the element of the node hit.
    Node* focus = target ? target->focusTarget() : nullptr;
    setActive(focus);
    Event e = MakeEvent("click", ElementOf(target), x, y);
    bool answer = onclick ? Fire(e, onclick) : true;
    // Either a false answer or returnValue set to false cancels; returnValue true cannot undo a
    // false answer.
    bool proceed = answer && e.returnValue != false;
    if (proceed) DefaultClick(focus);
    return proceed;
}

bool Document::DispatchContextMenu(Node* target, int x, int y) {
    auto keep = shared_from_this();
    // No default action follows here; the caller acts on the answer.
    setActive(target ? target->focusTarget() : nullptr);
    Event e = MakeEvent("contextmenu", ElementOf(target), x, y);
    bool answer = oncontextmenu ? Fire(e, oncontextmenu) : true;
    return answer && e.returnValue != false;
}

void Document::DispatchMouseMove(Node* target, int x, int y) {
    auto keep = shared_from_this();
    Event e = MakeEvent("mousemove", ElementOf(target), x, y);
    // Mouse movement leaves the active element unchanged.
    if (onmousemove) Fire(e, onmousemove);
}

Document::KeyResult Document::DispatchKey(bool down, Node* target, int keyCode, bool ctrl, bool alt, bool shift) {
    auto keep = shared_from_this();
    // Without a target the event comes from the active element, the body when none is set.
    Event e = MakeEvent(down ? "keydown" : "keyup", target ? ElementOf(target) : activeElement());
    e.keyCode = keyCode;
    e.ctrlKey = ctrl;
    e.altKey = alt;
    e.shiftKey = shift;
    const auto& handler = down ? onkeydown : onkeyup;
    if (handler) Fire(e, handler);
    // A handler that zeroes a non-zero keyCode drops the key: 13 set to 0 gives proceed false. Any
    // other code it leaves is handed back, so a handler can remap the key.
    return {e.returnValue != false && !(keyCode != 0 && e.keyCode == 0), e.keyCode};
}

}  // namespace htmlview
