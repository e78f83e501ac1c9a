// The reader that turns one comma-separated coordinate line of a foreign layout into a point
// line, or straight into the row the point table writes back of it: one algorithm,
// parameterised by the layout's field roles; no state, no failure, no message.
#pragma once

#include "pointbook/delimited_layout.h"
#include "pointbook/read_notices.h"

#include <string>
#include <string_view>

namespace pointbook {

// Whether the number at the start of `text`, as common::ParseNumber reads it, lies within
// kLowestCoordinate..kHighestCoordinate: a comma-ended field's bounds count as inside, those
// of the last field of a line do not.
enum class CoordinateBounds { cbIncluded, cbExcluded };
bool IsInCoordinateRange(std::string_view text, CoordinateBounds bounds);

// The point line read from `line` (given without its line end) in `layout`.
//
// A field that a comma follows keeps its non-blank characters, at most 8 bytes of a name or
// code and 11 of a coordinate (a double-byte character is never split), and a coordinate whose
// value lies outside -1000000..10000000 becomes "0". The text after the last comma is taken
// whole, blanks included, when it fits its width, and its coordinate range excludes the bounds;
// a longer last field counts as missing. Missing names and codes are empty, missing
// coordinates "0". Everything after the fifth comma-ended field is ignored. A line whose layout
// opens with a sequence number but that has no comma at all has every field missing.
// `notes`, when given, tells whether a coordinate became "0" for its range and whether a
// field was cut or left out for its length.
std::string ParseDelimitedLine(std::string_view line, const DelimitedLayout& layout,
                               LineNotes* notes = nullptr);
// The same point line appended to `out`, for a reader that fills one buffer line after line.
void AppendDelimitedPointLine(std::string& out, std::string_view line,
                              const DelimitedLayout& layout, LineNotes* notes = nullptr);
// The row the point table writes back of that point line (AppendRecordRowLine of it), made
// from the fields as read, without the point line between, its kPointLineWidth bytes written
// at `out`: false, writing nothing, when it is no record row. `notes` tells what reading the
// line changed, record row or not.
bool PutDelimitedRecordRow(char* out, std::string_view line, const DelimitedLayout& layout,
                           LineNotes* notes = nullptr);

// ParseDelimitedLine read field by field, the way taken by every line that is not a short line
// of plain fields (which is viewed in one pass over its commas): the same point line and notes
// for every line, which a test checks.
std::string ParseDelimitedLineByFields(std::string_view line, const DelimitedLayout& layout,
                                       LineNotes* notes = nullptr);

} // namespace pointbook
