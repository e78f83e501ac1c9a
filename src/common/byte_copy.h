// Copies of a few bytes: a converted record is put together from a dozen short fields, and a
// library call for each costs more than the copy. Fixed-size copies the compiler makes into a
// load and a store, overlapping for the sizes in between, never touching a byte outside.
#pragma once

#include <cstring>
#include <string_view>

namespace common {

// Copies `bytes` to `out` and answers the end of the copy.
inline char* PutBytes(char* out, std::string_view bytes) {
    const char* from = bytes.data();
    const std::size_t size = bytes.size();
    if (size >= 8 && size <= 16) {
        std::memcpy(out, from, 8);
        std::memcpy(out + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
        std::memcpy(out, from, 4);
        std::memcpy(out + size - 4, from + size - 4, 4);
    } else if (size > 0 && size < 4) {
        out[0] = from[0];
        out[size / 2] = from[size / 2];
        out[size - 1] = from[size - 1];
    } else if (size > 16) {
        std::memcpy(out, from, size);
    }
    return out + size;
}

} // namespace common
