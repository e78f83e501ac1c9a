// Writers of the formats GIS and CAD programs open as they are: an AutoCAD R12 drawing with
// its header, tables and a layer per feature code, GeoJSON and KML in WGS 84, and comma text
// with a header line and quoting. Each takes point lines, as the export writers do; a record
// that cannot be written (a coordinate that is no number, a point PROJ cannot transform)
// answers an error text naming the point.
#pragma once

#include "common/error.h"
#include "exchange/coordinate_systems.h"
#include "exchange/export_writers.h"
#include "exchange/text_encoding.h"
#include "pointbook/point_line.h"
#include "pointbook/read_notices.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace exchange {

// The value of a coordinate text that is one decimal number and nothing else ("12.5",
// "-0.000", "+3", "1e3"), or nothing.
std::optional<double> ReadCoordinate(std::string_view text);

// The coordinates of a point line as numbers, or the error naming the point and the field.
struct PointCoordinates {
    double n = 0, e = 0, z = 0;
};
std::optional<PointCoordinates> ReadPointCoordinates(std::string_view point_line,
                                                     std::string& error);

// --- AutoCAD R12 drawing --------------------------------------------------------------------

// Text height and label offset in drawing units (metres): 2 mm and 1 mm on a 1:500 plan.
struct DxfDrawingOptions {
    double text_height = 1.0;
    double label_offset = 0.5;
    bool height_label = false; // a second TEXT with Z below the name
};

// What the header and the tables need of all the points, gathered in a first pass.
struct DxfDrawingSummary {
    bool any = false;
    double min_e = 0, min_n = 0, min_z = 0, max_e = 0, max_n = 0, max_z = 0;
    std::set<std::string, std::less<>> layers; // layer names in use, "0" not among them

    // Adds one point line; false (with the error) when its coordinates are no numbers.
    bool Add(std::string_view point_line, std::string& error);
    // Adds the record row a point line makes (pointbook::ViewRecordRow), as Add would add the
    // line that row writes; nothing when it makes none.
    bool AddRecordRow(std::string_view point_line, std::string& error);
    void Merge(const DxfDrawingSummary& other);

private:
    bool AddFields(std::string_view point_line, const pointbook::PointFields& fields,
                   std::string& error);

    std::string last_code_; // of the point added last, whose layer is in `layers`
};

// The layer of a feature code: ASCII letters upper-cased, double-byte characters kept, every
// other byte that a layer name may not hold replaced by "_", at most 31 bytes; an empty code
// is layer "0".
std::string DxfLayerName(std::string_view code);

// HEADER ($ACADVER AC1009, $DWGCODEPAGE ANSI_936, $EXTMIN, $EXTMAX), TABLES (LTYPE, LAYER,
// STYLE), an empty BLOCKS section and the start of ENTITIES.
std::string MakeDxfR12Head(const DxfDrawingSummary& summary, const DxfDrawingOptions& options);
// What every record of a drawing shares, made once from its options (and from them wherever
// the options are given): the TEXT's height group, and the label's offset in thousandths when
// it is the nearest double to a short number of them.
struct DxfDrawingStyle {
    DxfDrawingStyle(const DxfDrawingOptions& drawing);
    DxfDrawingOptions options;
    std::string height_group;
    bool labels_in_thousandths = false; // a label's easting is its point's plus the offset's
    std::int64_t offset_thousandths = 0;
};
// A POINT on the code's layer and a TEXT with the name beside it (and one with Z).
bool AppendDxfR12Point(std::string& out, std::string_view point_line, const DxfDrawingStyle& style,
                       std::string& error);
// The records of a run of point lines, as AppendDxfR12Point one by one, the bytes grown once for
// the most the usual record takes; false at the first that cannot be written, with its error.
bool AppendDxfR12Points(std::string& out, const PointLineRun& lines, const DxfDrawingStyle& style,
                        std::string& error);
// The records of the record rows a job file's lines as read make (pointbook::PutRecordRow of
// ViewMarkedFields), as AppendDxfR12Points of those rows, without making the usual row: a line
// that makes none is passed over and told in `notices` as dropped, `first_line` the number of
// the first.
bool AppendDxfR12RecordRows(std::string& out, std::span<const std::string_view> lines,
                            std::size_t first_line, const DxfDrawingStyle& style,
                            pointbook::NoticeTally& notices, std::string& error);
inline constexpr std::string_view kDxfR12Tail = "0\r\nENDSEC\r\n0\r\nEOF\r\n";

// --- GeoJSON and KML in WGS 84 --------------------------------------------------------------

inline constexpr std::string_view kGeoJsonHead = "{\"type\":\"FeatureCollection\",\"features\":[";
inline constexpr std::string_view kGeoJsonTail = "\r\n]}\r\n";
// One Feature: a Point at longitude, latitude and height (8 decimals), properties name and
// code in UTF-8 and N, E, Z as the point line holds them. `first`: no comma before it.
bool AppendGeoJsonFeature(std::string& out, std::string_view point_line, bool first,
                          const GridToWgs84& transform, std::string& error);

inline constexpr std::string_view kKmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n<Document>\r\n";
inline constexpr std::string_view kKmlTail = "</Document>\r\n</kml>\r\n";
bool AppendKmlPlacemark(std::string& out, std::string_view point_line, const GridToWgs84& transform,
                        std::string& error);

// --- Comma text with a header line ----------------------------------------------------------

inline constexpr std::string_view kHeadedCsvHeader = "name,code,N,E,Z\r\n";
// One line: fields with a comma, a quote, CR or LF quoted, quotes doubled; names and codes
// in UTF-8 or left in GB2312. False, with an error naming the point, for a name or code with a
// control byte.
bool AppendHeadedCsvRecord(std::string& out, std::string_view point_line, TextEncoding encoding,
                           std::string& error);

// Whether the export's plain DXF record (MakeDxfPoint) can hold the point: coordinates blank or
// finite decimal numbers (no "nan", "inf" or "0x10"), no control byte in the name or code; an
// error naming the point when not.
bool CheckDxfPoint(std::string_view point_line, std::string& error);

} // namespace exchange
