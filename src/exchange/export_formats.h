// The export formats as one table: each row names its dialog entry, the writer of one record,
// whether the records need their count or the extent of all points, the text before the first
// record and after the last, how its text is encoded, and whether it needs a coordinate system.
// Writing a file is a thin loop over the table (export_file.h), so the window's exports and the
// command-line conversion stream the same bytes, record by record.
//
// Adding a format: write a FileFormat for it in file_formats.h, add its row to the table in
// export_formats.cpp after the export dialog's seven entries (which keep their positions and
// stay the dialog's only entries; a new format shows in a dialog of its own), and when none of
// the record writers below fits, add one to RecordWriter and its case to MakeExportRecord (or to
// the record sink, for a writer that needs the run's options). The command line's --to names and
// extensions follow from the row.
#pragma once

#include "exchange/file_formats.h"
#include "exchange/text_encoding.h"
#include "exchange/user_format.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// One record to write: its 0-based index among `count` records of the file.
struct ExportRecord {
    std::size_t index;
    std::size_t count;
    std::string_view point_line;
    const UserFormat& user_format;
};

// How one point line becomes the bytes of one record, line ends included.
enum class RecordWriter {
    rwPointLine,   // the job file: the point line itself
    rwDelimited,   // the layout's five fields joined by ","; a sequence number first if it says so
    rwScs2002,     // five lines; the count line before the first record, "E" ends the last
    rwDxfPoint,    // a POINT and a TEXT entity (MakeDxfPoint)
    rwUserDefined, // MakeUserLine with the run's definition; its dialog entry comes from it too
    // The writers for GIS and CAD programs (gis_writers.h), which take the run's options:
    rwDxfR12,    // a POINT on the code's layer and TEXT labels
    rwGeoJson,   // a Feature in WGS 84
    rwKml,       // a Placemark in WGS 84
    rwHeadedCsv, // comma text with quoting, in the chosen encoding
    rwGisLayer,  // a feature of a Shapefile or GeoPackage through OGR (GisLayerWriter), no bytes
};

struct ExportFormat {
    FileFormat file;
    RecordWriter writer = RecordWriter::rwDelimited;
    // The records need the record count (a streaming caller then counts its input first);
    // formats without it never see a record as the last.
    bool needs_record_count = false;
    std::string_view head = {}; // written first, also for an empty point book
    std::string_view tail = {}; // written last, also for an empty point book
    // How the text is encoded unless the user chooses, and whether the user may.
    TextEncoding encoding = TextEncoding::teGb2312;
    bool chooses_encoding = true;
    // The head is made from the extent and the layers of all points (a first pass gathers
    // them) instead of `head`.
    bool needs_drawing_extent = false;
    // Grid coordinates become longitude and latitude: the points' coordinate system is needed.
    bool needs_coordinate_system = false;
    // Given a coordinate system, a .prj beside the file names it.
    bool writes_prj = false;
    // rwGisLayer: the OGR driver that writes the file.
    const char* ogr_driver = nullptr;
    // The command line's options of this format (--crs, the drawing's --text-height and the
    // rest).
    std::span<const FormatOption> options = {};
};

// Every export format. The first kExportDialogEntries rows are the export dialog's entries in
// its order: index 1 (pts) to 7 (user-defined); then come the formats for GIS and CAD programs
// (kGisExportFormats) and the job file.
extern const std::span<const ExportFormat> kExportFormats;
inline constexpr std::size_t kExportDialogEntries = 7;
// The GIS export dialog's entries in its order: the R12 drawing, GeoJSON, KML, headed text,
// then (in a build with GDAL) Shapefile and GeoPackage.
extern const std::span<const ExportFormat> kGisExportFormats;

// The export dialog's entry of a 1-based dialog index, or nullptr outside 1..7.
const ExportFormat* ExportFormatAt(int index);

// The bytes of one record of a writer that needs nothing but the record (the GIS writers'
// records come from the record sink). The first and last SCS2002 records carry the count line
// and the end mark, so a file of no records is empty.
std::string MakeExportRecord(const ExportFormat& format, const ExportRecord& record);
// The same bytes appended to `out`.
void AppendExportRecord(std::string& out, const ExportFormat& format, const ExportRecord& record);

} // namespace exchange
