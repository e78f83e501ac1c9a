// Records of Sokkia SDR files (SDR2x and SDR33 layouts) as point lines: coordinate records (08)
// and station records (02), in the units and coordinate order the header record (00) declares,
// and observations (09) reduced to the points they reach from the station set up (02), oriented
// by its backsight (07), with the target height of the latest target record (03) and the
// vertical angles' zero of the instrument record (01). Fixed columns; the header's version tells
// the short SDR2x layout from the SDR33 one.
#pragma once

#include "exchange/survey_values.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

class SdrReader {
public:
    // The point line of one record, or nothing. An observation (09) of the first face, one the
    // instrument corrected (MC) or one of several distance readings (MD), with its slope
    // distance, vertical angle and horizontal angle (decimal degrees or gons) gives the point it
    // reaches from the station it names, noted as computed: the station must be the last one set
    // up and oriented by a backsight record of its own. Other observations (the second face, one
    // without a distance, one to the backsight point, one from no oriented station) and reduced
    // observations (11) are noted as measurements without coordinates; one whose angle unit,
    // vertical angle zero or length unit is not declared or not known (mils among them) as
    // such; a value that is no number as malformed. A record cut short before its easting is
    // noted as malformed; a station whose point was already read adds nothing (noted when at
    // other coordinates); the header, instrument, target, collimation, atmosphere, scale, job
    // and note records give nothing and are not noted; a record of any other kind is noted as
    // unknown.
    std::optional<std::string> Read(std::string_view record, std::size_t line, ReadNotes& notes);

    // The angle unit of the header; none before a header.
    enum class AngleUnit { auUndeclared, auDegree, auGon, auUnknown };
    // What the instrument record says a vertical angle of zero points to; none before one.
    enum class VerticalZero { vzUndeclared, vzZenith, vzHorizon, vzUnknown };

private:
    enum class Layout { lySdr2x, lySdr33 };
    void ReadHeader(std::string_view record);
    void ReadInstrument(std::string_view record);
    std::optional<std::string> ReadPoint(std::string_view record, bool station, std::size_t line,
                                         ReadNotes& notes);
    void SetUpStation(std::string_view record, std::size_t line, ReadNotes& notes);
    void ReadTargetHeight(std::string_view record, std::size_t line, ReadNotes& notes);
    void ReadBacksight(std::string_view record, std::size_t line, ReadNotes& notes);
    std::optional<std::string> ReduceObservation(std::string_view record, std::size_t line,
                                                 ReadNotes& notes);
    // An angle in the header's unit in radians; nothing for a text that is no number.
    std::optional<double> Radians(std::string_view text) const;
    bool AngleUnitKnown() const;
    // The angle unit, the vertical angles' zero and the length unit.
    bool ObservationUnitsKnown() const;

    Layout layout_ = Layout::lySdr33;
    bool header_seen_ = false;
    bool units_known_ = true;
    LengthUnit unit_ = LengthUnit::luMetre;
    bool east_first_ = false;
    AngleUnit angles_ = AngleUnit::auUndeclared;
    VerticalZero vertical_zero_ = VerticalZero::vzUndeclared;
    // The station set up, its height with the instrument height added, and its orientation.
    std::string station_name_;
    std::optional<PolarStation> station_;
    bool backsight_read_ = false;       // a backsight record of the station set up
    std::optional<double> orientation_; // the azimuth of the circle's zero, in radians
    std::string backsight_name_;
    double target_height_ = 0; // in metres
    SeenPoints seen_;          // so a station repeats no point already read
};

} // namespace exchange
