// Blocks of GSI-8 and GSI-16 files as point lines: one block a line, words of a two-digit word
// index, four information characters (the last of them the unit), a sign and 8 or 16 data
// characters. A block with target coordinates (words 81 and 82) gives its point; a block of
// observations (horizontal direction, zenith angle, slope distance) gives the point computed
// from the last station the file set up (words 84 to 88).
#pragma once

#include "exchange/survey_values.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

class GsiReader {
public:
    // The point line of one block, or nothing: for a block of measurements
    // without a station to reduce them from (noted as without coordinates), a truncated or
    // malformed block, or one whose words name a unit no GSI file uses (each noted with the
    // block's line number). Word 11 gives the name (its padding zeros dropped), 71 the code,
    // 81, 82 and 83 easting, northing and height. A station block (84-88) sets up the station
    // and gives its own point (84, 85 and the ground height 86) unless a point of its name was
    // read before; a station height or instrument height in no length unit is noted. A computed
    // point is noted as computed. Unknown word indices are noted and ignored, and so are the
    // other attributes (72-79); a word index given twice is noted, the last one counting.
    std::optional<std::string> Read(std::string_view block, std::size_t line, ReadNotes& notes);

    // A block's words by their role, each the whole word.
    using Words = std::array<std::optional<std::string_view>, 14>;

private:
    bool SetUpStation(const Words& words, std::size_t line, ReadNotes& notes);
    std::optional<std::string> ReadStationPoint(const Words& words, std::size_t line,
                                                ReadNotes& notes);
    std::optional<std::string> ReadTargetPoint(const Words& words, std::size_t line,
                                               ReadNotes& notes);
    std::optional<std::string> ReduceObservation(const Words& words, std::size_t line,
                                                 ReadNotes& notes) const;

    std::optional<PolarStation> station_;
    SeenPoints seen_; // so a station repeats no point already read
};

} // namespace exchange
