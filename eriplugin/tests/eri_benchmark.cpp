// Decoding speed of each coding mode from memory, in megapixels per second, beside libpng
// decoding the same pixels (a lossless, entropy-coded peer). Not a test: built with
// -DBENCHMARKS=ON in an optimised tree without the sanitizers (see the README).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "eri_encoder.h"
#include "eri_image.h"

namespace {

using eritest::ImageSpec;

// A photograph-like test picture: smooth shading with texture and a little noise.
std::vector<uint8_t> Picture(const ImageSpec& spec) {
    // The absolute height is used because a negative one only flips row order; the buffer holds
    // |height| rows either way.
    const uint32_t width = uint32_t(spec.width), height = uint32_t(std::abs(spec.height));
    // Pixels of 8 bits or fewer take one byte, as HostRowBytes counts them, so the index below
    // covers each row exactly.
    const uint32_t pixel_bytes = spec.bits_per_pixel > 8 ? spec.bits_per_pixel / 8 : 1;
    std::vector<uint8_t> pixels(size_t(eritest::HostRowBytes(spec)) * height);
    uint32_t state = 12345;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < pixel_bytes; ++c) {
                // A linear congruential step, of which only the top 3 bits are used: state>>29 is
                // 0 to 7, so the noise runs from -4 to 3.
                state = state * 1664525u + 1013904223u;
                // The shade stays within 38 to 218, so the value lies between 34 and 221 and the
                // byte cast never wraps. The c term shifts each channel's phase.
                double shade = 128 + 60 * std::sin(x * 0.01 + c) * std::cos(y * 0.013) + 30 * std::sin((x + y) * 0.07);
                int value = int(shade) + int(state >> 29) - 4;
                pixels[(size_t(y) * width + x) * pixel_bytes + c] = uint8_t(value);
            }
    // Bit 15 of a 16-bit pixel is never coded, so it is cleared, as Expected clears it.
    if (spec.bits_per_pixel == 16)
        for (size_t i = 1; i < pixels.size(); i += 2) pixels[i] &= 0x7F;
    return pixels;
}

// One benchmark row, copied into an ImageSpec by SpecFor.
struct Mode {
    const char* name;
    uint32_t architecture, mode, format, bits, symbol_width;
};

// Formats: 1 is colour, 2 grey and 0x04000001 colour with alpha. Mode 2 codes byte rows; gamma
// width 0 writes codes per block and width 1 writes them in advance. The 16-bit row has 5-bit
// colour planes.
const Mode kModes[] = {
    {"gamma_w1_rgb24", eritest::kGamma, 1, 1, 24, 1},
    {"gamma_w0_rgb24", eritest::kGamma, 1, 1, 24, 0},
    {"arith_rgb24", eritest::kArithmetic, 1, 1, 24, 8},
    {"gamma_w1_rgba32", eritest::kGamma, 1, 0x04000001, 32, 1},
    {"arith_rgba32", eritest::kArithmetic, 1, 0x04000001, 32, 8},
    {"gamma_w1_rgb555", eritest::kGamma, 1, 1, 16, 1},
    {"gamma_w1_grey8", eritest::kGamma, 1, 2, 8, 1},
    {"arith_grey8", eritest::kArithmetic, 1, 2, 8, 8},
    {"mtf_rows_grey8", eritest::kGamma, 2, 2, 8, 0},
    {"arith_rows_grey8", eritest::kArithmetic, 2, 2, 8, 8},
};

ImageSpec SpecFor(const Mode& mode, uint32_t side) {
    ImageSpec spec;
    spec.architecture = mode.architecture;
    spec.mode = mode.mode;
    spec.format_type = mode.format;
    spec.bits_per_pixel = mode.bits;
    spec.symbol_width = mode.symbol_width;
    spec.width = int32_t(side);
    spec.height = int32_t(side);
    // Blocking degree 3 gives 8x8 blocks.
    spec.blocking_degree = 3;
    // Codes repeat over the blocks: 0 leaves the planes alone, and 7 subtracts plane 0 from planes
    // 1 and 2.
    spec.block_codes = {0, 7, 11, 14};
    return spec;
}

// Encoded once per mode and size, then decoded as often as the benchmark wants.
const std::vector<uint8_t>& EriFile(const Mode& mode, uint32_t side) {
    // std::map nodes never move on insertion, so the returned reference stays valid across later
    // calls. Encoding happens before the timed loop.
    static std::map<std::pair<std::string, uint32_t>, std::vector<uint8_t>> files;
    auto key = std::make_pair(std::string(mode.name), side);
    auto found = files.find(key);
    if (found != files.end()) return found->second;
    ImageSpec spec = SpecFor(mode, side);
    return files[key] = eritest::EncodeFile(spec, Picture(spec));
}

void DecodeEri(benchmark::State& state, const Mode& mode) {
    const uint32_t side = uint32_t(state.range(0));
    const std::vector<uint8_t>& file = EriFile(mode, side);
    std::vector<uint8_t> row(eritest::HostRowBytes(SpecFor(mode, side)));
    // Each iteration opens the file again from memory, so parsing the records and setting up the
    // decoder are timed along with every row.
    for (auto _ : state) {
        eri::ImageGeometry geometry;
        auto image = eri::OpenEriImage(std::make_unique<eri::MemorySource>(file.data(), file.size()), &geometry);
        for (uint32_t y = 0; y < geometry.height; ++y)
            if (!eri::ReadEriRow(image.get(), y, row.data())) throw std::runtime_error("decoding failed");
        benchmark::DoNotOptimize(row.data());
    }
    // kIsIterationInvariantRate multiplies by the iterations and divides by the elapsed time. A
    // side of 4096 is 16.78 MP, so 0.1 s per iteration reports 167.8 MP/s.
    state.counters["MP/s"] = benchmark::Counter(double(side) * side / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    // The whole file's size per pixel, records included.
    state.counters["bytes/pixel"] = double(file.size()) / (double(side) * side);
}

// libpng over the same pixels, written at its default compression into memory.
struct PngBuffer {
    std::vector<uint8_t> data;
    // Only reading moves this offset; writing appends to data.
    size_t position = 0;
};

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& pixels, uint32_t side, int channels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngBuffer out;
    // libpng jumps back here on any error, and the jump becomes an exception.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png encoding failed");
    // A lambda without captures converts to libpng's function pointer; the flush callback is null.
    png_set_write_fn(png, &out, [](png_structp p, png_bytep data, png_size_t length) {
        auto* buffer = static_cast<PngBuffer*>(png_get_io_ptr(p));
        buffer->data.insert(buffer->data.end(), data, data + length);
    }, nullptr);
    int type = channels == 1 ? PNG_COLOR_TYPE_GRAY : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, side, side, 8, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < side; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + size_t(y) * side * channels));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out.data;
}

void DecodePng(benchmark::State& state, int channels) {
    const uint32_t side = uint32_t(state.range(0));
    static std::map<std::pair<int, uint32_t>, std::vector<uint8_t>> files;
    // An empty vector means this size has not been encoded yet.
    auto& file = files[{channels, side}];
    if (file.empty()) {
        ImageSpec spec = SpecFor(kModes[0], side);
        // Picture depends only on width, height and bits, so each PNG case gets the same pixels as
        // the ERI mode of the same depth.
        spec.bits_per_pixel = channels == 1 ? 8 : 8 * channels;
        file = EncodePng(Picture(spec), side, channels);
    }
    std::vector<uint8_t> row(size_t(side) * channels);
    for (auto _ : state) {
        // Each iteration reads from offset 0 again.
        PngBuffer in{file, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png decoding failed");
        png_set_read_fn(png, &in, [](png_structp p, png_bytep data, png_size_t length) {
            auto* buffer = static_cast<PngBuffer*>(png_get_io_ptr(p));
            std::memcpy(data, buffer->data.data() + buffer->position, length);
            buffer->position += length;
        });
        png_read_info(png, info);
        for (uint32_t y = 0; y < side; ++y) png_read_row(png, row.data(), nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(row.data());
    }
    state.counters["MP/s"] = benchmark::Counter(double(side) * side / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/pixel"] = double(file.size()) / (double(side) * side);
}

// Called during static initialisation through registered, before BENCHMARK_MAIN's main runs. Every
// case runs at sides 1024 and 4096, in milliseconds of wall-clock time.
int Register() {
    for (const Mode& mode : kModes)
        benchmark::RegisterBenchmark((std::string("eri/") + mode.name).c_str(), DecodeEri, mode)
            ->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (auto [name, channels] : {std::pair{"png/rgb24", 3}, {"png/rgba32", 4}, {"png/grey8", 1}})
        benchmark::RegisterBenchmark(name, DecodePng, channels)
            ->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
    return 0;
}
const int registered = Register();

}  // namespace

BENCHMARK_MAIN();
