#include "text_occurrences.h"

#include <algorithm>
#include <deque>

namespace news {
namespace {

constexpr size_t npos = std::string::npos;
constexpr uint32_t kNone = UINT32_MAX;

}  // namespace

// The texts' trie with failure links. A node's children are a list (most nodes have one or
// two); the root's are a table, as nearly every byte of the page starts there.
class TextOccurrences::Automaton {
public:
    // Numbers the distinct non-empty texts from 0 in the order first given.
    Automaton(const std::vector<std::string_view>& texts, Fold fold) {
        size_t total = 1;
        for (const std::string_view text : texts) total += text.size();
        nodes_.reserve(total);
        nodes_.emplace_back();
        for (const std::string_view text : texts) {
            if (text.empty()) continue;
            uint32_t node = 0;
            for (const char c : text) {
                const char f = fold ? fold(c) : c;
                uint32_t next = Child(node, f);
                if (next == kNone) next = AddChild(node, f);
                node = next;
            }
            if (nodes_[node].text == kNone) {
                nodes_[node].text = static_cast<uint32_t>(lengths_.size());
                lengths_.push_back(text.size());
            }
        }
        // Breadth first: a node's failure is the longest proper suffix of its text in the trie, and
        // its output the nearest node on the failure chain that ends a text.
        std::deque<uint32_t> queue;
        for (uint32_t child = nodes_[0].firstChild; child != kNone; child = nodes_[child].nextSibling) queue.push_back(child);
        while (!queue.empty()) {
            const uint32_t node = queue.front();
            queue.pop_front();
            for (uint32_t child = nodes_[node].firstChild; child != kNone; child = nodes_[child].nextSibling) {
                const uint32_t fail = Step(nodes_[node].fail, nodes_[child].byte);
                nodes_[child].fail = fail;
                nodes_[child].output = nodes_[fail].text != kNone ? fail : nodes_[fail].output;
                queue.push_back(child);
            }
        }
    }

    // The state after reading c in state node.
    uint32_t Step(uint32_t node, char c) const {
        while (node != 0) {
            const uint32_t next = Child(node, c);
            if (next != kNone) return next;
            node = nodes_[node].fail;
        }
        return root_[static_cast<unsigned char>(c)];
    }

    size_t Count() const { return lengths_.size(); }
    size_t Length(uint32_t id) const { return lengths_[id]; }

    // The id of text (folded), or kNone when it is not one of the texts.
    uint32_t Find(std::string_view text, Fold fold) const {
        uint32_t node = 0;
        for (const char c : text) {
            node = Child(node, fold ? fold(c) : c);
            if (node == kNone) return kNone;
        }
        return nodes_[node].text;
    }

    // The texts that end in state node, longest first: call f(text id) for each.
    template <typename F>
    void Ending(uint32_t node, F&& f) const {
        if (nodes_[node].text == kNone) node = nodes_[node].output;
        for (; node != kNone && node != 0; node = nodes_[node].output) f(nodes_[node].text);
    }

private:
    struct Node {
        uint32_t firstChild = kNone, nextSibling = kNone, fail = 0, output = kNone, text = kNone;
        char byte = 0;
    };

    uint32_t Child(uint32_t node, char c) const {
        if (node == 0) return root_[static_cast<unsigned char>(c)] ? root_[static_cast<unsigned char>(c)] : kNone;
        for (uint32_t child = nodes_[node].firstChild; child != kNone; child = nodes_[child].nextSibling)
            if (nodes_[child].byte == c) return child;
        return kNone;
    }
    uint32_t AddChild(uint32_t node, char c) {
        Node child;
        child.byte = c;
        child.nextSibling = nodes_[node].firstChild;
        nodes_.push_back(child);
        nodes_[node].firstChild = static_cast<uint32_t>(nodes_.size() - 1);
        if (node == 0) root_[static_cast<unsigned char>(c)] = nodes_[node].firstChild;
        return nodes_[node].firstChild;
    }

    std::vector<Node> nodes_;
    std::vector<size_t> lengths_;
    uint32_t root_[256] = {};
};

TextOccurrences::TextOccurrences(std::string_view page, const std::vector<std::string_view>& texts, size_t limit,
                                 Fold fold)
    : page_(page), fold_(fold), automaton_(std::make_unique<Automaton>(texts, fold)) {
    starts_.resize(automaton_->Count());
    size_t kept = 0;
    uint32_t state = 0;
    for (size_t at = 0; at < page.size() && indexed_; ++at) {
        state = automaton_->Step(state, page[at]);
        automaton_->Ending(state, [&](uint32_t id) {
            starts_[id].push_back(static_cast<uint32_t>(at + 1 - automaton_->Length(id)));
            if (++kept > limit) indexed_ = false;
        });
    }
    if (!indexed_) starts_.assign(starts_.size(), {});
}

TextOccurrences::~TextOccurrences() = default;

const std::vector<uint32_t>* TextOccurrences::Starts(std::string_view text) const {
    if (!indexed_) return nullptr;
    const uint32_t id = automaton_->Find(text, fold_);
    return id == kNone ? nullptr : &starts_[id];
}

std::string TextOccurrences::Folded(std::string_view text) const {
    std::string folded(text);
    if (fold_)
        for (char& c : folded) c = fold_(c);
    return folded;
}

size_t TextOccurrences::First(std::string_view text, size_t from) const {
    const std::vector<uint32_t>* starts = Starts(text);
    if (!starts) return page_.find(Folded(text), from);
    const auto it = std::lower_bound(starts->begin(), starts->end(), from);
    return it == starts->end() ? npos : *it;
}

size_t TextOccurrences::Last(std::string_view text, size_t from, size_t to) const {
    to = std::min(to, page_.size());
    if (from > to || text.size() > to - from) return npos;
    const std::vector<uint32_t>* starts = Starts(text);
    if (!starts) {
        const size_t p = page_.substr(from, to - from).rfind(Folded(text));
        return p == npos ? npos : from + p;
    }
    const auto it = std::upper_bound(starts->begin(), starts->end(), to - text.size());
    if (it == starts->begin() || *(it - 1) < from) return npos;
    return *(it - 1);
}

}  // namespace news
