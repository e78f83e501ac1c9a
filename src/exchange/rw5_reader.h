// Records of RW5 raw files as point lines: comma-separated records whose fields open with a
// two-character tag. Store-point records (SP) and occupy records (OC, the station) give points,
// in the distance unit of the mode record (MO).
#pragma once

#include "exchange/survey_values.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

class Rw5Reader {
public:
    // The point line of one record, or nothing. Observation records (SS, TR, BD, BR, FD, FR,
    // BK) and GPS records are noted as measurements without coordinates; a point record without
    // its northing or easting as malformed; an occupied point already read adds nothing (noted
    // when at other coordinates); comments ("--") and the job, line-of-sight and note records
    // give nothing; a record of any other kind is noted as unknown.
    std::optional<std::string> Read(std::string_view record, std::size_t line, ReadNotes& notes);

private:
    DeclaredUnit unit_;
    SeenPoints seen_; // so a station repeats no point already read
};

} // namespace exchange
