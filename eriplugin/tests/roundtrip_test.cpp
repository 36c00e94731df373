/*
 * Encodes test pictures with the test encoder, decodes them again and expects rows equal to what
 * Expected computes for the host. It covers both architectures, symbol widths 0, 1, 4 and 8, every
 * block format and blocking degree 0 to 4, byte rows with palettes, flat images, noise and edge
 * sizes. The last test reads a real file through PathFileSource and checks the row and close calls
 * at their limits.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "decode_helpers.h"
#include "eri_encoder.h"

namespace {

using eritest::ImageSpec;
using eritest::kArithmetic;
using eritest::kGamma;

// Builds the SCOPED_TRACE label, so a failing case names every field that sets it apart.
std::string Name(const ImageSpec& s) {
    return std::string(s.architecture == kArithmetic ? "arithmetic" : "gamma") + " w" + std::to_string(s.symbol_width) +
           " mode " + std::to_string(s.mode) + " format " + std::to_string(s.format_type) + " " +
           std::to_string(s.bits_per_pixel) + " bits " + std::to_string(s.width) + "x" + std::to_string(s.height) +
           " degree " + std::to_string(s.blocking_degree);
}

// Decodes an in-memory encoding and checks the code, the dimensions and every row against
// Expected.
void ExpectRoundTrip(const ImageSpec& spec, const std::vector<uint8_t>& pixels,
                     const std::vector<uint8_t>& palette = {}) {
    SCOPED_TRACE(Name(spec));
    eritest::FileResult r = eritest::DecodeFile(eritest::EncodeFile(spec, pixels, palette));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.geometry.width, uint32_t(spec.width));
    // Heights stored upside down come back as their magnitude.
    EXPECT_EQ(r.geometry.height, uint32_t(std::abs(spec.height)));
    EXPECT_TRUE(r.rows == eritest::Expected(spec, pixels)) << "pixels differ";
}

struct Format {
    uint32_t type, bits;
};
// 0x04000001 with 32 bits is the format the host tests call rgba32.
const Format kBlockFormats[] = {{1, 16}, {1, 24}, {1, 32}, {0x04000001, 32}, {2, 8}};
// All sixteen codes, followed by repeats of 7 and 11, so the code list is longer than sixteen
// entries.
const std::vector<uint8_t> kAllCodes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 7, 7, 11};

TEST(RoundTrip, BlockModesEveryFormatAndDegree) {
    // Sizes that are not multiples of the block side, upside-down storage, every colour code.
    struct Size {
        int32_t width, height;
    } sizes[] = {{13, 9}, {17, -6}};
    for (uint32_t architecture : {kArithmetic, kGamma})
        for (uint32_t width : {0u, 1u, 8u})
            for (const Format& format : kBlockFormats)
                for (uint32_t degree = 0; degree <= 4; ++degree)
                    for (const Size& size : sizes) {
                        // Gamma uses widths 0 and 1 and arithmetic only 8. That leaves 3 width
                        // choices x 5 formats x 5 degrees x 2 sizes, or 150 round trips.
                        if (architecture == kGamma && width > 1) continue;
                        if (architecture == kArithmetic && width != 8) continue;
                        ImageSpec spec;
                        spec.architecture = architecture;
                        spec.symbol_width = width;
                        spec.format_type = format.type;
                        spec.bits_per_pixel = format.bits;
                        spec.width = size.width;
                        spec.height = size.height;
                        spec.blocking_degree = degree;
                        spec.block_codes = kAllCodes;
                        // Seeding with degree + bits gives different pictures across the loop.
                        ExpectRoundTrip(spec, eritest::TestPicture(spec, degree + format.bits, 20));
                    }
}

TEST(RoundTrip, ByteRowsWithPalette) {
    std::vector<uint8_t> palette(1024);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 7);
    for (uint32_t architecture : {kArithmetic, kGamma})
        for (uint32_t format : {1u, 2u})
            for (int32_t height : {11, -11}) {
                ImageSpec spec;
                spec.architecture = architecture;
                spec.mode = 2;
                spec.format_type = format;
                spec.bits_per_pixel = 8;
                spec.width = 19;
                spec.height = height;
                // Runs of equal bytes exercise the repeat codes.
                std::vector<uint8_t> pixels = eritest::TestPicture(spec, 3, 40);
                // A run of three 9s starts at every seventh byte.
                for (size_t i = 0; i < pixels.size(); i += 7) pixels[i] = pixels[i + 1] = pixels[i + 2] = 9;
                ExpectRoundTrip(spec, pixels, palette);
                // Decoded a second time, because ExpectRoundTrip does not return the palette.
                eritest::FileResult r = eritest::DecodeFile(eritest::EncodeFile(spec, pixels, palette));
                if (format == 2) {
                    EXPECT_TRUE(r.palette.empty()) << "grey images have no palette";
                } else {
                    ASSERT_EQ(r.palette.size(), 768u);
                    for (size_t i = 0; i < 256; ++i) {
                        // As in the host tests, the triplet order is the file entry's bytes 2, 1
                        // and 0.
                        EXPECT_EQ(r.palette[3 * i], palette[4 * i + 2]);
                        EXPECT_EQ(r.palette[3 * i + 1], palette[4 * i + 1]);
                        EXPECT_EQ(r.palette[3 * i + 2], palette[4 * i]);
                    }
                }
            }
}

TEST(RoundTrip, NarrowSymbolWidthsAndEdgeSizes) {
    // Values that fit 4 bits, and a flat image that needs no bit at all per symbol.
    ImageSpec spec;
    spec.architecture = kArithmetic;
    spec.width = 21;
    spec.height = 10;
    spec.blocking_degree = 2;
    spec.symbol_width = 4;
    std::vector<uint8_t> small = eritest::TestPicture(spec, 5, 0);
    // A multiplicative hash spreads the values 0 to 3 over the image.
    for (size_t i = 0; i < small.size(); ++i) small[i] = uint8_t((i * 2654435761u >> 13) & 3);
    ExpectRoundTrip(spec, small);
    // With symbol width 0 the image must be all zeros, so no bits are needed per symbol.
    spec.symbol_width = 0;
    ExpectRoundTrip(spec, std::vector<uint8_t>(small.size(), 0));

    for (uint32_t architecture : {kArithmetic, kGamma}) {
        ImageSpec edge;
        edge.architecture = architecture;
        edge.symbol_width = architecture == kArithmetic ? 8 : 1;
        // The list includes a zero width and a zero height, both of which must decode to empty
        // rows.
        for (auto [w, h] : {std::pair{1, 1}, {1, 40}, {40, 1}, {32, 32}, {0, 5}, {5, 0}}) {
            edge.width = w;
            edge.height = h;
            edge.blocking_degree = 3;
            ExpectRoundTrip(edge, eritest::TestPicture(edge, 9, 60));
        }
    }
}

TEST(RoundTrip, LargeGammaValuesAndLongRuns) {
    // Noise across the whole byte range (long gamma codes), then a flat image (runs across blocks).
    ImageSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.blocking_degree = 4;
    std::vector<uint8_t> noise(eritest::HostRowBytes(spec) * 48);
    uint32_t state = 1;
    // Each byte is the top byte of the next LCG state, spread over the whole 0 to 255 range.
    for (uint8_t& b : noise) b = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    for (uint32_t width : {0u, 1u}) {
        spec.symbol_width = width;
        // The flat image of 77s is the same size as the noise, so every block repeats the same
        // value.
        ExpectRoundTrip(spec, noise);
        ExpectRoundTrip(spec, std::vector<uint8_t>(noise.size(), 77));
    }
}

}  // namespace

namespace {

TEST(RoundTrip, FromAFileByPath) {
    ImageSpec spec;
    spec.width = 12;
    spec.height = -5;
    spec.symbol_width = 1;
    std::vector<uint8_t> pixels = eritest::TestPicture(spec, 11, 30);
    std::vector<uint8_t> file = eritest::EncodeFile(spec, pixels);
    std::string path = testing::TempDir() + "eri_roundtrip_by_path.eri";
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
    auto source = std::make_unique<eri::PathFileSource>();
    ASSERT_TRUE(source->Open(path.c_str()));
    // Size must report the whole file length before decoding starts.
    EXPECT_EQ(source->Size(), file.size());
    eri::ImageGeometry geometry;
    auto image = eri::OpenEriImage(std::move(source), &geometry);
    ASSERT_NE(image, nullptr);
    // The row buffer is exactly row_bytes long, with no spare byte, unlike the fuzz target's.
    std::vector<uint8_t> rows, row(geometry.row_bytes);
    for (uint32_t y = 0; y < geometry.height; ++y) {
        ASSERT_EQ(eri::ReadEriRow(image.get(), y, row.data()), 1);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    // Asking for row height, one past the last, returns 0.
    EXPECT_EQ(eri::ReadEriRow(image.get(), geometry.height, row.data()), 0) << "no row past the image";
    EXPECT_EQ(eri::CloseEriImage(std::move(image)), 1);
    // Closing a null image returns 0; closing an open one returns 1.
    EXPECT_EQ(eri::CloseEriImage(nullptr), 0);
    EXPECT_TRUE(rows == eritest::Expected(spec, pixels));
    std::remove(path.c_str());

    eri::PathFileSource missing;
    // Opening a path that does not exist returns false.
    EXPECT_FALSE(missing.Open((path + ".missing").c_str()));
}

}  // namespace
