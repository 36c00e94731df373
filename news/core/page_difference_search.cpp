#include "page_difference_search.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace news {
namespace {

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

}  // namespace

TextSearcher::TextSearcher(std::string_view text) : text_(text) {
    for (char c : text) ++byteCount_[Byte(c)];
    // A few dozen passes over the text; a text too long for 32-bit suffix positions is only scanned.
    allowance_ = text.size() < std::numeric_limits<uint32_t>::max()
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

// Prefix doubling: suffixes ordered by their first k bytes, then by 2k, each round a stable
// counting sort on (rank of the first half, rank of the second half).
void TextSearcher::SortSuffixes() {
    sorted_ = true;
    const size_t n = text_.size();
    suffixes_.assign(n, 0);
    if (n == 0) return;
    std::vector<uint32_t> rank(n), other(n), counts(std::max<size_t>(n, 256) + 1);

    for (char c : text_) ++counts[Byte(c)];
    for (size_t c = 0, sum = 0; c < 256; ++c) {
        const size_t here = counts[c];
        counts[c] = static_cast<uint32_t>(sum);
        sum += here;
    }
    for (size_t i = 0; i < n; ++i) suffixes_[counts[Byte(text_[i])]++] = static_cast<uint32_t>(i);
    size_t classes = 1;
    rank[suffixes_[0]] = 0;
    for (size_t j = 1; j < n; ++j) {
        if (text_[suffixes_[j]] != text_[suffixes_[j - 1]]) ++classes;
        rank[suffixes_[j]] = static_cast<uint32_t>(classes - 1);
    }

    for (size_t k = 1; classes < n && k < n; k *= 2) {
        // By the second half: suffixes with none come first.
        size_t p = 0;
        for (size_t i = n - k; i < n; ++i) other[p++] = static_cast<uint32_t>(i);
        for (size_t j = 0; j < n; ++j)
            if (suffixes_[j] >= k) other[p++] = static_cast<uint32_t>(suffixes_[j] - k);
        // Stable by the first half.
        std::fill(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(classes) + 1, 0u);
        for (size_t j = 0; j < n; ++j) ++counts[rank[other[j]] + 1];
        for (size_t c = 1; c <= classes; ++c) counts[c] += counts[c - 1];
        for (size_t j = 0; j < n; ++j) suffixes_[counts[rank[other[j]]]++] = other[j];

        auto second = [&](size_t i) { return i + k < n ? int64_t(rank[i + k]) : int64_t(-1); };
        size_t next = 1;
        other[suffixes_[0]] = 0;
        for (size_t j = 1; j < n; ++j) {
            const size_t cur = suffixes_[j], prev = suffixes_[j - 1];
            if (rank[cur] != rank[prev] || second(cur) != second(prev)) ++next;
            other[cur] = static_cast<uint32_t>(next - 1);
        }
        rank.swap(other);
        classes = next;
    }
}

std::pair<size_t, size_t> TextSearcher::SuffixRange(std::string_view part) const {
    const auto head = [&](uint32_t s) { return text_.substr(s, part.size()); };
    const auto first = std::lower_bound(suffixes_.begin(), suffixes_.end(), part,
                                        [&](uint32_t s, std::string_view p) { return head(s) < p; });
    const auto last = std::upper_bound(first, suffixes_.end(), part,
                                       [&](std::string_view p, uint32_t s) { return p < head(s); });
    return {static_cast<size_t>(first - suffixes_.begin()), static_cast<size_t>(last - suffixes_.begin())};
}

}  // namespace news
