// The keyed byte transform that keeps mailbox passwords and secret notes out of plain sight. It is
// its own inverse: scrambling a scrambled text with the same key gives the text back. It hides,
// it does not encrypt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace news {

// An empty key stands for the user identity (see SetUserIdentitySource); throws
// std::invalid_argument when that is empty too. Scramble and Unscramble are the same operation.
std::string Scramble(std::string_view text, std::string_view key);
std::string Unscramble(std::string_view text, std::string_view key);

// The transform itself; the key must not be empty.
std::string ScrambleCore(std::string_view text, std::string_view key);

uint8_t TextLengthByte(std::string_view text);   // depends on the length only
uint8_t KeyXorByte(std::string_view key);
uint8_t KeyProductByte(std::string_view key);
uint16_t FibonacciStep(int n);                   // 0 -> 1, 1 -> 2, 2 -> 3, 3 -> 5

}  // namespace news
