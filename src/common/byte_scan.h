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

// The high bit of every byte of `word` that is 32 or less, a blank of the trim rule (exact: a
// byte's low seven bits plus 0x5F reach its high bit from 33 on, carrying into no other byte).
constexpr std::uint64_t BlankBytes(std::uint64_t word) {
    constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
    return ~(((word & kLowBits) + 0x5F5F5F5F5F5F5F5Full) | word | kLowBits);
}

// The marks of a mask of the functions above as its low eight bits, byte i's as bit i: in the
// product each mark lands alone in the top byte, so none carries into another.
constexpr std::uint64_t MarkBits(std::uint64_t marks) {
    return ((marks >> 7) * 0x0102040810204080ull) >> 56;
}

// The index of the first byte a mask of ZeroBytes or BytesEqual marks (the mask not zero).
inline std::size_t FirstMarked(std::uint64_t mask) {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

} // namespace common
