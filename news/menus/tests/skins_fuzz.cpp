// A skins description file of any bytes: reading its sections, storing each and splitting texts
// at tags never crash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "skins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& section : dravolin::menus::ParseSkinFile(text)) {
        dravolin::menus::StoreSkin(
            section, [](const std::string& name) -> std::optional<std::string> { return name + "<dravolin-middle>x"; },
            [](const std::string&, const std::string&) {});
        dravolin::menus::SplitAtTag(text, section.name);
    }
    return 0;
}
