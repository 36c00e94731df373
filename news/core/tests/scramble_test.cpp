#include <gtest/gtest.h>

#include <stdexcept>

#include "scramble.h"
#include "store.h"

using namespace news;

namespace {

std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
}

}  // namespace

TEST(Scramble, KeyBytesWorkedOutByHand) {
    EXPECT_EQ(FibonacciStep(0), 1);
    EXPECT_EQ(FibonacciStep(1), 2);
    EXPECT_EQ(FibonacciStep(2), 3);
    EXPECT_EQ(FibonacciStep(3), 5);
    EXPECT_EQ(FibonacciStep(16), 2584);
    EXPECT_EQ(TextLengthByte(""), 0);
    EXPECT_EQ(TextLengthByte("x"), 0);
    EXPECT_EQ(TextLengthByte("xy"), 127);   // 73 ^ 54
    EXPECT_EQ(TextLengthByte("abc"), 225);  // 127 ^ 146 ^ 12
    EXPECT_EQ(TextLengthByte("\x01\x02\x03"), TextLengthByte("abc"));
    EXPECT_EQ(KeyXorByte("a"), 143);
    EXPECT_EQ(KeyXorByte("ab"), 66);
    EXPECT_EQ(KeyProductByte("a"), 135);  // the odd x lowers 97 to 96
    EXPECT_EQ(KeyProductByte("ab"), 82);
    // Twenty characters, the first 250: 20 x 250 x 17.3463 is 86731.5 in double arithmetic, a half
    // that rounds to the even 86732 (86731 would give 163). Extended x87 precision would see
    // 86731.4999... and round down, so the products must be taken in double precision.
    EXPECT_EQ(KeyProductByte(std::string(1, '\xFA') + std::string(19, 'a')), 115);
}

TEST(Scramble, ValuesWorkedOutByHand) {
    // Key "ab", two characters: A 127, B 66, C 82; the masks of positions 1 and 2 are 249 and 57.
    EXPECT_EQ(ScrambleCore(std::string(2, '\0'), "ab"), "\xF9\x39");
    EXPECT_EQ(ScrambleCore("xy", "ab"), "\x81@");
    EXPECT_EQ(ScrambleCore("", "ab"), "");
}

TEST(Scramble, IsItsOwnInverseForEveryByteAndKeyLength) {
    const std::string text = AllBytes() + "heslo" + AllBytes();
    for (size_t keyLength : {1u, 2u, 7u, 128u, 255u, 300u}) {
        std::string key;
        for (size_t i = 0; i < keyLength; ++i) key.push_back(static_cast<char>((i * 37 + 11) % 256));
        const std::string scrambled = Scramble(text, key);
        EXPECT_EQ(scrambled.size(), text.size());
        EXPECT_NE(scrambled, text);
        EXPECT_EQ(Unscramble(scrambled, key), text) << "key length " << keyLength;
    }
}

TEST(Scramble, KeysWithZeroDivisorsStillRoundTrip) {
    // Every one- and two-byte key, among them those whose B byte or running state becomes 0.
    const std::string text = "Heslo123\xE1\x9A";
    int zeroB = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = -1; b < 256; ++b) {
            std::string key(1, static_cast<char>(a));
            if (b >= 0) key.push_back(static_cast<char>(b));
            if (KeyXorByte(key) == 0) ++zeroB;
            ASSERT_EQ(ScrambleCore(ScrambleCore(text, key), key), text);
        }
    }
    EXPECT_GT(zeroB, 0);
}

TEST(Scramble, EmptyKeyUsesTheUserIdentity) {
    SetUserIdentitySource([] { return std::string("jan"); });
    EXPECT_EQ(Scramble("tajne", ""), ScrambleCore("tajne", "jan"));
    EXPECT_EQ(Unscramble(Scramble("tajne", ""), ""), "tajne");
    SetUserIdentitySource(nullptr);
    EXPECT_THROW(Scramble("tajne", ""), std::invalid_argument);
}
