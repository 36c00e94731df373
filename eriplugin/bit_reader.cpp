#include "bit_reader.h"

#include <algorithm>
#include <cstring>

namespace eri {

EriBitReader::EriBitReader(uint32_t buffer_size) : buffer_(std::max<uint32_t>(4, (buffer_size + 3) & ~3u)) {}

bool EriBitReader::Fill() {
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

int32_t EriBitReader::ReadGammaCode() {
    // Pairs of a control bit 1 and a data bit, closed by a control bit 0; the data bits are the
    // binary digits of the value below its leading 1.
    if (bit_count_ < 62) Fill();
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
        int32_t length = ReadGammaCode();
        if (length < 0) return 0;
        run_left_ = static_cast<uint32_t>(length);
    }
    for (;;) {
        uint32_t m = std::min(count - written, run_left_);
        run_left_ -= m;
        if (run_kind_ == 0) {
            std::fill_n(destination + written, m, 0);
            written += m;
        } else {
            for (uint32_t i = 0; i < m; ++i) {
                int32_t sign = ReadBit();
                if (sign == 1) return written;
                int32_t magnitude = ReadGammaCode();
                if (magnitude < 0) return written;
                destination[written++] = sign ? -magnitude : magnitude;
            }
        }
        if (written == count) break;
        run_kind_ = ~run_kind_;
        int32_t length = ReadGammaCode();
        if (length < 0) return written;
        run_left_ = static_cast<uint32_t>(length);
    }
    if (run_left_ == 0) run_kind_ = ~run_kind_;
    return written;
}

bool EriBitReader::InitArithmeticModel(uint32_t width) {
    if (width > 8) return false;
    symbol_count_ = 1u << width;
    context_mask_ = symbol_count_ - 1;
    entries_.resize(size_t(symbol_count_) * symbol_count_);
    totals_.assign(symbol_count_, symbol_count_);
    for (uint32_t i = 0; i < symbol_count_; ++i) {
        bool negative = width > 0 && (i >> (width - 1)) & 1;
        entries_[i] = {1, negative ? int32_t(i) - int32_t(symbol_count_) : int32_t(i)};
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
    for (uint32_t written = 0; written < count; ++written) {
        Entry* table = entries_.data() + size_t(context_) * symbol_count_;
        uint32_t& total = totals_[context_];
        uint64_t estimate = uint64_t(code_) * total / range_;
        if (estimate >= 0x10000) return written;
        auto rest = static_cast<uint32_t>(estimate);
        uint32_t cumulative = 0;
        uint32_t index = 0;
        for (; index < symbol_count_; ++index) {
            if (rest < table[index].frequency) break;
            rest -= table[index].frequency;
            cumulative += table[index].frequency;
        }
        if (index == symbol_count_) return written;
        const uint32_t frequency = table[index].frequency;

        code_ -= static_cast<uint32_t>((uint64_t(cumulative) * range_ + total - 1) / total);
        range_ = static_cast<uint32_t>(uint64_t(frequency) * range_ / total);
        while ((range_ & 0x80000000) == 0) {
            code_ = code_ << 1 | window_ >> 31;
            int32_t bit = ReadBit();
            if (bit == 1) {
                bit = 0;
                if (++past_end_ >= 256) return written;
            }
            window_ = window_ << 1 | (bit ? 1 : 0);
            CarryTest();
            range_ <<= 1;
        }

        // The raised entry moves in front of every entry of the same or a lower frequency.
        Entry raised = {frequency + 1, table[index].symbol};
        uint32_t slot = index;
        while (slot > 0 && table[slot - 1].frequency <= raised.frequency) {
            table[slot] = table[slot - 1];
            --slot;
        }
        table[slot] = raised;
        if (++total == 0x10000) {
            total = 0;
            for (uint32_t i = 0; i < symbol_count_; ++i) {
                table[i].frequency = (table[i].frequency + 1) / 2;
                total += table[i].frequency;
            }
        }

        destination[written] = raised.symbol;
        context_ = uint32_t(raised.symbol) & context_mask_;
    }
    return count;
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
        int32_t code = ReadGammaCode();
        if (code < 1 || code > 256) return written;
        uint32_t index = static_cast<uint32_t>(code - 1);
        uint8_t b = list[index];
        std::memmove(list + 1, list, index);
        list[0] = b;
        destination[written++] = b;
        if (b == previous) {
            int32_t repeat = ReadGammaCode();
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
