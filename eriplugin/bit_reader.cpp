#include "bit_reader.h"

#include <algorithm>
#include <cstring>

namespace eri {
namespace {

inline uint64_t LoadBigEndian64(const uint8_t* p) {
    uint64_t value;
    std::memcpy(&value, p, 8);
    return __builtin_bswap64(value);
}

// Gamma codes read 8 bits at a time: up to 4 pairs of a control bit 1 and a data bit, and
// whether the code's closing 0 falls inside the byte.
struct GammaChunk {
    uint8_t pairs;
    uint8_t data;
    bool complete;
    uint8_t value;   // when complete: the whole code's value (below 16)
    uint8_t length;  // and its length in bits
};

struct GammaTable {
    GammaChunk chunk[256];
    constexpr GammaTable() : chunk() {
        for (int byte = 0; byte < 256; ++byte) {
            GammaChunk c{0, 0, false, 0, 0};
            for (int pair = 0; pair < 4; ++pair) {
                if (!((byte >> (7 - 2 * pair)) & 1)) {
                    c.complete = true;
                    break;
                }
                c.data = static_cast<uint8_t>(c.data << 1 | ((byte >> (6 - 2 * pair)) & 1));
                ++c.pairs;
            }
            if (c.complete) {
                c.value = static_cast<uint8_t>(1 << c.pairs | c.data);
                c.length = static_cast<uint8_t>(2 * c.pairs + 1);
            }
            chunk[byte] = c;
        }
    }
};
constexpr GammaTable kGammaTable;

// A sign bit and a gamma code in the top n bits of w: the length, and the value in *value;
// 0 when the code does not end within those bits.
constexpr int SignedGammaAt(int w, int n, int* value) {
    if (n < 2) return 0;
    const int sign = (w >> (n - 1)) & 1;
    int v = 1;
    for (int position = n - 2; position >= 0; position -= 2) {
        if (!((w >> position) & 1)) {
            *value = sign ? -v : v;
            return n - position;
        }
        if (position == 0) break;
        v = v << 1 | ((w >> (position - 1)) & 1);
    }
    return 0;
}

// Values of a non-zero run read 12 bits at a time: each entry holds the one or two signed values
// whose codes lie whole within those bits (magnitudes below 64). Bits 0-5: the length of the
// codes taken; 6-7: how many (0 when not even the first fits); 8-15 and 16-23: the values as
// signed bytes; 24-29: the length of the first code alone. The length that the next lookup
// waits for comes straight out of the low bits.
struct SignedGammaTable {
    uint32_t entry[4096];
    constexpr SignedGammaTable() : entry() {
        for (int bits = 0; bits < 4096; ++bits) {
            int first = 0, second = 0;
            const int length1 = SignedGammaAt(bits, 12, &first);
            if (length1 == 0) continue;
            const int length2 = SignedGammaAt(bits & ((1 << (12 - length1)) - 1), 12 - length1, &second);
            const int taken = length2 ? 2 : 1;
            entry[bits] = uint32_t(length1 + length2) | uint32_t(taken) << 6 | uint32_t(uint8_t(first)) << 8 |
                          uint32_t(uint8_t(second)) << 16 | uint32_t(length1) << 24;
        }
    }
};
constexpr SignedGammaTable kSignedGammaTable;

}  // namespace

EriBitReader::EriBitReader(uint32_t buffer_size) : buffer_(std::max<uint32_t>(4, (buffer_size + 3) & ~3u)) {}

__attribute__((always_inline)) inline bool EriBitReader::Fill() {
    if (bit_count_ <= 56 && unread_ - cursor_ >= 8) [[likely]] {
        bits_ |= LoadBigEndian64(buffer_.data() + cursor_) >> bit_count_;
        uint32_t take = uint32_t(64 - bit_count_) / 8;
        cursor_ += take;
        bit_count_ += int(take * 8);
        if (bit_count_ < 64) bits_ &= ~(~uint64_t(0) >> bit_count_);  // not the partly taken byte
        return true;
    }
    return FillSlowly();
}

bool EriBitReader::FillSlowly() {
    while (bit_count_ <= 56) {
        if (cursor_ == unread_) {
            cursor_ = 0;
            unread_ = ReadSource(buffer_.data(), static_cast<uint32_t>(buffer_.size()));
            if (unread_ == 0) break;
        }
        bits_ |= uint64_t(buffer_[cursor_++]) << (56 - bit_count_);
        bit_count_ += 8;
    }
    return bit_count_ > 0;
}

int32_t EriBitReader::ReadBit() {
    if (bit_count_ == 0 && !Fill()) return 1;
    int32_t bit = static_cast<int32_t>(bits_ >> 63);
    bits_ <<= 1;
    --bit_count_;
    return -bit;
}

uint32_t EriBitReader::ReadBits(int n) {
    if (n <= 0) return 0;
    if (bit_count_ < n) Fill();
    if (bit_count_ >= n) {
        uint32_t result = static_cast<uint32_t>(bits_ >> (64 - n));
        bits_ = n == 64 ? 0 : bits_ << n;
        bit_count_ -= n;
        return result;
    }
    uint32_t result = bit_count_ > 0 ? static_cast<uint32_t>(bits_ >> (64 - bit_count_)) : 0;
    bits_ = 0;
    bit_count_ = 0;
    return result;
}

// Pairs of a control bit 1 and a data bit, closed by a control bit 0; the data bits are the
// binary digits of the value below its leading 1.
__attribute__((always_inline)) inline int32_t EriBitReader::GammaCode() {
    if (bit_count_ < 40) Fill();
    if (bit_count_ >= 40) {
        // Codes of up to 11 bits (values below 64) in one lookup: behind a 0 bit read as a plus
        // sign, the code is the first value of the non-zero runs' table.
        const uint32_t e = kSignedGammaTable.entry[bits_ >> 53];
        const int length = int(e >> 24) & 63;
        if (length != 0) {
            bits_ <<= length - 1;
            bit_count_ -= length - 1;
            return int8_t(e >> 8);
        }
        uint32_t value = 1;
        int used = 0;
        for (int chunk = 0; chunk < 4; ++chunk, used += 8) {
            const GammaChunk& c = kGammaTable.chunk[(bits_ << used) >> 56];
            value = value << c.pairs | c.data;
            if (c.complete) {
                used += 2 * c.pairs + 1;
                bits_ <<= used;
                bit_count_ -= used;
                return static_cast<int32_t>(value);
            }
        }
    }
    return ReadGammaSlow();
}

int32_t EriBitReader::ReadGammaCode() { return GammaCode(); }

// Near the end of the data, or a code of more than 16 pairs: bit by bit.
int32_t EriBitReader::ReadGammaSlow() {
    uint32_t value = 1;
    for (int digits = 0;; ++digits) {
        if (bit_count_ == 0 && !Fill()) return -1;
        uint64_t control = bits_ >> 63;
        bits_ <<= 1;
        --bit_count_;
        if (control == 0) return static_cast<int32_t>(value);
        // A value of 2^31 or more cannot come from a sound stream and would not fit the result.
        if (digits == 30) return -1;
        if (bit_count_ == 0 && !Fill()) return -1;
        value = value << 1 | static_cast<uint32_t>(bits_ >> 63);
        bits_ <<= 1;
        --bit_count_;
    }
}

void EriBitReader::InitZeroRunFlag() {
    run_kind_ = ReadBit();
    run_left_ = 0;
}

uint32_t EriBitReader::DecodeZeroRunGamma(int32_t* destination, uint32_t count) {
    uint32_t written = 0;
    if (run_left_ == 0) {
        int32_t length = GammaCode();
        if (length < 0) return 0;
        run_left_ = static_cast<uint32_t>(length);
    }
    for (;;) {
        uint32_t m = std::min(count - written, run_left_);
        run_left_ -= m;
        if (run_kind_ == 0) {
            if (m <= 4) {  // most zero runs are short: no call for them
                for (uint32_t k = 0; k < m; ++k) destination[written + k] = 0;
            } else {
                std::fill_n(destination + written, m, 0);
            }
            written += m;
        } else {
            const uint32_t done = DecodeNonZeroValues(destination + written, m);
            written += done;
            if (done < m) return written;
        }
        if (written == count) break;
        run_kind_ = ~run_kind_;
        int32_t length = GammaCode();
        if (length < 0) return written;
        run_left_ = static_cast<uint32_t>(length);
    }
    if (run_left_ == 0) run_kind_ = ~run_kind_;
    return written;
}

// Values of a non-zero run: a sign bit and a gamma code each. The common case of a short code is
// one lookup in a table of 12 bits, with the bit window, its count and the buffer cursor kept in
// locals (a store through destination could otherwise alias them); the window is refilled 8 bytes
// at a time while the buffer holds them. Long codes and the end of the data go bit by bit
// through the members.
uint32_t EriBitReader::DecodeNonZeroValues(int32_t* destination, uint32_t count) {
    uint64_t bits = bits_;
    int have = bit_count_;
    uint32_t cursor = cursor_;
    uint32_t unread = unread_;
    const uint8_t* const data = buffer_.data();
    // The bytes behind the window's count may hold the next bits already (a refill loads whole
    // words and a later one loads the same bytes to the same places); the members keep zeros.
    auto store = [&] {
        bits_ = have >= 64 ? bits : bits & ~(~uint64_t(0) >> have);
        bit_count_ = have;
        cursor_ = cursor;
    };
    auto load = [&] {
        bits = bits_;
        have = bit_count_;
        cursor = cursor_;
        unread = unread_;
    };
    auto refill = [&] {  // to 56 bits or more; needs 8 bytes in the buffer and have below 64
        bits |= LoadBigEndian64(data + cursor) >> have;
        cursor += uint32_t(63 - have) >> 3;
        have |= 56;
    };
    uint32_t i = 0;
    while (i < count) {
        // Four lookups per refill, each taking at most 12 of the 56 bits and two values (the
        // second is written in any case and overwritten when it was not taken).
        if (count - i >= 8 && unread - cursor >= 8) [[likely]] {
            if (have < 56) refill();
            int k = 0;
            for (; k < 4; ++k) {
                const uint32_t e = kSignedGammaTable.entry[bits >> 52];
                if ((e & 0xC0) == 0) [[unlikely]] break;
                bits <<= e & 63;
                have -= int(e & 63);
                destination[i] = int8_t(e >> 8);
                destination[i + 1] = int8_t(e >> 16);
                i += (e >> 6) & 3;
            }
            if (k == 4) continue;
        }
        // Short runs: a lookup at a time while two values fit.
        while (count - i >= 2) {
            if (have < 12) {
                if (unread - cursor < 8) break;
                refill();
            }
            const uint32_t e = kSignedGammaTable.entry[bits >> 52];
            if ((e & 0xC0) == 0) break;
            bits <<= e & 63;
            have -= int(e & 63);
            destination[i] = int8_t(e >> 8);
            destination[i + 1] = int8_t(e >> 16);
            i += (e >> 6) & 3;
        }
        if (i == count) break;
        // One value: the last of the run, near the end of the buffer, or a long code.
        if (have < 12) {
            if (unread - cursor >= 8) {
                refill();
            } else {
                store();
                FillSlowly();
                load();
            }
        }
        const uint32_t e = kSignedGammaTable.entry[bits >> 52];
        const int length = int(e >> 24) & 63;
        if (length != 0 && length <= have) {
            bits <<= length;
            have -= length;
            destination[i++] = int8_t(e >> 8);
            continue;
        }
        store();
        const int32_t sign = ReadBit();
        if (sign == 1) return i;
        const int32_t magnitude = GammaCode();
        if (magnitude < 0) return i;
        destination[i++] = sign ? -magnitude : magnitude;
        load();
    }
    store();
    return i;
}

bool EriBitReader::InitArithmeticModel(uint32_t width) {
    if (width > 8) return false;
    symbol_count_ = 1u << width;
    context_mask_ = symbol_count_ - 1;
    entries_.resize(size_t(symbol_count_) * symbol_count_);
    totals_.resize(symbol_count_);
    for (FrequencyTotal& total : totals_) total.Set(symbol_count_);
    for (uint32_t i = 0; i < symbol_count_; ++i) {
        bool negative = width > 0 && (i >> (width - 1)) & 1;
        entries_[i] = {1, static_cast<int16_t>(negative ? int32_t(i) - int32_t(symbol_count_) : int32_t(i))};
    }
    for (uint32_t k = 1; k < symbol_count_; ++k)
        std::copy_n(entries_.begin(), symbol_count_, entries_.begin() + size_t(k) * symbol_count_);
    context_ = 0;

    code_ = 0;
    range_ = 0xFFFFFFFF;
    window_ = ReadBits(32);
    for (int i = 0; i < 32; ++i) {
        CarryTest();
        code_ = code_ << 1 | window_ >> 31;
        window_ = window_ << 1 | (ReadBit() != 0 ? 1 : 0);  // past the end counts as 1 here
    }
    CarryTest();
    past_end_ = 0;
    arithmetic_ = true;
    return true;
}

// The encoder keeps no more than 32 ones pending: after every 32 ones in the window a bit
// follows that says whether a carry has run into them.
void EriBitReader::CarryTest() {
    if (window_ != 0xFFFFFFFF) return;
    if (ReadBit() == -1) {
        window_ = 0;
        ++code_;
    }
}

uint32_t EriBitReader::DecodeArithmetic(int32_t* destination, uint32_t count) {
    if (!arithmetic_) return 0;
    // The registers and the model's pointers live in locals while symbols are decoded (a store
    // through destination could otherwise alias them); the rare slow paths that read bit by bit
    // work on the members.
    uint32_t code = code_, range = range_, window = window_;
    if (symbol_count_ == 1) {
        // One symbol (width 0): it is 0, its frequency is the whole total, so it takes the whole
        // range and no bit; nothing is learnt. Only a code outside the range (damaged data)
        // stops it, as the estimate then passes the only entry.
        if (code >= range) return 0;
        std::fill_n(destination, count, 0);
        return count;
    }
    Entry* const entries = entries_.data();
    FrequencyTotal* const totals = totals_.data();
    const uint32_t symbol_count = symbol_count_;
    const uint32_t mask = context_mask_;
    uint32_t context = context_;
    uint32_t written = 0;
    for (; written < count; ++written) {
        Entry* const table = entries + size_t(context) * symbol_count;
        FrequencyTotal& total = totals[context];
        const uint32_t sum = total.value();
        // The symbol is the entry whose share of the total holds floor(code x total / range).
        // That estimate is below the total exactly when the code is below the range (otherwise
        // it passes the last entry or 0x10000: damaged data); and it lies at or above a
        // cumulative count c exactly when c x range <= code x total. So the walk compares
        // products instead of dividing.
        if (code >= range) break;
        const uint64_t target = uint64_t(code) * sum;
        uint64_t below = 0;  // cumulative x range
        uint32_t cumulative = 0;
        uint32_t index = 0;
        for (;; ++index) {
            const uint64_t next = below + uint64_t(table[index].frequency) * range;
            if (target < next) break;
            below = next;
            cumulative += table[index].frequency;
        }
        const uint32_t frequency = table[index].frequency;
        const int32_t symbol = table[index].symbol;

        if (cumulative > 0) code -= total.Quotient(uint64_t(cumulative) * range + sum - 1);
        range = total.Quotient(uint64_t(frequency) * range);
        if ((range & 0x80000000) == 0) {
            // All the bits at once, unless 32 ones could meet in the window on the way (then a
            // carry bit may sit between them) or the data runs short.
            const int shift = __builtin_clz(range);
            const bool ones_possible = (window | (~0u << (32 - shift))) == ~0u;
            if (!ones_possible && (bit_count_ >= shift || (Fill(), bit_count_ >= shift))) {
                code = code << shift | window >> (32 - shift);
                window = window << shift | static_cast<uint32_t>(bits_ >> (64 - shift));
                bits_ <<= shift;
                bit_count_ -= shift;
                range <<= shift;
            } else {
                code_ = code, range_ = range, window_ = window;
                bool ended = !NormalizeBitByBit();
                code = code_, range = range_, window = window_;
                if (ended) break;
            }
        }

        // The raised entry moves in front of every entry of the same or a lower frequency.
        const Entry raised = {static_cast<uint16_t>(frequency + 1), table[index].symbol};
        uint32_t slot = index;
        while (slot > 0 && table[slot - 1].frequency <= raised.frequency) {
            table[slot] = table[slot - 1];
            --slot;
        }
        table[slot] = raised;
        if (sum + 1 == 0x10000) {
            uint32_t halved = 0;
            for (uint32_t i = 0; i < symbol_count; ++i) {
                table[i].frequency = static_cast<uint16_t>((table[i].frequency + 1) / 2);
                halved += table[i].frequency;
            }
            total.Set(halved);
        } else {
            total.Set(sum + 1);
        }

        destination[written] = symbol;
        context = uint32_t(symbol) & mask;
    }
    code_ = code, range_ = range, window_ = window;
    context_ = context;
    return written;
}

// false when more than 255 bits past the end of the data were needed.
bool EriBitReader::NormalizeBitByBit() {
    while ((range_ & 0x80000000) == 0) {
        code_ = code_ << 1 | window_ >> 31;
        int32_t bit = ReadBit();
        if (bit == 1) {
            bit = 0;
            if (++past_end_ >= 256) return false;
        }
        window_ = window_ << 1 | (bit ? 1 : 0);
        CarryTest();
        range_ <<= 1;
    }
    return true;
}

void EriBitReader::InitMoveToFront() {
    lists_.resize(257 * 256);
    for (size_t list = 0; list < 257; ++list)
        for (size_t i = 0; i < 256; ++i) lists_[list * 256 + i] = static_cast<uint8_t>(i);
}

uint32_t EriBitReader::DecodeMoveToFront(uint8_t* destination, uint32_t count) {
    if (lists_.empty()) return 0;
    uint8_t* list = lists_.data() + 256 * 256;
    int previous = -1;
    uint32_t written = 0;
    while (written < count) {
        int32_t code = GammaCode();
        if (code < 1 || code > 256) return written;
        uint32_t index = static_cast<uint32_t>(code - 1);
        uint8_t b = list[index];
        std::memmove(list + 1, list, index);
        list[0] = b;
        destination[written++] = b;
        if (b == previous) {
            int32_t repeat = GammaCode();
            if (repeat < 0) return written;
            uint32_t copies = std::min<uint32_t>(static_cast<uint32_t>(repeat) - 1, count - written);
            std::memset(destination + written, b, copies);
            written += copies;
        } else {
            list = lists_.data() + size_t(b) * 256;
            previous = b;
        }
    }
    return written;
}

}  // namespace eri
