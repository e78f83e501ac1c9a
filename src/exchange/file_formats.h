// The point file formats as the dialogs and the command line name them: one entry each with its
// command-line name, dialog caption (UTF-8), file pattern, the extensions the command line knows
// it by, the order its lines hold the point fields, and the command line's words for it (its
// description and help note). The import and export tables build their rows on these entries,
// written with named fields, so a format's name and layout are written once; a file's format
// is found by its extension here alone (EntriesForFile).
#pragma once

#include "common/messages.h"
#include "pointbook/delimited_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

using pointbook::FieldRole;

// How the window's Open tells a format by a file's extension: in any case, or only all upper or
// all lower case (the job file: ".Jpt" opens as text).
enum class ExtensionCase { ecAnyCase, ecUpperOrLower };

// The command line's options that belong to a format rather than to every conversion: an import
// or export row declares those it takes (ImportFormat::options, ExportFormat::options).
enum class FormatOption {
    foCrs,         // --crs: the points' grid (a map needs it, headed text a .prj, a GIS file
                   // is read into it); every conversion accepts it
    foColumns,     // --columns: the roles of a headed file's columns
    foTextHeight,  // --text-height: a drawing's label height
    foLabelOffset, // --label-offset: from a point to its label (written or read in a drawing)
    foHeightLabel, // --height-label: Z below the name
};

// Whether a row's declared options hold `option`.
inline bool Takes(std::span<const FormatOption> options, FormatOption option) {
    return std::find(options.begin(), options.end(), option) != options.end();
}

struct FileFormat {
    const char* name;    // command-line name, e.g. "pts"
    const char* caption; // the file dialog's entry (the user-defined one: the help's words)
    const char* pattern; // the file dialog's pattern
    // Lower case, without the dot; the command line picks a format by these. nullptr: none.
    std::array<const char*, 2> extensions;
    // The point field at each position of a line (or, for SCS2002, of a record's five lines),
    // and whether a sequence number and "," open every line. DXF and the user-defined format
    // have writers of their own and do not read it.
    pointbook::DelimitedLayout layout;
    // The command line's description when it is not the caption (a dialog entry in Chinese, or
    // no dialog entry at all).
    const char* summary = nullptr;
    // What the command line's help tells of the format beyond its description and example, a
    // line per "\n"; nullptr: nothing.
    const char* help_note = nullptr;
    ExtensionCase open_case = ExtensionCase::ecAnyCase;
};

// Name, code, N, E, Z: the order most formats hold the fields in.
inline constexpr pointbook::DelimitedLayout kNameCodeNez{
    {FieldRole::frName, FieldRole::frCode, FieldRole::frN, FieldRole::frE, FieldRole::frZ}, false};

inline constexpr FileFormat kPtsFile{
    .name = "pts",
    .caption = "拓普康 GTS700/600/800 Points(*.pts)",
    .pattern = "*.pts",
    .extensions = {"pts", nullptr},
    .layout = {{FieldRole::frName, FieldRole::frE, FieldRole::frN, FieldRole::frZ,
                FieldRole::frCode},
               false},
};
inline constexpr FileFormat kScsFile{
    .name = "scs2002",
    .caption = "SCS2002 坐标文件(*.dat)",
    .pattern = "*.dat",
    .extensions = {"dat", nullptr},
    .layout = kNameCodeNez,
    .help_note =
        common::Mark("needs its record count first: read or written in two passes over the file,\n"
                     "standard input through a temporary file"),
};
inline constexpr FileFormat kSv300File{
    .name = "sv300",
    .caption = "SV300坐标文件(*.dat)",
    .pattern = "*.dat",
    .extensions = {"dat", nullptr},
    .layout = {{FieldRole::frName, FieldRole::frCode, FieldRole::frN, FieldRole::frE,
                FieldRole::frZ},
               true},
};
inline constexpr FileFormat kCassFile{
    .name = "cass",
    .caption = "CASS5.X文件(*.DAT)",
    .pattern = "*.DAT",
    .extensions = {"dat", nullptr},
    .layout = {{FieldRole::frName, FieldRole::frCode, FieldRole::frE, FieldRole::frN,
                FieldRole::frZ},
               false},
};
inline constexpr FileFormat kCommaFile{
    .name = "csv",
    .caption = "文本文件(逗号分隔)(*.TXT)",
    .pattern = "*.TXT",
    .extensions = {"txt", "csv"},
    .layout = kNameCodeNez,
};
inline constexpr FileFormat kDxfFile{
    .name = "dxf",
    .caption = "AutoCAD DXF 文件(*.DXF)",
    .pattern = "*.DXF",
    .extensions = {"dxf", nullptr},
    .layout = kNameCodeNez,
};
// The dialog's caption and pattern of the user-defined format come from its definition.
inline constexpr FileFormat kUserFile{
    .name = "user",
    .caption = common::Mark("user-defined format (自定义数据格式)"),
    .pattern = "",
    .extensions = {nullptr, nullptr},
    .layout = kNameCodeNez,
    .help_note =
        common::Mark("the fields, order and sequence number of the [UserDefFormat1] section of\n"
                     "the settings file (defaults: name,N,E,Z,code)"),
};

// The program's own job file: one point line a line. Its caption and pattern are the first entry
// of the job dialogs (Open, Save As); Open shows the point book for ".JPT" or ".jpt" alone, any
// other file as text. A file named on the command line or dropped on the window is a job file
// by its extension in any case.
inline constexpr FileFormat kJobFile{
    .name = "jpt",
    .caption = "全站仪坐标记录文件(*.JPT)",
    .pattern = "*.JPT",
    .extensions = {"jpt", nullptr},
    .layout = kNameCodeNez,
    .summary = common::Mark("job file, one point line a line"),
    .help_note = common::Mark("54 columns: name 1-9, code 10-18, N 19-30, E 31-42, Z 43-54"),
    .open_case = ExtensionCase::ecUpperOrLower,
};
// The job dialogs' other entry: a job kept as text (Open reads such a file into the text view).
// A .txt file is no job file by its extension: wherever a format is told by the extension (a
// dropped file, convert), .txt is comma text, the import and export dialogs' "*.TXT" entry.
inline constexpr const char* kTextJobCaption = "文本文件(*.TXT)";
inline constexpr const char* kTextJobPattern = "*.TXT";
// The extension the job dialogs add to a name typed without one.
inline constexpr const char* kJobDialogExtension = "JPT";

// The formats GIS and CAD programs open as they are, with the GIS export dialog's entries. The
// drawing and the headed text take no extension of their own on the command line: .dxf and .csv
// stand for the formats above.
inline constexpr FileFormat kDxfR12File{
    .name = "dxf-r12",
    .caption = "AutoCAD R12 DXF（分图层，含中文代码页）",
    .pattern = "*.dxf",
    .extensions = {nullptr, nullptr},
    .layout = kNameCodeNez,
    .summary = common::Mark(
        "AutoCAD R12 drawing with header (code page ANSI_936), tables and a layer per code"),
};
inline constexpr FileFormat kGeoJsonFile{
    .name = "geojson",
    .caption = "GeoJSON（WGS 84 经纬度）",
    .pattern = "*.geojson",
    .extensions = {"geojson", nullptr},
    .layout = kNameCodeNez,
    .summary = common::Mark("GeoJSON in WGS 84 (needs --crs)"),
};
inline constexpr FileFormat kKmlFile{
    .name = "kml",
    .caption = "KML（WGS 84 经纬度）",
    .pattern = "*.kml",
    .extensions = {"kml", nullptr},
    .layout = kNameCodeNez,
    .summary = common::Mark("KML in WGS 84 (needs --crs)"),
};
inline constexpr FileFormat kHeadedCsvFile{
    .name = "csv-header",
    .caption = "带表头的CSV（UTF-8）",
    .pattern = "*.csv",
    .extensions = {nullptr, nullptr},
    .layout = kNameCodeNez,
    .summary = common::Mark("comma text with a header line and quoting, UTF-8 by default"),
};

// Other instruments' files. Their records name the fields themselves: the layout is not read.
inline constexpr FileFormat kGsiFile{
    .name = "gsi",
    .caption = "徕卡 GSI-8/GSI-16 文件(*.gsi *.GSI)",
    .pattern = "*.gsi *.GSI",
    .extensions = {"gsi", nullptr},
    .layout = kNameCodeNez,
    .help_note =
        common::Mark("blocks with coordinates (words 81-83); observations (21, 22, 31) reduced\n"
                     "from the last station (84-88)"),
};
inline constexpr FileFormat kSdrFile{
    .name = "sdr",
    .caption = "索佳 SDR33 文件(*.sdr *.SDR)",
    .pattern = "*.sdr *.SDR",
    .extensions = {"sdr", nullptr},
    .layout = kNameCodeNez,
    .help_note = common::Mark("coordinate (08) and station (02) records in the header's units"),
};
inline constexpr FileFormat kRw5File{
    .name = "rw5",
    .caption = "RW5 原始数据文件(*.rw5 *.RW5)",
    .pattern = "*.rw5 *.RW5",
    .extensions = {"rw5", nullptr},
    .layout = kNameCodeNez,
    .help_note =
        common::Mark("store-point (SP) and occupy (OC) records in the mode record's unit;\n"
                     "sideshots (SS, TR, FD, FR) reduced from the occupied station"),
};
inline constexpr FileFormat kNikonFile{
    .name = "nikon",
    .caption = "尼康 RAW 文件(*.raw *.RAW)",
    .pattern = "*.raw *.RAW",
    .extensions = {"raw", nullptr},
    .layout = kNameCodeNez,
    .help_note =
        common::Mark("UP, MP, CC and RE coordinate records in the declared unit and order;\n"
                     "sideshots (SS) reduced from the station (ST)"),
};

// Drawings and GIS files read and written through GDAL. An input ".dxf" is a drawing read for
// its points (the plain DXF writer above keeps the name for output); GeoJSON and KML are read
// under the names they are written by.
inline constexpr FileFormat kDxfDrawingFile{
    .name = "dxf",
    .caption = "AutoCAD DXF 图形(*.dxf *.DXF)",
    .pattern = "*.dxf *.DXF",
    .extensions = {"dxf", nullptr},
    .layout = kNameCodeNez,
    .summary =
        common::Mark("AutoCAD drawing: POINT and INSERT entities, named by label or attribute"),
    .help_note = common::Mark(
        "input: a drawing of any version; POINTs named by the TEXT --label-offset east\n"
        "of them, INSERTs by a NAME/PT/ID/点号/点名 attribute; code from the layer,\n"
        "Z from the entity"),
};
inline constexpr FileFormat kShapeFile{
    .name = "shp",
    .caption = "ESRI Shapefile(*.shp)",
    .pattern = "*.shp",
    .extensions = {"shp", nullptr},
    .layout = kNameCodeNez,
    .summary = common::Mark("ESRI Shapefile point layer, fields name, code, N, E, Z"),
    .help_note =
        common::Mark("input: point features, fields found as by csv-header; output: fields\n"
                     "name, code (text), N, E, Z (numbers), in the system of --crs"),
};
inline constexpr FileFormat kGeoPackageFile{
    .name = "gpkg",
    .caption = "GeoPackage(*.gpkg)",
    .pattern = "*.gpkg",
    .extensions = {"gpkg", nullptr},
    .layout = kNameCodeNez,
    .summary = common::Mark("GeoPackage point layer, fields name, code, N, E, Z"),
    .help_note =
        common::Mark("input: point features, fields found as by csv-header; output: fields\n"
                     "name, code (text), N, E, Z (numbers), in the system of --crs"),
};
inline constexpr FileFormat kGpxFile{
    .name = "gpx",
    .caption = "GPX 航点(*.gpx)",
    .pattern = "*.gpx",
    .extensions = {"gpx", nullptr},
    .layout = kNameCodeNez,
    .summary = common::Mark("GPX waypoints in WGS 84 (needs --crs)"),
    .help_note =
        common::Mark("waypoints with their name and ele; routes and tracks are counted, not read"),
};

// Both file dialogs propose this default extension.
inline constexpr const char* kDialogDefaultExtension = "*.pts";

// The entry of a 1-based dialog index among a table's first `entries` rows, or nullptr.
template <typename Entry>
const Entry* EntryAt(std::span<const Entry> table, std::size_t entries, int index) {
    if (index < 1 || index > static_cast<int>(std::min(entries, table.size())))
        return nullptr;
    return &table[static_cast<std::size_t>(index - 1)];
}

// The extension of a file's name, lower case, without the dot: what follows its last dot;
// empty when it has none. "-" (standard input or output) has none.
std::string FileExtension(std::string_view file);

// Whether `extension` (any case, without the dot) is one of the format's.
bool IsExtensionOf(const FileFormat& format, std::string_view extension);

// Whether the window's Open takes `file` as this format by its extension, in the case the
// format allows.
bool OpensAs(const FileFormat& format, const std::filesystem::path& file);

// The entries of a format table whose format the extension of `file` is one of, in the table's
// order: the one lookup from a file's name to its format.
template <typename Entry>
std::vector<const Entry*> EntriesForFile(std::span<const Entry> table, std::string_view file) {
    const std::string extension = FileExtension(file);
    std::vector<const Entry*> found;
    for (const Entry& entry : table)
        if (IsExtensionOf(entry.file, extension))
            found.push_back(&entry);
    return found;
}

// The entry of a command-line name in a format table, or nullptr.
template <typename Entry>
const Entry* FindEntry(std::span<const Entry> table, std::string_view name) {
    for (const Entry& entry : table)
        if (name == entry.file.name)
            return &entry;
    return nullptr;
}

} // namespace exchange
