// Feeds any bytes to the template tools' text work: the annotation finder and the wizard's list
// texts read whole pages, the maker a page and a paragraph list (the input split at the first
// 0x01 byte). Every one must end, whatever the page holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "annotations.h"
#include "template_maker.h"
#include "wizard_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\x01');
    const std::string page = input.substr(0, cut);
    const std::string list = cut == std::string::npos ? news::FindAnnotations(page) : input.substr(cut + 1);

    std::string format;
    news::MakeTemplate(page, list, format);
    news::MakeTemplate(page, news::Sel2html(page), format);
    news::CheckedLI(news::LI2Chbx(list), list);
    news::PreviewItems(page);
    news::StripTrailingTags(page);
    news::ChosenParagraphList({page, list});
    return 0;
}
