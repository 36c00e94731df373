#include <gtest/gtest.h>

#include "bits.h"
#include "container_reader.h"
#include "eri_encoder.h"
#include "image_decoder.h"

namespace {

using eritest::Bits;
using eritest::Byte;
using eritest::Gamma;
using eritest::ImageSpec;

struct Decoded {
    int result = -1;
    uint32_t stride = 0;
    std::vector<uint8_t> pixels;  // the frame buffer, rows as stored; 0xCD where nothing was written
};

// Decodes a hand-written frame for the image the spec describes, straight into a frame buffer.
Decoded DecodeFrame(const ImageSpec& spec, const std::vector<uint8_t>& frame) {
    std::vector<uint8_t> record = eritest::ImageInfRecordData(spec);
    uint8_t raw[68];
    std::copy(record.begin(), record.end(), raw);
    eri::ImageInfo info = eri::ParseImageInfo(raw);
    Decoded out;
    uint32_t height = uint32_t(std::abs(spec.height));
    out.stride = ((uint32_t(spec.width) * spec.bits_per_pixel) / 8 + 3) & ~3u;
    out.pixels.assign(size_t(out.stride) * height, 0xCD);
    eri::FrameDescriptor fd;
    fd.format_type = spec.format_type;
    fd.buffer = out.pixels.data();
    fd.width = uint32_t(spec.width);
    fd.height = height;
    fd.bits_per_pixel = spec.bits_per_pixel;
    fd.stride = out.stride;
    eri::MemorySource source(frame.data(), frame.size());
    eri::EriStreamBitReader reader(&source, 4096);
    eri::EriImageDecoder decoder;
    out.result = decoder.SetImageInfo(info);
    if (out.result == 0) out.result = decoder.DecodeImage(fd, reader, false);
    return out;
}

ImageSpec Spec(uint32_t format, uint32_t bits, int32_t width, int32_t height, uint32_t degree) {
    ImageSpec spec;
    spec.format_type = format;
    spec.bits_per_pixel = bits;
    spec.width = width;
    spec.height = height;
    spec.blocking_degree = degree;
    return spec;
}

// Mode 1, run-length gamma code with the colour-plane codes in advance (w = 1).
std::string Mode1Gamma(const std::string& codes) { return Byte(1) + Byte(0) + Byte(1) + Byte(0) + codes + "0"; }

TEST(ImageDecoder, ImageInformationAndPlaneCount) {
    struct Case {
        uint32_t format, bits, architecture, transformation;
        int result;
        uint32_t planes;
    } cases[] = {
        {1, 24, eritest::kGamma, 0x03020000, 0, 3},
        {1, 16, eritest::kArithmetic, 0x03020000, 0, 3},
        {0x04000001, 32, eritest::kGamma, 0x03020000, 0, 4},
        {1, 8, eritest::kGamma, 0x03020000, 0, 1},
        {2, 8, eritest::kGamma, 0x03020000, 0, 1},
        {0x04000002, 8, eritest::kGamma, 0x03020000, 0, 1},  // accepted; no writer takes it later
        {3, 24, eritest::kGamma, 0x03020000, 1, 0},
        {0x01000000, 24, eritest::kGamma, 0x03020000, 1, 0},
        {1, 24, 16, 0x03020000, 1, 0},
        {1, 24, eritest::kGamma, 0x03020001, 1, 0},
    };
    for (const Case& c : cases) {
        eri::ImageInfo info;
        info.transformation = c.transformation;
        info.architecture = c.architecture;
        info.format_type = c.format;
        info.bits_per_pixel = c.bits;
        eri::EriImageDecoder decoder;
        EXPECT_EQ(decoder.SetImageInfo(info), c.result) << c.format << "/" << c.bits;
        if (c.result == 0) {
            EXPECT_EQ(decoder.plane_count(), c.planes) << c.format << "/" << c.bits;
        }
    }
}

TEST(ImageDecoder, OneDifferenceSpreadsRightAndDown) {
    // 8 x 8, 24 bits, blocks of 4 x 4: 4 blocks of 3 planes of 16 values. All values are 0 but
    // value 1 of plane 0's first row in the top-left block. Each sample is the sum of the values
    // above and to the left of it, across block borders.
    ImageSpec spec = Spec(1, 24, 8, 8, 2);
    std::string bits = Mode1Gamma("0000 0000 0000 0000") + "0" + Gamma(1) + Gamma(1) + "0" + Gamma(1) + Gamma(190);
    Decoded d = DecodeFrame(spec, Bits(bits));
    ASSERT_EQ(d.result, 0);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const uint8_t* pixel = &d.pixels[y * d.stride + x * 3];
            EXPECT_EQ(pixel[0], x == 0 ? 0 : 1) << x << "," << y;
            EXPECT_EQ(pixel[1], 0);
            EXPECT_EQ(pixel[2], 0);
        }
}

TEST(ImageDecoder, ColourPlaneCodes) {
    // A 1 x 1 image, blocks of 1: the block's code names a source plane and its targets.
    struct Case {
        uint32_t code;
        uint8_t b0, b1, b2;
    } cases[] = {{0, 3, 1, 2}, {4, 3, 1, 2}, {5, 3, 4, 2}, {6, 3, 1, 5}, {7, 3, 4, 5}, {8, 3, 1, 2}, {9, 4, 1, 2},
                 {10, 3, 1, 3}, {11, 4, 1, 3}, {13, 5, 1, 2}, {14, 3, 3, 2}, {15, 5, 3, 2}, {12, 3, 1, 2}};
    for (const Case& c : cases) {
        std::string values = "1" + Gamma(3) + "0" + Gamma(3) + "0" + Gamma(1) + "0" + Gamma(2);
        Decoded d = DecodeFrame(Spec(1, 24, 1, 1, 0), Bits(Mode1Gamma(Byte(c.code, 4)) + values));
        ASSERT_EQ(d.result, 0) << c.code;
        EXPECT_EQ(d.pixels[0], c.b0) << "code " << c.code;
        EXPECT_EQ(d.pixels[1], c.b1) << "code " << c.code;
        EXPECT_EQ(d.pixels[2], c.b2) << "code " << c.code;
    }
    // Alpha is neither source nor target: code 7 leaves plane 3 as decoded.
    std::string values = "1" + Gamma(4) + "0" + Gamma(3) + "0" + Gamma(1) + "0" + Gamma(2) + "0" + Gamma(9);
    Decoded d = DecodeFrame(Spec(0x04000001, 32, 1, 1, 0), Bits(Mode1Gamma("0111") + values));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(std::vector<uint8_t>(d.pixels.begin(), d.pixels.begin() + 4), (std::vector<uint8_t>{3, 4, 5, 9}));
}

TEST(ImageDecoder, PixelWritersCutValuesToTheirLowBits) {
    // Pixels from the plane values 37, -1, 2 (and 300 for alpha): never clamped. One pixel, and a
    // row of 8 in a block of 8 x 8 (the writers' four-at-a-time loops where the build has them):
    // each plane's first value, then zeros, summed along the row.
    auto signed_gamma = [](int32_t v) { return (v < 0 ? "1" : "0") + Gamma(uint32_t(std::abs(v))); };
    struct Case {
        uint32_t format, bits;
        std::string codes;
        std::vector<int32_t> values;
        std::vector<uint8_t> pixel;
    } cases[] = {
        {1, 16, "0000", {37, -1, 2}, {0xE5, 0x0B}},  // 5 | 31 << 5 | 2 << 10, top bit 0
        {1, 24, "0000", {37, -1, 2}, {37, 0xFF, 2}},
        {1, 32, "0000", {37, -1, 2}, {37, 0xFF, 2, 0}},  // the fourth byte carries nothing: 0
        {0x04000001, 32, "0000", {37, -1, 2, 300}, {37, 0xFF, 2, 44}},
        {2, 8, "", {-3}, {0xFD}},
    };
    for (const Case& c : cases) {
        std::string one = "1" + Gamma(uint32_t(c.values.size()));
        std::string row = "1";
        for (int32_t v : c.values) {
            one += signed_gamma(v);
            row += Gamma(1) + signed_gamma(v) + Gamma(63);
        }
        for (uint32_t width : {1u, 8u}) {
            Decoded d = DecodeFrame(Spec(c.format, c.bits, int32_t(width), 1, width == 1 ? 0 : 3),
                                    Bits(Mode1Gamma(c.codes) + (width == 1 ? one : row)));
            ASSERT_EQ(d.result, 0) << c.format << "/" << c.bits << " x " << width;
            const size_t size = c.pixel.size();
            for (uint32_t x = 0; x < width; ++x)
                EXPECT_EQ(std::vector<uint8_t>(d.pixels.begin() + x * size, d.pixels.begin() + (x + 1) * size), c.pixel)
                    << c.format << "/" << c.bits << ", pixel " << x << " of " << width;
        }
    }
}

TEST(ImageDecoder, RefusedFormatsAndStreams) {
    std::string grey_ok = Mode1Gamma("") + "0" + Gamma(1);
    struct Case {
        const char* what;
        ImageSpec spec;
        std::string bits;
    } cases[] = {
        {"8-bit colour in mode 1 (no writer)", Spec(1, 8, 1, 1, 0), grey_ok},
        {"grey with alpha (no writer)", Spec(0x04000002, 8, 1, 1, 0), grey_ok},
        {"colour with alpha at 24 bits", Spec(0x04000001, 24, 1, 1, 0), grey_ok},
        {"grey at 16 bits", Spec(2, 16, 1, 1, 0), grey_ok},
        {"mode 3", Spec(2, 8, 1, 1, 0), Byte(3) + "0000"},
        {"g not 0", Spec(2, 8, 1, 1, 0), Byte(1) + Byte(1) + Byte(1) + Byte(0) + "0" + "0" + Gamma(1)},
        {"z not 0", Spec(2, 8, 1, 1, 0), Byte(1) + Byte(0) + Byte(1) + Byte(4) + "0" + "0" + Gamma(1)},
        {"gamma with w 2", Spec(2, 8, 1, 1, 0), Byte(1) + Byte(0) + Byte(2) + Byte(0) + "0" + "0" + Gamma(1)},
        {"reserved bit 1", Spec(2, 8, 1, 1, 0), Byte(1) + Byte(0) + Byte(1) + Byte(0) + "1" + "0" + Gamma(1)},
        {"blocking degree 9", Spec(2, 8, 1, 1, 9), grey_ok},
        {"blocking degree 40", Spec(2, 8, 1, 1, 40), grey_ok},
        {"short block", Spec(2, 8, 4, 4, 2), Mode1Gamma("") + "0" + Gamma(2)},
        {"mode 2 at 24 bits", Spec(1, 24, 1, 1, 0), Byte(2) + Byte(0, 24) + Gamma(1)},
        {"mode 2 reserved bits", Spec(2, 8, 1, 1, 0), Byte(2) + Byte(1, 24) + Gamma(1)},
    };
    for (const Case& c : cases) {
        Decoded d = DecodeFrame(c.spec, Bits(c.bits));
        EXPECT_NE(d.result, 0) << c.what;
    }
    ImageSpec arithmetic = Spec(2, 8, 1, 1, 0);
    arithmetic.architecture = eritest::kArithmetic;
    Decoded wide = DecodeFrame(arithmetic, Bits(Byte(1) + Byte(0) + Byte(9) + Byte(0) + "0" + Byte(0, 32)));
    EXPECT_NE(wide.result, 0) << "symbol width 9";
}

TEST(ImageDecoder, PartialBlocksWriteOnlyTheImage) {
    // Width 5 with blocks of 4: two block columns, the second writes one column; the row padding
    // of the frame stays untouched. Every value 0 but the first of each plane: all samples 7.
    ImageSpec spec = Spec(1, 24, 5, 3, 2);
    std::string seven = Gamma(1) + "0" + Gamma(7);
    Decoded d = DecodeFrame(spec, Bits(Mode1Gamma("0000 0000") + "1" + seven + Gamma(15) + seven + Gamma(15) + seven +
                                       Gamma(63)));
    ASSERT_EQ(d.result, 0);
    ASSERT_EQ(d.stride, 16u);
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(d.pixels[y * 16 + i], 7) << y << "/" << i;
        EXPECT_EQ(d.pixels[y * 16 + 15], 0xCD) << "row padding, row " << y;
    }
}

TEST(ImageDecoder, ByteRowsAndNegativeHeight) {
    // Mode 2, move-to-front: rows 5 and 9 of a 1 x 2 grey image. Stored with a negative height,
    // the first decoded row lands in the last buffer row.
    std::string bits = Byte(2) + Byte(0, 24) + Gamma(6) + Gamma(10);
    Decoded up = DecodeFrame(Spec(2, 8, 1, 2, 0), Bits(bits));
    ASSERT_EQ(up.result, 0);
    EXPECT_EQ(up.pixels[0], 5);
    EXPECT_EQ(up.pixels[4], 9);
    Decoded down = DecodeFrame(Spec(2, 8, 1, -2, 0), Bits(bits));
    ASSERT_EQ(down.result, 0);
    EXPECT_EQ(down.pixels[0], 9);
    EXPECT_EQ(down.pixels[4], 5);
    // An 8-bit colour image decodes in mode 2.
    Decoded colour = DecodeFrame(Spec(1, 8, 1, 2, 0), Bits(bits));
    EXPECT_EQ(colour.result, 0);
}

TEST(ImageDecoder, CodesPerBlockWithoutAdvance) {
    // Gamma code with w = 0: each block brings its code and a fresh run flag. Two 1 x 1 blocks:
    // code 7 then code 0; a run left over from block 0 must not reach into block 1.
    ImageSpec spec = Spec(1, 24, 2, 1, 0);
    std::string block0 = Byte(7, 4) + "1" + Gamma(3) + "0" + Gamma(3) + "0" + Gamma(1) + "0" + Gamma(2);
    std::string block1 = Byte(0, 4) + "0" + Gamma(3);
    std::string bits = Byte(1) + Byte(0) + Byte(0) + Byte(0) + "0" + block0 + block1;
    Decoded d = DecodeFrame(spec, Bits(bits));
    ASSERT_EQ(d.result, 0);
    // block 1 adds zeros to the left accumulators: the same pixel again
    EXPECT_EQ(std::vector<uint8_t>(d.pixels.begin(), d.pixels.begin() + 6), (std::vector<uint8_t>{3, 4, 5, 3, 4, 5}));
}

}  // namespace
