// Exact quotients for the arithmetic decoder: floor(a / total) for a frequency total of 2 to
// 65,535 and a dividend below 2^48 whose quotient fits 32 bits. Every decoded symbol needs two,
// so where the processor multiplies 64 by 64 bits the total keeps a reciprocal, set when the
// total changes, and a quotient is one multiplication. Elsewhere (the 32-bit DLL) an x86
// processor divides 64 by 32 bits in one instruction.
//
// Why the reciprocal is exact: with m = floor((2^64 - 1) / t) + 1, m x t lies in [2^64, 2^64 + t),
// so a x m / 2^64 exceeds a / t by less than a / 2^64 < 2^-16. The fraction of a / t is at most
// 1 - 1/t, and 1/t > 2^-16, so the floor never moves.
#pragma once
#include <cstdint>

namespace eri {

// floor(a / b) when the quotient fits 32 bits; the general division otherwise.
inline uint32_t DivideToU32(uint64_t a, uint32_t b) {
#if defined(__i386__) || defined(__x86_64__)
    const auto high = static_cast<uint32_t>(a >> 32);
    if (high < b) {
        uint32_t quotient, remainder;
        __asm__("divl %4" : "=a"(quotient), "=d"(remainder) : "a"(static_cast<uint32_t>(a)), "d"(high), "rm"(b));
        return quotient;
    }
#endif
    return static_cast<uint32_t>(a / b);
}

class FrequencyTotal {
public:
    void Set(uint32_t total) {
        total_ = total;
#if defined(__SIZEOF_INT128__)
        reciprocal_ = ~uint64_t(0) / total + 1;
#endif
    }
    uint32_t value() const { return total_; }
    uint32_t Quotient(uint64_t a) const {
#if defined(__SIZEOF_INT128__)
        return static_cast<uint32_t>((static_cast<unsigned __int128>(a) * reciprocal_) >> 64);
#else
        return DivideToU32(a, total_);
#endif
    }

private:
    uint32_t total_ = 2;
#if defined(__SIZEOF_INT128__)
    uint64_t reciprocal_ = uint64_t(1) << 63;
#endif
};

}  // namespace eri
