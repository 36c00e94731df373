#include "page_difference_search.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace news {
namespace {

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

std::vector<int> SortSuffixesOf(const std::vector<int>& values, int upper);

}  // namespace

TextSearcher::TextSearcher(std::string_view text) : text_(text) {
    for (char c : text) ++byteCount_[Byte(c)];
    // A few dozen passes over the text; a text too long for int suffix positions is only scanned.
    allowance_ = text.size() < static_cast<size_t>(std::numeric_limits<int>::max())
                     ? 64 * static_cast<int64_t>(text.size()) + (int64_t(1) << 20)
                     : std::numeric_limits<int64_t>::max();
}

bool TextSearcher::Contains(std::string_view part) {
    if (part.empty()) return true;
    if (!sorted_) {
        size_t found = 0;
        if (Scan(part, false, found)) return found > 0;
        SortSuffixes();
    }
    const auto [first, last] = SuffixRange(part);
    return first < last;
}

size_t TextSearcher::Count(std::string_view part) {
    if (part.empty()) return 0;
    if (!sorted_) {
        size_t found = 0;
        if (Scan(part, true, found)) return found;
        SortSuffixes();
    }
    const auto [first, last] = SuffixRange(part);
    return last - first;
}

bool TextSearcher::Scan(std::string_view part, bool all, size_t& found) {
    found = 0;
    const size_t n = text_.size(), m = part.size();
    if (m > n) return true;
    // Anchor on the part's byte that is rarest in the text: fewest places to compare.
    size_t anchor = 0;
    for (size_t i = 1; i < m; ++i)
        if (byteCount_[Byte(part[i])] < byteCount_[Byte(part[anchor])]) anchor = i;
    if (byteCount_[Byte(part[anchor])] == 0) return true;

    const char* base = text_.data();
    const size_t last = n - m + anchor;  // the last place the anchor byte can stand
    size_t from = anchor;
    while (from <= last) {
        const void* hit = std::memchr(base + from, part[anchor], last - from + 1);
        if (!hit) {
            allowance_ -= static_cast<int64_t>(last - from + 1);
            break;
        }
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - base);
        allowance_ -= static_cast<int64_t>(at - from + 1 + m);
        const size_t start = at - anchor;
        if (std::memcmp(base + start, part.data(), m) == 0) {
            ++found;
            if (!all) return true;
            from = start + m + anchor;
        } else {
            from = at + 1;
        }
        if (allowance_ < 0) return false;
    }
    return true;
}

namespace {

// Suffix sorting by induced sorting (SA-IS), linear in the text: the suffixes are typed S or L (less
// or greater than the next one); the leftmost S suffixes of each run (LMS) are sorted first, by
// sorting their substrings and, where those tie, the string of their names recursively; their order
// then induces the order of every other suffix. values holds numbers in [0, upper].
std::vector<int> SortSuffixesOf(const std::vector<int>& values, int upper) {
    const int n = static_cast<int>(values.size());
    if (n == 0) return {};
    if (n == 1) return {0};
    if (n == 2) return values[0] < values[1] ? std::vector<int>{0, 1} : std::vector<int>{1, 0};

    std::vector<int> sa(static_cast<size_t>(n));
    std::vector<bool> isS(static_cast<size_t>(n));
    for (int i = n - 2; i >= 0; --i)
        isS[i] = values[i] == values[i + 1] ? isS[i + 1] : values[i] < values[i + 1];

    // Bucket starts: L suffixes of a value come before its S suffixes.
    std::vector<int> startL(static_cast<size_t>(upper) + 1), startS(static_cast<size_t>(upper) + 1);
    for (int i = 0; i < n; ++i) {
        if (!isS[i])
            ++startS[values[i]];
        else if (values[i] + 1 <= upper)
            ++startL[values[i] + 1];
    }
    for (int v = 0; v <= upper; ++v) {
        startS[v] += startL[v];
        if (v < upper) startL[v + 1] += startS[v];
    }

    auto induce = [&](const std::vector<int>& lms) {
        std::fill(sa.begin(), sa.end(), -1);
        std::vector<int> next(startS);
        for (int d : lms) sa[next[values[d]]++] = d;
        next = startL;
        sa[next[values[n - 1]]++] = n - 1;
        for (int i = 0; i < n; ++i) {
            const int v = sa[i];
            if (v >= 1 && !isS[v - 1]) sa[next[values[v - 1]]++] = v - 1;
        }
        next = startL;
        for (int i = n - 1; i >= 0; --i) {
            const int v = sa[i];
            if (v >= 1 && isS[v - 1]) sa[--next[values[v - 1] + 1]] = v - 1;
        }
    };

    std::vector<int> lmsIndex(static_cast<size_t>(n) + 1, -1), lms;
    for (int i = 1; i < n; ++i)
        if (!isS[i - 1] && isS[i]) {
            lmsIndex[i] = static_cast<int>(lms.size());
            lms.push_back(i);
        }
    const int m = static_cast<int>(lms.size());
    induce(lms);
    if (m == 0) return sa;

    std::vector<int> sortedLms;
    sortedLms.reserve(static_cast<size_t>(m));
    for (int v : sa)
        if (lmsIndex[v] != -1) sortedLms.push_back(v);
    // Name the LMS substrings in their sorted order; equal substrings share a name.
    std::vector<int> names(static_cast<size_t>(m));
    int name = 0;
    names[lmsIndex[sortedLms[0]]] = 0;
    for (int i = 1; i < m; ++i) {
        int l = sortedLms[i - 1], r = sortedLms[i];
        const int endL = lmsIndex[l] + 1 < m ? lms[lmsIndex[l] + 1] : n;
        const int endR = lmsIndex[r] + 1 < m ? lms[lmsIndex[r] + 1] : n;
        bool same = endL - l == endR - r;
        if (same) {
            while (l < endL && values[l] == values[r]) ++l, ++r;
            if (l == n || values[l] != values[r]) same = false;
        }
        if (!same) ++name;
        names[lmsIndex[sortedLms[i]]] = name;
    }
    const std::vector<int> order = SortSuffixesOf(names, name);
    for (int i = 0; i < m; ++i) sortedLms[i] = lms[order[i]];
    induce(sortedLms);
    return sa;
}

}  // namespace

void TextSearcher::SortSuffixes() {
    sorted_ = true;
    std::vector<int> values(text_.size());
    for (size_t i = 0; i < text_.size(); ++i) values[i] = Byte(text_[i]);
    suffixes_ = SortSuffixesOf(values, 255);
}

std::pair<size_t, size_t> TextSearcher::SuffixRange(std::string_view part) const {
    const auto head = [&](int s) { return text_.substr(static_cast<size_t>(s), part.size()); };
    const auto first = std::lower_bound(suffixes_.begin(), suffixes_.end(), part,
                                        [&](int s, std::string_view p) { return head(s) < p; });
    const auto last = std::upper_bound(first, suffixes_.end(), part,
                                       [&](std::string_view p, int s) { return p < head(s); });
    return {static_cast<size_t>(first - suffixes_.begin()), static_cast<size_t>(last - suffixes_.begin())};
}

}  // namespace news
