// Received records to lines, by record type.
#include "link/record_sink.h"

#include "measure/record_text.h"
#include "records/coordinate_record.h"
#include "records/record_header.h"

namespace instrument_link {

std::vector<std::string> MakeRecordLines(int record_type, std::span<const std::uint8_t> body,
                                         measure::RawUnits& units) {
    std::vector<std::string> lines;
    switch (record_type) {
    case records::RECORD_COORD:
        lines.push_back(records::DecodeCoordinateRecord(body));
        break;
    case records::RECORD_COORD_TEXT:
        lines.push_back(records::DecodeCoordinateTextRecord(body));
        break;
    case records::RECORD_SURVEY:
        measure::AddSurveyBlock(body, lines);
        break;
    case records::RECORD_COORD_MEASURE:
        measure::AddCoordMeasure(body, lines);
        break;
    case records::RECORD_DIST_MEASURE:
        measure::AddDistMeasure(body, lines);
        break;
    case records::RECORD_ANGLE_MEASURE:
        measure::AddAngleMeasure(body, lines);
        break;
    case records::RECORD_STATION:
        measure::AddStationRecord(body, lines);
        break;
    case records::RECORD_RAW:
        measure::AddRawRecord(body, units, lines);
        break;
    default:
        break;
    }
    return lines;
}

} // namespace instrument_link
