// A skins description file of any bytes: reading its sections, storing each and splitting texts
// at tags never crash; its names and texts go through the file name rule and the picture search,
// and the same bytes through the help file's check (as the head of a file of that size and of a
// larger one).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "help_file.h"
#include "skins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& section : dravolin::menus::ParseSkinFile(text)) {
        dravolin::menus::StoreSkin(
            section, [](const std::string& name) -> std::optional<std::string> { return name + "<dravolin-middle>x"; },
            [](const std::string&, const std::string&) {});
        dravolin::menus::SplitAtTag(text, section.name);
        dravolin::menus::PlainSkinFileName(section.header);
        dravolin::menus::SkinFilesNeeded(section, {text});
    }
    dravolin::menus::CheckHelpFile(text, size);
    dravolin::menus::CheckHelpFile(text, uint64_t{size} + 4096);
    return 0;
}
