// Writers that turn one point line into the text of one record of a foreign format. Each
// copies the fields exactly as the point line holds them (trimmed, never reformatted, never
// quoted or escaped) and never fails.
#pragma once

#include "pointbook/delimited_layout.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace exchange {

// The point line's field of `role`, through the point line readers (trimmed).
std::string GetPointField(std::string_view point_line, pointbook::FieldRole role);

// The five fields in the layout's order joined by "," (no sequence number, no line end).
std::string MakeDelimitedLine(std::string_view point_line,
                              const pointbook::DelimitedLayout& layout);

// Five lines, each ended by CR LF: the fields in the layout's order.
std::string MakeScsRecord(std::string_view point_line, const pointbook::DelimitedLayout& layout);

// A POINT entity on layer "point" and a TEXT entity on layer "PT#" holding the name at the
// point (E is X, N is Y), text height 0.2; no line end after the name.
std::string MakeDxfPoint(std::string_view point_line);

// The writers above appended to `out`, for a stream of records built in one buffer.
void AppendDelimitedLine(std::string& out, std::string_view point_line,
                         const pointbook::DelimitedLayout& layout);
void AppendScsRecord(std::string& out, std::string_view point_line,
                     const pointbook::DelimitedLayout& layout);
void AppendDxfPoint(std::string& out, std::string_view point_line);

// A delimited format's line ended by CR LF, opened by `number` and "," when the layout leads with
// a sequence number.
void AppendDelimitedRecord(std::string& out, std::string_view point_line,
                           const pointbook::DelimitedLayout& layout, std::size_t number);
// The drawing's point ended by CR LF, when CheckDxfPoint takes it; false, appending nothing and
// with CheckDxfPoint's error, when not.
bool AppendDxfRecord(std::string& out, std::string_view point_line, std::string& error);

} // namespace exchange
