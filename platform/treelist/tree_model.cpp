/*
 * Keeps the tree as nodes that own their children through unique_ptr under a hidden root, each
 * node knowing its owner and its index, so that parents and siblings are found without a search.
 * Rows() flattens the top level and the children of expanded nodes into a cached list, which every
 * structural change invalidates; RowOf and ApplyKey read that list. The focus is a plain node
 * pointer: Clear drops it, SetExpanded moves it up out of a collapsed branch, and SetFocused
 * expands its ancestors. Sort plans a stable order for every sibling list before it moves any
 * node.
 */
#include "tree_model.h"

#include <algorithm>
#include <utility>

namespace treelist {

int Node::Level() const {
    int level = 0;
    // Parent() is null at the top level, so the hidden root is never counted: a child of a
    // top-level node gives 1.
    for (const Node* n = Parent(); n; n = n->Parent()) ++level;
    return level;
}

Node* Node::NextSibling() const {
    if (!owner_) return nullptr;
    // AddChild and Sort keep indexInParent_ current, so the next sibling is a direct lookup; only
    // the hidden root has no owner.
    const size_t next = indexInParent_ + 1;
    return next < owner_->children_.size() ? owner_->children_[next].get() : nullptr;
}

// The root's own children are always rows, because Collect starts from it directly.
TreeModel::TreeModel() { root_.expanded_ = true; }

Node* TreeModel::AddChild(Node* parent, std::string text0, std::string text1, int imageIndex, void* data) {
    Node& owner = parent ? *parent : root_;
    auto node = std::make_unique<Node>();
    node->texts = {std::move(text0), std::move(text1)};
    node->imageIndex = imageIndex;
    node->data = data;
    node->owner_ = &owner;
    // This is the slot push_back is about to fill, e.g. 0 for a first child.
    node->indexInParent_ = owner.children_.size();
    Node* added = node.get();
    owner.children_.push_back(std::move(node));
    ++total_;
    // The cache is dropped even under a collapsed parent; the next Rows() call rebuilds it.
    Invalidate();
    return added;
}

void TreeModel::Clear() {
    // Destroying the top-level unique_ptrs frees every node, so every pointer handed out earlier
    // dangles; the focus is dropped for the same reason.
    root_.children_.clear();
    total_ = 0;
    focused_ = nullptr;
    Invalidate();
}

Node* TreeModel::FirstTopLevel() const { return root_.FirstChild(); }

void TreeModel::Collect(const Node& parent, std::vector<Node*>& out) const {
    for (const auto& child : parent.children_) {
        out.push_back(child.get());
        // Depth first, each parent before its children; a collapsed node hides all its
        // descendants, even the expanded ones.
        if (child->expanded_) Collect(*child, out);
    }
}

const std::vector<Node*>& TreeModel::Rows() const {
    // The list is rebuilt lazily after an Invalidate; callers hold a reference to the same vector,
    // whose contents change at the next rebuild.
    if (!rowsValid_) {
        rows_.clear();
        Collect(root_, rows_);
        rowsValid_ = true;
    }
    return rows_;
}

int TreeModel::RowOf(const Node* node) const {
    if (!node) return -1;
    const auto& rows = Rows();
    // This is a linear search of the visible rows, so a node under a collapsed ancestor gives -1.
    const auto it = std::find(rows.begin(), rows.end(), node);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

bool TreeModel::SetExpanded(Node* node, bool expanded) {
    // A null node, no change, or expanding a leaf returns false and leaves everything alone, the
    // row cache included.
    if (!node || node->expanded_ == expanded || (expanded && !node->HasChildren())) return false;
    node->expanded_ = expanded;
    if (!expanded) {
        // The walk starts at the focus's parent: with the focus on C in A > B > C and A collapsed,
        // B is passed and A matches, so A takes the focus instead of a hidden row.
        for (Node* n = focused_ ? focused_->Parent() : nullptr; n; n = n->Parent()) {
            if (n == node) {
                focused_ = node;
                break;
            }
        }
    }
    Invalidate();
    return true;
}

void TreeModel::SetFocused(Node* node) {
    for (Node* n = node ? node->Parent() : nullptr; n; n = n->Parent()) {
        // The cache is invalidated only when an ancestor actually changes.
        if (!n->expanded_) {
            n->expanded_ = true;
            Invalidate();
        }
    }
    focused_ = node;
}

namespace {

// A merge sort of indexes: it only ever asks "is b before a?", so a compare that contradicts
// itself gives some order but never reads outside the list, and nothing moves until it is done.
void MergeSort(std::vector<size_t>& order, std::vector<size_t>& scratch, size_t begin, size_t end,
               const std::function<bool(size_t, size_t)>& before) {
    if (end - begin < 2) return;
    const size_t middle = begin + (end - begin) / 2;
    MergeSort(order, scratch, begin, middle, before);
    MergeSort(order, scratch, middle, end, before);
    // A tie takes the left element, because only a strict before(right, left) puts the right one
    // first; equal keys keep their old order.
    size_t left = begin, right = middle, out = begin;
    while (left < middle && right < end) scratch[out++] = before(order[right], order[left]) ? order[right++] : order[left++];
    while (left < middle) scratch[out++] = order[left++];
    while (right < end) scratch[out++] = order[right++];
    // scratch must be as long as order; the merged range is copied back before the caller merges
    // the next level.
    std::copy(scratch.begin() + begin, scratch.begin() + end, order.begin() + begin);
}

int CompareTexts(const Node& a, const Node& b, int column) {
    // An out-of-range column makes every pair equal, so the stable sort leaves the order
    // unchanged.
    if (column < 0 || column >= kColumns) return 0;
    return a.texts[column].compare(b.texts[column]);
}

// Computes the new order of every sibling list first, so that an exception leaves all as it was.
void PlanSort(Node& parent, std::vector<std::pair<Node*, std::vector<size_t>>>& plans,
              const std::function<int(const Node&, const Node&)>& compare, bool descending) {
    const size_t count = parent.ChildCount();
    if (count == 0) return;
    std::vector<size_t> order(count), scratch(count);
    for (size_t i = 0; i < count; ++i) order[i] = i;
    // The indexes still refer to the unsorted children, since nothing moves until every plan is
    // made. Descending only reverses the strict test, so equal nodes keep their order either way.
    MergeSort(order, scratch, 0, count, [&](size_t x, size_t y) {
        const int c = compare(*parent.Child(x), *parent.Child(y));
        return descending ? c > 0 : c < 0;
    });
    plans.emplace_back(&parent, std::move(order));
    // Collapsed branches are planned too, so every level is sorted whether it is shown or not.
    for (size_t i = 0; i < count; ++i) PlanSort(*parent.Child(i), plans, compare, descending);
}

}  // namespace

void TreeModel::Sort(int column, SortDirection direction, const CompareFn& compare) {
    std::vector<std::pair<Node*, std::vector<size_t>>> plans;
    const auto byColumn = [&](const Node& a, const Node& b) {
        return compare ? compare(a, b, column) : CompareTexts(a, b, column);
    };
    PlanSort(root_, plans, byColumn, direction == SortDirection::Descending);
    // Nothing here calls compare, so once planning is done the moves run to the end. Example:
    // children B, A, C sorted by column 0 ascending give the order 1, 0, 2 and the list A, B, C.
    for (auto& [parent, order] : plans) {
        std::vector<std::unique_ptr<Node>> sorted;
        sorted.reserve(order.size());
        for (size_t i : order) sorted.push_back(std::move(parent->children_[i]));
        parent->children_ = std::move(sorted);
        // The nodes are renumbered so that NextSibling matches their new positions.
        for (size_t i = 0; i < parent->children_.size(); ++i) parent->children_[i]->indexInParent_ = i;
    }
    Invalidate();
}

bool TreeModel::ApplyKey(NavKey key, int topRow, int pageRows) {
    const auto& rows = Rows();
    if (rows.empty()) return false;
    const int last = static_cast<int>(rows.size()) - 1;
    // A zero or negative page count is treated as one row.
    const int page = std::max(pageRows, 1);
    const int current = RowOf(focused_);
    Node* const before = focused_;
    auto focusRow = [&](int row) { focused_ = rows[std::clamp(row, 0, last)]; };

    // current is -1 both with no focus and with a focus that is not a row; Expand and Collapse
    // then do nothing.
    if (current < 0) {
        // Nothing focused yet: every move key starts at an end of the list.
        if (key == NavKey::End) focusRow(last);
        else if (key != NavKey::Expand && key != NavKey::Collapse) focusRow(0);
        return focused_ != before;
    }
    Node* const node = focused_;
    switch (key) {
    case NavKey::Up: focusRow(current - 1); break;
    case NavKey::Down: focusRow(current + 1); break;
    case NavKey::Home: focusRow(0); break;
    case NavKey::End: focusRow(last); break;
    case NavKey::PageDown: {
        // First to the last row on screen, then a screenful further, like a standard list.
        const int bottom = topRow + page - 1;
        // With topRow 10 and 5 rows per page, the bottom row is 14: from 12 the focus goes to 14,
        // and from 14 it goes on to 18, clamped to the last row.
        focusRow(current < bottom ? bottom : current + page - 1);
        break;
    }
    case NavKey::PageUp:
        // This mirrors PageDown: from 12 the focus goes to the top row 10, and from 10 it goes up
        // to 6, clamped to 0.
        focusRow(current > topRow ? topRow : current - (page - 1));
        break;
    case NavKey::Left:
        // An expanded parent collapses first; a second Left then climbs to its parent, and at the
        // top level the focus stays where it is.
        if (node->expanded_ && node->HasChildren()) return SetExpanded(node, false);
        if (node->Parent()) focused_ = node->Parent();
        break;
    case NavKey::Right:
        // Right does nothing on a leaf, expands a collapsed parent, and moves the focus to the
        // first child only when the parent is already expanded.
        if (!node->HasChildren()) return false;
        if (!node->expanded_) return SetExpanded(node, true);
        focused_ = node->FirstChild();
        break;
    case NavKey::Expand: return SetExpanded(node, true);
    case NavKey::Collapse: return SetExpanded(node, false);
    }
    // A clamped move that stays put, such as Up on row 0, reports no change.
    return focused_ != before;
}

void SortState::Click(int clicked) {
    // From -1, a click on column 1 sorts that column ascending, and a second click flips it to
    // descending.
    if (clicked == column) {
        direction = direction == SortDirection::Ascending ? SortDirection::Descending : SortDirection::Ascending;
    } else {
        column = clicked;
        direction = SortDirection::Ascending;
    }
}

}  // namespace treelist
