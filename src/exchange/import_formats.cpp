// The import table and the SCS2002 record reader.
#include "exchange/import_formats.h"

#include "common/line_file.h"
#include "common/number.h"
#include "common/text.h"
#include "exchange/gsi_reader.h"
#include "exchange/nikon_raw_reader.h"
#include "exchange/point_line_marks.h"
#include "exchange/rw5_reader.h"
#include "exchange/sdr_reader.h"
#include "pointbook/line_readers.h"
#include "pointbook/point_line.h"
#include "pointbook/point_table.h"

#include <charconv>
#include <memory>

namespace exchange {
namespace {

using pointbook::kHighestCoordinate;
using pointbook::kLowestCoordinate;

std::string FormatFixed(double value, int decimals) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

// One SCS2002 record's five lines, taken in the layout's order.
std::string ReadScsLines(const std::string* lines, const pointbook::DelimitedLayout& layout,
                         pointbook::LineNotes* notes = nullptr) {
    std::array<std::string_view, pointbook::kFieldCount> field;
    for (std::size_t p = 0; p < pointbook::kFieldCount; ++p)
        field[static_cast<std::size_t>(layout.roles[p])] = lines[p];
    const auto of = [&](FieldRole role) { return field[static_cast<std::size_t>(role)]; };
    return ReadScsRecord(of(FieldRole::frName), of(FieldRole::frCode), of(FieldRole::frN),
                         of(FieldRole::frE), of(FieldRole::frZ), notes);
}

template <typename Reader> SurveyRecordReader MakeStatefulReader() {
    auto reader = std::make_shared<Reader>();
    return [reader](std::string_view record, std::size_t line, ReadNotes& notes) {
        return reader->Read(record, line, notes);
    };
}

constexpr FormatOption kHeadedCsvInputOptions[] = {FormatOption::foColumns};
constexpr FormatOption kDrawingInputOptions[] = {FormatOption::foCrs, FormatOption::foLabelOffset};
constexpr FormatOption kGisLayerInputOptions[] = {FormatOption::foCrs};

constexpr ImportFormat kImportRows[] = {
    {.file = kPtsFile, .reader = RecordReader::rrDelimited, .lines_per_record = 1},
    {.file = kScsFile,
     .reader = RecordReader::rrScs2002,
     .lines_per_record = kScsLinesPerRecord,
     .framed_by_count = true},
    {.file = kSv300File, .reader = RecordReader::rrDelimited, .lines_per_record = 1},
    {.file = kCassFile, .reader = RecordReader::rrDelimited, .lines_per_record = 1},
    {.file = kCommaFile, .reader = RecordReader::rrDelimited, .lines_per_record = 1},
    {.file = kHeadedCsvFile,
     .reader = RecordReader::rrHeadedCsv,
     .lines_per_record = 1,
     .encoding = TextEncoding::teUtf8,
     .options = kHeadedCsvInputOptions},
    {.file = kGsiFile,
     .reader = RecordReader::rrSurvey,
     .lines_per_record = 1,
     .make_survey_reader = MakeStatefulReader<GsiReader>},
    {.file = kSdrFile,
     .reader = RecordReader::rrSurvey,
     .lines_per_record = 1,
     .make_survey_reader = MakeStatefulReader<SdrReader>},
    {.file = kRw5File,
     .reader = RecordReader::rrSurvey,
     .lines_per_record = 1,
     .make_survey_reader = MakeStatefulReader<Rw5Reader>},
    {.file = kNikonFile,
     .reader = RecordReader::rrSurvey,
     .lines_per_record = 1,
     .make_survey_reader = MakeStatefulReader<NikonRawReader>},
#ifndef STATIONLINK_WITHOUT_GDAL
    {.file = kDxfDrawingFile,
     .reader = RecordReader::rrDrawing,
     .lines_per_record = 1,
     .encoding = TextEncoding::teUtf8,
     .chooses_encoding = false,
     .ogr_drivers = "DXF",
     .options = kDrawingInputOptions},
    {.file = kShapeFile,
     .reader = RecordReader::rrGisLayer,
     .lines_per_record = 1,
     .encoding = TextEncoding::teUtf8,
     .chooses_encoding = false,
     .ogr_drivers = "ESRI Shapefile",
     .options = kGisLayerInputOptions},
    {.file = kGeoPackageFile,
     .reader = RecordReader::rrGisLayer,
     .lines_per_record = 1,
     .encoding = TextEncoding::teUtf8,
     .chooses_encoding = false,
     .ogr_drivers = "GPKG",
     .options = kGisLayerInputOptions},
    {.file = kGeoJsonFile,
     .reader = RecordReader::rrGisLayer,
     .lines_per_record = 1,
     .encoding = TextEncoding::teUtf8,
     .chooses_encoding = false,
     .ogr_drivers = "GeoJSON",
     .options = kGisLayerInputOptions},
    // The plain KML driver passes over ExtendedData, where the code is.
    {.file = kKmlFile,
     .reader = RecordReader::rrGisLayer,
     .lines_per_record = 1,
     .encoding = TextEncoding::teUtf8,
     .chooses_encoding = false,
     .ogr_drivers = "LIBKML",
     .options = kGisLayerInputOptions},
    {.file = kGpxFile,
     .reader = RecordReader::rrGisLayer,
     .lines_per_record = 1,
     .encoding = TextEncoding::teUtf8,
     .chooses_encoding = false,
     .ogr_drivers = "GPX",
     .options = kGisLayerInputOptions},
#endif
    {.file = kJobFile,
     .reader = RecordReader::rrPointLine,
     .lines_per_record = 1,
     .chooses_encoding = false},
};
constexpr std::size_t kFirstInstrumentRow = 6;
constexpr std::size_t kInstrumentRows = 4;
constexpr std::size_t kFirstGisRow = kFirstInstrumentRow + kInstrumentRows;
#ifndef STATIONLINK_WITHOUT_GDAL
constexpr std::size_t kGisRows = 6;
static_assert(kImportRows[kFirstGisRow].reader == RecordReader::rrDrawing &&
              kImportRows[kFirstGisRow + kGisRows - 1].reader == RecordReader::rrGisLayer);
#else
constexpr std::size_t kGisRows = 0;
#endif
static_assert(kImportRows[kFirstInstrumentRow].reader == RecordReader::rrSurvey &&
              kImportRows[kFirstInstrumentRow + kInstrumentRows - 1].reader ==
                  RecordReader::rrSurvey);

} // namespace

const std::span<const ImportFormat> kImportFormats{kImportRows};
const std::span<const ImportFormat> kInstrumentFormats{kImportRows + kFirstInstrumentRow,
                                                       kInstrumentRows};
const std::span<const ImportFormat> kGisImportFormats{kImportRows + kFirstGisRow, kGisRows};

const ImportFormat* ImportFormatAt(int index) {
    return EntryAt(kImportFormats, kImportDialogEntries, index);
}

bool IsScsFileShape(std::string_view first_line, std::string_view last_line,
                    std::size_t line_count) {
    if (line_count <= kScsLinesPerRecord || line_count % kScsLinesPerRecord != 2)
        return false;
    const std::size_t records = (line_count - 2) / kScsLinesPerRecord;
    return common::Trim(last_line) == "E" && common::Trim(first_line) == std::to_string(records);
}

std::string FormatScsCoordinate(std::string_view text) {
    double value = common::ParseNumber(text);
    if (value > kHighestCoordinate || value < kLowestCoordinate)
        value = 0;
    std::string formatted = FormatFixed(value, 3);
    // Only values that round to a bound take 12 characters with three decimals; two decimals
    // keep their value within the point line's 11 characters.
    if (formatted.size() > pointbook::kCoordinateLimit)
        formatted = FormatFixed(value, 2);
    return formatted;
}

std::string ReadScsRecord(std::string_view name, std::string_view code, std::string_view n,
                          std::string_view e, std::string_view z, pointbook::LineNotes* notes) {
    if (notes) {
        notes->field_cut = common::Trim(name).size() > pointbook::kNameLimit ||
                           code.size() > pointbook::kNameLimit;
        notes->out_of_range = false;
        for (const std::string_view coordinate : {n, e, z}) {
            const double value = common::ParseNumber(coordinate);
            notes->out_of_range =
                notes->out_of_range || value > kHighestCoordinate || value < kLowestCoordinate;
        }
        notes->zoned_easting.clear();
        const std::string_view easting = common::Trim(e);
        if (pointbook::EastingZone(common::ParseNumber(easting)))
            notes->zoned_easting = easting;
    }
    return pointbook::MakePointLine(
        common::CutCharacters(common::Trim(name), pointbook::kNameLimit),
        common::CutCharacters(code, pointbook::kNameLimit), FormatScsCoordinate(n),
        FormatScsCoordinate(e), FormatScsCoordinate(z));
}

std::string ReadImportLine(const ImportFormat& format, std::string_view line,
                           pointbook::LineNotes* notes) {
    std::string point_line;
    AppendImportLine(point_line, format, line, notes);
    return point_line;
}

void AppendImportLine(std::string& out, const ImportFormat& format, std::string_view line,
                      pointbook::LineNotes* notes) {
    if (format.reader == RecordReader::rrDelimited)
        pointbook::AppendDelimitedPointLine(out, line, format.file.layout, notes);
    else
        out += line;
}

bool PutImportRow(char* out, const ImportFormat& format, std::string_view line,
                  pointbook::LineNotes* notes) {
    if (format.reader == RecordReader::rrDelimited)
        return pointbook::PutDelimitedRecordRow(out, line, format.file.layout, notes);
    if (notes)
        *notes = {};
    return pointbook::PutRecordRow(out, ViewMarkedFields(line));
}

std::string ReadImportRecord(const ImportFormat& format, const std::string* lines,
                             pointbook::LineNotes* notes) {
    switch (format.reader) {
    case RecordReader::rrPointLine:
    case RecordReader::rrDelimited:
        return ReadImportLine(format, lines[0], notes);
    case RecordReader::rrScs2002:
        return ReadScsLines(lines, format.file.layout, notes);
    case RecordReader::rrHeadedCsv:
    case RecordReader::rrSurvey:
    case RecordReader::rrGisLayer:
    case RecordReader::rrDrawing:
        break; // read by the record source, which holds the columns or the reader
    }
    return {};
}

} // namespace exchange
