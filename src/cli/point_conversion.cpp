// Streaming a point file from one format into another.
#include "cli/point_conversion.h"

#include "cli/byte_input.h"
#include "cli/byte_output.h"
#include "cli/row_round_trip.h"

namespace cli {
namespace {

// The records the table gives back, for formats that write their count first.
common::Status CountRecords(const ConversionRequest& request, ByteInput& input,
                            std::size_t& count) {
    count = 0;
    return ReadPointLines(request.from, input, request.limit, [&](std::string&& line) {
        if (RoundTripPointLine(line))
            ++count;
    });
}

} // namespace

common::Status ConvertPointFile(const ConversionRequest& request) {
    const bool count_first = NeedsRecordCount(request.to);
    const InputPasses passes =
        count_first || ReadsTwice(request.from) ? InputPasses::Several : InputPasses::Once;
    ByteInput input;
    if (auto error = input.Open(request.input, passes))
        return error;
    std::size_t count = 0;
    if (count_first)
        if (auto error = CountRecords(request, input, count))
            return error;
    ByteOutput output;
    if (auto error = output.Open(request.output))
        return error;
    PointWriter writer(request.to, output);
    writer.Begin(count);
    auto error = ReadPointLines(request.from, input, request.limit, [&](std::string&& line) {
        if (auto row = RoundTripPointLine(line))
            writer.Write(*row);
    });
    if (error) {
        output.Discard();
        return error;
    }
    writer.End();
    return output.Commit();
}

} // namespace cli
