// Many substring questions about one large text, as the page difference asks them, in bounded time.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace news {

// Finds and counts parts of one text. Each question is first answered by a scan anchored on the
// part's rarest byte, which is quick for ordinary pages; once the scans have cost a few dozen
// passes over the text (a hostile page full of near-matches), the searcher sorts the text's
// suffixes once (in linear time) and answers every later question by binary search, so no mix of
// questions makes it quadratic. The text is viewed, not copied: it must outlive the searcher.
class TextSearcher {
public:
    explicit TextSearcher(std::string_view text);

    bool Contains(std::string_view part);
    // Occurrences of a part that cannot overlap itself (such as a tag, whose only ">" ends it);
    // for such a part this equals the count of non-overlapping occurrences.
    size_t Count(std::string_view part);
    // Whether the scans have given way to the sorted suffixes, and giving way at once.
    bool SortedSuffixes() const { return sorted_; }
    void SortSuffixes();

private:
    // Scans for part; stops at the first occurrence unless all is set. Returns false when the
    // allowance ran out before the scan ended.
    bool Scan(std::string_view part, bool all, size_t& found);
    // The range of sorted suffixes that begin with part.
    std::pair<size_t, size_t> SuffixRange(std::string_view part) const;

    std::string_view text_;
    std::array<size_t, 256> byteCount_{};
    int64_t allowance_;
    std::vector<int> suffixes_;
    bool sorted_ = false;
};

}  // namespace news
