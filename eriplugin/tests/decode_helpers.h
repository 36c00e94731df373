// Decodes a whole ERI file from memory the way the load callback does: open, every row, palette.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "eri_image.h"

namespace eritest {

struct FileResult {
    int code = 0;  // 0 decoded, 2 refused at opening, 4 decoding failed
    eri::ImageGeometry geometry;
    std::vector<uint8_t> rows;  // row_bytes per row, as the host receives them
    std::vector<uint8_t> palette;  // 768 bytes when the image has one
};

inline FileResult DecodeFile(const std::vector<uint8_t>& file) {
    FileResult result;
    auto image = eri::OpenEriImage(std::make_unique<eri::MemorySource>(file.data(), file.size()), &result.geometry);
    if (!image) {
        result.code = 2;
        return result;
    }
    const uint32_t row_bytes = result.geometry.row_bytes;
    result.rows.resize(size_t(row_bytes) * result.geometry.height);
    std::vector<uint8_t> row(row_bytes + 16, 0xAB);
    for (uint32_t y = 0; y < result.geometry.height; ++y) {
        if (!eri::ReadEriRow(image.get(), y, row.data())) {
            result.code = 4;
            break;
        }
        std::copy(row.begin(), row.begin() + row_bytes, result.rows.begin() + size_t(y) * row_bytes);
        for (size_t i = row_bytes; i < row.size(); ++i)
            if (row[i] != 0xAB) result.code = 99;  // wrote past the row
    }
    std::vector<uint8_t> palette(768);
    if (result.geometry.bits_per_pixel <= 8 && eri::GetEriPalette(image.get(), palette.data())) result.palette = palette;
    eri::CloseEriImage(std::move(image));
    return result;
}

}  // namespace eritest
