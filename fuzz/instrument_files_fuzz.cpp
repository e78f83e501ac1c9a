// The readers of other instruments' files on arbitrary files (the first byte picks the format):
// every point line they give is well formed, its coordinates are decimal numbers within
// -1000000..10000000 (or an easting with its zone number in front) or empty (Z), and a file
// never makes a reader fail.
#include "common/line_file.h"
#include "common/number.h"
#include "exchange/instrument_files.h"
#include "point_line_check.h"
#include "pointbook/read_notices.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

enum class Axis { axNorthOrHeight, axEasting };

void RequireCoordinate(std::string_view coordinate, bool may_be_empty,
                       Axis axis = Axis::axNorthOrHeight) {
    if (coordinate.empty()) {
        fuzz_check::Require(may_be_empty, "only a height may be empty");
        return;
    }
    const common::ParsedNumber number = common::ParseNumberPrefix(coordinate);
    fuzz_check::Require(number.length == coordinate.size(), "a coordinate is a whole number");
    const bool zoned_easting =
        axis == Axis::axEasting && pointbook::EastingZone(number.value).has_value();
    fuzz_check::Require((number.value >= -1000000 && number.value <= 10000000) || zoned_easting,
                        "a coordinate lies within -1000000..10000000");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const exchange::ImportFormat& format =
        exchange::kInstrumentFormats[data[0] % exchange::kInstrumentFormats.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const exchange::SurveyRecordReader read = format.make_survey_reader();
    exchange::ReadNotes notes;
    std::size_t number = 0;
    for (const std::string& line : common::SplitLines(text)) {
        const std::optional<std::string> point = read(line, ++number, notes);
        if (!point)
            continue;
        fuzz_check::RequireRebuildablePointLine(*point);
        RequireCoordinate(pointbook::GetPointN(*point), false);
        RequireCoordinate(pointbook::GetPointE(*point), false, Axis::axEasting);
        RequireCoordinate(pointbook::GetPointZ(*point), true);
    }
    return 0;
}
