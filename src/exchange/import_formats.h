// The import formats as one table: each row names its dialog entry, how many lines make one
// record, whether the file is framed by a count line and an end mark, the reader that turns a
// record's lines into a point line, and how its text is encoded. The window's import, the import
// of other instruments' files and the command-line conversion read through these rows alike.
//
// Adding a format: write a FileFormat for it in file_formats.h, add its row to the table in
// import_formats.cpp after the import dialog's five entries (which keep their positions and stay
// the dialog's only entries; a new format shows in a dialog of its own), and when none of the
// record readers below fits, add one to RecordReader and its case to ReadImportRecord (or to the
// record source, for a reader that needs more than the record's lines). The command line's
// --from names and extensions follow from the row.
#pragma once

#include "common/error.h"
#include "exchange/file_formats.h"
#include "exchange/text_encoding.h"
#include "pointbook/point_table.h"
#include "pointbook/read_notices.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// How a record's lines become a point line.
enum class RecordReader {
    rrPointLine, // the job file: each line is a point line as it stands
    rrDelimited, // one line, through ParseDelimitedLine with the format's layout
    rrScs2002,   // five lines, fields in the layout's order, through ReadScsRecord
    rrHeadedCsv, // a header line naming the columns, then one record a line (ReadHeadedCsvRecord)
    rrSurvey,    // another instrument's records, through the row's stateful reader
    rrGisLayer,  // the point features of a GIS file, through OGR (GisPointReader)
    rrDrawing,   // the points of a DXF drawing, through OGR, named by labels or attributes
};

// Another instrument's reader: the point line one record (line) gives, if any, with what it
// changed or passed over added to the tally. It keeps what the file declared (units, layout,
// the station) from record to record, so every file gets a fresh one.
using SurveyRecordReader = std::function<std::optional<std::string>(
    std::string_view record, std::size_t line, pointbook::NoticeTally& notes)>;

struct ImportFormat {
    FileFormat file;
    RecordReader reader = RecordReader::rrDelimited;
    std::size_t lines_per_record = 1;
    // A count line opens the file and "E" closes it; the whole file's shape is checked before
    // any record is read (IsScsFileShape), and a mismatch rejects the file.
    bool framed_by_count = false;
    // How the file's text is read unless the user says otherwise, and whether the user may.
    TextEncoding encoding = TextEncoding::teGb2312;
    bool chooses_encoding = true;
    SurveyRecordReader (*make_survey_reader)() = nullptr; // rrSurvey: a fresh reader per file
    // rrGisLayer, rrDrawing: the OGR drivers that may open the file, comma-separated.
    const char* ogr_drivers = nullptr;
    // The command line's options of this format (--columns).
    std::span<const FormatOption> options = {};
};

// Every import format. The first kImportDialogEntries rows are the import dialog's entries in
// its order: index 1 (pts) to 5 (comma text); then come headed comma text, other instruments'
// files, drawings and GIS files, and the job file.
extern const std::span<const ImportFormat> kImportFormats;
inline constexpr std::size_t kImportDialogEntries = 5;
// The rows of other instruments' files, the instrument import dialog's entries in its order:
// GSI, SDR, RW5, Nikon RAW.
extern const std::span<const ImportFormat> kInstrumentFormats;
// The rows of drawings and GIS files, the CAD/GIS import dialog's entries in its order: DXF,
// Shapefile, GeoPackage, GeoJSON, KML, GPX. Empty in a build without GDAL.
extern const std::span<const ImportFormat> kGisImportFormats;

// The import dialog's entry of a 1-based dialog index, or nullptr outside 1..5.
const ImportFormat* ImportFormatAt(int index);

// The point book takes at most this many records; an import keeps the first ones.
inline constexpr std::size_t kImportLimit = pointbook::kRecordCapacity;

inline constexpr std::size_t kScsLinesPerRecord = 5;

// The point line of one record of a job file, a delimited or an SCS2002 format: `lines` holds
// the format's lines_per_record lines. `notes`, when given, tells what reading changed (a value
// out of range, a field cut). The readers that need more than the lines (the header's columns,
// an instrument's state) are the record source's.
std::string ReadImportRecord(const ImportFormat& format, const std::string* lines,
                             pointbook::LineNotes* notes = nullptr);

// The same for a format of one line a record that is read as it stands (a job file's point
// line, a delimited line).
std::string ReadImportLine(const ImportFormat& format, std::string_view line,
                           pointbook::LineNotes* notes = nullptr);
// The same point line appended to `out`.
void AppendImportLine(std::string& out, const ImportFormat& format, std::string_view line,
                      pointbook::LineNotes* notes = nullptr);
// The row the point table writes back of that point line (pointbook::AppendRecordRowLine),
// its kPointLineWidth bytes written at `out`, without the point line between: false, writing
// nothing, when it is no record row. `notes`, when given, tells what reading changed, record
// row or not.
bool PutImportRow(char* out, const ImportFormat& format, std::string_view line,
                  pointbook::LineNotes* notes = nullptr);

// An SCS2002 file of `line_count` lines is accepted when it has more than 5 lines, 5n + 2 of
// them, its first line trimmed is exactly n in decimal (no sign, no leading zeros) and its last
// line trimmed is exactly "E".
bool IsScsFileShape(std::string_view first_line, std::string_view last_line,
                    std::size_t line_count);

// The point line of one SCS2002 record's five lines (name, code, N, E, Z). The name is trimmed,
// the code kept as it stands; each is cut to 8 bytes without splitting a double-byte
// character. A coordinate outside -1000000..10000000 becomes 0, and each is written with
// three decimals; the bounds themselves are written -1000000.00 and 10000000.00 (the same
// value in the 11 characters a point line coordinate holds).
std::string ReadScsRecord(std::string_view name, std::string_view code, std::string_view n,
                          std::string_view e, std::string_view z,
                          pointbook::LineNotes* notes = nullptr);

// The coordinate text of one SCS2002 value, as ReadScsRecord writes it.
std::string FormatScsCoordinate(std::string_view text);

} // namespace exchange
