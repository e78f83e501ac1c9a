// The delimited line reader under the four layouts of the format table and under every order of
// the five fields, on arbitrary lines: each gives a well-formed point line whose coordinates are
// "0", empty or a number within -1000000..10000000, the same point line and notes whether a
// short line of plain fields is viewed in one pass or read field by field, and the record row
// the table's row rule makes of that point line when read straight into a row.
//
// The range holds only for lines without control bytes other than blanks: a field's value is
// read before it is trimmed, and a control byte before the digits (",5,1,\x01\x06155551555")
// makes the text no number, so it is taken, and trimming then leaves the digits.
#include "common/number.h"
#include "exchange/file_formats.h"
#include "point_line_check.h"
#include "pointbook/line_readers.h"
#include "pointbook/point_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using pointbook::DelimitedLayout;
using pointbook::FieldRole;

void RequireCoordinateInRange(std::string_view coordinate) {
    const double value = common::ParseNumber(coordinate);
    fuzz_check::Require(value >= -1000000 && value <= 10000000,
                        "a coordinate read from a line lies within -1000000..10000000");
}

bool HasControlBytes(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 && !(byte >= '\t' && byte <= '\r');
    });
}

void CheckReadLine(std::string_view read, std::string_view line) {
    fuzz_check::RequireRebuildablePointLine(read);
    if (HasControlBytes(line))
        return;
    RequireCoordinateInRange(pointbook::GetPointN(read));
    RequireCoordinateInRange(pointbook::GetPointE(read));
    RequireCoordinateInRange(pointbook::GetPointZ(read));
}

bool SameNotes(const pointbook::LineNotes& a, const pointbook::LineNotes& b) {
    return a.out_of_range == b.out_of_range && a.field_cut == b.field_cut &&
           a.rounded == b.rounded && a.zoned_easting == b.zoned_easting;
}

// Both ways of reading a line, and the row read straight from it, agree.
void CheckReadingWays(std::string_view line, const DelimitedLayout& layout) {
    pointbook::LineNotes notes, by_fields_notes, row_notes;
    const std::string read = pointbook::ParseDelimitedLine(line, layout, &notes);
    fuzz_check::Require(
        read == pointbook::ParseDelimitedLineByFields(line, layout, &by_fields_notes) &&
            SameNotes(notes, by_fields_notes),
        "a line viewed in one pass reads as it reads field by field");
    std::string row(pointbook::kPointLineWidth, '#');
    std::string written;
    const bool record = pointbook::PutDelimitedRecordRow(row.data(), line, layout, &row_notes);
    fuzz_check::Require(record == pointbook::AppendRecordRowLine(written, read) &&
                            row ==
                                (record ? written : std::string(pointbook::kPointLineWidth, '#')) &&
                            SameNotes(notes, row_notes),
                        "a row read from a line is what the table writes back of its point line");
}

// The layout numbered `selector`: one of the 120 orders of the five roles, with or without a
// leading sequence number.
DelimitedLayout LayoutFor(std::uint8_t selector) {
    std::array<FieldRole, pointbook::kFieldCount> roles{
        FieldRole::frName, FieldRole::frCode, FieldRole::frN, FieldRole::frE, FieldRole::frZ};
    for (int step = selector % 120; step > 0; --step)
        std::next_permutation(roles.begin(), roles.end());
    return {roles, (selector & 0x80) != 0};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::string pts = pointbook::ParseDelimitedLine(line, exchange::kPtsFile.layout);
    const std::string sv300 = pointbook::ParseDelimitedLine(line, exchange::kSv300File.layout);
    const std::string cass = pointbook::ParseDelimitedLine(line, exchange::kCassFile.layout);
    const std::string comma = pointbook::ParseDelimitedLine(line, exchange::kCommaFile.layout);
    for (const std::string* read : {&pts, &sv300, &cass, &comma})
        CheckReadLine(*read, line);
    // CASS and comma text differ only in the order of N and E.
    fuzz_check::Require(pointbook::GetPointN(cass) == pointbook::GetPointE(comma) &&
                            pointbook::GetPointName(cass) == pointbook::GetPointName(comma),
                        "CASS reads E where comma text reads N");

    for (const DelimitedLayout* layout :
         {&exchange::kPtsFile.layout, &exchange::kSv300File.layout, &exchange::kCassFile.layout,
          &exchange::kCommaFile.layout})
        CheckReadingWays(line, *layout);

    if (size > 0) {
        CheckReadLine(pointbook::ParseDelimitedLine(line.substr(1), LayoutFor(data[0])), line);
        CheckReadingWays(line.substr(1), LayoutFor(data[0]));
    }
    return 0;
}
