#include "image_decoder.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pixel_writers.h"

namespace eri {
namespace {

constexpr int kFailed = 1;

// Turns one plane of a block's differences into samples, row by row: a running sum along the row,
// carried in from the block to the left (carried), then the finished row above added, for the top
// row the last row of the block above (column, which then keeps this block's last row). With
// kRestore the differences of another plane (still raw) are added first: the block's colour-plane
// code. Sums wrap (unsigned: the samples are cut to their low bits in the end, and a hostile
// stream must not overflow a signed sum). The side is a template argument so that the small
// loops are laid out flat.
template <uint32_t B, bool kRestore>
inline void SumPlane(uint32_t* __restrict plane, const uint32_t* __restrict source, uint32_t* __restrict carried,
                     uint32_t* __restrict column) {
    uint32_t* row = plane;
    for (uint32_t y = 0; y < B; ++y, row += B) {
        const uint32_t* above = y == 0 ? column : row - B;
#if defined(__SSE2__)
        if constexpr (B >= 4) {
            // Four samples at a time: the running sum within the four in two steps, then the sum
            // carried in from their left.
            __m128i s = _mm_set1_epi32(static_cast<int>(carried[y]));
            for (uint32_t x = 0; x < B; x += 4) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                if constexpr (kRestore)
                    v = _mm_add_epi32(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + size_t(y) * B + x)));
                v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
                v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
                v = _mm_add_epi32(v, s);
                s = _mm_shuffle_epi32(v, 0xFF);
                v = _mm_add_epi32(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
            }
            carried[y] = static_cast<uint32_t>(_mm_cvtsi128_si32(s));
            continue;
        }
#endif
        uint32_t s = carried[y];
        if constexpr (kRestore) {
            const uint32_t* from = source + size_t(y) * B;
            for (uint32_t x = 0; x < B; ++x) row[x] = s += row[x] + from[x];
        } else {
            for (uint32_t x = 0; x < B; ++x) row[x] = s += row[x];
        }
        carried[y] = s;
        for (uint32_t x = 0; x < B; ++x) row[x] += above[x];
    }
    for (uint32_t x = 0; x < B; ++x) column[x] = (row - B)[x];
}

// A block's planes. The code names a source plane (bits 3-2, 0 for none) and which of the two other
// planes receive its differences (bit 0 the lower-numbered, bit 1 the higher); a fourth (alpha)
// plane is never involved. The receiving planes are summed first, while the source is still raw.
template <uint32_t B>
void SumBlock(int32_t* block, uint32_t planes, int32_t* left, int32_t* columns, uint32_t code) {
    auto plane = [&](uint32_t p) { return reinterpret_cast<uint32_t*>(block) + size_t(p) * B * B; };
    auto sum = [&](uint32_t p) {
        SumPlane<B, false>(plane(p), nullptr, reinterpret_cast<uint32_t*>(left) + size_t(p) * B,
                           reinterpret_cast<uint32_t*>(columns) + size_t(p) * B);
    };
    uint32_t source = (code >> 2) & 3;
    if (planes < 3 || source == 0) {
        for (uint32_t p = 0; p < planes; ++p) sum(p);
        return;
    }
    --source;
    for (uint32_t p = 0, n = 0; p < 3; ++p) {
        if (p == source) continue;
        if (code & (1u << n++)) {
            SumPlane<B, true>(plane(p), plane(source), reinterpret_cast<uint32_t*>(left) + size_t(p) * B,
                              reinterpret_cast<uint32_t*>(columns) + size_t(p) * B);
        } else {
            sum(p);
        }
    }
    sum(source);
    for (uint32_t p = 3; p < planes; ++p) sum(p);
}

using BlockSummer = void (*)(int32_t*, uint32_t, int32_t*, int32_t*, uint32_t);
constexpr BlockSummer kSumBlock[kMaxBlockingDegree + 1] = {
    SumBlock<1>, SumBlock<2>, SumBlock<4>, SumBlock<8>, SumBlock<16>, SumBlock<32>, SumBlock<64>, SumBlock<128>,
    SumBlock<256>};

}  // namespace

int EriImageDecoder::SetImageInfo(const ImageInfo& info) {
    codes_.clear();
    left_.clear();
    columns_.clear();
    block_.clear();
    info_ = info;
    uint32_t low = info.format_type & 0xFFFFFF;
    if (info.transformation != kTransformation ||
        (info.architecture != kArithmeticCode && info.architecture != kRunLengthGamma) ||
        (low != kFormatColour && low != kFormatGrey))
        return 1;
    planes_ = 1;
    if (low == kFormatColour && info.bits_per_pixel > 8) planes_ = (info.format_type & kFormatAlpha) ? 4 : 3;
    return 0;
}

EriImageDecoder::PixelWriter EriImageDecoder::SelectPixelWriter(uint32_t format_type, uint32_t bits_per_pixel) {
    return FindPixelWriter(format_type, bits_per_pixel);
}

int EriImageDecoder::DecodeImage(const FrameDescriptor& frame, EriBitReader& reader, bool flip) {
    if (info_.transformation != kTransformation) return kFailed;  // no accepted image information
    if (info_.height < 0) flip = !flip;
    uint8_t* origin = frame.buffer;
    ptrdiff_t stride = frame.stride;
    // Flipped, the first decoded row lands in the last buffer row.
    if (flip && frame.height > 0) {
        origin += ptrdiff_t(frame.height - 1) * stride;
        stride = -stride;
    }
    switch (reader.ReadBits(8)) {
        case 1: return DecodeBlocks(frame, origin, stride, reader);
        case 2: return DecodeByteRows(frame, origin, stride, reader);
        default: return kFailed;
    }
}

int EriImageDecoder::DecodeBlocks(const FrameDescriptor& frame, uint8_t* origin, ptrdiff_t stride,
                                  EriBitReader& reader) {
    if (info_.blocking_degree > kMaxBlockingDegree) return kFailed;
    side_ = 1u << info_.blocking_degree;
    area_ = side_ * side_;
    const uint32_t across = static_cast<uint32_t>((uint64_t(frame.width) + side_ - 1) / side_);
    const uint32_t down = static_cast<uint32_t>((uint64_t(frame.height) + side_ - 1) / side_);
    PixelWriter writer = SelectPixelWriter(frame.format_type, frame.bits_per_pixel);
    if (!writer) return kFailed;
    bytes_per_pixel_ = frame.bits_per_pixel / 8;

    const uint32_t g = reader.ReadBits(8);
    const uint32_t width = reader.ReadBits(8);
    const uint32_t z = reader.ReadBits(8);
    const bool arithmetic = info_.architecture == kArithmeticCode;
    if (g != 0 || z != 0) return kFailed;
    if (!arithmetic && width > 1) return kFailed;
    const bool codes_in_advance = arithmetic || width == 1;

    const size_t block_values = size_t(area_) * planes_;
    columns_.assign(size_t(across) * side_ * planes_, 0);
    left_.assign(size_t(side_) * planes_, 0);
    block_.assign(block_values, 0);
    if (codes_in_advance && planes_ >= 3) {
        codes_.resize(size_t(across) * down);
        for (uint8_t& code : codes_) code = static_cast<uint8_t>(reader.ReadBits(4));
    }
    if (reader.ReadBit() != 0) return kFailed;
    if (arithmetic) {
        if (!reader.InitArithmeticModel(width)) return kFailed;
    } else if (codes_in_advance) {
        reader.InitZeroRunFlag();
    }

    const BlockSummer sum = kSumBlock[info_.blocking_degree];
    size_t next_code = 0;
    for (uint32_t i = 0; i < down; ++i) {
        std::fill(left_.begin(), left_.end(), 0);
        const uint32_t rows = std::min<uint64_t>(side_, uint64_t(frame.height) - uint64_t(i) * side_);
        uint8_t* row_start = origin + ptrdiff_t(i) * side_ * stride;
        uint32_t columns_left = frame.width;
        for (uint32_t j = 0; j < across; ++j) {
            uint32_t code = 0;
            if (!codes_in_advance) {
                code = reader.ReadBits(4);
                reader.InitZeroRunFlag();
            } else if (planes_ >= 3) {
                code = codes_[next_code++];
            }
            if (reader.DecodeValues(block_.data(), static_cast<uint32_t>(block_values)) != block_values)
                return kFailed;
            sum(block_.data(), planes_, left_.data(), columns_.data() + size_t(j) * planes_ * side_, code);

            writer(block_.data(), area_, side_, row_start + ptrdiff_t(j) * side_ * bytes_per_pixel_, stride,
                   std::min(side_, columns_left), rows);
            if (int stop = BlockHook(i, j)) return stop;
            columns_left -= std::min(side_, columns_left);
        }
    }
    return 0;
}

int EriImageDecoder::DecodeByteRows(const FrameDescriptor& frame, uint8_t* origin, ptrdiff_t stride,
                                    EriBitReader& reader) {
    if (frame.bits_per_pixel != 8 || reader.ReadBits(24) != 0) return kFailed;
    const bool arithmetic = info_.architecture == kArithmeticCode;
    if (arithmetic) {
        reader.InitArithmeticModel(8);
        block_.assign(frame.width, 0);
    } else {
        reader.InitMoveToFront();
    }
    uint8_t* row = origin;
    for (uint32_t y = 0; y < frame.height; ++y, row += stride) {
        if (arithmetic) {
            if (reader.DecodeArithmetic(block_.data(), frame.width) != frame.width) return kFailed;
            for (uint32_t x = 0; x < frame.width; ++x) row[x] = static_cast<uint8_t>(block_[x]);
        } else if (reader.DecodeMoveToFront(row, frame.width) != frame.width) {
            return kFailed;
        }
        if (int stop = RowHook(y)) return stop;
    }
    return 0;
}

}  // namespace eri
