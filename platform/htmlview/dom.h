// The document model of the HTML view: a tree of elements, text and comments built tolerantly from
// a page, with the live form state (values, ticks, chosen options), the selection and the events
// that the program's page handlers attach to. Names follow the browser object model the pages were
// written for (tagName, sourceIndex, innerText, outerHTML, activeElement, ...).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tokenizer.h"

namespace htmlview {

class Document;

enum class NodeKind { Element, Text, Comment };

class Node {
public:
    NodeKind kind() const { return kind_; }
    bool isElement() const { return kind_ == NodeKind::Element; }
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    Document& document() const { return *doc_; }
    // Position among all nodes in document order (text and comments included).
    size_t order() const { return order_; }

    // Text and comments: the source text as it stood.
    const std::string& raw() const { return raw_; }
    // Text: the characters with references decoded, and for each the offset in raw() where it
    // begins (plus a final entry with raw().size()).
    const std::string& text() const { return text_; }
    const std::vector<size_t>& textOffsets() const { return textOffsets_; }

    // Elements.
    const std::string& tagName() const { return tag_; }  // upper case: "A", "INPUT"
    bool is(std::string_view upperTag) const { return kind_ == NodeKind::Element && tag_ == upperTag; }
    long sourceIndex() const { return sourceIndex_; }
    bool hasAttribute(std::string_view name) const;
    std::string getAttribute(std::string_view name) const;  // decoded; empty when absent
    const std::vector<TokenAttribute>& attributes() const { return attrs_; }
    // The start tag as the page wrote it (empty for an element the parser supplied).
    const std::string& sourceStartTag() const { return startTag_; }

    std::string name() const { return getAttribute("name"); }
    // Lower case: INPUT "text" by default, "checkbox", ...; SELECT "select-one"/"select-multiple";
    // TEXTAREA "textarea"; BUTTON "submit" by default.
    std::string type() const;
    // INPUT and TEXTAREA: the live value; SELECT: the chosen option's value; OPTION: its value
    // attribute, else its text; other elements: their value attribute.
    std::string value() const;
    void setValue(std::string_view value);  // INPUT, TEXTAREA, SELECT (chooses the matching option)
    bool checked() const { return checked_; }
    void setChecked(bool on);  // a radio button unticks the others of its group
    // SELECT: the chosen option's index, -1 when there is none.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    std::vector<Node*> options() const;  // SELECT: its OPTION elements in order

    // A link's address in its string form: references decoded, resolved against the page's
    // address. Other elements give "[object]" (an A without href gives the empty text).
    std::string toString() const;
    std::string href() const;

    std::string innerText() const;
    std::string outerHTML() const;
    std::string innerHTML() const;

    void focus();
    void scrollIntoView(bool alignTop = true);
    // Acts as a click of the user on this element: the click event, then its default action.
    void click();

    bool isFormField() const;  // INPUT, TEXTAREA, SELECT, BUTTON
    bool isLink() const { return is("A") && hasAttribute("href"); }
    // The nearest element from this node up that a click or focus lands on: a link or a form
    // field; nullptr when there is none.
    Node* focusTarget();

private:
    friend class Document;
    friend class TreeBuilder;
    NodeKind kind_ = NodeKind::Element;
    Document* doc_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    size_t order_ = 0;
    long sourceIndex_ = -1;
    std::string tag_, raw_, text_, startTag_;
    std::vector<size_t> textOffsets_;
    std::vector<TokenAttribute> attrs_;
    // Live form state.
    std::string value_;
    bool checked_ = false;
    int selectedIndex_ = -1;
};

// The window's event object while a document event is dispatched.
struct Event {
    std::string type;  // "click", "contextmenu", "mousemove", "keydown", "keyup"
    Node* srcElement = nullptr;
    int keyCode = 0;
    bool ctrlKey = false, altKey = false, shiftKey = false;
    int clientX = 0, clientY = 0;
    // Unset unless a handler sets it; false cancels the default action.
    std::optional<bool> returnValue;
};

// The selection: two ends, each a text node and an offset in its source text.
struct SelectionPoint {
    Node* node = nullptr;
    size_t offset = 0;
    bool operator==(const SelectionPoint&) const = default;
};

// What the window showing a document does for it: focusing, scrolling, repainting.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    virtual void FocusElement(Node* element) = 0;
    virtual void ScrollIntoView(Node* element, bool alignTop) = 0;
    // Form state or the selection changed: show it.
    virtual void StateChanged(Node* element) = 0;
};

class Document : public std::enable_shared_from_this<Document> {
public:
    // Builds the tree; url is the page's address (for links), for example "file:///C:/x/temp.htm".
    static std::shared_ptr<Document> Parse(std::string_view html, std::string url = "about:blank");
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::string& url() const { return url_; }
    Node* documentElement() const { return html_; }
    Node* head() const { return head_; }
    Node* body() const { return body_; }
    const std::vector<Node*>& all() const { return elements_; }
    const std::vector<Node*>& nodes() const { return nodesInOrder_; }
    // Elements of this tag name ("*" for all), in document order; case is ignored.
    std::vector<Node*> getElementsByTagName(std::string_view tag) const;
    std::vector<Node*> links() const;  // A elements with an href
    // The element last clicked or focused, else the body.
    Node* activeElement() const { return active_ ? active_ : body_; }
    std::string title() const;

    // The selection (htmlText: exactly the text of body.outerHTML between its two ends).
    bool hasSelection() const { return selStart_.node && !(selStart_ == selEnd_); }
    void select(SelectionPoint a, SelectionPoint b);
    void emptySelection();
    SelectionPoint selectionStart() const { return selStart_; }
    SelectionPoint selectionEnd() const { return selEnd_; }
    std::string selectionHtmlText() const;
    std::string selectionText() const;  // the selected characters, references decoded
    // The visible text of the body with white space collapsed, and the selection of its
    // characters [begin, end); used to select text by what a reader sees.
    std::string visibleText() const;
    bool selectVisible(size_t begin, size_t end);
    // The two selection points of visible characters [begin, end), without selecting.
    bool visibleRange(size_t begin, size_t end, SelectionPoint* a, SelectionPoint* b) const;

    // Handlers of the document's events, as the program's page code attaches them. A click or
    // context-menu handler answers whether the default action proceeds (no handler: it does).
    std::function<bool()> onclick, oncontextmenu;
    std::function<void()> onmousemove, onkeydown, onkeyup;
    // The window's script error event. The view runs no scripts, so it never fires.
    std::function<void(const std::string& description, const std::string& url, long line)> onerror;
    // window.event: the event being dispatched, nullptr outside a dispatch.
    Event* event() { return current_; }

    // The user's actions, also used by click() and the test driving: each fires the event and
    // then performs the default action unless the handler cancelled it. Returns whether it ran.
    bool DispatchClick(Node* target, int x = 0, int y = 0);
    bool DispatchContextMenu(Node* target, int x = 0, int y = 0);
    void DispatchMouseMove(Node* target, int x, int y);
    struct KeyResult {
        bool proceed;  // false: the key is dropped
        int keyCode;   // as the handler left it
    };
    KeyResult DispatchKey(bool down, Node* target, int keyCode, bool ctrl, bool alt, bool shift);
    // Focus without an event (a field that got the keyboard focus, focus()).
    void setActive(Node* element);

    void setHost(DocumentHost* host) { host_ = host; }
    DocumentHost* host() const { return host_; }
    // Nodes in document order: true when a comes before b.
    static bool Before(const SelectionPoint& a, const SelectionPoint& b);

    // Writes a node as outerHTML does; textStarts, when given, receives the output position of
    // every text node's first character (indexed by order()).
    void Serialize(const Node* node, std::string& out, std::vector<size_t>* textStarts) const;

private:
    friend class TreeBuilder;
    friend class Node;
    explicit Document(std::string url) : url_(std::move(url)) {}
    Node* NewNode(NodeKind kind);
    void Notify(Node* n) {
        if (host_) host_->StateChanged(n);
    }
    void DefaultClick(Node* target);
    // Runs a page handler with e as window.event, and afterwards the event before it again (a
    // handler may dispatch events of its own). The handler is a copy: it may replace itself.
    template <class R>
    R Fire(Event& e, std::function<R()> handler);

    std::string url_;
    std::vector<std::unique_ptr<Node>> storage_;
    std::vector<Node*> elements_, nodesInOrder_;
    Node *html_ = nullptr, *head_ = nullptr, *body_ = nullptr, *active_ = nullptr;
    SelectionPoint selStart_, selEnd_;
    Event* current_ = nullptr;
    DocumentHost* host_ = nullptr;
};

}  // namespace htmlview
