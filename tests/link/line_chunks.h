// Test helpers for the link: the line as chunks of bytes (one side, one time), byte builders, and
// the fixed point lines and frames the exchanges are checked with.
#pragma once

#include "support/simulated_link.h"
#include "pointbook/point_line.h"

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace link_test {

using instrument_link::LinkTime;
using instrument_link::Sender;
using Bytes = std::vector<std::uint8_t>;

constexpr Sender C = Sender::sdComputer;
constexpr Sender I = Sender::sdInstrument;

// Bytes that arrived together from one side.
struct Chunk {
    long long time;
    Sender from;
    Bytes bytes;
    bool operator==(const Chunk&) const = default;
};

inline void PrintTo(const Chunk& run, std::ostream* out) {
    *out << run.time << (run.from == C ? " C" : " I");
    for (std::uint8_t byte : run.bytes) {
        static const char* digits = "0123456789ABCDEF";
        *out << ' ' << digits[byte >> 4] << digits[byte & 15];
    }
}

inline std::vector<Chunk> Chunks(const std::vector<instrument_link::LineByte>& line) {
    std::vector<Chunk> chunks;
    for (const auto& byte : line) {
        if (chunks.empty() || chunks.back().time != byte.time.count() ||
            chunks.back().from != byte.from)
            chunks.push_back({byte.time.count(), byte.from, {}});
        chunks.back().bytes.push_back(byte.byte);
    }
    return chunks;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

inline Bytes TextBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline std::uint8_t Sum(const Bytes& bytes) {
    unsigned sum = 0;
    for (std::uint8_t byte : bytes)
        sum += byte;
    return static_cast<std::uint8_t>(sum);
}

// The bytes one side sent, in order, without times.
inline Bytes SentBy(const std::vector<instrument_link::LineByte>& line, Sender from) {
    Bytes bytes;
    for (const auto& byte : line)
        if (byte.from == from)
            bytes.push_back(byte.byte);
    return bytes;
}

// A1 / TREE / 12.3 / -12.345 / 123 as a type 0 body or coordinate frame with byte 31 zero:
// name A=11, 1; code T=30, R=28, E=15, E; N, E, Z in packed BCD. Its sum is 0x19.
inline const std::string kLineA1 = pointbook::MakePointLine("A1", "TREE", "12.3", "-12.345", "123");
inline const Bytes kFrameA1 = {0x0B, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // A1
                               0x1E, 0x1C, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, // TREE
                               0x00, 0x00, 0x01, 0x23, 0x00,                   // 12.3
                               0x00, 0x00, 0xF1, 0x23, 0x45,                   // -12.345
                               0x00, 0x00, 0x12, 0x30, 0x00,                   // 123
                               0x00};
inline constexpr std::uint8_t kFrameA1Sum = 0x19;
inline const std::string kLineA1Decoded =
    pointbook::MakePointLine("A1", "TREE", "12.300", "-12.345", "123.000");

} // namespace link_test
