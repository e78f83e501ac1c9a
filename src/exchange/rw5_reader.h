// Records of RW5 raw files as point lines: comma-separated records whose fields open with a
// two-character tag. Store-point records (SP) and occupy records (OC, the station) give points,
// in the distance unit of the mode record (MO).
#pragma once

#include "exchange/survey_values.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace exchange {

class Rw5Reader {
public:
    // The point line of one record, or nothing. Observation records (SS, TR, BD, BR, FD, FR,
    // BK) and GPS records are noted as measurements without coordinates; a point record without
    // its northing or easting as malformed; an occupied point already read adds nothing;
    // comments ("--") and the job, line-of-sight and note records give nothing.
    std::optional<std::string> Read(std::string_view record, std::size_t line, ReadNotes& notes);

private:
    enum class UnitState { usUndeclared, usKnown, usUnknown };

    UnitState unit_state_ = UnitState::usUndeclared;
    LengthUnit unit_ = LengthUnit::luMetre;
    bool assumption_noted_ = false;
    std::unordered_set<std::string> names_; // so a station repeats no point already read
};

} // namespace exchange
