// A test-only ERI encoder, the inverse of the decoders, for every coding mode; and a builder of
// whole files around a coded frame so that tests can also make damaged ones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eritest {

constexpr uint32_t kArithmetic = 32;
constexpr uint32_t kGamma = 0xFFFFFFFF;

struct ImageSpec {
    uint32_t architecture = kGamma;
    uint32_t format_type = 1;  // 1 colour, 2 grey, 0x04000001 colour with alpha
    uint32_t bits_per_pixel = 24;
    int32_t width = 0;
    int32_t height = 0;  // negative: the rows are stored bottom up
    uint32_t blocking_degree = 3;
    uint32_t mode = 1;          // 1 blocks, 2 byte rows
    uint32_t symbol_width = 8;  // arithmetic: 0 to 8; gamma: 0 (codes per block) or 1 (in advance)
    std::vector<uint8_t> block_codes;  // colour-plane codes, repeated over the blocks; empty: all 0
};

struct EncoderStats {
    uint64_t stuff_bits = 0;  // bits after 32 ones in the arithmetic window
    uint64_t signalled_carries = 0;  // of them, those that carry into the ones
    uint64_t carries = 0;
    uint64_t halvings = 0;  // frequency tables halved
};

// Bytes of one row as the host receives it.
uint32_t HostRowBytes(const ImageSpec& spec);
// Codes pixels (|height| rows of HostRowBytes, as the host receives them) as an image frame.
// Throws std::invalid_argument when a value does not fit the symbol width.
std::vector<uint8_t> EncodeFrame(const ImageSpec& spec, const std::vector<uint8_t>& pixels,
                                 EncoderStats* stats = nullptr);

// The bare arithmetic stream of symbols of the given width (0 to 8), for tests of the coder.
std::vector<uint8_t> EncodeArithmeticSymbols(uint32_t width, const std::vector<int32_t>& symbols,
                                             EncoderStats* stats = nullptr);

// The coder's state as a symbol chooser sees it before each symbol: the low end of the interval
// (below 2^32 after any carry), its size, whether 32 ones wait for their carry bit, and for each
// possible symbol where its part of the interval would start (may pass 2^32: a carry) and end.
struct CoderView {
    uint64_t low = 0;
    uint32_t range = 0;
    bool carry_bit_due = false;
    struct Part {
        int32_t symbol;
        uint64_t start, end;
    };
    std::vector<Part> parts;
};
// Codes count symbols picked one at a time by choose; the picked symbols go to chosen.
std::vector<uint8_t> EncodeArithmeticChosen(uint32_t width, size_t count, int32_t (*choose)(const CoderView&),
                                            std::vector<int32_t>* chosen, EncoderStats* stats = nullptr);

struct Record {
    std::string tag;  // padded to 8 with blanks
    std::vector<uint8_t> data;
    int64_t stated_length = -1;  // 0 or more: written instead of the data size
};
std::vector<uint8_t> RecordBytes(const Record& record);
std::vector<uint8_t> FileHeader();
std::vector<uint8_t> FileHdrRecordData(uint32_t version = 0x00020100, uint32_t flags = 1, uint32_t word12 = 1);
std::vector<uint8_t> ImageInfRecordData(const ImageSpec& spec, uint32_t version = 0x00020100,
                                        uint32_t transformation = 0x03020000);

struct FileParts {
    std::vector<uint8_t> file_hdr;
    std::vector<uint8_t> image_inf;
    std::vector<Record> header_extra;  // behind "ImageInf"
    std::vector<Record> between;       // between "Header  " and "Stream  "
    std::vector<Record> stream_before;  // before "ImageFrm" (the palette goes here)
    std::vector<uint8_t> frame;
    std::vector<Record> stream_after;
};
FileParts PartsFor(const ImageSpec& spec, const std::vector<uint8_t>& frame);
std::vector<uint8_t> BuildFile(const FileParts& parts);
// A whole file; palette: 1024 bytes or empty for none.
std::vector<uint8_t> EncodeFile(const ImageSpec& spec, const std::vector<uint8_t>& pixels,
                                const std::vector<uint8_t>& palette = {}, EncoderStats* stats = nullptr);

// What the decoder must deliver for pixels: the fourth byte of 32-bit pixels without alpha is
// 0 and the top bit of 16-bit pixels is clear.
std::vector<uint8_t> Expected(const ImageSpec& spec, std::vector<uint8_t> pixels);

// Deterministic test pictures: smooth gradients with noise, in the host's row layout.
std::vector<uint8_t> TestPicture(const ImageSpec& spec, uint32_t seed, int noise = 6);

}  // namespace eritest
