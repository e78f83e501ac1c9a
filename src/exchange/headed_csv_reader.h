// Comma text with a header line, as GIS programs, spreadsheets and field controllers write it:
// RFC 4180 fields, the columns found by their header names (or given by the user), names in
// UTF-8 or GB2312. Each line becomes one point line; what had to change is noted, and a name
// that GB2312 cannot hold is an error naming the line.
#pragma once

#include "exchange/text_encoding.h"
#include "pointbook/delimited_layout.h"
#include "pointbook/read_notices.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

using pointbook::FieldRole;
using pointbook::kFieldCount;

// The fields of one line: "," separates, a field that opens with a quote runs to the closing
// quote ("" stands for one quote). Nothing when a quote is left open on the line.
std::optional<std::vector<std::string>> SplitCsvFields(std::string_view line);

// The column of each role (by FieldRole), -1 for none.
struct CsvColumns {
    std::array<int, kFieldCount> column_of{-1, -1, -1, -1, -1};
    int Of(FieldRole role) const { return column_of[static_cast<std::size_t>(role)]; }
};

struct CsvColumnsResult {
    std::optional<CsvColumns> columns;
    std::string error; // UTF-8, when there are no columns
    // The header's columns that give no role, by their names (UTF-8), with why when it is not
    // plain: a second column of a role that is already read.
    std::string unused;
    std::size_t unused_count = 0;
};

// The role a column's name stands for, case and blanks around it ignored (the words below),
// or nothing. GIS layers' fields are found by the same words.
std::optional<FieldRole> RoleOfColumnName(std::string_view name);

// The columns of a header line, found by name in any order, case and a byte-order mark
// ignored: name/ptname/point/id/点号/点名, code/desc/description/编码/代码/特征码,
// N/Northing/北/北坐标, E/Easting/东/东坐标, Z/H/Height/Elev/Elevation/Alt/Altitude/高程/高度;
// of two columns of one role the first is read. A name, N and E must be found. A header that
// names X and Y (X坐标, Y坐标) is refused, as surveyors (in Chinese practice X is north) and GIS
// programs read them the other way round, and so is one that names both X/Y and N/E; the
// error gives the --columns of each reading. UTF-8 text that is not valid UTF-8 is refused
// with a word on --encoding.
CsvColumnsResult ReadCsvHeader(std::string_view line, TextEncoding encoding);

// The columns as the user lists them, one role a column: "name,code,N,E,Z" (role names as in
// the header, "-" for a column to pass over).
CsvColumnsResult ParseCsvColumns(std::string_view text);

// Whether a line ends inside a quoted field, so the record goes on on the next line.
bool EndsInsideQuotes(std::string_view line);

// Whether a first line is a record rather than a header: its N and E fields are numbers.
bool IsCsvRecordLine(std::string_view line, const CsvColumns& columns);

struct CsvRecord {
    std::string point_line;
    pointbook::LineNotes notes;
    std::string error; // UTF-8, naming the line, when it cannot be read
};

// The point line of one record line (`line_number` from 1, for the error); a record whose
// quoted field spans lines comes as its lines joined by LF. Fields are trimmed; names and codes
// keep at most 8 bytes and coordinates 11 characters (trailing zeros of the decimals go first,
// then a decimal number is rounded), and a cut or a rounding is noted. A name or code with a
// line break, or one that is no UTF-8 text when the file is read as UTF-8, is an error.
CsvRecord ReadHeadedCsvRecord(std::string_view line, const CsvColumns& columns,
                              TextEncoding encoding, std::size_t line_number);

} // namespace exchange
