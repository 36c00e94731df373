#include "image_decoder.h"

#include <algorithm>

#include "pixel_writers.h"

namespace eri {
namespace {

constexpr int kFailed = 1;

// Wrapping sums: the samples are cut to their low bits in the end, and a hostile stream must not
// be able to overflow a signed sum.
inline int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(uint32_t(a) + uint32_t(b)); }

// Turns one block's differences into samples, plane by plane and row by row: a running sum along
// the row, carried in from the block to the left (left), then the finished row above added, for
// the top row the last row of the block above (columns, which then keeps this block's last row).
// Sums wrap (unsigned). The side is a template argument so that the small loops are laid out flat.
template <uint32_t B>
void SumBlock(int32_t* __restrict block, uint32_t planes, int32_t* __restrict left, int32_t* __restrict columns) {
    for (uint32_t p = 0; p < planes; ++p) {
        uint32_t* const plane = reinterpret_cast<uint32_t*>(block) + size_t(p) * B * B;
        uint32_t* const carried = reinterpret_cast<uint32_t*>(left) + size_t(p) * B;
        uint32_t* const column = reinterpret_cast<uint32_t*>(columns) + size_t(p) * B;
        uint32_t* row = plane;
        uint32_t s = carried[0];
        for (uint32_t x = 0; x < B; ++x) row[x] = s += row[x];
        carried[0] = s;
        for (uint32_t x = 0; x < B; ++x) row[x] += column[x];
        for (uint32_t y = 1; y < B; ++y) {
            row += B;
            s = carried[y];
            for (uint32_t x = 0; x < B; ++x) row[x] = s += row[x];
            carried[y] = s;
            for (uint32_t x = 0; x < B; ++x) row[x] += (row - B)[x];
        }
        for (uint32_t x = 0; x < B; ++x) column[x] = row[x];
    }
}

using BlockSummer = void (*)(int32_t*, uint32_t, int32_t*, int32_t*);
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
            if (planes_ >= 3) RestoreColourPlanes(code);

            sum(block_.data(), planes_, left_.data(), columns_.data() + size_t(j) * planes_ * side_);

            writer(block_.data(), area_, side_, row_start + ptrdiff_t(j) * side_ * bytes_per_pixel_, stride,
                   std::min(side_, columns_left), rows);
            if (int stop = BlockHook(i, j)) return stop;
            columns_left -= std::min(side_, columns_left);
        }
    }
    return 0;
}

// The block's code names a source plane (bits 3-2) and which of the two other planes receive it
// (bit 0 the lower-numbered, bit 1 the higher); a fourth (alpha) plane is never involved.
void EriImageDecoder::RestoreColourPlanes(uint32_t code) {
    uint32_t source = (code >> 2) & 3;
    if (source == 0) return;
    --source;
    uint32_t targets[2];
    for (uint32_t plane = 0, n = 0; plane < 3; ++plane)
        if (plane != source) targets[n++] = plane;
    const int32_t* from = block_.data() + size_t(source) * area_;
    for (int t = 0; t < 2; ++t) {
        if (!(code & (1u << t))) continue;
        int32_t* to = block_.data() + size_t(targets[t]) * area_;
        for (uint32_t k = 0; k < area_; ++k) to[k] = Add(to[k], from[k]);
    }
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
