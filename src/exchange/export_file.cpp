// The export run over the record sink.
#include "exchange/export_file.h"

#include "common/messages.h"
#include "common/text.h"
#include "exchange/coordinate_systems.h"
#include "exchange/gis_layer_writer.h"

namespace exchange {
namespace {

// A Shapefile or GeoPackage is no byte stream: OGR writes it, and it takes the target's place
// only when it is complete.
common::Status WriteGisLayerFile(const std::filesystem::path& target, const ExportFormat& format,
                                 const std::vector<std::string>& point_lines, int epsg) {
    GisLayerWriter writer;
    // A Status tests true when it carries an error, so this returns early on failure; Commit below
    // is reached only after every line was added.
    if (auto error = writer.Create(target, format.ogr_driver, epsg))
        return error;
    std::string error;
    for (const std::string& line : point_lines)
        if (!writer.Add(line, error))
            return common::Error{common::kCannotWrite, target, error};
    return writer.Commit();
}

} // namespace

std::string TransformProblem(const ExportFormat& format, int epsg) {
    if (!format.needs_coordinate_system || ThreadTransform(epsg))
        return {};
    // Made only after ThreadTransform has given nothing, to get the error text for the message.
    return GridToWgs84::Make(epsg).error;
}

// WriteExportFile does not ask this: it has the record count from its list and makes the extent
// pass itself.
bool NeedsFirstPass(const ExportFormat& format) {
    return format.needs_record_count || format.needs_drawing_extent;
}

// An EPSG code of 0 stands for no known system.
bool WritesPrj(const ExportFormat& format, const OutputOptions& options) {
    return format.writes_prj && options.epsg != 0;
}

common::Status PrjCompanion::Prepare(const std::filesystem::path& target,
                                     const ExportFormat& format, const OutputOptions& options) {
    // Reset first, so that after a failed or skipped preparation Commit does nothing, even if an
    // earlier one succeeded.
    prepared_ = false;
    std::error_code code;
    // With the error code passed, a target that does not exist yet throws nothing and counts as no
    // device.
    if (!WritesPrj(format, options) || std::filesystem::is_character_file(target, code))
        return {};
    // Lower-cased, so that site.PRJ is refused as well as site.prj.
    if (common::LowerAscii(target.extension().string()) == ".prj")
        return common::Error{common::kCannotWrite, target,
                             "the coordinate system's .prj goes beside the file under this very "
                             "name and would replace it: give the file another extension (.csv)"};
    std::filesystem::path prj = target;
    prj.replace_extension(".prj");
    const std::optional<std::string> text = CrsPrjText(options.epsg);
    if (!text)
        return common::Error{
            common::kCannotWrite, prj,
            common::FormatText(common::Tr("PROJ has no definition of EPSG:%d"), options.epsg)};
    if (common::Status error = file_.Open(prj))
        return error;
    if (common::Status error = file_.Write(*text + "\r\n"))
        return error;
    // Set only once the text is written in full, so Commit never makes a partly written .prj
    // final.
    prepared_ = true;
    return {};
}

common::Status PrjCompanion::Commit() {
    if (!prepared_)
        return {};
    // Cleared before the commit, so a second call does nothing, whether or not this one succeeds.
    prepared_ = false;
    return file_.Commit();
}

common::Status WriteExportRecords(common::AtomicFile& file, const ExportFormat& format,
                                  std::size_t count,
                                  const std::function<bool(std::string& point_line)>& next,
                                  const UserFormat& user_format, const OutputOptions& options,
                                  const DxfDrawingSummary& extent) {
    const RecordSink sink(format, user_format, format.needs_record_count ? count : kNoCount,
                          options, extent);
    if (common::Status error = file.Write(sink.Head()))
        return error;
    std::string point_line, bytes, error;
    // `index < count` is tested first, so `next` is not called again once `count` records are
    // written.
    for (std::size_t index = 0; index < count && next(point_line); ++index) {
        // AppendRecord adds to the buffer, so it is emptied each time or earlier records would be
        // written again.
        bytes.clear();
        // A record the format cannot hold fails the export rather than vanish from it.
        if (!sink.AppendRecord(bytes, point_line, index, error))
            return common::Error{common::kCannotWrite, file.Target(), error};
        if (common::Status failed = file.Write(bytes))
            return failed;
    }
    return file.Write(sink.Tail());
}

common::Status WriteExportFile(const std::filesystem::path& target, const ExportFormat& format,
                               const std::vector<std::string>& point_lines,
                               const UserFormat& user_format, const OutputOptions& options) {
    // These formats go through OGR, so the atomic file and the .prj steps below do not apply to
    // them.
    if (format.writer == RecordWriter::rwGisLayer)
        return WriteGisLayerFile(target, format, point_lines, options.epsg);
    // This check and the extent pass come before the file is opened, so a refused system or point
    // fails before any output is started.
    if (const std::string problem = TransformProblem(format, options.epsg); !problem.empty())
        return common::Error{common::kCannotWrite, target, problem};
    DxfDrawingSummary extent;
    std::string error;
    if (format.needs_drawing_extent)
        for (const std::string& line : point_lines)
            if (!extent.Add(line, error))
                return common::Error{common::kCannotWrite, target, error};
    common::AtomicFile file;
    if (common::Status failed = file.Open(target))
        return failed;
    // Prepared ahead of the records, so a .prj that cannot be made fails the run before they are
    // written.
    PrjCompanion prj;
    if (common::Status failed = prj.Prepare(target, format, options))
        return failed;
    std::size_t next_line = 0;
    const auto next = [&](std::string& point_line) {
        if (next_line == point_lines.size())
            return false;
        point_line = point_lines[next_line++];
        return true;
    };
    if (common::Status failed = WriteExportRecords(file, format, point_lines.size(), next,
                                                   user_format, options, extent))
        return failed;
    // On failure the return keeps prj.Commit from running, so no new .prj appears beside the old
    // file.
    if (common::Status failed = file.Commit())
        return failed;
    return prj.Commit();
}

} // namespace exchange
