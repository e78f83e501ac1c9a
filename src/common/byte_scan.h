// Looking at eight bytes at a time: which bytes of a word equal a given one, for the loops that
// every byte of a large file passes. Bytes in memory order are a word's low to high bytes on
// the little-endian machines the program is built for.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace common {

static_assert(std::endian::native == std::endian::little, "words are read as little-endian");

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// The eight bytes at `bytes` as one word.
inline std::uint64_t LoadWord(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The high bit of every byte of `word` that is zero, and no other bit (exact: no byte that is
// not zero is marked).
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
    return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

// The high bit of every byte of `word` that equals `byte`.
constexpr std::uint64_t BytesEqual(std::uint64_t word, char byte) {
    return ZeroBytes(word ^ (kEveryByte * static_cast<unsigned char>(byte)));
}

// The index of the first byte a mask of ZeroBytes or BytesEqual marks (the mask not zero).
inline std::size_t FirstMarked(std::uint64_t mask) {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

} // namespace common
