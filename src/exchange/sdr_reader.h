// Records of Sokkia SDR files (SDR2x and SDR33 layouts) as point lines: coordinate records (08)
// and station records (02), in the units and coordinate order the header record (00) declares.
// Fixed columns; the header's version tells the short SDR2x layout from the SDR33 one.
#pragma once

#include "exchange/survey_values.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

class SdrReader {
public:
    // The point line of one record, or nothing. Observation records (09) are noted as
    // measurements without coordinates; a record cut short before its easting is noted as
    // malformed; a station whose point was already read adds nothing (noted when at other
    // coordinates); the header, instrument, target, job, scale and note records give nothing
    // and are not noted; a record of any other kind is noted as unknown.
    std::optional<std::string> Read(std::string_view record, std::size_t line, ReadNotes& notes);

private:
    enum class Layout { lySdr2x, lySdr33 };
    void ReadHeader(std::string_view record);
    std::optional<std::string> ReadPoint(std::string_view record, bool station, std::size_t line,
                                         ReadNotes& notes);

    Layout layout_ = Layout::lySdr33;
    bool header_seen_ = false;
    bool units_known_ = true;
    LengthUnit unit_ = LengthUnit::luMetre;
    bool east_first_ = false;
    SeenPoints seen_; // so a station repeats no point already read
};

} // namespace exchange
