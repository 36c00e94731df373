// Every occurrence of a set of texts in a page, found in one pass over the page (an Aho-Corasick
// automaton over the texts), so that the maker's many "where is this piece" questions cost a
// binary search each instead of a scan of the page. The texts and the questions are compared
// after fold maps each of their bytes (a case mapping, say); the page is given already folded.
// Portable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace news {

class TextOccurrences {
public:
    // Finds the texts in page. When the occurrences together would outnumber limit (a page made
    // of few letters and a list of nested runs of them), nothing is kept and every question is
    // answered by a scan of the page: slower, never wrong.
    using Fold = char (*)(char);
    TextOccurrences(std::string_view page, const std::vector<std::string_view>& texts, size_t limit,
                    Fold fold = nullptr);
    ~TextOccurrences();

    // The first occurrence of text at from or later; npos when none.
    size_t First(std::string_view text, size_t from) const;
    // The last occurrence of text lying wholly inside [from, to); npos when none.
    size_t Last(std::string_view text, size_t from, size_t to) const;

    // False when the limit was reached and the questions are answered by scans.
    bool Indexed() const { return indexed_; }

private:
    class Automaton;
    // Start positions, ascending, of a text asked for; null when it was not among the texts.
    const std::vector<uint32_t>* Starts(std::string_view text) const;
    std::string Folded(std::string_view text) const;

    std::string_view page_;
    Fold fold_;
    bool indexed_ = true;
    std::unique_ptr<Automaton> automaton_;
    std::vector<std::vector<uint32_t>> starts_;  // by text id
};

}  // namespace news
