// Sixteen bytes at a time with SSE2: the compares of the loops that mark a line's bytes, and the
// lanes they answer as one bit a byte (byte i's as bit i). Only where the compiler offers SSE2;
// the callers keep a byte-by-byte way for the rest.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

namespace common {

// The sixteen bytes at `bytes`, which need no alignment.
inline __m128i LoadLanes(const char* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// The high bit of each lane, lane i's as bit i: a compare's answer as a mask.
inline std::uint64_t LaneBits(__m128i lanes) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)));
}

// The lanes whose byte is at most `bound`, unsigned: the smaller of the two is the byte.
inline __m128i LanesAtMost(__m128i bytes, char bound) {
    return _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(bound)), bytes);
}

// The lanes whose byte is `byte`.
inline __m128i LanesEqual(__m128i bytes, char byte) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte));
}

} // namespace common

#endif
