// Names that section `General` uses for its own values. A notes category is remembered there under
// its own name (visible or not), so a category named like one of these must never be read or
// written there. Portable.
#pragma once
#include <string_view>

namespace dravolin {

// "ontop", "id", "sync21" to "sync24" and names ending ".left", ".top", ".width" or ".height"
// (window placements), compared ignoring case.
bool IsReservedGeneralName(std::string_view name);

}  // namespace dravolin
