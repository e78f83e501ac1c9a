// The export table and the records of the writers that need nothing but the record.
#include "exchange/export_formats.h"

#include "exchange/export_writers.h"
#include "exchange/gis_writers.h"

namespace exchange {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The count line goes before the first record; the last record ends the file with "E"
// in place of its final line end. Only that line end goes: an empty Z (possible in converted
// lines, never from the grid) keeps its empty line, so the file keeps 5n + 2 lines.
void AppendScsRecord(std::string& out, const pointbook::DelimitedLayout& layout,
                     const ExportRecord& r) {
    if (r.index == 0) {
        out += std::to_string(r.count);
        out += kLineEnd;
    }
    // The qualified name reaches the function that writes the five field lines; unqualified,
    // lookup would stop at this function's own overload, which takes other arguments.
    exchange::AppendScsRecord(out, r.point_line, layout);
    if (r.index + 1 == r.count) {
        out.resize(out.size() - kLineEnd.size());
        out += "\r\nE";
    }
}

} // namespace

namespace {

constexpr FormatOption kDrawingOptions[] = {FormatOption::foTextHeight, FormatOption::foLabelOffset,
                                            FormatOption::foHeightLabel};
constexpr FormatOption kMapOptions[] = {FormatOption::foCrs};

// A row names only what differs from ExportFormat's defaults: kPtsFile's takes GB2312 with the
// encoding open to choice, no head or tail and no options. The designators must keep the member
// order of ExportFormat, or the table does not compile.
constexpr ExportFormat kExportRows[] = {
    {.file = kPtsFile, .writer = RecordWriter::rwDelimited},
    {.file = kScsFile, .writer = RecordWriter::rwScs2002, .needs_record_count = true},
    {.file = kSv300File, .writer = RecordWriter::rwDelimited},
    {.file = kCassFile, .writer = RecordWriter::rwDelimited},
    {.file = kCommaFile, .writer = RecordWriter::rwDelimited},
    {.file = kDxfFile,
     .writer = RecordWriter::rwDxfPoint,
     .head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n",
     .tail = "0\r\nENDSEC\r\n0\r\nEOF"},
    {.file = kUserFile, .writer = RecordWriter::rwUserDefined},
    {.file = kDxfR12File,
     .writer = RecordWriter::rwDxfR12,
     .tail = kDxfR12Tail,
     .chooses_encoding = false,
     .needs_drawing_extent = true,
     .options = kDrawingOptions},
    {.file = kGeoJsonFile,
     .writer = RecordWriter::rwGeoJson,
     .head = kGeoJsonHead,
     .tail = kGeoJsonTail,
     .encoding = TextEncoding::teUtf8,
     .chooses_encoding = false,
     .needs_coordinate_system = true,
     .options = kMapOptions},
    {.file = kKmlFile,
     .writer = RecordWriter::rwKml,
     .head = kKmlHead,
     .tail = kKmlTail,
     .encoding = TextEncoding::teUtf8,
     .chooses_encoding = false,
     .needs_coordinate_system = true,
     .options = kMapOptions},
    {.file = kHeadedCsvFile,
     .writer = RecordWriter::rwHeadedCsv,
     .head = kHeadedCsvHeader,
     .encoding = TextEncoding::teUtf8,
     .writes_prj = true,
     .options = kMapOptions},
#ifndef STATIONLINK_WITHOUT_GDAL
    {.file = kShapeFile,
     .writer = RecordWriter::rwGisLayer,
     .encoding = TextEncoding::teUtf8,
     .chooses_encoding = false,
     .ogr_driver = "ESRI Shapefile",
     .options = kMapOptions},
    {.file = kGeoPackageFile,
     .writer = RecordWriter::rwGisLayer,
     .encoding = TextEncoding::teUtf8,
     .chooses_encoding = false,
     .ogr_driver = "GPKG",
     .options = kMapOptions},
#endif
    {.file = kJobFile, .writer = RecordWriter::rwPointLine, .chooses_encoding = false},
};
constexpr std::size_t kFirstGisRow = kExportDialogEntries;
#ifndef STATIONLINK_WITHOUT_GDAL
// Rows 7 to 12, counted from 0; the job file in row 13 stays out. A new GIS row must raise the
// count here and, when it does not depend on GDAL, in the other branch too.
constexpr std::size_t kGisRows = 6;
// Stops the build when the range no longer begins or ends with the expected writer, as when a row
// is inserted before the R12 drawing.
static_assert(kExportRows[kFirstGisRow].writer == RecordWriter::rwDxfR12 &&
              kExportRows[kFirstGisRow + kGisRows - 1].writer == RecordWriter::rwGisLayer);
#else
// Without Shapefile and GeoPackage the range is rows 7 to 10, ending at the headed text.
constexpr std::size_t kGisRows = 4;
static_assert(kExportRows[kFirstGisRow].writer == RecordWriter::rwDxfR12 &&
              kExportRows[kFirstGisRow + kGisRows - 1].writer == RecordWriter::rwHeadedCsv);
#endif

} // namespace

const std::span<const ExportFormat> kExportFormats{kExportRows};
// A view into the same table, so a format has one address whichever list it is reached through.
const std::span<const ExportFormat> kGisExportFormats{kExportRows + kFirstGisRow, kGisRows};

const ExportFormat* ExportFormatAt(int index) {
    return EntryAt(kExportFormats, kExportDialogEntries, index);
}

std::string MakeExportRecord(const ExportFormat& format, const ExportRecord& r) {
    std::string record;
    AppendExportRecord(record, format, r);
    return record;
}

void AppendExportRecord(std::string& out, const ExportFormat& format, const ExportRecord& r) {
    // There is no default label, so compilers that check switches can warn when a new RecordWriter
    // has no case.
    switch (format.writer) {
    case RecordWriter::rwPointLine:
        out += r.point_line;
        out += kLineEnd;
        return;
    // AppendDelimitedRecord ends the line itself; the number counts from 1 and is used only when
    // the layout asks for it.
    case RecordWriter::rwDelimited:
        AppendDelimitedRecord(out, r.point_line, format.file.layout, r.index + 1);
        return;
    // The one writer here that reads r.count, hence the needs_record_count of its row.
    case RecordWriter::rwScs2002:
        AppendScsRecord(out, format.file.layout, r);
        return;
    // AppendDxfPoint stops after the name, so the line end is added here to let the next entity
    // start on its own line.
    case RecordWriter::rwDxfPoint:
        AppendDxfPoint(out, r.point_line);
        out += kLineEnd;
        return;
    case RecordWriter::rwUserDefined:
        out += MakeUserLine(static_cast<long>(r.index + 1), r.point_line, r.user_format);
        out += kLineEnd;
        return;
    case RecordWriter::rwDxfR12:
    case RecordWriter::rwGeoJson:
    case RecordWriter::rwKml:
    case RecordWriter::rwHeadedCsv:
    case RecordWriter::rwGisLayer:
        return; // written by the record sink, which holds the run's options, or through OGR
    }
}

} // namespace exchange
