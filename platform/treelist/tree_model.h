// The portable half of the tree list: nodes, stable sorting, the visible rows and keyboard moves.
// The window (tree_list.h) shows ModelRows() and asks this model what every key and click does.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace treelist {

constexpr int kColumns = 2;

enum class SortDirection { Ascending, Descending };

class Node {
public:
    std::array<std::string, kColumns> texts;  // column 0 and column 1
    int imageIndex = -1;                       // into the control's image list; -1: none
    void* data = nullptr;                      // the caller's, never touched by the tree

    Node* Parent() const { return owner_ && owner_->owner_ ? owner_ : nullptr; }  // nullptr: top level
    int Level() const;  // 0 for a top-level node
    bool Expanded() const { return expanded_; }
    bool HasChildren() const { return !children_.empty(); }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t index) const { return children_[index].get(); }
    Node* FirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    Node* NextSibling() const;

private:
    friend class TreeModel;
    Node* owner_ = nullptr;  // whose child list holds this node (the hidden root for top level)
    size_t indexInParent_ = 0;
    bool expanded_ = false;
    std::vector<std::unique_ptr<Node>> children_;
};

// Keys the tree handles itself; everything else stays with the list underneath.
enum class NavKey { Up, Down, Home, End, PageUp, PageDown, Left, Right, Expand, Collapse };

// Negative, 0 or positive like strcmp; compares the two nodes by one column.
using CompareFn = std::function<int(const Node& a, const Node& b, int column)>;

class TreeModel {
public:
    TreeModel();
    TreeModel(const TreeModel&) = delete;
    TreeModel& operator=(const TreeModel&) = delete;

    // Appends a collapsed node to parent's children (nullptr: a top-level node).
    Node* AddChild(Node* parent, std::string text0, std::string text1 = {}, int imageIndex = -1,
                   void* data = nullptr);
    void Clear();

    Node* FirstTopLevel() const;
    size_t TopLevelCount() const { return root_.ChildCount(); }
    size_t TotalCount() const { return total_; }

    // The rows on screen: every top-level node and the children of expanded nodes, in order.
    const std::vector<Node*>& Rows() const;
    int RowOf(const Node* node) const;  // -1 when hidden or null

    // Expanding a node without children does nothing. Collapsing moves the focus from a hidden
    // descendant to the node itself. Both return whether the rows changed.
    bool SetExpanded(Node* node, bool expanded);

    Node* Focused() const { return focused_; }
    // Focuses the node, expanding its ancestors so that it is a row; nullptr clears the focus.
    void SetFocused(Node* node);

    // Sorts every sibling list by column; equal nodes keep their order in both directions. An
    // exception from compare leaves every list as it was. Without compare, texts compare bytewise.
    void Sort(int column, SortDirection direction, const CompareFn& compare);

    // Applies a navigation key to the focus and the expansion state. topRow is the first row on
    // screen and pageRows how many rows fit (at least 1). Returns whether anything changed.
    bool ApplyKey(NavKey key, int topRow, int pageRows);

private:
    void Invalidate() { rowsValid_ = false; }
    void Collect(const Node& parent, std::vector<Node*>& out) const;

    Node root_;
    size_t total_ = 0;
    Node* focused_ = nullptr;
    mutable std::vector<Node*> rows_;
    mutable bool rowsValid_ = true;
};

// Sort state that a header click changes: a click on the sort column flips the direction, a
// click on another column makes it the sort column, ascending. -1: no sort column yet.
struct SortState {
    int column = -1;
    SortDirection direction = SortDirection::Ascending;
    void Click(int clicked);
};

}  // namespace treelist
