// The framing of the instrument's records: which record type a header byte announces, how many
// body bytes follow it, and the checksum byte that closes a body or a frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace records {

// Record types, numbered by their position in RecordHeaderTable.
inline constexpr int RECORD_COORD = 0;         // coordinate record, binary
inline constexpr int RECORD_SURVEY = 1;        // measurement record, binary
inline constexpr int RECORD_COORD_TEXT = 2;    // coordinate record, comma-separated text
inline constexpr int RECORD_COORD_MEASURE = 3; // measured point coordinates, text
inline constexpr int RECORD_DIST_MEASURE = 4;  // angles and slope distance, text
inline constexpr int RECORD_ANGLE_MEASURE = 5; // angles only, text
inline constexpr int RECORD_STATION = 6;       // station record, text
inline constexpr int RECORD_RAW = 7;           // raw measurement sub-record, binary

struct RecordHeader {
    std::uint8_t header;     // the byte that opens the record on the line
    std::size_t body_length; // bytes after the header byte, without the checksum byte
};

// Indexed by record type; searched from type 0 upward.
inline constexpr std::array<RecordHeader, 8> RecordHeaderTable{{
    {0xAA, 32},
    {0xAF, 51},
    {0x06, 53},
    {0xA0, 56},
    {0xA1, 47},
    {0xA2, 39},
    {0xA3, 56},
    {0xA8, 42},
}};

// The longest body of any record type (without its checksum byte).
inline constexpr std::size_t kLongestRecordBody = [] {
    std::size_t longest = 0;
    for (const RecordHeader& entry : RecordHeaderTable)
        longest = entry.body_length > longest ? entry.body_length : longest;
    return longest;
}();

struct RecordKind {
    int type;                // RECORD_COORD .. RECORD_RAW
    std::size_t body_length; // as in RecordHeaderTable
};

// The record type that `header` announces, or nothing for a byte that opens no record.
std::optional<RecordKind> LookupRecordHeader(std::uint8_t header);

// The unsigned 8-bit sum of `bytes`, starting from 0. The header byte is never part of it.
std::uint8_t RecordChecksum(std::span<const std::uint8_t> bytes);

} // namespace records
