#include "scramble.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "store.h"

namespace news {
namespace {

// The arithmetic of the runtime the stored texts were made with: Int is floor, Round is half to
// even (the default rounding mode). Products are rounded to double precision on the way in, as the
// runtime's were: in x87 extended precision 20 x 250 x 17.3463 would be just below 86731.5.
long long Int(double x) {
    volatile double rounded = x;
    return static_cast<long long>(std::floor(rounded));
}
long long Round(double x) {
    volatile double rounded = x;
    return static_cast<long long>(std::nearbyint(rounded));
}

unsigned Code(char c) { return static_cast<unsigned char>(c); }

}  // namespace

uint8_t TextLengthByte(std::string_view text) {
    long long x = 0, a = 0, b = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        x ^= Int(a * 10.4323);
        x ^= Int(b * 4.23);
        a = (a + 7) % 19;
        b = (b + 13) % 23;
    }
    return static_cast<uint8_t>(x);
}

uint8_t KeyXorByte(std::string_view key) {
    long long x = 194;
    for (size_t i = 0; i < key.size(); ++i) {
        x = (x ^ Code(key[i])) ^ static_cast<long long>(i + 1);
        if (x > 100) x = (x - 50) ^ 255;
    }
    // Keys of more than 255 characters can leave the byte range; keep the low byte.
    return static_cast<uint8_t>(x & 0xFF);
}

uint8_t KeyProductByte(std::string_view key) {
    long long x = static_cast<long long>(key.size() % 37);
    for (char ch : key) {
        long long c = Code(ch);
        if (c > 10 && x % 2 == 1) c -= 1;
        x = Round(static_cast<double>(x) * static_cast<double>(c) * 17.3463) % 255;
    }
    return static_cast<uint8_t>(x);
}

uint16_t FibonacciStep(int n) {
    uint16_t p = 1, q = 1;
    for (int i = 0; i < n; ++i) {
        const uint16_t next = static_cast<uint16_t>(p + q);
        p = q;
        q = next;
    }
    return q;
}

std::string ScrambleCore(std::string_view text, std::string_view key) {
    if (key.empty()) throw std::invalid_argument("scrambling needs a key");
    const long long A = TextLengthByte(text), B = KeyXorByte(key), C = KeyProductByte(key);
    const long long L = static_cast<long long>(key.size());
    const long long len = static_cast<long long>(text.size());
    long long s = 1;
    std::string out;
    out.reserve(text.size());
    for (long long i = 1; i <= len; ++i) {
        long long c = Code(text[i - 1]);
        const long long k = Code(key[(i - 1) % L]);
        if (B > C) c ^= C ^ A;
        if (A > C) c ^= B;
        c ^= (std::llabs(C - i) % 256) ^ k;
        c ^= Int(i * 2.423121) % 256;
        c ^= (Int(FibonacciStep(static_cast<int>(i % 17)) * 0.334534) % 256) ^ s;
        // Steps whose divisor is 0 are left out; the transform stays its own inverse.
        if (s != 0) c ^= (L % s) ^ C;
        c ^= len % 71;
        c ^= std::llabs(C - A);
        if (B != 0) c ^= std::llabs(((A % 23) * 10) % B);
        s = (Int(FibonacciStep(static_cast<int>(i % 7)) * 0.334534) % 256) ^ (Round(k * 45.92425) % 256);
        if (i < 2) {
            c ^= (k * L + (i % 3)) % 256;
        } else if ((k & 2) == 0) {
            c ^= Int(k * 3.2145561) % 256;
        } else {
            c ^= k;
        }
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return out;
}

std::string Scramble(std::string_view text, std::string_view key) {
    if (!key.empty()) return ScrambleCore(text, key);
    const std::string identity = CurrentUserIdentity();
    if (identity.empty()) throw std::invalid_argument("scrambling needs a key or a user identity");
    return ScrambleCore(text, identity);
}

std::string Unscramble(std::string_view text, std::string_view key) { return Scramble(text, key); }

}  // namespace news
