#include "pixel_writers.h"

namespace eri {
namespace {

void WriteRgb555(const int32_t* block, uint32_t area, uint32_t side, uint8_t* destination, ptrdiff_t stride,
                 uint32_t columns, uint32_t rows) {
    for (uint32_t y = 0; y < rows; ++y, destination += stride) {
        const int32_t* p0 = block + y * side;
        const int32_t* p1 = p0 + area;
        const int32_t* p2 = p1 + area;
        uint8_t* out = destination;
        for (uint32_t x = 0; x < columns; ++x, out += 2) {
            uint32_t word = (p0[x] & 0x1F) | (p1[x] & 0x1F) << 5 | (p2[x] & 0x1F) << 10;
            out[0] = static_cast<uint8_t>(word);
            out[1] = static_cast<uint8_t>(word >> 8);
        }
    }
}

void WriteRgb24(const int32_t* block, uint32_t area, uint32_t side, uint8_t* destination, ptrdiff_t stride,
                uint32_t columns, uint32_t rows) {
    for (uint32_t y = 0; y < rows; ++y, destination += stride) {
        const int32_t* p0 = block + y * side;
        const int32_t* p1 = p0 + area;
        const int32_t* p2 = p1 + area;
        uint8_t* out = destination;
        for (uint32_t x = 0; x < columns; ++x, out += 3) {
            out[0] = static_cast<uint8_t>(p0[x]);
            out[1] = static_cast<uint8_t>(p1[x]);
            out[2] = static_cast<uint8_t>(p2[x]);
        }
    }
}

// Without alpha the fourth byte carries nothing; it is set to 0 (as in a plain 32-bit bitmap)
// so that the host never sees leftover memory.
void WriteRgb32(const int32_t* block, uint32_t area, uint32_t side, uint8_t* destination, ptrdiff_t stride,
                uint32_t columns, uint32_t rows) {
    for (uint32_t y = 0; y < rows; ++y, destination += stride) {
        const int32_t* p0 = block + y * side;
        const int32_t* p1 = p0 + area;
        const int32_t* p2 = p1 + area;
        uint8_t* out = destination;
        for (uint32_t x = 0; x < columns; ++x, out += 4) {
            out[0] = static_cast<uint8_t>(p0[x]);
            out[1] = static_cast<uint8_t>(p1[x]);
            out[2] = static_cast<uint8_t>(p2[x]);
            out[3] = 0;
        }
    }
}

void WriteRgba32(const int32_t* block, uint32_t area, uint32_t side, uint8_t* destination, ptrdiff_t stride,
                 uint32_t columns, uint32_t rows) {
    for (uint32_t y = 0; y < rows; ++y, destination += stride) {
        const int32_t* p0 = block + y * side;
        const int32_t* p1 = p0 + area;
        const int32_t* p2 = p1 + area;
        const int32_t* p3 = p2 + area;
        uint8_t* out = destination;
        for (uint32_t x = 0; x < columns; ++x, out += 4) {
            out[0] = static_cast<uint8_t>(p0[x]);
            out[1] = static_cast<uint8_t>(p1[x]);
            out[2] = static_cast<uint8_t>(p2[x]);
            out[3] = static_cast<uint8_t>(p3[x]);
        }
    }
}

void WriteGrey8(const int32_t* block, uint32_t, uint32_t side, uint8_t* destination, ptrdiff_t stride,
                uint32_t columns, uint32_t rows) {
    for (uint32_t y = 0; y < rows; ++y, destination += stride) {
        const int32_t* p0 = block + y * side;
        for (uint32_t x = 0; x < columns; ++x) destination[x] = static_cast<uint8_t>(p0[x]);
    }
}

}  // namespace

EriImageDecoder::PixelWriter FindPixelWriter(uint32_t format_type, uint32_t bits_per_pixel) {
    if (format_type == kFormatColour && bits_per_pixel == 16) return WriteRgb555;
    if (format_type == kFormatColour && bits_per_pixel == 24) return WriteRgb24;
    if (format_type == kFormatColour && bits_per_pixel == 32) return WriteRgb32;
    if (format_type == kFormatGrey && bits_per_pixel == 8) return WriteGrey8;
    if (format_type == (kFormatColour | kFormatAlpha) && bits_per_pixel == 32) return WriteRgba32;
    return nullptr;
}

}  // namespace eri
