// A comma-separated point layout as data: which point field stands at each of the five
// positions of a line. The line reader and the export writers both run from it; the formats'
// own layouts are columns of the import and export tables.
#pragma once

#include <array>
#include <cstddef>

namespace pointbook {

// What a field of a delimited line holds.
enum class FieldRole { frName, frCode, frN, frE, frZ };

inline constexpr std::size_t kFieldCount = 5;

struct DelimitedLayout {
    std::array<FieldRole, kFieldCount> roles; // the role at each position of the line
    bool leading_sequence_number;             // a sequence number and "," open every line
};

constexpr bool IsCoordinate(FieldRole role) {
    return role != FieldRole::frName && role != FieldRole::frCode;
}

// Coordinates read from foreign text outside this range become 0 ("0" in a line's field).
inline constexpr double kLowestCoordinate = -1000000;
inline constexpr double kHighestCoordinate = 10000000;

} // namespace pointbook
