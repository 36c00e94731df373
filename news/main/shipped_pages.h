// The pages that ship in "dv.bin" beside the program and that it cannot work without: the
// first-run page, the empty-list page and the entry editor's three pages. Portable.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dravolin {

// The keys of those records, in the order the program's own file holds them.
inline constexpr std::array<std::string_view, 5> kShippedPages{"intro", "prazdne", "edit", "editweb", "editmail"};

// The keys of kShippedPages whose record the bytes of "dv.bin" do not hold whole or hold empty,
// in that order (as the program reads the file: the first record of a key counts, and the
// reading stops at a record that runs past the end).
std::vector<std::string> MissingShippedPages(std::string_view bytes);

}  // namespace dravolin
