/*
 * Tests TreeModel and SortState through their public calls alone. Fixture builds one small tree
 * that is used to check shape, visible rows, expansion and focus. The sort tests check stability
 * in both directions, the byte-order fallback, and that a comparer which throws or contradicts
 * itself loses no node. A table of cases drives ApplyKey with a fixed screen window of rows 1 to
 * 3. Names turns a row list into one space-separated string of column-0 texts, so each expectation
 * compares a single string.
 */
#include "tree_model.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace treelist;

namespace {

// Joins each node's texts[0] with single spaces and no leading space; an empty vector gives an
// empty string.
std::string Names(const std::vector<Node*>& rows) {
    std::string out;
    for (const Node* n : rows) out += (out.empty() ? "" : " ") + n->texts[0];
    return out;
}

// Three entries with detail rows, as Tolvaro's list holds them.
struct Fixture {
    TreeModel model;
    Node* a;
    Node* b;
    Node* c;
    // Top-level a (children a1, a2), leaf b and c (child c1), all collapsed, so the visible rows
    // stay "a b c" until a test expands a or c.
    Fixture() {
        a = model.AddChild(nullptr, "a", "loc-a");
        model.AddChild(a, "a1");
        model.AddChild(a, "a2");
        b = model.AddChild(nullptr, "b", "loc-b");
        c = model.AddChild(nullptr, "c", "loc-c");
        model.AddChild(c, "c1");
    }
};

}  // namespace

TEST(TreeModel, ShapeAndVisibleRows) {
    Fixture f;
    EXPECT_EQ(f.model.TotalCount(), 6u);
    EXPECT_EQ(f.model.TopLevelCount(), 3u);
    EXPECT_EQ(f.a->Child(1)->Level(), 1);
    EXPECT_EQ(f.a->Child(1)->Parent(), f.a);
    EXPECT_EQ(f.a->Parent(), nullptr);
    EXPECT_EQ(f.model.FirstTopLevel()->NextSibling()->NextSibling(), f.c);
    EXPECT_EQ(f.c->NextSibling(), nullptr);
    EXPECT_EQ(f.a->Child(1)->NextSibling(), nullptr);

    // New nodes are collapsed: only the top level is on screen.
    EXPECT_EQ(Names(f.model.Rows()), "a b c");
    EXPECT_TRUE(f.model.SetExpanded(f.c, true));
    EXPECT_TRUE(f.model.SetExpanded(f.a, true));
    EXPECT_EQ(Names(f.model.Rows()), "a a1 a2 b c c1");
    // With a expanded its two children come before b: a is row 0, a1 row 1, a2 row 2, b row 3.
    EXPECT_EQ(f.model.RowOf(f.b), 3);
    EXPECT_FALSE(f.model.SetExpanded(f.b, true)) << "a node without children does not expand";
    // SetExpanded reports only a real change; a is already expanded, so it returns false.
    EXPECT_FALSE(f.model.SetExpanded(f.a, true));

    // Collapsing moves the focus from a hidden child to its parent.
    f.model.SetFocused(f.a->Child(1));
    EXPECT_TRUE(f.model.SetExpanded(f.a, false));
    EXPECT_EQ(f.model.Focused(), f.a);
    EXPECT_EQ(f.model.RowOf(f.a->Child(0)), -1);

    // Focusing a hidden node brings it on screen.
    f.model.SetFocused(f.a->Child(0));
    // SetFocused expands the focused node's ancestors, so a is expanded again and a1 is back at
    // row 1.
    EXPECT_TRUE(f.a->Expanded());
    EXPECT_EQ(f.model.RowOf(f.a->Child(0)), 1);

    // Clear resets focus, visible rows, the node count and the top-level list together.
    f.model.Clear();
    EXPECT_EQ(f.model.Focused(), nullptr);
    EXPECT_TRUE(f.model.Rows().empty());
    EXPECT_EQ(f.model.TotalCount(), 0u);
    EXPECT_EQ(f.model.FirstTopLevel(), nullptr);
}

TEST(TreeModel, SortIsStableInBothDirectionsForEverySiblingList) {
    TreeModel model;
    // Keys in column 1, identity in column 0; equal keys must keep their order.
    Node* p = model.AddChild(nullptr, "p", "2");
    Node* q = model.AddChild(nullptr, "q", "1");
    Node* r = model.AddChild(nullptr, "r", "2");
    Node* s = model.AddChild(nullptr, "s", "1");
    model.AddChild(p, "p-x", "b");
    model.AddChild(p, "p-y", "a");
    model.AddChild(p, "p-z", "b");
    model.SetExpanded(p, true);
    int calls = 0;
    // Counts its calls so the test can prove that the supplied comparer ran; the result has the
    // sign of std::string::compare.
    const CompareFn byColumn = [&](const Node& x, const Node& y, int column) {
        ++calls;
        return x.texts[column].compare(y.texts[column]);
    };

    model.Sort(1, SortDirection::Ascending, byColumn);
    EXPECT_GT(calls, 0);
    // Ascending on column 1: q and s (key "1") keep insertion order before p and r (key "2"). p is
    // expanded, so its children follow it, sorted a < b, with p-x still before p-z.
    EXPECT_EQ(Names(model.Rows()), "q s p p-y p-x p-z r");
    model.Sort(1, SortDirection::Descending, byColumn);
    // Descending does not simply reverse the list: p and r still come before q and s, and equal
    // keys stay in insertion order.
    EXPECT_EQ(Names(model.Rows()), "p p-x p-z p-y r q s");
    EXPECT_EQ(model.FirstTopLevel()->NextSibling(), r);
    EXPECT_EQ(r->NextSibling(), q);
    EXPECT_EQ(q->NextSibling(), s);

    // Without a compare function the column's bytes decide; an unknown column keeps the order.
    model.Sort(0, SortDirection::Descending, nullptr);
    // With no comparer, column 0 descending gives s r q p for the top level and p-z p-y p-x under
    // p.
    EXPECT_EQ(Names(model.Rows()), "s r q p p-z p-y p-x");
    model.Sort(7, SortDirection::Ascending, nullptr);
    EXPECT_EQ(Names(model.Rows()), "s r q p p-z p-y p-x");
}

TEST(TreeModel, FailingOrContradictoryCompareLosesNoNode) {
    TreeModel model;
    std::vector<Node*> added;
    // Builds 40 top-level nodes with 3 children each, so the sort works on the top list and on 40
    // child lists.
    for (int i = 0; i < 40; ++i) {
        added.push_back(model.AddChild(nullptr, std::to_string(i)));
        for (int j = 0; j < 3; ++j) model.AddChild(added.back(), std::to_string(i) + "." + std::to_string(j));
    }
    const std::string before = Names(model.Rows());

    // A throw half-way leaves every list as it was.
    int calls = 0;
    EXPECT_THROW(model.Sort(0, SortDirection::Descending,
                            [&](const Node&, const Node&, int) -> int {
                                // Answers 1 until the 60th call and then throws, which falls in
                                // the middle of the sort.
                                if (++calls == 60) throw std::runtime_error("compare failed");
                                return 1;
                            }),
                 std::runtime_error);
    // Nothing is expanded, so this compares only the top-level order, which must be unchanged
    // after the throw.
    EXPECT_EQ(Names(model.Rows()), before);

    // A compare that answers at random gives some order, but every node stays exactly once.
    std::mt19937 random(7);
    model.Sort(0, SortDirection::Ascending, [&](const Node&, const Node&, int) { return int(random() % 3) - 1; });
    EXPECT_EQ(model.TopLevelCount(), 40u);
    size_t count = 0;
    std::vector<bool> seen(40);
    for (Node* n = model.FirstTopLevel(); n; n = n->NextSibling(), ++count) {
        // Each top-level text is its decimal index, so stoi maps the node back to its slot in
        // seen.
        const int i = std::stoi(n->texts[0]);
        EXPECT_FALSE(seen[i]);
        seen[i] = true;
        // A sort that reorders the top level must still leave each node's three children under it.
        EXPECT_EQ(n->ChildCount(), 3u);
    }
    EXPECT_EQ(count, 40u);
}

TEST(TreeModel, NavigationKeys) {
    // Rows: a a1 a2 b c c1 (a and c expanded), with a screen of 3 rows starting at row 1.
    struct Case {
        const char* name;
        int focusRow;  // -1: nothing focused
        NavKey key;
        const char* focused;
        const char* rows;
        bool changed;
    };
    // With top 1 and page 3 the screen shows rows 1 to 3 (a1 a2 b). PageDown from row 1 lands on
    // b, the screen's last row, and from row 3 it moves one more page, clamped to c1 at row 5.
    // PageUp mirrors this, landing on a1 and then on a.
    const Case cases[] = {
        {"down", 1, NavKey::Down, "a2", "a a1 a2 b c c1", true},
        {"down at the end", 5, NavKey::Down, "c1", "a a1 a2 b c c1", false},
        {"up at the start", 0, NavKey::Up, "a", "a a1 a2 b c c1", false},
        {"home", 4, NavKey::Home, "a", "a a1 a2 b c c1", true},
        {"end", 0, NavKey::End, "c1", "a a1 a2 b c c1", true},
        {"page down to the screen's last row", 1, NavKey::PageDown, "b", "a a1 a2 b c c1", true},
        {"page down from the screen's last row", 3, NavKey::PageDown, "c1", "a a1 a2 b c c1", true},
        {"page up to the screen's first row", 3, NavKey::PageUp, "a1", "a a1 a2 b c c1", true},
        {"page up from the screen's first row", 1, NavKey::PageUp, "a", "a a1 a2 b c c1", true},
        {"left collapses an expanded node", 4, NavKey::Left, "c", "a a1 a2 b c", true},
        {"left on a child goes to its parent", 2, NavKey::Left, "a", "a a1 a2 b c c1", true},
        {"left on a collapsed top node", 3, NavKey::Left, "b", "a a1 a2 b c c1", false},
        {"right on an expanded node goes to its first child", 0, NavKey::Right, "a1", "a a1 a2 b c c1", true},
        {"right on a leaf", 3, NavKey::Right, "b", "a a1 a2 b c c1", false},
        {"minus collapses", 0, NavKey::Collapse, "a", "a b c c1", true},
        {"minus on a leaf", 1, NavKey::Collapse, "a1", "a a1 a2 b c c1", false},
        {"plus on an expanded node", 0, NavKey::Expand, "a", "a a1 a2 b c c1", false},
        {"down with nothing focused", -1, NavKey::Down, "a", "a a1 a2 b c c1", true},
        {"end with nothing focused", -1, NavKey::End, "c1", "a a1 a2 b c c1", true},
        {"plus with nothing focused", -1, NavKey::Expand, "", "a a1 a2 b c c1", false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.model.SetExpanded(f.a, true);
        f.model.SetExpanded(f.c, true);
        // focusRow indexes the rows as they are after expanding a and c; -1 leaves focus empty.
        if (c.focusRow >= 0) f.model.SetFocused(f.model.Rows()[c.focusRow]);
        EXPECT_EQ(f.model.ApplyKey(c.key, 1, 3), c.changed) << c.name;
        // A null focus is mapped to "" so that it compares with the table's empty expected name.
        EXPECT_EQ(f.model.Focused() ? f.model.Focused()->texts[0] : "", c.focused) << c.name;
        EXPECT_EQ(Names(f.model.Rows()), c.rows) << c.name;
    }

    // Right then plus on collapsed nodes expand them; keys on an empty tree do nothing.
    Fixture f;
    f.model.SetFocused(f.a);
    // Right on a collapsed node expands it and keeps the focus on it; on an expanded node it moves
    // to the first child instead.
    EXPECT_TRUE(f.model.ApplyKey(NavKey::Right, 0, 3));
    EXPECT_EQ(Names(f.model.Rows()), "a a1 a2 b c");
    EXPECT_EQ(f.model.Focused(), f.a);
    f.model.SetFocused(f.c);
    // Expand does not use the screen arguments, so 0 and 0 are enough here.
    EXPECT_TRUE(f.model.ApplyKey(NavKey::Expand, 0, 0));
    EXPECT_EQ(Names(f.model.Rows()), "a a1 a2 b c c1");
    TreeModel empty;
    // A tree with no rows has nothing to move to, so the key reports no change and focus stays
    // null.
    EXPECT_FALSE(empty.ApplyKey(NavKey::Down, 0, 10));
    EXPECT_EQ(empty.Focused(), nullptr);
}

TEST(SortState, HeaderClicks) {
    SortState state;
    // The state starts with column -1, meaning no sort yet.
    EXPECT_EQ(state.column, -1);
    state.Click(0);
    EXPECT_EQ(state.column, 0);
    EXPECT_EQ(state.direction, SortDirection::Ascending);
    state.Click(0);
    EXPECT_EQ(state.direction, SortDirection::Descending);
    state.Click(1);
    EXPECT_EQ(state.column, 1);
    EXPECT_EQ(state.direction, SortDirection::Ascending) << "another column always starts ascending";
    state.Click(1);
    state.Click(1);
    // A third click on the same column toggles back: ascending, then descending, then ascending.
    EXPECT_EQ(state.direction, SortDirection::Ascending);
}
