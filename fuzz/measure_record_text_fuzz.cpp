// Measurement records on arbitrary bytes: every operation takes any body of any length without
// reading outside it, and keeps the line counts it promises.
#include "measure/record_text.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> body(data, size);
    // One set of units for the whole run, as the program keeps it.
    static measure::RawUnits units;
    std::vector<std::string> lines;
    measure::AddSurveyBlock(body, lines);
    if (lines.size() != 7)
        __builtin_trap();
    measure::AddCoordMeasure(body, lines);
    measure::AddDistMeasure(body, lines);
    measure::AddAngleMeasure(body, lines);
    measure::AddStationRecord(body, lines);
    const std::size_t before = lines.size();
    const measure::RawOutcome outcome = measure::AddRawRecord(body, units, lines);
    if ((outcome == measure::RawOutcome::roAppended) != (lines.size() > before))
        __builtin_trap();
    return 0;
}
