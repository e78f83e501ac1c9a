// Where received records go: the lines each checked record becomes, handed to whoever keeps the
// point book's text. Coordinate records become one point line, measurement records their text.
#pragma once

#include "measure/raw_conversion.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace instrument_link {

struct RecordSink {
    // Called once per stored record, before LINK_ACK is written, with the record's type and the
    // lines to append to the end of the text view (content bytes). May be left empty.
    std::function<void(int record_type, const std::vector<std::string>& lines)> AppendLines;
};

// The lines of one checked record of `record_type`: types 0 and 2 give one point line; types 1
// and 3 to 7 the measurement text (a raw sub-record that cannot be shown gives none). `body` is
// the body followed by the zero byte written over its checksum. A raw UNIT sub-record changes
// `units` for the records after it.
std::vector<std::string> MakeRecordLines(int record_type, std::span<const std::uint8_t> body,
                                         measure::RawUnits& units);

} // namespace instrument_link
