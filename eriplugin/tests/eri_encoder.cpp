/*
 * Turns test pixels into ERI frames and wraps them in files. EncodeFrame sends mode 2 to
 * EncodeByteRows and every other mode to EncodeBlocks. EncodeBlocks takes two-dimensional
 * differences of each plane and may subtract one colour plane from others in a block. It then
 * writes the values as gamma-coded runs, or feeds them symbol by symbol through Model::Code and
 * ArithmeticEncoder::Encode, ending with a single Finish. Both classes share one EncoderStats: the
 * caller's, or a local one when null. BitWriter collects the bits, and the record helpers nest the
 * frame inside tagged, length-prefixed records.
 */
#include "eri_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace eritest {
namespace {

class BitWriter {
public:
    // Bits fill each byte from its most significant bit down. A fresh zero byte is appended
    // whenever the bit count reaches a multiple of 8.
    void Put(uint32_t bit) {
        if (count_ % 8 == 0) bytes_.push_back(0);
        if (bit) bytes_.back() |= static_cast<uint8_t>(0x80 >> (count_ % 8));
        ++count_;
    }
    // Writes the low n bits of value, most significant first; PutBits(5, 3) writes 1, 0, 1.
    void PutBits(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) Put((value >> i) & 1);
    }
    // Pairs of 1 and a digit below the leading 1, then 0.
    void Gamma(uint32_t value) {
        // Zero has no leading 1 to drop, so it is rejected along with values of 2^31 and above.
        // Example: 6 (binary 110) has top 2 and writes 1,1 then 1,0 then 0; the value 1 writes
        // only the final 0.
        if (value == 0 || value >= 0x80000000u) throw std::invalid_argument("gamma value out of range");
        int top = 31;
        while (!(value >> top)) --top;
        for (int i = top - 1; i >= 0; --i) {
            Put(1);
            Put((value >> i) & 1);
        }
        Put(0);
    }
    // Moves the collected bytes out; each writer here calls it once, after its last bit.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
    uint64_t count_ = 0;
};

// The adaptive order-1 model, kept exactly as the decoder keeps it.
class Model {
public:
    // There are n_ = 2^width symbols and n_ contexts, one per low-bit pattern of the previous
    // symbol. Each context starts with every frequency at 1, so its total is n_. Table positions
    // with the top bit set hold negative symbols: width 3 gives 0,1,2,3,-4,-3,-2,-1. Width 0 has
    // the single symbol 0.
    explicit Model(uint32_t width, EncoderStats& stats) : n_(1u << width), mask_(n_ - 1), stats_(stats) {
        entries_.resize(size_t(n_) * n_);
        totals_.assign(n_, n_);
        for (uint32_t k = 0; k < n_; ++k)
            for (uint32_t i = 0; i < n_; ++i) {
                bool negative = width > 0 && (i >> (width - 1)) & 1;
                entries_[size_t(k) * n_ + i] = {1, negative ? int32_t(i) - int32_t(n_) : int32_t(i)};
            }
        low_ = width == 0 ? 0 : -int32_t(n_ / 2);
        high_ = width == 0 ? 0 : int32_t(n_ / 2) - 1;
    }
    // The signed range a width allows; width 8 gives -128 to 127.
    bool Fits(int32_t symbol) const { return symbol >= low_ && symbol <= high_; }
    // The current context's table in its order: (symbol, cumulative, frequency), and its total.
    uint32_t Peek(std::vector<std::array<int64_t, 3>>* entries) const {
        // Reads only; the returned total always equals the sum of the listed frequencies, since
        // Code keeps the two in step.
        const Entry* table = entries_.data() + size_t(context_) * n_;
        entries->clear();
        uint32_t cumulative = 0;
        for (uint32_t i = 0; i < n_; ++i) {
            entries->push_back({table[i].symbol, cumulative, table[i].frequency});
            cumulative += table[i].frequency;
        }
        return totals_[context_];
    }
    // Cumulative frequency before the symbol, its frequency and the total; then the update.
    void Code(int32_t symbol, uint32_t* cumulative, uint32_t* frequency, uint32_t* total) {
        Entry* table = entries_.data() + size_t(context_) * n_;
        uint32_t index = 0;
        *cumulative = 0;
        while (table[index].symbol != symbol) *cumulative += table[index++].frequency;
        *frequency = table[index].frequency;
        *total = totals_[context_];
        // The raised entry moves ahead of every entry whose frequency is not above its own. The
        // table therefore stays sorted by falling frequency, with the newest increment first among
        // ties.
        Entry raised = {table[index].frequency + 1, symbol};
        while (index > 0 && table[index - 1].frequency <= raised.frequency) {
            table[index] = table[index - 1];
            --index;
        }
        table[index] = raised;
        // At a total of 65536 every frequency is halved with rounding up, so none reaches 0 and
        // the order holds: 3 becomes 2, and 1 stays 1.
        if (++totals_[context_] == 0x10000) {
            ++stats_.halvings;
            totals_[context_] = 0;
            for (uint32_t i = 0; i < n_; ++i) {
                table[i].frequency = (table[i].frequency + 1) / 2;
                totals_[context_] += table[i].frequency;
            }
        }
        // Two's complement low bits make the next context the symbol's own starting position; with
        // width 3, -1 & 7 is 7.
        context_ = uint32_t(symbol) & mask_;
    }

private:
    struct Entry {
        uint32_t frequency;
        int32_t symbol;
    };
    uint32_t n_, mask_;
    EncoderStats& stats_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> totals_;
    uint32_t context_ = 0;
    int32_t low_, high_;
};

// Range encoder whose output the decoder reads with its 32-bit look-ahead window. Digits that a
// later carry may still change are held back: a 0 ("lead") and the ones behind it. Once 32 ones
// are pending they are written, and the decoder, seeing 32 ones in its window, reads one more
// bit: 1 when a carry ran into them, else 0.
class ArithmeticEncoder {
public:
    ArithmeticEncoder(BitWriter& out, EncoderStats& stats) : out_(out), stats_(stats) {}

    uint64_t low() const { return low_; }
    uint32_t range() const { return range_; }
    bool carry_bit_due() const { return stuff_pending_; }

    void Encode(uint32_t cumulative, uint32_t frequency, uint32_t total) {
        // The interval start rounds up and its size rounds down. low_ is 64-bit, so a sum past
        // 2^32 shows up in bit 32 as a carry into digits already shifted out.
        low_ += (uint64_t(cumulative) * range_ + total - 1) / total;
        range_ = static_cast<uint32_t>(uint64_t(frequency) * range_ / total);
        if (low_ >> 32) {
            low_ &= 0xFFFFFFFF;
            Carry();
        }
        // Renormalising keeps range_ at 2^31 or more. With totals at most 65536, the next range is
        // therefore at least 2^15 and never 0. Example: range 0xFFFFFFFF, total 256, frequency 1
        // gives 0x00FFFFFF, and eight shifts make it 0xFFFFFF00.
        while (!(range_ & 0x80000000)) {
            ShiftOut(static_cast<uint32_t>(low_ >> 31) & 1);
            low_ = (low_ << 1) & 0xFFFFFFFF;
            range_ <<= 1;
        }
    }

    // The coded value is the low end of the last interval, followed by zeros; 32 more zeros keep
    // the decoder's priming inside the data even for a very short stream.
    void Finish() {
        for (int i = 0; i < 32; ++i) {
            ShiftOut(static_cast<uint32_t>(low_ >> 31) & 1);
            low_ = (low_ << 1) & 0xFFFFFFFF;
        }
        // No carry can come after the last digit, so a carry bit still owed is 0.
        if (stuff_pending_) Stuff(0);
        // The held 0 and its ones are now final.
        FlushPending();
        for (int i = 0; i < 32; ++i) Raw(0);
    }

private:
    void Raw(uint32_t bit) {
        out_.Put(bit);
        // Counts the ones just written in a row; any 0 clears the count.
        window_ones_ = bit ? window_ones_ + 1 : 0;
    }
    // A 0 carry bit lies outside the data, so the run of ones in the decoder's window goes on. A 1
    // turns those ones into zeros in the decoder's view, so the count restarts.
    void Stuff(uint32_t bit) {
        out_.Put(bit);
        ++stats_.stuff_bits;
        if (bit) {
            ++stats_.signalled_carries;
            window_ones_ = 0;
        }
        stuff_pending_ = false;
    }
    // A digit no carry can reach any more.
    void Settled(uint32_t bit) {
        Raw(bit);
        // Thirty-two settled ones in a row need their carry bit at once, and it is 0 because no
        // carry can reach them.
        if (window_ones_ >= 32) Stuff(0);
    }
    void FlushPending() {
        // No carry came, so the held 0 and its ones go out unchanged.
        if (lead_) {
            Settled(0);
            for (uint32_t i = 0; i < ones_; ++i) Settled(1);
        }
        lead_ = false;
        ones_ = 0;
    }
    void ShiftOut(uint32_t bit) {
        if (stuff_pending_) {
            // A further digit decides the owed carry bit, and it is 0. A new 1 after it extends
            // the run that needs a carry bit; a new 0 becomes the place where a later carry would
            // stop.
            Stuff(0);
            if (bit) {
                Raw(1);  // still 32 ones in the window: the next carry bit is due after it
                stuff_pending_ = true;
            } else {
                lead_ = true;
                ones_ = 0;
            }
            return;
        }
        if (bit == 0) {
            // A new 0 stops any later carry, so everything held before it is final, and the 0
            // itself becomes the new lead.
            FlushPending();
            lead_ = true;
            return;
        }
        if (!lead_) {
            // With no 0 held, the 1 goes out at once; a carry arriving later throws in Carry.
            Settled(1);
            return;
        }
        // A lead 0 and 32 held ones are written as 33 bits. Whether a carry ran into them is then
        // told by a later Stuff bit.
        if (++ones_ == 32) {
            Raw(0);
            for (int i = 0; i < 32; ++i) Raw(1);
            lead_ = false;
            ones_ = 0;
            stuff_pending_ = true;
        }
    }
    void Carry() {
        ++stats_.carries;
        // The owed carry bit carries the carry itself.
        if (stuff_pending_) {
            Stuff(1);
            return;
        }
        if (!lead_) throw std::logic_error("carry into settled digits");
        // The carry turns the lead 0 into 1 and every held 1 into 0: held 0,1,1 becomes 1,0,0.
        Settled(1);
        for (uint32_t i = 0; i < ones_; ++i) Settled(0);
        lead_ = false;
        ones_ = 0;
    }

    BitWriter& out_;
    EncoderStats& stats_;
    uint64_t low_ = 0;
    uint32_t range_ = 0xFFFFFFFF;
    bool lead_ = false;
    uint32_t ones_ = 0;
    bool stuff_pending_ = false;
    uint32_t window_ones_ = 0;
};

void EncodeRuns(BitWriter& out, const std::vector<int32_t>& values, size_t begin, size_t end) {
    // The first bit says whether the first run is nonzero, and it is 0 for an empty range. Runs
    // then alternate, since each one ends at the first value of the other kind.
    out.Put(begin < end && values[begin] != 0 ? 1 : 0);
    for (size_t i = begin; i < end;) {
        bool nonzero = values[i] != 0;
        size_t j = i;
        while (j < end && (values[j] != 0) == nonzero) ++j;
        out.Gamma(static_cast<uint32_t>(j - i));
        if (nonzero)
            for (size_t k = i; k < j; ++k) {
                out.Put(values[k] < 0 ? 1 : 0);
                out.Gamma(static_cast<uint32_t>(std::abs(values[k])));
            }
        i = j;
    }
}

int32_t Wrap(int64_t value, int bits) {
    int64_t span = int64_t(1) << bits;
    int64_t half = span / 2;
    // Reduces value modulo 2^bits into the range -2^(bits-1) to 2^(bits-1)-1; the second % makes
    // negative values work. With 8 bits, 200 becomes -56 and -130 becomes 126.
    return static_cast<int32_t>(((value + half) % span + span) % span - half);
}

uint32_t PlaneCount(const ImageSpec& spec) {
    // Colour formats above 8 bits have three planes, or four with the 0x04000000 flag; every other
    // format has one.
    if ((spec.format_type & 0xFFFFFF) == 1 && spec.bits_per_pixel > 8)
        return (spec.format_type & 0x04000000) ? 4 : 3;
    return 1;
}

int PlaneBits(const ImageSpec& spec, uint32_t plane) {
    return spec.bits_per_pixel == 16 && plane < 3 ? 5 : 8;
}

uint32_t Sample(const ImageSpec& spec, const uint8_t* pixel, uint32_t plane) {
    if (spec.bits_per_pixel == 16) {
        // A 16-bit pixel is a little-endian word; plane p is held in bits 5p to 5p+4, and bit 15
        // is never coded.
        uint32_t word = pixel[0] | pixel[1] << 8;
        return (word >> (5 * plane)) & 0x1F;
    }
    return pixel[plane];
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    // Little-endian.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> EncodeBlocks(const ImageSpec& spec, const std::vector<uint8_t>& pixels, EncoderStats& stats) {
    const uint32_t width = uint32_t(spec.width);
    const uint32_t height = uint32_t(std::abs(spec.height));
    // With a negative height, coding row r reads host row height-1-r.
    const bool flip = spec.height < 0;
    const uint32_t planes = PlaneCount(spec);
    const uint32_t side = 1u << spec.blocking_degree;
    // Partial blocks count as whole ones. For example, a width of 100 with side 8 gives 13 blocks,
    // and the cells past the edge code as difference 0.
    const uint32_t across = (width + side - 1) / side, down = (height + side - 1) / side;
    const uint32_t row_bytes = HostRowBytes(spec);
    const uint32_t pixel_bytes = spec.bits_per_pixel / 8;
    const bool arithmetic = spec.architecture == kArithmetic;
    // Arithmetic frames and gamma frames of width 1 put all block codes in the header; gamma width
    // 0 puts each block's code just before its values.
    const bool advance = arithmetic || spec.symbol_width == 1;

    // The samples of each plane in decoding order (row 0 first), then their differences.
    auto sample = [&](uint32_t p, int64_t x, int64_t r) -> int64_t {
        // Samples left of or above the picture count as 0, so the first row and column take
        // differences against zero.
        if (x < 0 || r < 0) return 0;
        uint32_t y = flip ? height - 1 - uint32_t(r) : uint32_t(r);
        return Sample(spec, pixels.data() + size_t(y) * row_bytes + size_t(x) * pixel_bytes, p);
    };
    auto difference = [&](uint32_t p, uint32_t x, uint32_t r) -> int32_t {
        if (x >= width || r >= height) return 0;
        // The difference is this sample minus left, minus above, plus above-left. For example, 10
        // with left 12, above 11 and above-left 13 gives 0, which is then wrapped to the plane's
        // bits.
        int64_t d = sample(p, x, r) - sample(p, int64_t(x) - 1, r) - sample(p, x, int64_t(r) - 1) +
                    sample(p, int64_t(x) - 1, int64_t(r) - 1);
        return Wrap(d, PlaneBits(spec, p));
    };
    auto code_of = [&](size_t block) -> uint32_t {
        // Codes repeat over the blocks in raster order, and only their low 4 bits count.
        return spec.block_codes.empty() ? 0 : spec.block_codes[block % spec.block_codes.size()] & 15;
    };

    BitWriter out;
    // EncodeByteRows writes 2 in this first byte and zeros in place of the symbol width.
    out.PutBits(1, 8);
    out.PutBits(0, 8);
    out.PutBits(spec.symbol_width, 8);
    out.PutBits(0, 8);
    // Codes are written here only for frames with three or more planes.
    if (advance && planes >= 3)
        for (size_t b = 0; b < size_t(across) * down; ++b) out.PutBits(code_of(b), 4);
    out.Put(0);

    const size_t area = size_t(side) * side;
    std::vector<int32_t> all;  // every block's values, in coding order
    // Planes lie one after another, each side*side values in row order.
    std::vector<int32_t> block(area * planes);
    std::vector<size_t> block_start;
    for (uint32_t i = 0; i < down; ++i)
        for (uint32_t j = 0; j < across; ++j) {
            for (uint32_t p = 0; p < planes; ++p)
                for (uint32_t y = 0; y < side; ++y)
                    for (uint32_t x = 0; x < side; ++x)
                        block[p * area + y * side + x] = difference(p, j * side + x, i * side + y);
            uint32_t code = code_of(size_t(i) * across + j);
            // Bits 2-3 pick the source plane (1 to 3 for planes 0 to 2), and bits 0-1 pick which
            // of the other two planes lose it. Example: 14 picks plane 2 with bits 10, so only
            // plane 1 becomes plane 1 minus plane 2. Code 7 subtracts plane 0 from planes 1 and 2.
            if (planes >= 3 && ((code >> 2) & 3) != 0) {
                uint32_t source = ((code >> 2) & 3) - 1;
                uint32_t targets[2], n = 0;
                for (uint32_t p = 0; p < 3; ++p)
                    if (p != source) targets[n++] = p;
                for (int t = 0; t < 2; ++t)
                    if (code & (1u << t))
                        for (size_t k = 0; k < area; ++k)
                            block[targets[t] * area + k] = Wrap(int64_t(block[targets[t] * area + k]) -
                                                                    block[source * area + k],
                                                                PlaneBits(spec, targets[t]));
            }
            // These offsets let per-block codes be written ahead of each block's own values.
            block_start.push_back(all.size());
            all.insert(all.end(), block.begin(), block.end());
        }

    if (arithmetic) {
        // One model runs over every block, so contexts carry across block boundaries. Fits rejects
        // differences the width cannot hold; width 4 allows only -8 to 7.
        Model model(spec.symbol_width, stats);
        ArithmeticEncoder coder(out, stats);
        for (int32_t value : all) {
            if (!model.Fits(value)) throw std::invalid_argument("value does not fit the symbol width");
            uint32_t c, f, t;
            model.Code(value, &c, &f, &t);
            coder.Encode(c, f, t);
        }
        coder.Finish();
    } else if (advance) {
        // All blocks form one run sequence here, so a run can cross block boundaries.
        EncodeRuns(out, all, 0, all.size());
    } else {
        for (size_t b = 0; b < block_start.size(); ++b) {
            out.PutBits(code_of(b), 4);
            EncodeRuns(out, all, block_start[b], block_start[b] + area * planes);
        }
    }
    return out.Take();
}

std::vector<uint8_t> EncodeByteRows(const ImageSpec& spec, const std::vector<uint8_t>& pixels, EncoderStats& stats) {
    const uint32_t width = uint32_t(spec.width);
    const uint32_t height = uint32_t(std::abs(spec.height));
    BitWriter out;
    out.PutBits(2, 8);
    out.PutBits(0, 24);
    // Rows are width bytes apart, one byte per pixel, flipped as in EncodeBlocks.
    auto row_of = [&](uint32_t r) { return pixels.data() + size_t(spec.height < 0 ? height - 1 - r : r) * width; };
    if (spec.architecture == kArithmetic) {
        Model model(8, stats);
        ArithmeticEncoder coder(out, stats);
        for (uint32_t r = 0; r < height; ++r)
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t c, f, t;
                // Bytes are coded directly, with no differences, each read as signed so that 200
                // is the symbol -56.
                model.Code(static_cast<int8_t>(row_of(r)[x]), &c, &f, &t);
                coder.Encode(c, f, t);
            }
        coder.Finish();
        return out.Take();
    }
    // There are 257 move-to-front lists, each starting as 0 to 255. List 256 begins every row, and
    // list b is used after a byte b.
    std::vector<uint8_t> lists(257 * 256);
    for (size_t l = 0; l < 257; ++l)
        for (size_t i = 0; i < 256; ++i) lists[l * 256 + i] = static_cast<uint8_t>(i);
    for (uint32_t r = 0; r < height; ++r) {
        const uint8_t* row = row_of(r);
        uint8_t* list = lists.data() + 256 * 256;
        int previous = -1;
        for (uint32_t x = 0; x < width;) {
            uint8_t b = row[x++];
            uint32_t index = uint32_t(std::find(list, list + 256, b) - list);
            // Gamma cannot code 0, so index 0 is sent as 1. Rotating then moves the byte to the
            // front: coding 2 from 0,1,2,3 sends 3 and leaves 2,0,1,3.
            out.Gamma(index + 1);
            std::rotate(list, list + index, list + index + 1);
            // A byte equal to the one before it is followed by a count of further copies, which
            // are skipped without coding. For the row 5,5,5,7, the second 5 is followed by
            // gamma(2) for the third. previous starts at -1, so a row's first byte never repeats.
            if (b == previous) {
                uint32_t copies = 0;
                while (x < width && row[x] == b) ++x, ++copies;
                out.Gamma(copies + 1);
            } else {
                list = lists.data() + size_t(b) * 256;
                previous = b;
            }
        }
    }
    return out.Take();
}

}  // namespace

std::vector<uint8_t> EncodeArithmeticSymbols(uint32_t width, const std::vector<int32_t>& symbols,
                                             EncoderStats* stats) {
    EncoderStats local;
    // No frame header is written, only the bare coded symbols.
    EncoderStats& s = stats ? *stats : local;
    BitWriter out;
    Model model(width, s);
    ArithmeticEncoder coder(out, s);
    for (int32_t symbol : symbols) {
        if (!model.Fits(symbol)) throw std::invalid_argument("symbol does not fit the width");
        uint32_t c, f, t;
        model.Code(symbol, &c, &f, &t);
        coder.Encode(c, f, t);
    }
    coder.Finish();
    return out.Take();
}

std::vector<uint8_t> EncodeArithmeticChosen(uint32_t width, size_t count, int32_t (*choose)(const CoderView&),
                                            std::vector<int32_t>* chosen, EncoderStats* stats) {
    EncoderStats local;
    EncoderStats& s = stats ? *stats : local;
    BitWriter out;
    Model model(width, s);
    ArithmeticEncoder coder(out, s);
    std::vector<std::array<int64_t, 3>> entries;
    for (size_t i = 0; i < count; ++i) {
        CoderView view;
        view.low = coder.low();
        view.range = coder.range();
        view.carry_bit_due = coder.carry_bit_due();
        uint32_t total = model.Peek(&entries);
        for (const auto& e : entries) {
            // Each part is figured as Encode would figure it. A start past 2^32 means that choice
            // would carry; parts come in table order, most frequent first.
            uint64_t start = view.low + (uint64_t(e[1]) * view.range + total - 1) / total;
            view.parts.push_back({int32_t(e[0]), start, start + uint64_t(e[2]) * view.range / total});
        }
        // choose must return a symbol listed in parts, and chosen must not be null.
        int32_t symbol = choose(view);
        chosen->push_back(symbol);
        uint32_t c, f, t;
        model.Code(symbol, &c, &f, &t);
        coder.Encode(c, f, t);
    }
    coder.Finish();
    return out.Take();
}

uint32_t HostRowBytes(const ImageSpec& spec) {
    // Rows have no padding: 24 bits at width 10 gives 30 bytes, and 8 bits or fewer use one byte
    // per pixel.
    return spec.bits_per_pixel > 8 ? spec.bits_per_pixel / 8 * uint32_t(spec.width) : uint32_t(spec.width);
}

std::vector<uint8_t> EncodeFrame(const ImageSpec& spec, const std::vector<uint8_t>& pixels, EncoderStats* stats) {
    EncoderStats local;
    EncoderStats& s = stats ? *stats : local;
    if (pixels.size() < size_t(HostRowBytes(spec)) * uint32_t(std::abs(spec.height)))
        throw std::invalid_argument("too few pixels");
    // Every mode other than 2 is coded in blocks.
    return spec.mode == 2 ? EncodeByteRows(spec, pixels, s) : EncodeBlocks(spec, pixels, s);
}

std::vector<uint8_t> RecordBytes(const Record& record) {
    std::vector<uint8_t> out(record.tag.begin(), record.tag.end());
    // The tag becomes exactly 8 bytes, padded with blanks or cut short.
    out.resize(8, ' ');
    // A stated_length lets tests write a length that disagrees with the data; the record then
    // takes 16 bytes plus its data.
    PutU32(out, record.stated_length >= 0 ? uint32_t(record.stated_length) : uint32_t(record.data.size()));
    PutU32(out, 0);
    out.insert(out.end(), record.data.begin(), record.data.end());
    return out;
}

std::vector<uint8_t> FileHeader() {
    // A fixed 8-byte start and one word, followed by zeros out to 64 bytes.
    std::vector<uint8_t> out = {0x45, 0x6E, 0x74, 0x69, 0x73, 0x1A, 0x00, 0x00};
    PutU32(out, 0x03000100);
    out.resize(64, 0);
    return out;
}

// Five little-endian words, 20 bytes in all, with word12 at byte 12.
std::vector<uint8_t> FileHdrRecordData(uint32_t version, uint32_t flags, uint32_t word12) {
    std::vector<uint8_t> out;
    PutU32(out, version);
    PutU32(out, flags);
    PutU32(out, 0);
    PutU32(out, word12);
    PutU32(out, 0);
    return out;
}

std::vector<uint8_t> ImageInfRecordData(const ImageSpec& spec, uint32_t version, uint32_t transformation) {
    std::vector<uint8_t> out;
    PutU32(out, version);
    PutU32(out, transformation);
    PutU32(out, spec.architecture);
    PutU32(out, spec.format_type);
    PutU32(out, uint32_t(spec.width));
    // A negative height is written in two's complement, keeping its bottom-up meaning.
    PutU32(out, uint32_t(spec.height));
    PutU32(out, spec.bits_per_pixel);
    // Bytes 28 to 51 are zero, the blocking degree sits at byte 52, and zeros follow to 68 bytes.
    out.resize(52, 0);
    PutU32(out, spec.blocking_degree);
    out.resize(68, 0);
    return out;
}

FileParts PartsFor(const ImageSpec& spec, const std::vector<uint8_t>& frame) {
    FileParts parts;
    parts.file_hdr = FileHdrRecordData();
    parts.image_inf = ImageInfRecordData(spec);
    parts.frame = frame;
    return parts;
}

// The Header record wraps FileHdr, ImageInf and the extras, and the Stream record wraps the
// records before, the ImageFrm and those after. Each outer length therefore covers the whole inner
// records, headers included.
std::vector<uint8_t> BuildFile(const FileParts& parts) {
    auto append = [](std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
        out.insert(out.end(), more.begin(), more.end());
    };
    std::vector<uint8_t> header;
    append(header, RecordBytes({"FileHdr", parts.file_hdr}));
    append(header, RecordBytes({"ImageInf", parts.image_inf}));
    for (const Record& r : parts.header_extra) append(header, RecordBytes(r));
    std::vector<uint8_t> stream;
    for (const Record& r : parts.stream_before) append(stream, RecordBytes(r));
    append(stream, RecordBytes({"ImageFrm", parts.frame}));
    for (const Record& r : parts.stream_after) append(stream, RecordBytes(r));

    std::vector<uint8_t> file = FileHeader();
    append(file, RecordBytes({"Header", header}));
    for (const Record& r : parts.between) append(file, RecordBytes(r));
    append(file, RecordBytes({"Stream", stream}));
    return file;
}

std::vector<uint8_t> EncodeFile(const ImageSpec& spec, const std::vector<uint8_t>& pixels,
                                const std::vector<uint8_t>& palette, EncoderStats* stats) {
    FileParts parts = PartsFor(spec, EncodeFrame(spec, pixels, stats));
    // The palette goes into the stream, ahead of the frame.
    if (!palette.empty()) parts.stream_before.push_back({"Palette", palette});
    return BuildFile(parts);
}

std::vector<uint8_t> Expected(const ImageSpec& spec, std::vector<uint8_t> pixels) {
    // Without the alpha flag, 32-bit colour has three planes and its fourth byte is never coded,
    // so 0 is expected there.
    if (spec.format_type == 1 && spec.bits_per_pixel == 32)
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    if (spec.bits_per_pixel == 16)
        for (size_t i = 1; i < pixels.size(); i += 2) pixels[i] &= 0x7F;
    return pixels;
}

std::vector<uint8_t> TestPicture(const ImageSpec& spec, uint32_t seed, int noise) {
    const uint32_t row_bytes = HostRowBytes(spec);
    const uint32_t height = uint32_t(std::abs(spec.height));
    std::vector<uint8_t> pixels(size_t(row_bytes) * height);
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // Each step yields the state's top 8 bits.
        return state >> 24;
    };
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t i = 0; i < row_bytes; ++i) {
            int value = int(i * 3 + y * 2 + seed) & 0xFF;
            // Noise runs from -noise/2 to noise-1-noise/2, so 6 gives -3 to 2. A noise of 0 skips
            // this step and avoids % 0, and the byte cast wraps the sum.
            if (noise > 0) value += int(next() % uint32_t(noise)) - noise / 2;
            pixels[size_t(y) * row_bytes + i] = static_cast<uint8_t>(value);
        }
    return pixels;
}

}  // namespace eritest
