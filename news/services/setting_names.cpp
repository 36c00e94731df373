/*
 * Matches a name against fixed reserved names, then against placement suffixes at its end,
 * ignoring case.
 */
#include "setting_names.h"

#include "cp1250.h"

namespace dravolin {

bool IsReservedGeneralName(std::string_view name) {
    for (const char* own : {"ontop", "id", "sync21", "sync22", "sync23", "sync24"})
        if (text1250::EqualsNoCase(name, own)) return true;
    // The size check keeps substr in range; ".top" alone is reserved.
    for (std::string_view end : {".left", ".top", ".width", ".height"})
        if (name.size() >= end.size() && text1250::EqualsNoCase(name.substr(name.size() - end.size()), end)) return true;
    return false;
}

}  // namespace dravolin
