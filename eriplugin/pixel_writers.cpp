/*
 * Stores one decoded block into the frame, one pixel layout per function, chosen by
 * FindPixelWriter from the exact format and depth. A block holds its planes one after another,
 * area values apiece, in rows of side values. A writer copies the first columns values of the
 * first rows rows, placing plane 0 in the lowest byte, and steps destination by stride, which
 * DecodeImage makes negative for flipped frames. With SSE2, groups of four pixels (eight for grey)
 * go through vector stores and a scalar loop finishes the rest.
 */
#include "pixel_writers.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eri {
namespace {

#if defined(__SSE2__)
// Four samples of each plane at a time, cut to their low bits and packed as the pixels' bytes.
inline __m128i Load4(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Low8(const int32_t* p) { return _mm_and_si128(Load4(p), _mm_set1_epi32(0xFF)); }
inline __m128i Low5(const int32_t* p) { return _mm_and_si128(Load4(p), _mm_set1_epi32(0x1F)); }
// Four 32-bit pixels: plane 0 in the lowest byte.
inline __m128i Pack4(const int32_t* p0, const int32_t* p1, const int32_t* p2) {
    // Planes 1 and 2 shift to bytes 1 and 2, and byte 3 stays zero, which WriteRgb32 relies on.
    return _mm_or_si128(_mm_or_si128(Low8(p0), _mm_slli_epi32(Low8(p1), 8)), _mm_slli_epi32(Low8(p2), 16));
}
#endif

void WriteRgb555(const int32_t* block, uint32_t area, uint32_t side, uint8_t* destination, ptrdiff_t stride,
                 uint32_t columns, uint32_t rows) {
    for (uint32_t y = 0; y < rows; ++y, destination += stride) {
        const int32_t* p0 = block + y * side;
        const int32_t* p1 = p0 + area;
        const int32_t* p2 = p1 + area;
        uint8_t* out = destination;
        uint32_t x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= columns; x += 4, out += 8) {
            const __m128i words = _mm_or_si128(_mm_or_si128(Low5(p0 + x), _mm_slli_epi32(Low5(p1 + x), 5)),
                                               _mm_slli_epi32(Low5(p2 + x), 10));
            // Each word is at most 0x7FFF, so the signed saturating pack to 16 bits keeps it
            // unchanged, and the low 64 bits hold the four words in order.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(words, words));
        }
#endif
        for (; x < columns; ++x, out += 2) {
            // Plane 0 goes in bits 0-4 and plane 2 in bits 10-14, with bit 15 zero: planes 31, 1
            // and 2 give 0x083F, stored as 0x3F then 0x08.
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
        uint32_t x = 0;
#if defined(__SSE2__)
        // Each pixel as a 4-byte store whose fourth byte the next pixel overwrites; the fourth
        // pixel of a group in 2 + 1 bytes, so that nothing lands beyond the group.
        for (; x + 4 <= columns; x += 4, out += 12) {
            alignas(16) uint32_t pixels[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(pixels), Pack4(p0 + x, p1 + x, p2 + x));
            // On the little-endian SSE2 targets the low byte of each packed pixel is copied first,
            // so plane 0 lands at out[0].
            std::memcpy(out, &pixels[0], 4);
            std::memcpy(out + 3, &pixels[1], 4);
            std::memcpy(out + 6, &pixels[2], 4);
            std::memcpy(out + 9, &pixels[3], 2);
            out[11] = static_cast<uint8_t>(pixels[3] >> 16);
        }
#endif
        // The scalar tail takes the last columns % 4 pixels, and every pixel of blocks narrower
        // than four; the casts keep each value's low byte.
        for (; x < columns; ++x, out += 3) {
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
        uint32_t x = 0;
#if defined(__SSE2__)
        // Pack4's zero top byte gives the same 0 fourth byte that the scalar loop below writes.
        for (; x + 4 <= columns; x += 4, out += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Pack4(p0 + x, p1 + x, p2 + x));
#endif
        for (; x < columns; ++x, out += 4) {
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
        uint32_t x = 0;
#if defined(__SSE2__)
        // Shifting by 24 keeps only the low 8 bits of the alpha sample, so it needs no mask.
        for (; x + 4 <= columns; x += 4, out += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_or_si128(Pack4(p0 + x, p1 + x, p2 + x), _mm_slli_epi32(Load4(p3 + x), 24)));
#endif
        for (; x < columns; ++x, out += 4) {
            out[0] = static_cast<uint8_t>(p0[x]);
            out[1] = static_cast<uint8_t>(p1[x]);
            out[2] = static_cast<uint8_t>(p2[x]);
            out[3] = static_cast<uint8_t>(p3[x]);
        }
    }
}

// The area is unused, since grey has a single plane.
void WriteGrey8(const int32_t* block, uint32_t, uint32_t side, uint8_t* destination, ptrdiff_t stride,
                uint32_t columns, uint32_t rows) {
    for (uint32_t y = 0; y < rows; ++y, destination += stride) {
        const int32_t* p0 = block + y * side;
        uint32_t x = 0;
#if defined(__SSE2__)
        for (; x + 8 <= columns; x += 8) {
            const __m128i words = _mm_packs_epi32(Low8(p0 + x), Low8(p0 + x + 4));
            // Masked to 0..255, the values pass both saturating packs unchanged, and the store
            // writes exactly eight bytes.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + x), _mm_packus_epi16(words, words));
        }
#endif
        for (; x < columns; ++x) destination[x] = static_cast<uint8_t>(p0[x]);
    }
}

}  // namespace

// Only these five exact combinations have a writer; a format with any other bits set, or any other
// depth, gives null, which DecodeBlocks refuses.
EriImageDecoder::PixelWriter FindPixelWriter(uint32_t format_type, uint32_t bits_per_pixel) {
    if (format_type == kFormatColour && bits_per_pixel == 16) return WriteRgb555;
    if (format_type == kFormatColour && bits_per_pixel == 24) return WriteRgb24;
    if (format_type == kFormatColour && bits_per_pixel == 32) return WriteRgb32;
    if (format_type == kFormatGrey && bits_per_pixel == 8) return WriteGrey8;
    if (format_type == (kFormatColour | kFormatAlpha) && bits_per_pixel == 32) return WriteRgba32;
    return nullptr;
}

}  // namespace eri
