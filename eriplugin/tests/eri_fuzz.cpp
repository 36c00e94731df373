// Fuzz target: a whole ERI file from memory through the container reader and the decoder, as the
// load callback drives them, reading every row.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "eri_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eri::ImageGeometry geometry;
    auto image = eri::OpenEriImage(std::make_unique<eri::MemorySource>(data, size), &geometry);
    if (!image) return 0;
    // Large claimed sizes are legal but only slow the search down; the sweep tests cover them.
    if (uint64_t(geometry.stride) * geometry.height > (uint64_t(16) << 20)) return 0;
    std::vector<uint8_t> row(geometry.row_bytes + 1);
    for (uint32_t y = 0; y < geometry.height; ++y)
        if (!eri::ReadEriRow(image.get(), y, row.data())) break;
    uint8_t palette[768];
    eri::GetEriPalette(image.get(), palette);
    eri::CloseEriImage(std::move(image));
    return 0;
}
