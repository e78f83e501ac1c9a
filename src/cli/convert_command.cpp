// The convert command: options, format choice, the conversion and its exit code.
#include "cli/convert_command.h"

#include "cli/convert_formats.h"
#include "cli/convert_options.h"
#include "cli/error_text.h"
#include "cli/format_options.h"
#include "cli/point_conversion.h"
#include "cli/user_format_choice.h"
#include "common/line_file.h"
#include "common/messages.h"
#include "common/number.h"
#include "common/open_file.h"
#include "common/text.h"
#include "exchange/coordinate_systems.h"
#include "exchange/gis_layer_reader.h"
#include "exchange/gis_writers.h"
#include "exchange/point_transform.h"
#include "exchange/text_encoding.h"
#include "exchange/transform_params.h"
#include "pointbook/point_line.h"

#include <array>
#include <filesystem>
#include <memory>

namespace cli {

using common::FormatText;
using common::Mark;
using common::Tr;
using common::TrCount;
namespace {

constexpr const char* kCommand = "convert";

// The example point of the help: name P1, code TREE, N 350.123, E 120.456, Z 45.600.
std::string ExampleText(const ConvertFormat& format) {
    const std::string point_line =
        pointbook::MakePointLine("P1", "TREE", "350.123", "120.456", "45.600");
    if (!format.output)
        return point_line;
    const exchange::UserFormat defaults = exchange::DefaultUserFormat();
    const exchange::RecordSink writer(*format.output, defaults, 1);
    std::string bytes(writer.Head());
    std::string error;
    writer.AppendRecord(bytes, point_line, 0, error);
    bytes += writer.Tail();
    // One line per line, or the lines of a longer record side by side.
    std::string text;
    for (const std::string& line : common::SplitLines(bytes)) {
        if (!text.empty())
            text += " | ";
        text += common::Trim(line);
    }
    return text;
}

// Breaks `text` at " | " so that no line is longer than `width` after `indent`.
std::string WrapExample(const std::string& text, std::size_t indent, std::size_t width) {
    std::string wrapped;
    std::size_t line_length = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(" | ", start);
        const std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? text.size() : end + 3;
        const std::string joined = line_length == 0 ? piece : " | " + piece;
        // A line that goes on ends in " |", which must fit too.
        const bool last = start >= text.size();
        if (line_length > 0 && indent + line_length + joined.size() + (last ? 0 : 2) > width) {
            wrapped += " |\n" + std::string(indent, ' ') + piece;
            line_length = piece.size();
        } else {
            wrapped += joined;
            line_length += joined.size();
        }
    }
    return wrapped;
}

// The columns a UTF-8 text takes on a terminal: a character of three or four bytes (Chinese,
// its punctuation) takes two, any other one.
std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    for (unsigned char byte : text) {
        if (byte < 0x80 || (byte >= 0xC0 && byte < 0xE0))
            columns += 1;
        else if (byte >= 0xE0)
            columns += 2;
    }
    return columns;
}

// `text` broken at spaces into lines of at most `width` columns, the first starting after
// `first_column` columns and the others after `indent` spaces (a word longer than the line
// stands alone).
std::string WrapWords(const std::string& text, std::size_t first_column, std::size_t indent,
                      std::size_t width) {
    std::string wrapped;
    std::size_t column = first_column;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        const bool line_start = column == first_column && wrapped.empty();
        if (!line_start && column + 1 + Columns(word) > width) {
            wrapped += "\n" + std::string(indent, ' ') + word;
            column = indent + Columns(word);
        } else {
            wrapped += (line_start ? "" : " ") + word;
            column += (line_start ? 0 : 1) + Columns(word);
        }
    }
    return wrapped;
}

// The row's help note as one paragraph indented by `indent`, wrapped to 80 columns.
std::string IndentedNote(const char* note, std::size_t indent) {
    std::string words;
    for (const std::string& line : common::SplitLines(note))
        words += (words.empty() ? "" : " ") + line;
    return std::string(indent, ' ') + WrapWords(words, indent, indent, 80) + "\n";
}

std::string FormatHelp(const ConvertFormat& format) {
    constexpr std::size_t kIndent = 13;
    std::string help = "  " + format.name;
    help.append(format.name.size() < 11 ? 11 - format.name.size() : 1, ' ');
    // A dialog's Chinese caption is no message: the catalog gives it back as it is.
    std::string caption = Tr(format.caption.c_str());
    if (!format.input)
        caption += Tr(", output only");
    else if (!format.output)
        caption += Tr(", input only");
    help += WrapWords(caption, help.size(), kIndent, 80) + "\n";
    if (format.file.help_note)
        help += IndentedNote(Tr(format.file.help_note), kIndent);
    // Drawings and maps are too long for one line, or need a coordinate system; another
    // instrument's records have layouts of their own, and nothing writes them.
    const bool instrument =
        format.input && format.input->reader == exchange::RecordReader::rrSurvey;
    const bool map_or_drawing =
        format.output &&
        (format.output->needs_drawing_extent || format.output->needs_coordinate_system ||
         format.output->writer == exchange::RecordWriter::rwGisLayer);
    const bool gis_input = !format.output && format.input &&
                           format.input->reader == exchange::RecordReader::rrGisLayer;
    if (!instrument && !map_or_drawing && !gis_input)
        help += std::string(kIndent, ' ') + Tr("e.g. ") +
                WrapExample(ExampleText(format), kIndent + 5, 80) + "\n";
    return help;
}

} // namespace

namespace {

// What the file's extension decides, naming only the formats this build has: the Windows
// build goes without PROJ (GeoJSON, KML) and GDAL (drawings and GIS layers read, Shapefile,
// GeoPackage, GPX).
std::string ExtensionsHelp() {
    std::string extensions = Tr(".jpt, .pts, .txt or .csv (csv), .dxf, .gsi, .sdr, .rw5, "
                                ".raw (nikon)");
#ifndef STATIONLINK_WITHOUT_PROJ
    extensions += ", .geojson, .kml";
#endif
#ifndef STATIONLINK_WITHOUT_GDAL
    extensions += ", .shp, .gpkg, .gpx";
#endif
    std::string help = FormatText(Tr("Without them the file's extension decides, case ignored: "
                                     "%s; .dat is scs2002, sv300 and cass alike and needs the "
                                     "option, as dxf-r12 and csv-header do."),
                                  extensions.c_str());
#ifndef STATIONLINK_WITHOUT_GDAL
    help += Tr(" An input .dxf is a drawing read for its points; shp, gpkg, gpx and dxf input "
               "are read from a file.");
#endif
    return help;
}

// What --label-offset does: a drawing is read only through GDAL.
constexpr const char* kLabelOffsetHelp =
#ifndef STATIONLINK_WITHOUT_GDAL
    Mark("dxf-r12: from a point to its label (default 0.5); a dxf\n"
         "                      input's POINT is named by the TEXT this far east of it\n");
#else
    Mark("dxf-r12: from a point to its label (default 0.5)\n");
#endif

// Where the user's configuration folder is, by the platform's rule (common::UserConfigFolder).
constexpr const char* kUserFolderHelp =
#ifdef _WIN32
    "%LOCALAPPDATA%\\stationlink";
#else
    Mark("$XDG_CONFIG_HOME or ~/.config, then stationlink");
#endif

// The default encodings and what --crs does, for the formats this build has: without PROJ a
// system is neither checked nor transformed, and the .prj it would give cannot be written;
// without GDAL no file read has a system of its own, and no Shapefile or GeoPackage is written.
#ifndef STATIONLINK_WITHOUT_PROJ
constexpr const char* kEncodingDefaultsHelp =
    Mark("csv-header (utf-8); geojson and kml are always utf-8.");
#else
constexpr const char* kEncodingDefaultsHelp = "csv-header (utf-8).";
#endif
#if !defined(STATIONLINK_WITHOUT_PROJ) && !defined(STATIONLINK_WITHOUT_GDAL)
constexpr const char* kCrsFilesHelp =
    Mark("Needed by geojson and kml;\n"
         "                      with csv-header a .prj file is written beside OUTPUT; shp\n"
         "                      and gpkg name it themselves. Read points in another system\n"
         "                      (geojson, kml, gpx, a shp or gpkg in longitude and\n"
         "                      latitude) are transformed to it; without it they are\n"
         "                      refused, and a file without a system is taken as it is.\n");
#elif !defined(STATIONLINK_WITHOUT_PROJ)
constexpr const char* kCrsFilesHelp =
    Mark("Needed by geojson and kml;\n"
         "                      with csv-header a .prj file is written beside OUTPUT.\n");
#endif

std::string CrsUseHelp() {
#ifndef STATIONLINK_WITHOUT_PROJ
    return std::string(Tr(kCrsFilesHelp)) +
           Tr("                      It must be a projected system (grid N and E). Points more\n"
              "                      than 0.5 degrees outside its area of use are counted in a\n"
              "                      note (--strict refuses them). geojson and kml go to WGS 84\n"
              "                      through the operation PROJ chooses for the area of all\n"
              "                      points; a note names it when it is no real datum shift or\n"
              "                      its accuracy is unknown or worse than 1 m.\n");
#else
    return Tr("With csv-header a\n"
              "                      .prj file is written beside OUTPUT, which needs PROJ: this\n"
              "                      build has none, so --crs fails there, as --transform does.\n");
#endif
}

} // namespace

std::string MakeConvertHelp() {
    std::string help =
        std::string(
            Tr("Usage: stationlink-cli convert [--from FMT] [--to FMT] [--user-format FILE]\n"
               "                               [--no-limit] [--strict] [--quiet]\n"
               "                               [--encoding ENC] [--crs CRS] [--transform PARAMS]\n"
               "                               [--columns LIST] INPUT OUTPUT\n"
               "\n"
               "Converts a point file. The records come out exactly as the desktop program\n"
               "writes them after opening INPUT (a job file) or importing it, then saving the\n"
               "point book (jpt) or exporting it: rows without a name, N or E are dropped, an\n"
               "empty Z becomes 0.000, names and codes keep at most 8 bytes and coordinates 11\n"
               "characters.\n"
               "\n"
               "INPUT \"-\" is standard input, OUTPUT \"-\" standard output. An OUTPUT file is\n"
               "replaced only when the whole conversion succeeded; after a failure it stays as\n"
               "it was. Memory does not grow with the size of the file.\n"
               "\n"
               "Options:\n")) +
        "  --from FMT          " +
        WrapWords(Tr("format of INPUT: ") + FormatNames(Direction::drInput), 22, 22, 80) +
        "\n"
        "  --to FMT            " +
        WrapWords(Tr("format of OUTPUT: ") + FormatNames(Direction::drOutput), 22, 22, 80) +
        "\n"
        "                      " +
        WrapWords(ExtensionsHelp(), 22, 22, 80) + "\n" +
        FormatText(
            Tr("  --user-format FILE  read the user-defined format from the settings file FILE\n"
               "                      instead of Commpara in the current directory, then beside\n"
               "                      the program (in the user's configuration folder for an\n"
               "                      installed program or when the program's folder cannot be\n"
               "                      written: %s);\n"
               "                      a missing or invalid definition gives the defaults\n"),
            Tr(kUserFolderHelp)) +
        Tr("  --no-limit          keep every record. Without it, as in the point book, only\n"
           "                      the first 15999 lines (SCS2002: records) of INPUT count,\n"
           "                      and a note on standard error tells when more were left\n"
           "                      out.\n"
           "  --strict            write nothing (exit status 1) when reading changed\n"
           "                      anything: a value out of range replaced by 0, a field\n"
           "                      cut, a line dropped, records past the limit. Without it\n"
           "                      each kind is told once on standard error and the output\n"
           "                      is written.\n"
           "  --quiet             no notes on standard error, errors only (with --strict the\n"
           "                      notes that made it refuse are still told)\n") +
        FormatText(
            Tr("  --encoding ENC      gb2312 (GBK read alike) or utf-8, for the input and the\n"
               "                      output where their format allows it; --from-encoding and\n"
               "                      --to-encoding set one side. Default gb2312, except\n"
               "                      %s\n"),
            Tr(kEncodingDefaultsHelp)) +
        FormatText(
            Tr("  --crs CRS           the coordinate system the points are in: EPSG:nnnn, or\n"
               "                      cgcs2000-3-39 (3° zone 39, zone in the easting),\n"
               "                      cgcs2000-3-cm117 (3°, central meridian 117E, no zone),\n"
               "                      cgcs2000-6-20, cgcs2000-6-cm117, the same for beijing1954\n"
               "                      and xian1980, utm43n..utm53n. %s"),
            CrsUseHelp().c_str()) +
        Tr("  --transform PARAMS  move every point by the fitted parameters of PARAMS\n"
           "                      (see stationlink-cli fit), written to the millimetre:\n"
           "                      four on the grid, seven from the grid of from_crs\n"
           "                      through geocentric coordinates to the grid of to_crs\n"
           "                      (Z taken as ellipsoidal height). --crs names the system\n"
           "                      the points are in after it; seven parameters name it\n"
           "                      themselves (to_crs).\n"
           "  --columns LIST      the columns of a csv-header file in order, e.g.\n"
           "                      name,code,N,E,Z (\"-\" passes a column over); without it\n"
           "                      the header names them (name/ptname/point/id/点号/点名,\n"
           "                      code/desc/编码/代码/特征码, N/Northing/北/北坐标,\n"
           "                      E/Easting/东/东坐标, Z/H/Height/Elev/Elevation/Alt/高程/\n"
           "                      高度); a column not read is named in a note\n"
           "  --text-height H     dxf-r12: label height in drawing units (default 1.0, 2 mm\n"
           "                      at 1:500)\n") +
        "  --label-offset D    " + Tr(kLabelOffsetHelp) +
        Tr("  --height-label      dxf-r12: a second label with Z below the name\n"
           "  -h, --help          show this text\n"
           "\n"
           "Formats. Each example is the point P1, code TREE, N 350.123, E 120.456, Z 45.600\n"
           "as the format writes it (\"|\" stands between lines); the input formats read the\n"
           "same layouts:\n");
    for (const auto& format : ConvertFormats())
        help += FormatHelp(format);
#ifdef STATIONLINK_WITHOUT_PROJ
    help += Tr("This build has no GDAL and no PROJ: it reads no drawing (dxf input) and no GIS\n"
               "layer, and transforms no coordinates.\n");
#else
    if (!exchange::GisLayersAvailable())
        help += Tr("This build has no GDAL: it reads no drawing (dxf input), Shapefile,\n"
                   "GeoPackage, GeoJSON, KML or GPX, and writes no Shapefile or GeoPackage.\n");
#endif
    help += Tr("\n"
               "Exit status: 0 success, 1 failure (message on standard error), 2 usage error.\n");
    return help;
}

namespace {

// What only the readers of other instruments' files note: the kind and the text after the
// input's name, in its forms for one and for more (the count first, then the first line).
struct InstrumentNotice {
    pointbook::NoticeKind kind;
    common::CountedMessage text; // `more` null: the text takes the first line alone
};
constexpr std::array<InstrumentNotice, 14> kInstrumentNotices = {{
    {pointbook::NoticeKind::nkWithoutCoordinates,
     common::MarkCount("%zu record of measurements only skipped, first on line %zu",
                       "%zu records of measurements only skipped, first on line %zu")},
    {pointbook::NoticeKind::nkMalformed,
     common::MarkCount(
         "%zu record truncated or holding a field that is no number skipped, first on line %zu",
         "%zu records truncated or holding a field that is no number skipped, first on line %zu")},
    {pointbook::NoticeKind::nkUnknownWord,
     common::MarkCount("%zu word of an unknown word index ignored, first on line %zu",
                       "%zu words of an unknown word index ignored, first on line %zu")},
    {pointbook::NoticeKind::nkBadUnit,
     common::MarkCount("%zu record naming a unit that is not known skipped, first on line %zu",
                       "%zu records naming a unit that is not known skipped, first on line %zu")},
    {pointbook::NoticeKind::nkUnitsAssumed,
     {common::Mark("no length unit declared; coordinates read as metres from line %zu"), nullptr}},
    {pointbook::NoticeKind::nkRounded,
     common::MarkCount(
         "%zu coordinate rounded to the 11 characters a point line holds, first on line %zu",
         "%zu coordinates rounded to the 11 characters a point line holds, first on line %zu")},
    {pointbook::NoticeKind::nkComputed,
     common::MarkCount(
         "%zu point computed from their station and observations, first on line %zu",
         "%zu points computed from their station and observations, first on line %zu")},
    {pointbook::NoticeKind::nkUnknownRecord,
     common::MarkCount("%zu record of a kind the format does not have skipped, first on line %zu",
                       "%zu records of a kind the format does not have skipped, first on line "
                       "%zu")},
    {pointbook::NoticeKind::nkStationConflict,
     common::MarkCount("%zu station naming a point read before at other coordinates skipped (the "
                       "point read first is kept), first on line %zu",
                       "%zu stations naming a point read before at other coordinates skipped (the "
                       "point read first is kept), first on line %zu")},
    {pointbook::NoticeKind::nkRepeatedWord,
     common::MarkCount("%zu record giving a word index twice (the last one read is kept), first "
                       "on line %zu",
                       "%zu records giving a word index twice (the last one read is kept), first "
                       "on line %zu")},
    {pointbook::NoticeKind::nkStationUnchecked,
     common::MarkCount("%zu station kept without the check for a point of the same name read "
                       "before (only the latest 65536 names are remembered), first on line %zu",
                       "%zu stations kept without the check for a point of the same name read "
                       "before (only the latest 65536 names are remembered), first on line %zu")},
    {pointbook::NoticeKind::nkOtherGeometry,
     common::MarkCount("%zu feature other than points (lines, polygons, labels naming no point) "
                       "not read, first the feature numbered %zu",
                       "%zu features other than points (lines, polygons, labels naming no point) "
                       "not read, first the feature numbered %zu")},
    {pointbook::NoticeKind::nkTransformed,
     common::MarkCount("%zu point transformed from the file's coordinate system to that of --crs, "
                       "first the feature numbered %zu",
                       "%zu points transformed from the file's coordinate system to that of "
                       "--crs, first the feature numbered %zu")},
    {pointbook::NoticeKind::nkGridNumbers,
     common::MarkCount("%zu point read as grid coordinates, which the file's system says are "
                       "longitude and latitude but cannot be, first the feature numbered %zu",
                       "%zu points read as grid coordinates, which the file's system says are "
                       "longitude and latitude but cannot be, first the feature numbered %zu")},
}};

void ReportNote(const CommandContext& context, const std::string& input, const std::string& text) {
    std::fprintf(context.err, "stationlink-cli convert: %s: %s\n", input.c_str(), text.c_str());
}

// The words of the kinds a drawing or GIS file's features are noted with as well, by their
// feature's number; a feature is skipped as malformed for a height that is no number, a
// coordinate that is no finite number or a position the transformation cannot take.
constexpr std::array<InstrumentNotice, 4> kFeatureNotices = {{
    {pointbook::NoticeKind::nkOutOfRange,
     common::MarkCount("coordinates outside -1000000..10000000 replaced by 0 in %zu point, first "
                       "the feature numbered %zu",
                       "coordinates outside -1000000..10000000 replaced by 0 in %zu points, "
                       "first the feature numbered %zu")},
    {pointbook::NoticeKind::nkFieldCut,
     common::MarkCount("fields cut to what a point line holds (8 bytes of a name or code, 11 "
                       "characters of a coordinate) in %zu point, first the feature numbered %zu",
                       "fields cut to what a point line holds (8 bytes of a name or code, 11 "
                       "characters of a coordinate) in %zu points, first the feature numbered "
                       "%zu")},
    {pointbook::NoticeKind::nkMalformed,
     common::MarkCount("%zu point skipped for a height that is no number, a coordinate that is "
                       "no finite number or a position the transformation cannot take, first "
                       "the feature numbered %zu",
                       "%zu points skipped for a height that is no number, a coordinate that is "
                       "no finite number or a position the transformation cannot take, first "
                       "the feature numbered %zu")},
    {pointbook::NoticeKind::nkRounded,
     common::MarkCount("%zu coordinate rounded to the 11 characters a point line holds, first "
                       "the feature numbered %zu",
                       "%zu coordinates rounded to the 11 characters a point line holds, first "
                       "the feature numbered %zu")},
}};

// The words of a feature's note of `kind`; nothing for a kind told as other files' are.
const InstrumentNotice* FeatureNotice(pointbook::NoticeKind kind) {
    for (const InstrumentNotice& notice : kFeatureNotices)
        if (notice.kind == kind)
            return &notice;
    return nullptr;
}

void ReportCounted(const CommandContext& context, const std::string& input,
                   const InstrumentNotice& notice, const pointbook::NoticeTally::Entry& entry) {
    ReportNote(context, input,
               FormatText(TrCount(notice.text.one, notice.text.more, entry.count), entry.count,
                          entry.first_line));
}

void ReportInstrumentNotices(const CommandContext& context, const ConversionResult& result,
                             const std::string& input, bool features) {
    for (const InstrumentNotice& notice : kInstrumentNotices) {
        const auto& entry = result.notices.Of(notice.kind);
        if (entry.count == 0)
            continue;
        const InstrumentNotice* feature_notice = features ? FeatureNotice(notice.kind) : nullptr;
        if (feature_notice)
            ReportCounted(context, input, *feature_notice, entry);
        else if (notice.text.more)
            ReportCounted(context, input, notice, entry);
        else
            ReportNote(context, input, FormatText(Tr(notice.text.one), entry.first_line));
    }
}

// What the input's notes count and number: its lines, its records (of several lines, or of a
// file whose lines are not all records) or the features of a drawing or GIS file.
enum class ReadUnit { ruLines, ruRecords, ruFeatures };

ReadUnit ReadUnitOf(const exchange::InputFormat& input) {
    const exchange::RecordReader reader = input.format->reader;
    if (reader == exchange::RecordReader::rrGisLayer || reader == exchange::RecordReader::rrDrawing)
        return ReadUnit::ruFeatures;
    if (exchange::RecordSource::IsFramedByCount(input) ||
        reader == exchange::RecordReader::rrSurvey)
        return ReadUnit::ruRecords;
    return ReadUnit::ruLines;
}

// Once per kind: what reading changed, with a count and the first line.
void ReportNotices(const CommandContext& context, const ConversionResult& result,
                   const std::string& input, ReadUnit unit) {
    const bool records = unit == ReadUnit::ruRecords;
    const bool features = unit == ReadUnit::ruFeatures;
    using pointbook::NoticeKind;
    const auto& out_of_range = result.notices.Of(NoticeKind::nkOutOfRange);
    if (out_of_range.count > 0 && features)
        ReportCounted(context, input, *FeatureNotice(NoticeKind::nkOutOfRange), out_of_range);
    else if (out_of_range.count > 0)
        ReportNote(context, input,
                   FormatText(TrCount("coordinates outside -1000000..10000000 replaced by 0 "
                                      "on %zu line, first on line %zu",
                                      "coordinates outside -1000000..10000000 replaced by 0 "
                                      "on %zu lines, first on line %zu",
                                      out_of_range.count),
                              out_of_range.count, out_of_range.first_line));
    const auto& unused = result.notices.Of(NoticeKind::nkUnusedColumn);
    if (unused.count > 0)
        ReportNote(
            context, input,
            FormatText(TrCount("%zu column not read: %s", "%zu columns not read: %s", unused.count),
                       unused.count, unused.example.c_str()));
    const auto& zoned = result.notices.Of(NoticeKind::nkZonedEasting);
    if (zoned.count > 0)
        ReportNote(
            context, input,
            FormatText(TrCount("E %s looks like an easting with zone number %d; the "
                               "point book holds eastings below 10000000 (%zu easting "
                               "like it, first on line %zu)",
                               "E %s looks like an easting with zone number %d; the "
                               "point book holds eastings below 10000000 (%zu eastings "
                               "like it, first on line %zu)",
                               zoned.count),
                       zoned.example.c_str(),
                       pointbook::EastingZone(common::ParseNumber(zoned.example)).value_or(0),
                       zoned.count, zoned.first_line));
    const auto& cut = result.notices.Of(NoticeKind::nkFieldCut);
    if (cut.count > 0 && features)
        ReportCounted(context, input, *FeatureNotice(NoticeKind::nkFieldCut), cut);
    else if (cut.count > 0)
        ReportNote(context, input,
                   FormatText(TrCount("fields cut to what a point line holds (8 bytes of a "
                                      "name or code, 11 characters of a coordinate) on %zu "
                                      "line, first on line %zu",
                                      "fields cut to what a point line holds (8 bytes of a "
                                      "name or code, 11 characters of a coordinate) on %zu "
                                      "lines, first on line %zu",
                                      cut.count),
                              cut.count, cut.first_line));
    const auto& dropped = result.notices.Of(NoticeKind::nkLineDropped);
    if (dropped.count > 0 && unit == ReadUnit::ruFeatures)
        ReportNote(context, input,
                   FormatText(TrCount("%zu point dropped as without a name, N or E, first the "
                                      "feature numbered %zu",
                                      "%zu points dropped as without a name, N or E, first the "
                                      "feature numbered %zu",
                                      dropped.count),
                              dropped.count, dropped.first_line));
    else if (dropped.count > 0)
        ReportNote(context, input,
                   FormatText(records ? TrCount("%zu record dropped as empty or without a "
                                                "name, N or E, first on line %zu",
                                                "%zu records dropped as empty or without a "
                                                "name, N or E, first on line %zu",
                                                dropped.count)
                                      : TrCount("%zu line dropped as empty or without a "
                                                "name, N or E, first on line %zu",
                                                "%zu lines dropped as empty or without a "
                                                "name, N or E, first on line %zu",
                                                dropped.count),
                              dropped.count, dropped.first_line));
    // The point book drops the rest without a word; a batch run should not lose it unseen.
    const auto& past = result.notices.Of(NoticeKind::nkPastLimit);
    if (past.count > 0 && unit == ReadUnit::ruFeatures)
        std::fprintf(context.err, "stationlink-cli convert: %s\n",
                     FormatText(Tr("only the first %zu points of %s were kept, as in the point "
                                   "book (%zu left out, first the feature numbered %zu); "
                                   "--no-limit keeps them all"),
                                exchange::kPointBookLimit, input.c_str(), past.count,
                                past.first_line)
                         .c_str());
    else if (past.count > 0)
        std::fprintf(
            context.err, "stationlink-cli convert: %s\n",
            FormatText(records ? Tr("only the first %zu records of %s were kept, as in the "
                                    "point book (%zu left out, first on line %zu); "
                                    "--no-limit keeps them all")
                               : Tr("only the first %zu lines of %s were kept, as in the "
                                    "point book (%zu left out, first on line %zu); "
                                    "--no-limit keeps them all"),
                       exchange::kPointBookLimit, input.c_str(), past.count, past.first_line)
                .c_str());
    ReportInstrumentNotices(context, result, input, features);
}

// What the coordinate system made of the points: those outside its area, the datum step.
void ReportCoordinateNotes(const CommandContext& context, const ConversionResult& result,
                           int epsg) {
    if (result.outside_area > 0)
        std::fprintf(context.err, "stationlink-cli convert: %s\n",
                     FormatText(TrCount("%zu point more than %g degrees outside the area of "
                                        "use of EPSG:%d, first '%s'",
                                        "%zu points more than %g degrees outside the area of "
                                        "use of EPSG:%d, first '%s'",
                                        result.outside_area),
                                static_cast<std::size_t>(result.outside_area),
                                exchange::kAreaMarginDegrees, epsg,
                                exchange::ContentToUtf8(result.first_outside).c_str())
                         .c_str());
    if (!result.datum_note.empty())
        std::fprintf(context.err, "stationlink-cli convert: %s\n", result.datum_note.c_str());
}

// The options beyond the formats, checked against them; an empty text when all is well.
std::string ApplyOptions(const ConvertOptions& options, exchange::InputFormat& input,
                         const exchange::ExportFormat& output, const std::string& to_name,
                         const std::optional<exchange::TransformParams>& params,
                         ConversionRequest& request) {
    using exchange::TextEncoding;
    exchange::OutputOptions& out = request.options;
    out.encoding = output.encoding;
    const bool input_chooses = input.format->chooses_encoding;
    const bool output_chooses = output.chooses_encoding;
    const auto encoding_of = [](const std::string& text, const char* option,
                                std::string& error) -> std::optional<TextEncoding> {
        auto encoding = exchange::ParseTextEncoding(text);
        if (!encoding)
            error =
                FormatText(Tr("%s: unknown encoding '%s' (gb2312 or utf-8)"), option, text.c_str());
        return encoding;
    };
    std::string error;
    if (!options.encoding.empty()) {
        const auto encoding = encoding_of(options.encoding, "--encoding", error);
        if (!encoding)
            return error;
        if (!input_chooses && !output_chooses)
            return Tr("--encoding: neither format has a choice (job files are GB2312)");
        if (input_chooses)
            input.encoding = *encoding;
        if (output_chooses)
            out.encoding = *encoding;
    }
    if (!options.from_encoding.empty()) {
        const auto encoding = encoding_of(options.from_encoding, "--from-encoding", error);
        if (!encoding)
            return error;
        if (!input_chooses && *encoding == TextEncoding::teUtf8)
            return Tr("--from-encoding: job files are GB2312");
        input.encoding = *encoding;
    }
    if (!options.to_encoding.empty()) {
        const auto encoding = encoding_of(options.to_encoding, "--to-encoding", error);
        if (!encoding)
            return error;
        if (!output_chooses && *encoding != out.encoding)
            return FormatText(Tr("--to-encoding: %s is always %s"), to_name.c_str(),
                              out.encoding == TextEncoding::teUtf8 ? "utf-8" : "gb2312");
        out.encoding = *encoding;
    }
    FormatSettings settings{input, output, to_name, out, params ? &*params : nullptr};
    if (std::string format_error = ApplyFormatOptions(options, settings); !format_error.empty())
        return format_error;
    request.strict = options.strict;
    return {};
}

} // namespace

int RunConvert(const CommandContext& context) {
    const ParsedConvertOptions parsed = ParseConvertOptions(context.arguments);
    const ConvertOptions& options = parsed.options;
    if (options.help) {
        std::fputs(MakeConvertHelp().c_str(), context.out);
        return kExitSuccess;
    }
    if (!parsed.usage_error.empty())
        return ReportUsageError(context, kCommand, parsed.usage_error);
    const FormatChoice from = ChooseFormat(Direction::drInput, options.from, options.input);
    if (!from.format)
        return ReportUsageError(context, kCommand, from.usage_error);
    const FormatChoice to = ChooseFormat(Direction::drOutput, options.to, options.output);
    if (!to.format)
        return ReportUsageError(context, kCommand, to.usage_error);

    ConversionRequest request{options.input,
                              options.output,
                              exchange::InputFormatOf(*from.format->input),
                              to.format->output,
                              options.no_limit ? exchange::kNoRecordLimit
                                               : exchange::kPointBookLimit,
                              exchange::DefaultUserFormat()};
    const exchange::ExportFormat& output = *to.format->output;
    std::optional<exchange::TransformParams> params;
    std::unique_ptr<exchange::PointTransform> transform;
    if (!options.transform.empty()) {
        exchange::ParamsRead read =
            exchange::LoadParamsFile(common::PathFromUtf8(options.transform));
        if (!read.params)
            return ReportFailure(context, kCommand,
                                 read.file_error ? ErrorText(*read.file_error) : read.error);
        params = read.params;
    }
    const std::string option_error =
        ApplyOptions(options, request.from, output, to.format->name, params, request);
    if (!option_error.empty())
        return ReportUsageError(context, kCommand, option_error);
    if (params) {
        auto made = exchange::PointTransform::FromParams(*params);
        if (!made.transform)
            return ReportFailure(context, kCommand, options.transform + ": " + made.error);
        transform = std::move(made.transform);
        request.transform = transform.get();
    }
    // A system neither side carries is a value the user gave that changes nothing.
    const bool crs_used =
        exchange::Takes(from.format->input->options, exchange::FormatOption::foCrs) ||
        exchange::Takes(output.options, exchange::FormatOption::foCrs) ||
        !options.transform.empty();
    if (!options.crs.empty() && !crs_used) {
        if (!options.quiet || options.strict)
            std::fprintf(context.err, "stationlink-cli convert: %s\n",
                         FormatText(Tr("--crs %s: neither %s nor %s carries a coordinate "
                                       "system; the points are written as they are"),
                                    options.crs.c_str(), from.format->name.c_str(),
                                    to.format->name.c_str())
                             .c_str());
        if (options.strict)
            return ReportFailure(
                context, kCommand,
                FormatText(Tr("--strict: %s was not written"), options.output.c_str()));
    }
    if (output.writer == exchange::RecordWriter::rwUserDefined) {
        std::error_code code;
        const std::optional<std::filesystem::path> file =
            options.user_format ? std::optional(common::PathFromUtf8(*options.user_format))
                                : std::nullopt;
        UserFormatChoice choice = ChooseUserFormat(file, std::filesystem::current_path(code),
                                                   SettingsDirectory(context.program));
        if (!choice.error.empty())
            return ReportUsageError(context, kCommand, choice.error);
        if (!choice.note.empty() && !options.quiet)
            std::fprintf(context.err, "stationlink-cli convert: %s\n", choice.note.c_str());
        request.user_format = std::move(choice.format);
    }
    const ConversionResult result = ConvertPointFile(request);
    if (result.error)
        return ReportFailure(context, kCommand, ErrorText(*result.error));
    if (result.looks_like_utf8 && !options.quiet)
        std::fprintf(context.err, "stationlink-cli convert: %s\n",
                     FormatText(Tr("warning: %s was read as GB2312 but looks like UTF-8 (a "
                                   "byte-order mark, or text that is valid UTF-8 and no valid "
                                   "GB2312); --encoding utf-8 reads it as UTF-8"),
                                options.input.c_str())
                         .c_str());
    // --strict refuses what the notes tell, so they are told even with --quiet: they are why.
    if (!options.quiet || result.refused_as_strict)
        ReportNotices(context, result, options.input, ReadUnitOf(request.from));
    if (!options.quiet)
        ReportCoordinateNotes(context, result, request.options.epsg);
    if (result.refused_as_strict) {
        return ReportFailure(
            context, kCommand,
            FormatText(Tr("--strict: %s was not written"), options.output.c_str()));
    }
    return kExitSuccess;
}

} // namespace cli
