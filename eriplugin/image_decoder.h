// Turns the bit stream of an image frame into pixels: square blocks of differences per colour
// plane with a per-block colour-plane prediction (mode 1), or 8-bit rows decoded directly
// (mode 2). Each decoded sample is the sum of every value above and to the left of it in its
// plane, across block borders.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bit_reader.h"
#include "container_reader.h"

namespace eri {

struct FrameDescriptor {
    uint32_t format_type = 0;
    uint8_t* buffer = nullptr;  // height x stride bytes
    uint32_t width = 0;
    uint32_t height = 0;  // absolute value
    uint32_t bits_per_pixel = 0;
    ptrdiff_t stride = 0;
};

// Larger blocks than 256 x 256 are refused: the working arrays grow with the block area.
constexpr uint32_t kMaxBlockingDegree = 8;

class EriImageDecoder {
public:
    // Stores one row of a block (columns values of each plane) at destination.
    using PixelWriter = void (*)(const int32_t* block, uint32_t block_area, uint32_t side, uint8_t* destination,
                                 ptrdiff_t stride, uint32_t columns, uint32_t rows);

    EriImageDecoder() = default;
    virtual ~EriImageDecoder() = default;
    EriImageDecoder(const EriImageDecoder&) = delete;
    EriImageDecoder& operator=(const EriImageDecoder&) = delete;

    // 0, or 1 when the record asks for what no decoder path takes.
    int SetImageInfo(const ImageInfo& info);
    // 0 on success, else non-zero; the buffer then holds what was written so far.
    int DecodeImage(const FrameDescriptor& frame, EriBitReader& reader, bool flip);

    uint32_t plane_count() const { return planes_; }

protected:
    virtual PixelWriter SelectPixelWriter(uint32_t format_type, uint32_t bits_per_pixel);
    virtual int BlockHook(uint32_t /*block_row*/, uint32_t /*block_column*/) { return 0; }
    virtual int RowHook(uint32_t /*row*/) { return 0; }

private:
    int DecodeBlocks(const FrameDescriptor& frame, uint8_t* origin, ptrdiff_t stride, EriBitReader& reader);
    int DecodeByteRows(const FrameDescriptor& frame, uint8_t* origin, ptrdiff_t stride, EriBitReader& reader);

    ImageInfo info_;
    uint32_t side_ = 0;
    uint32_t area_ = 0;
    uint32_t planes_ = 1;
    uint32_t bytes_per_pixel_ = 0;
    std::vector<uint8_t> codes_;
    std::vector<int32_t> left_;
    std::vector<int32_t> columns_;
    std::vector<int32_t> block_;
};

}  // namespace eri
