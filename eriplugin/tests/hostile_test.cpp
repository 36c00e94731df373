/*
 * Feeds damaged ERI files to the decode helpers and checks only the result code: every proper
 * prefix of five valid files, 300 randomly corrupted copies of each, and single record fields set
 * to impossible values. ComputeGeometry's limits are also checked directly. Code 99 is read as a
 * write past a row and must never appear. Code 2 is read as a refusal before decoding, and 4 as a
 * failure while decoding.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "decode_helpers.h"
#include "eri_encoder.h"

namespace {

using eritest::ImageSpec;

// Every hostile case is 11 x 7 with blocking degree 2, so only the format-related fields vary.
ImageSpec Spec(uint32_t architecture, uint32_t mode, uint32_t format, uint32_t bits, uint32_t width) {
    ImageSpec spec;
    spec.architecture = architecture;
    spec.mode = mode;
    spec.format_type = format;
    spec.bits_per_pixel = bits;
    spec.symbol_width = width;
    spec.width = 11;
    spec.height = 7;
    spec.blocking_degree = 2;
    spec.block_codes = {7, 0, 13};
    return spec;
}

// The five cases cover both architectures, both modes, grey, 24-bit colour and 32-bit with alpha.
std::vector<ImageSpec> SoundSpecs() {
    return {Spec(eritest::kGamma, 1, 1, 24, 1), Spec(eritest::kGamma, 1, 0x04000001, 32, 0),
            Spec(eritest::kArithmetic, 1, 1, 24, 8), Spec(eritest::kGamma, 2, 2, 8, 0),
            Spec(eritest::kArithmetic, 2, 1, 8, 0)};
}

TEST(HostileFiles, EveryPrefixIsRefusedOrFailsCleanly) {
    for (const ImageSpec& spec : SoundSpecs()) {
        std::vector<uint8_t> pixels = eritest::TestPicture(spec, 2, 30);
        eritest::FileParts parts = eritest::PartsFor(spec, eritest::EncodeFrame(spec, pixels));
        std::vector<uint8_t> file = eritest::BuildFile(parts);
        // The frame is the last part of the file, so it starts at this offset.
        const size_t frame_start = file.size() - parts.frame.size();
        ASSERT_EQ(eritest::DecodeFile(file).code, 0);
        // Lengths run from 0 up to one byte short of the whole file.
        for (size_t length = 0; length < file.size(); ++length) {
            std::vector<uint8_t> prefix(file.begin(), file.begin() + length);
            eritest::FileResult r = eritest::DecodeFile(prefix);
            ASSERT_NE(r.code, 99) << "wrote past a row at length " << length;
            if (length < frame_start) {
                // Without the frame record's header there is no image to read.
                if (length < frame_start - 16) {
                    EXPECT_EQ(r.code, 2) << "length " << length;
                }
            } else if (spec.architecture == eritest::kGamma) {
                // Gamma codes have no implied bits past the end: any cut frame fails.
                EXPECT_EQ(r.code, 4) << "length " << length;
            }
        }
    }
}

TEST(HostileFiles, CorruptedBytesNeverCrash) {
    for (const ImageSpec& spec : SoundSpecs()) {
        std::vector<uint8_t> file = eritest::EncodeFile(spec, eritest::TestPicture(spec, 4, 30));
        uint32_t state = 99;
        for (int trial = 0; trial < 300; ++trial) {
            std::vector<uint8_t> bad = file;
            for (int flips = 0; flips < 1 + trial % 4; ++flips) {
                // The fixed seed 99 makes every run corrupt the same bytes. Each trial flips 1 to
                // 4 bytes.
                state = state * 1664525u + 1013904223u;
                // XOR with a value from 1 to 255 always changes the chosen byte.
                bad[(state >> 8) % bad.size()] ^= uint8_t(1 + (state >> 3) % 255);
            }
            ASSERT_NE(eritest::DecodeFile(bad).code, 99);
        }
    }
}

void PutU32(std::vector<uint8_t>& data, size_t offset, uint32_t value) { std::memcpy(&data[offset], &value, 4); }

TEST(HostileFiles, ImpossibleSizesAndFields) {
    // Each case changes one field of a sound 24-bit image's information record.
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        int code;
    } cases[] = {
        {"negative width", 16, uint32_t(-5), 2},
        {"height of INT_MIN", 20, uint32_t(INT_MIN), 2},
        {"width of 2^31 - 1", 16, 0x7FFFFFFF, 2},
        {"height of 2^31 - 1", 20, 0x7FFFFFFF, 2},
        {"height of 2^20 + 1", 20, (1u << 20) + 1, 2},
        {"width of 2^20 + 1", 16, (1u << 20) + 1, 2},
        {"bits per pixel 2^32 - 1", 24, 0xFFFFFFFF, 2},
        {"bits per pixel 2^16", 24, 0x10000, 2},
        {"bits per pixel 48", 24, 48, 4},
        {"4-bit colour", 24, 4, 4},
        {"no bits per pixel", 24, 0, 4},
        {"blocking degree 2^32 - 1", 52, 0xFFFFFFFF, 4},
        {"blocking degree 32", 52, 32, 4},
        {"blocking degree 9", 52, 9, 4},
        {"format type 3", 12, 3, 4},
        {"grey with alpha", 12, 0x04000002, 4},
        {"a large image with a tiny frame", 20, 3000, 4},
    };
    ImageSpec spec = Spec(eritest::kGamma, 1, 1, 24, 1);
    std::vector<uint8_t> pixels = eritest::TestPicture(spec, 1, 30);
    for (const Case& c : cases) {
        eritest::FileParts parts = eritest::PartsFor(spec, eritest::EncodeFrame(spec, pixels));
        PutU32(parts.image_inf, c.offset, c.value);
        eritest::FileResult r = eritest::DecodeFile(eritest::BuildFile(parts));
        EXPECT_EQ(r.code, c.code) << c.what;
    }

    // The largest accepted pixel buffer, and one row more is refused; neither is decoded here.
    eri::ImageInfo info;
    info.width = 8192;
    // A negative height is stored flipped, and geometry reports its magnitude. 8192 rows of 8192
    // pixels at 4 bytes is the limit tested here.
    info.height = -8192;
    info.bits_per_pixel = 32;
    eri::ImageGeometry geometry;
    ASSERT_TRUE(eri::ComputeGeometry(info, &geometry));
    EXPECT_EQ(geometry.height, 8192u);
    EXPECT_EQ(geometry.row_bytes, 8192u * 4);
    // One row more, 8193 rows, must be refused.
    info.height = 8193;
    EXPECT_FALSE(eri::ComputeGeometry(info, &geometry));
    // Announced as 8 bits per pixel, a 4-bit image's rows are width bytes long, longer than its
    // decoded stride: the copy must stay inside the pixel buffer.
    info = {};
    info.width = 100;
    info.height = 1;
    info.bits_per_pixel = 4;
    ASSERT_TRUE(eri::ComputeGeometry(info, &geometry));
    EXPECT_EQ(geometry.row_bytes, 100u);
    // At 4 bits per pixel, 100 pixels take 50 bytes, padded to a stride of 52, while the announced
    // row of 100 bytes is longer.
    EXPECT_EQ(geometry.stride, 52u);
}

}  // namespace
