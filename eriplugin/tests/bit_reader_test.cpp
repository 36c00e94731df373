#include <gtest/gtest.h>

#include "bit_reader.h"
#include "bits.h"
#include "eri_encoder.h"

namespace {

using eritest::Bits;
using eritest::Gamma;

// A reader over bytes of memory with a small buffer, so that refills happen often.
struct Stream {
    explicit Stream(std::vector<uint8_t> data, uint32_t buffer = 8)
        : bytes(std::move(data)), source(bytes.data(), bytes.size()), reader(&source, buffer) {}
    std::vector<uint8_t> bytes;
    eri::MemorySource source;
    eri::EriStreamBitReader reader;
};

TEST(BitReader, BitsAndTheEndOfTheData) {
    Stream s(Bits("1011 0010 1"));  // 2 bytes: 0xB2 0x80
    EXPECT_EQ(s.reader.ReadBit(), -1);
    EXPECT_EQ(s.reader.ReadBit(), 0);
    EXPECT_EQ(s.reader.ReadBits(5), 0x19u);  // 11001
    EXPECT_EQ(s.reader.ReadBits(4), 0x4u);   // 0 1 00
    // 4 bits are left; a request for 12 returns them unshifted.
    EXPECT_EQ(s.reader.ReadBits(12), 0x0u);
    EXPECT_EQ(s.reader.ReadBit(), 1);
    Stream t({0xAB});
    EXPECT_EQ(t.reader.ReadBits(4), 0xAu);
    EXPECT_EQ(t.reader.ReadBits(32), 0xBu);
}

TEST(BitReader, GammaCodes) {
    struct Case {
        const char* bits;
        int32_t value;
    } cases[] = {{"0", 1}, {"100", 2}, {"110", 3}, {"10110", 5}, {"1011100", 10}, {"1110100", 12}, {"11111111", -1}, {"0111111", 1}};
    for (const Case& c : cases) {
        Stream s(Bits(c.bits));
        EXPECT_EQ(s.reader.ReadGammaCode(), c.value) << c.bits;
    }
    // Large values survive the buffer refills; a code too long for 31 bits is damaged.
    std::string many;
    for (uint32_t v : {1u, 2u, 1000u, 65535u, 0x7FFFFFFFu, 7u}) many += Gamma(v);
    Stream s(Bits(many), 4);
    for (uint32_t v : {1u, 2u, 1000u, 65535u, 0x7FFFFFFFu, 7u}) EXPECT_EQ(s.reader.ReadGammaCode(), int32_t(v));
    std::string too_long;
    for (int i = 0; i < 31; ++i) too_long += "10";
    Stream l(Bits(too_long + "0"));
    EXPECT_EQ(l.reader.ReadGammaCode(), -1);
}

TEST(BitReader, ZeroRunsCarryOverBetweenCalls) {
    // flag 0, a zero run of 3, a non-zero run of 1 holding sign 1 and magnitude 2
    Stream s(Bits("0" + Gamma(3) + Gamma(1) + "1" + Gamma(2)));
    s.reader.InitZeroRunFlag();
    int32_t values[4] = {9, 9, 9, 9};
    ASSERT_EQ(s.reader.DecodeZeroRunGamma(values, 4), 4u);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], -2);

    // a run of 5 zeros read 2 and 3 at a time, then a run of two values ended exactly by a call,
    // so that the next call starts a zero run again
    Stream t(Bits("0" + Gamma(5) + Gamma(2) + "0" + Gamma(4) + "0" + Gamma(1) + Gamma(1) + Gamma(1) + "1" +
                  Gamma(6) + Gamma(20)));
    t.reader.InitZeroRunFlag();
    int32_t a[2], b[3], c[2], d[1], e[1];
    ASSERT_EQ(t.reader.DecodeZeroRunGamma(a, 2), 2u);
    ASSERT_EQ(t.reader.DecodeZeroRunGamma(b, 3), 3u);
    ASSERT_EQ(t.reader.DecodeZeroRunGamma(c, 2), 2u);
    ASSERT_EQ(t.reader.DecodeZeroRunGamma(d, 1), 1u);
    ASSERT_EQ(t.reader.DecodeZeroRunGamma(e, 1), 1u);
    EXPECT_EQ(a[0] | a[1] | b[0] | b[1] | b[2], 0);
    EXPECT_EQ(c[0], 4);
    EXPECT_EQ(c[1], 1);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(e[0], -6);
    int32_t rest[30];
    uint32_t n = t.reader.DecodeZeroRunGamma(rest, 30);
    EXPECT_GE(n, 20u);
    EXPECT_LT(n, 30u) << "the data ends within the zero padding of its last byte";
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(rest[i], 0);
}

TEST(BitReader, LongNonZeroRunsInPiecesOfEverySize) {
    // One run of 3000 values, short codes (two to a 12-bit window), long ones and everything
    // between, written from the definition; read back through buffers of several sizes and in
    // pieces of several lengths, so that every way through the refills and the run is taken.
    std::vector<int32_t> values;
    uint32_t state = 5;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t kind = state >> 29;
        const uint32_t magnitude = kind < 5 ? 1 + (state >> 8) % 7 : kind < 7 ? 1 + (state >> 8) % 200 : 1 + (state >> 4) % 2000000;
        values.push_back((state >> 7) & 1 ? -int32_t(magnitude) : int32_t(magnitude));
    }
    std::string bits = "1" + Gamma(uint32_t(values.size()));
    for (int32_t v : values) bits += (v < 0 ? "1" : "0") + Gamma(uint32_t(std::abs(v)));
    for (uint32_t buffer : {4u, 8u, 12u, 4096u})
        for (uint32_t piece : {1u, 3u, 8u, 9u, 100u, 3000u}) {
            Stream s(Bits(bits), buffer);
            s.reader.InitZeroRunFlag();
            std::vector<int32_t> decoded(values.size() + 8, 0x55555555);
            for (uint32_t at = 0; at < values.size(); at += piece) {
                const uint32_t n = std::min<uint32_t>(piece, uint32_t(values.size()) - at);
                ASSERT_EQ(s.reader.DecodeZeroRunGamma(decoded.data() + at, n), n) << buffer << "/" << piece << " at " << at;
            }
            decoded.resize(values.size());
            EXPECT_EQ(decoded, values) << "buffer " << buffer << ", pieces of " << piece;
        }
}

TEST(ArithmeticDecoder, QuotientsByEveryFrequencyTotal) {
    // The decoder divides products below 2^48 by totals of 2 to 65,535; the quotients must be
    // exact, most of all just below and at each multiple of the total.
    uint64_t state = 3;
    for (uint32_t t = 2; t < 0x10000; ++t) {
        eri::FrequencyTotal total;
        total.Set(t);
        const uint64_t largest = (uint64_t(1) << 48) - 1;
        const uint64_t top = largest / t;
        state = state * 6364136223846793005u + 1442695040888963407u;
        const uint64_t k = (state >> 16) % top + 1;
        for (uint64_t a : {uint64_t(0), uint64_t(t) - 1, uint64_t(t), k * t - 1, k * t, k * t + t - 1, top * t - 1,
                           top * t, largest})
            ASSERT_EQ(total.Quotient(a), uint32_t(a / t)) << a << " / " << t;
    }
}

TEST(ArithmeticDecoder, InitialSymbolsFollowTheWidth) {
    // With every frequency 1 the first symbol is the code's top bits, read as a signed value.
    struct Case {
        uint32_t width;
        uint8_t first_byte;
        int32_t symbol;
    } cases[] = {{8, 0x00, 0}, {8, 0x7F, 127}, {8, 0x80, -128}, {8, 0xFF, -1}, {1, 0x00, 0}, {1, 0x80, -1},
                 {2, 0x40, 1}, {2, 0xC0, -1}, {0, 0xFF, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(12, 0);
        bytes[0] = c.first_byte;
        Stream s(bytes);
        ASSERT_TRUE(s.reader.InitArithmeticModel(c.width));
        int32_t symbol = 99;
        ASSERT_EQ(s.reader.DecodeArithmetic(&symbol, 1), 1u);
        EXPECT_EQ(symbol, c.symbol) << "width " << c.width << " byte " << int(c.first_byte);
    }
    Stream s(std::vector<uint8_t>(12, 0));
    EXPECT_FALSE(s.reader.InitArithmeticModel(9));
}

TEST(ArithmeticDecoder, EachPrecedingSymbolHasItsOwnTable) {
    // Worked by hand: code 0x80000000 gives -1 from the uniform table 0 (code becomes 0, range
    // 0x7FFFFFFF, doubled once). Table 0 now lists -1 first with frequency 2. Context 1's table
    // is still uniform, so code 0 gives 0; back in table 0, code 0 now gives -1, and so on.
    // One table shared by all contexts would give -1, -1, ... instead.
    Stream s({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(s.reader.InitArithmeticModel(1));
    int32_t symbols[6];
    ASSERT_EQ(s.reader.DecodeArithmetic(symbols, 6), 6u);
    EXPECT_EQ(std::vector<int32_t>(symbols, symbols + 6), (std::vector<int32_t>{-1, 0, -1, 0, -1, 0}));
}

TEST(ArithmeticDecoder, CarryBitAfterThirtyTwoOnes) {
    // The code register is primed with 0 1^31; the window then holds 32 ones (bits 1 to 32) and the
    // bit behind them says whether a carry ran into them: 1 makes the code 0x80000000 (symbol -1
    // with width 1), 0 leaves 0x7FFFFFFF (symbol 0).
    struct Case {
        uint8_t fifth_byte;
        int32_t symbol;
    } cases[] = {{0xC0, -1}, {0x80, 0}};
    for (const Case& c : cases) {
        Stream s({0x7F, 0xFF, 0xFF, 0xFF, c.fifth_byte, 0, 0, 0, 0, 0, 0, 0, 0});
        ASSERT_TRUE(s.reader.InitArithmeticModel(1));
        int32_t symbol = 99;
        ASSERT_EQ(s.reader.DecodeArithmetic(&symbol, 1), 1u);
        EXPECT_EQ(symbol, c.symbol);
    }
}

TEST(ArithmeticDecoder, ThousandsOfCarryBitsAndCarries) {
    // Mostly coding the less likely of two symbols keeps the coded value near the top of each
    // interval: long runs of ones, each followed by a carry bit; the rest brings carries.
    std::vector<int32_t> symbols;
    uint32_t frequency[2][2] = {{1, 1}, {1, 1}};
    int first[2] = {0, 0};  // the symbol listed first in each context's table
    uint32_t context = 0;
    for (int i = 0; i < 30000; ++i) {
        int pick = i % 64 == 0 ? first[context] : 1 - first[context];
        int32_t symbol = pick == 0 ? 0 : -1;
        symbols.push_back(symbol);
        if (++frequency[context][pick] >= frequency[context][first[context]]) first[context] = pick;
        context = uint32_t(symbol) & 1;
    }
    eritest::EncoderStats stats;
    Stream s(eritest::EncodeArithmeticSymbols(1, symbols, &stats), 4096);
    EXPECT_GT(stats.stuff_bits, 1000u);
    EXPECT_GT(stats.carries, 1000u);
    ASSERT_TRUE(s.reader.InitArithmeticModel(1));
    std::vector<int32_t> decoded(symbols.size());
    ASSERT_EQ(s.reader.DecodeArithmetic(decoded.data(), uint32_t(decoded.size())), decoded.size());
    EXPECT_EQ(decoded, symbols);
}

// Picks symbols that keep the coder's interval across the carry boundary until 32 ones wait for
// their carry bit, then the symbol that carries into them.
int32_t CarryHunter(const eritest::CoderView& view) {
    const uint64_t boundary = uint64_t(1) << 32;
    if (view.carry_bit_due)
        for (const auto& part : view.parts)
            if (part.start >= boundary) return part.symbol;
    for (const auto& part : view.parts)
        if (part.start < boundary && part.end > boundary) return part.symbol;
    const eritest::CoderView::Part* best = nullptr;
    for (const auto& part : view.parts)
        if (part.start < boundary && (!best || part.start > best->start)) best = &part;
    return best ? best->symbol : view.parts.front().symbol;
}

TEST(ArithmeticDecoder, ThousandsOfCarriesIntoThirtyTwoOnes) {
    std::vector<int32_t> symbols;
    eritest::EncoderStats stats;
    Stream s(eritest::EncodeArithmeticChosen(3, 100000, CarryHunter, &symbols, &stats), 4096);
    EXPECT_GT(stats.signalled_carries, 1000u);
    EXPECT_GT(stats.stuff_bits, 10000u);
    ASSERT_TRUE(s.reader.InitArithmeticModel(3));
    std::vector<int32_t> decoded(symbols.size());
    ASSERT_EQ(s.reader.DecodeArithmetic(decoded.data(), uint32_t(decoded.size())), decoded.size());
    EXPECT_EQ(decoded, symbols);
}

TEST(ArithmeticDecoder, FrequencyHalvingKeepsDecoding) {
    // More than 65,535 symbols in one context: its table is halved at least once.
    std::vector<int32_t> symbols;
    uint32_t state = 7;
    for (int i = 0; i < 150000; ++i) {
        state = state * 1103515245u + 12345u;
        int32_t r = int32_t(state >> 16) % 100;
        symbols.push_back(r < 90 ? 0 : r < 95 ? 1 : r < 98 ? -1 : r - 100);
    }
    for (uint32_t width : {1u, 2u, 8u}) {
        std::vector<int32_t> fitted = symbols;
        int32_t low = -(1 << width) / 2, high = (1 << width) / 2 - 1;
        for (int32_t& v : fitted) v = std::min(high, std::max(low, v));
        eritest::EncoderStats stats;
        Stream s(eritest::EncodeArithmeticSymbols(width, fitted, &stats), 4096);
        EXPECT_GE(stats.halvings, 1u);
        ASSERT_TRUE(s.reader.InitArithmeticModel(width));
        std::vector<int32_t> decoded(fitted.size());
        ASSERT_EQ(s.reader.DecodeArithmetic(decoded.data(), uint32_t(decoded.size())), decoded.size());
        EXPECT_EQ(decoded, fitted) << "width " << width;
    }
}

TEST(ArithmeticDecoder, WidthZeroBeyondTheHalvingTotal) {
    // With w = 0 the one symbol's frequency is the whole total. Kept in 16 bits and raised with
    // every symbol, it would wrap to 0 at a total of 65,536, and the halving would leave a total
    // of 0 to divide by; the table must stay usable for any number of symbols.
    std::vector<int32_t> zeros(200000, 0);
    Stream s(eritest::EncodeArithmeticSymbols(0, zeros), 4096);
    ASSERT_TRUE(s.reader.InitArithmeticModel(0));
    std::vector<int32_t> decoded(zeros.size(), 7);
    ASSERT_EQ(s.reader.DecodeArithmetic(decoded.data(), uint32_t(decoded.size())), decoded.size());
    EXPECT_EQ(decoded, zeros);
}

TEST(ArithmeticDecoder, HalvingAndTheEndOfTheDataWorkedOut) {
    // Eight zero bytes prime the registers (code 0) and leave nothing: symbol 0 follows symbol 0
    // in table 0, each time with a smaller range, until the 256th bit past the end is wanted.
    // How many symbols that takes depends on every frequency update and on each halving of the
    // table (at a total of 65,536), so it is worked out here from the rules alone.
    uint64_t range = 0xFFFFFFFF, shifts = 0, expected = 0;
    uint32_t f0 = 1, f1 = 1, total = 2, halvings = 0;
    for (;; ++expected) {
        range = f0 * range / total;
        bool stopped = false;
        for (; range < 0x80000000u; range *= 2)
            if (++shifts == 256) stopped = true;
        if (stopped) break;
        ++f0, ++total;
        if (total == 0x10000) {
            f0 = (f0 + 1) / 2, f1 = (f1 + 1) / 2, total = f0 + f1;
            ++halvings;
        }
    }
    ASSERT_GT(halvings, 100u);
    Stream s(std::vector<uint8_t>(8, 0), 4096);
    ASSERT_TRUE(s.reader.InitArithmeticModel(1));
    std::vector<int32_t> decoded(expected + 1000, 7);
    EXPECT_EQ(s.reader.DecodeArithmetic(decoded.data(), uint32_t(decoded.size())), expected);
    EXPECT_EQ(decoded[expected - 1], 0);
}

TEST(MoveToFront, ListsPerPrecedingByteAndRepeats) {
    // 7 from the row-start list; 7 again (index 7 of byte 7's list) needs a repeat code: 2 adds one
    // copy; then 2 sits at index 3 of byte 7's list, which now starts with 7.
    Stream s(Bits(Gamma(8) + Gamma(8) + Gamma(2) + Gamma(4)));
    s.reader.InitMoveToFront();
    uint8_t row[4] = {};
    ASSERT_EQ(s.reader.DecodeMoveToFront(row, 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 4), (std::vector<uint8_t>{7, 7, 7, 2}));

    // A repeat code of 1 adds nothing; the lists keep their order into the next row, while the
    // row starts again with the row-start list (where 7 is now first).
    Stream t(Bits(Gamma(8) + Gamma(8) + Gamma(1) + Gamma(1) + Gamma(1) + Gamma(1)));
    t.reader.InitMoveToFront();
    uint8_t a[2], b[2];
    ASSERT_EQ(t.reader.DecodeMoveToFront(a, 2), 2u);
    ASSERT_EQ(t.reader.DecodeMoveToFront(b, 2), 2u);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[1], 7);
    EXPECT_EQ(b[0], 7);
    EXPECT_EQ(b[1], 7) << "byte 7's list starts with 7 since the first row";

    // An index code of 257 or more ends the row early.
    Stream u(Bits(Gamma(1) + Gamma(257) + Gamma(1)));
    u.reader.InitMoveToFront();
    uint8_t c[3];
    EXPECT_EQ(u.reader.DecodeMoveToFront(c, 3), 1u);
}

}  // namespace
