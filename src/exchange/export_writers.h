// Writers that turn one point line into the text of one record of a foreign format. Each
// copies the fields exactly as the point line holds them (trimmed, never reformatted, never
// quoted or escaped) and never fails.
#pragma once

#include "pointbook/delimited_layout.h"

#include <cstddef>
#include <span>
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

// Point lines side by side in one text, line i ending at ends[i] and starting where line i - 1
// ends (line 0 at 0): a batch of records as a stream keeps them.
struct PointLineRun {
    std::string_view text;
    std::span<const std::size_t> ends;

    std::size_t Size() const { return ends.size(); }
    std::string_view Line(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return text.substr(begin, ends[i] - begin);
    }
};

// The records above of a run of lines, numbered from `first_number`, as one by one; a
// drawing's stop at the first line CheckDxfPoint refuses, with its error.
void AppendDelimitedRecords(std::string& out, const PointLineRun& lines,
                            const pointbook::DelimitedLayout& layout, std::size_t first_number);
bool AppendDxfRecords(std::string& out, const PointLineRun& lines, std::string& error);

} // namespace exchange
