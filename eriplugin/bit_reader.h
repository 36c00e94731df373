// Reads the coded image: bits most significant first, interleaved gamma codes, alternating runs
// of zeros and non-zero values, an adaptive order-1 arithmetic decoder with one frequency table
// per context, and a move-to-front decoder with one list per preceding byte.
//
// No operation reports an error itself: the end of the data shows as 1 from ReadBit, -1 from
// ReadGammaCode, or a count below the one asked for from the three block decoders.
#pragma once
#include <cstdint>
#include <vector>

#include "file_source.h"
#include "total_division.h"

namespace eri {

class EriBitReader {
public:
    explicit EriBitReader(uint32_t buffer_size);
    virtual ~EriBitReader() = default;
    EriBitReader(const EriBitReader&) = delete;
    EriBitReader& operator=(const EriBitReader&) = delete;

    // 0 for a 0 bit, -1 for a 1 bit, 1 at the end of the data.
    int32_t ReadBit();
    // The next n (at most 32) bits, first bit highest. At the end of the data only the bits
    // gathered so far, not shifted further.
    uint32_t ReadBits(int n);
    // A value of at least 1, or -1 at the end of the data (or for a code too long for 32 bits).
    int32_t ReadGammaCode();

    void InitZeroRunFlag();
    uint32_t DecodeZeroRunGamma(int32_t* destination, uint32_t count);

    // Symbol widths above 8 are refused (false): only 256 contexts exist.
    bool InitArithmeticModel(uint32_t width);
    uint32_t DecodeArithmetic(int32_t* destination, uint32_t count);

    void InitMoveToFront();
    uint32_t DecodeMoveToFront(uint8_t* destination, uint32_t count);

    // Whichever of the zero-run gamma and the arithmetic decoders is current.
    uint32_t DecodeValues(int32_t* destination, uint32_t count) {
        return arithmetic_ ? DecodeArithmetic(destination, count) : DecodeZeroRunGamma(destination, count);
    }

protected:
    virtual uint32_t ReadSource(uint8_t* buffer, uint32_t count) = 0;

private:
    bool Fill();  // false at the end of the data
    bool FillSlowly();
    int32_t GammaCode();
    int32_t ReadGammaSlow();
    uint32_t DecodeNonZeroValues(int32_t* destination, uint32_t count);
    bool ArithmeticBit();  // the next bit for the arithmetic registers; counts bits past the end
    void CarryTest();
    bool NormalizeBitByBit();

    // Bits not yet taken, left-aligned: the top bit is the next one.
    uint64_t bits_ = 0;
    int bit_count_ = 0;
    std::vector<uint8_t> buffer_;
    uint32_t unread_ = 0;
    uint32_t cursor_ = 0;

    // zero-run decoder
    int32_t run_kind_ = 0;  // 0 a run of zeros, otherwise a run of non-zero values
    uint32_t run_left_ = 0;

    // arithmetic decoder
    bool arithmetic_ = false;
    uint32_t code_ = 0;
    uint32_t range_ = 0;
    uint32_t window_ = 0;
    uint32_t past_end_ = 0;
    uint32_t symbol_count_ = 0;
    uint32_t context_mask_ = 0;
    // One frequency table per context, kept in descending order of frequency.
    struct Entry {
        uint16_t frequency;
        int16_t symbol;
    };
    std::vector<Entry> entries_;    // symbol_count_ entries per context
    std::vector<FrequencyTotal> totals_;  // one total per context
    uint32_t context_ = 0;

    // move-to-front decoder: lists for the preceding bytes 0 to 255, then the row-start list
    std::vector<uint8_t> lists_;
};

// Reads the stream through a file source (not owned), for instance the image frame's record.
class EriStreamBitReader final : public EriBitReader {
public:
    EriStreamBitReader(FileSource* source, uint32_t buffer_size) : EriBitReader(buffer_size), source_(source) {}

protected:
    uint32_t ReadSource(uint8_t* buffer, uint32_t count) override { return source_->Read(buffer, count); }

private:
    FileSource* source_;
};

}  // namespace eri
