// Streaming a point file from one format into another: batches of records are read and
// written in order on this thread and converted on worker threads in between, so memory holds
// a fixed number of batches whatever the size of the file.
#include "cli/point_conversion.h"

#include "cli/batch_pipeline.h"
#include "cli/byte_output.h"
#include "common/open_file.h"
#include "exchange/byte_input.h"
#include "exchange/export_file.h"
#include "exchange/gis_layer_writer.h"
#include "exchange/gis_writers.h"
#include "pointbook/point_line.h"

namespace cli {
namespace {

constexpr std::size_t kMostWorkers = 7;

// What the batch's lines show of their encoding, read as GB2312: cut and gathered here, on the
// workers, rather than as the lines are read; a block of ASCII lines shows nothing of it.
void GatherEvidence(const exchange::RecordSource& source, Batch& batch) {
    if (source.Format().encoding == exchange::TextEncoding::teGb2312 && !source.ReadsSurvey() &&
        !source.ReadsFeatures() && !(batch.input.in_text && exchange::IsAscii(batch.input.text)))
        for (std::size_t line = 0; line < batch.input.records * source.LinesPerRecord(); ++line)
            batch.evidence.AddLine(batch.input.Line(line), batch.input.first_line + line == 1);
}

// The point lines of the batch's records that come back out of the table as record rows (moved
// by the fitted transformation, when there is one), and what reading them changed. The record
// source makes each row as the table's row rule writes it back.
void KeepRecordRows(const exchange::RecordSource& source, const exchange::PointTransform* transform,
                    Batch& batch) {
    const exchange::PointTransform* moving = transform ? exchange::ThreadCopy(*transform) : nullptr;
    batch.lines_for_rows = false;
    batch.row_ends.clear();
    batch.notices = {};
    batch.evidence = {};
    batch.error.clear();
    const std::size_t per_record = source.LinesPerRecord();
    batch.input.SplitText();
    GatherEvidence(source, batch);
    // Every row is a point line, of one width: each is written in its place, in room for all
    // the batch's records kept from batch to batch (the bytes past the last row's end are left
    // over).
    if (const std::size_t room = batch.input.records * pointbook::kPointLineWidth;
        batch.rows.size() < room)
        batch.rows.resize(room);
    std::size_t end = 0; // of the rows kept
    exchange::RecordRead read;
    for (std::size_t record = 0; record < batch.input.records; ++record) {
        const std::size_t line = batch.input.LineOf(record, per_record);
        const bool record_row =
            source.ReadRecordRow(batch.input, record, read, batch.rows.data() + end);
        if (!read.error.empty()) {
            batch.error = std::move(read.error);
            break;
        }
        batch.notices.AddLine(read.notes, line);
        if (!record_row) {
            batch.notices.Add(pointbook::NoticeKind::nkLineDropped, line);
            continue;
        }
        std::size_t size = pointbook::kPointLineWidth;
        if (moving) {
            const auto moved =
                exchange::TransformPointLine(std::string_view(batch.rows).substr(end, size),
                                             *moving, line, batch.notices, batch.error);
            if (!moved)
                break;
            batch.rows.replace(end, size, *moved); // the records after it keep their room
            size = moved->size();
        }
        end += size;
        batch.row_ends.push_back(end);
    }
}

// The batch's lines as read, for a drawing that makes their record rows' records itself
// (exchange::RecordSink::AppendRecordRows), when they are their point lines as they stand: its
// render step then tells the lines that make no row. Other batches keep their rows.
void KeepLinesForRows(const exchange::RecordSource& source, Batch& batch) {
    batch.lines_for_rows = source.TakesLinesAsTheyStand(batch.input);
    if (!batch.lines_for_rows) {
        KeepRecordRows(source, nullptr, batch);
        return;
    }
    batch.rows.clear();
    batch.row_ends.clear();
    batch.notices = {};
    batch.evidence = {};
    batch.error.clear();
    batch.input.SplitText();
    GatherEvidence(source, batch);
}

// The batch's records as read, in place of its rows, for a first pass that wants only the
// extent of the rows: each line's row is viewed as it is gathered (pointbook::ViewRecordRow)
// rather than written, and reading fails where it fails in the full pass.
void KeepReadLines(const exchange::RecordSource& source, Batch& batch) {
    batch.rows.clear();
    batch.row_ends.clear();
    batch.error.clear();
    batch.input.SplitText();
    // Lines that are their point lines are viewed where they were read, not copied.
    if (source.TakesLinesAsTheyStand(batch.input))
        return;
    exchange::RecordRead read;
    for (std::size_t record = 0; record < batch.input.records; ++record) {
        source.ReadPointLine(batch.input, record, read);
        if (!read.error.empty()) {
            batch.error = std::move(read.error);
            return;
        }
        batch.rows += read.point_line;
        batch.row_ends.push_back(batch.rows.size());
    }
}

// What a pass keeps of the records for its render step: the record rows, the point lines as
// read (rows not moved by a transformation, and neither notes nor a count wanted), or the lines
// as read for a render step that makes their rows' records (KeepLinesForRows).
enum class PassRows { prRecordRows, prReadLines, prLinesForRows };

// One pass over the records; answers the number of record rows (of lines read, for
// prReadLines; none for the batches of prLinesForRows that keep no rows). The first failure of a
// batch ends the pass's output (later batches are still read, but nothing more is written).
// `render_reads_first_index`: false when render gives no record its index.
common::Status RunPass(exchange::RecordSource& source, const exchange::PointTransform* transform,
                       PassRows kept, const std::function<void(Batch&)>& render,
                       const std::function<void(Batch&)>& write, std::size_t& rows,
                       pointbook::NoticeTally& notices, exchange::EncodingEvidence& evidence,
                       const std::string& output, bool render_reads_first_index = true) {
    if (auto error = source.BeginPass())
        return error;
    std::string failure;
    bool failed_in_output = false;
    const BatchSteps steps{
        [&](Batch& batch) { return source.ReadLineBlock(batch.input); },
        [&](Batch& batch) {
            if (kept == PassRows::prReadLines)
                KeepReadLines(source, batch);
            else if (kept == PassRows::prLinesForRows)
                KeepLinesForRows(source, batch);
            else
                KeepRecordRows(source, transform, batch);
        },
        [&](Batch& batch) {
            if (!batch.error.empty())
                return;
            render(batch);
            batch.error_in_output = !batch.error.empty();
        },
        [&](Batch& batch) {
            if (!failure.empty())
                return;
            if (!batch.error.empty()) {
                failure = batch.error;
                failed_in_output = batch.error_in_output;
                return;
            }
            notices.Merge(batch.notices);
            evidence.Merge(batch.evidence);
            write(batch);
        },
        render_reads_first_index,
    };
    rows = RunBatches(steps, SuggestedWorkers(kMostWorkers));
    if (auto error = source.PassError())
        return error;
    if (failure.empty())
        return {};
    if (failed_in_output)
        return common::Error{common::kCannotWrite, output, failure};
    return common::Error{common::kCannotRead, source.Name(), failure};
}

ConversionResult Failed(common::Error error) {
    ConversionResult result;
    result.error = std::move(error);
    return result;
}

// Counts the batch's rows that lie outside the coordinate system's area of use.
void CountOutsideArea(const exchange::GridToWgs84& transform, const exchange::GeoBox& area,
                      Batch& batch) {
    batch.outside_area = 0;
    batch.first_outside.clear();
    const exchange::GridToWgs84* own = exchange::ThreadCopy(transform);
    std::string unused;
    for (std::size_t row = 0; own && row < batch.RowCount(); ++row) {
        const auto point = exchange::ReadPointCoordinates(batch.Row(row), unused);
        const auto geographic = point ? own->Transform(point->e, point->n, point->z) : std::nullopt;
        // A point PROJ cannot take is the writer's error, not counted here.
        if (!geographic || exchange::InsideArea(area, geographic->longitude, geographic->latitude))
            continue;
        if (batch.outside_area++ == 0)
            batch.first_outside = pointbook::GetPointName(batch.Row(row));
    }
}

void TakeReadersNotes(const exchange::RecordSource& source, ConversionResult& result) {
    result.stopped_at_limit = source.StoppedAtLimit();
    result.notices.Add(pointbook::NoticeKind::nkPastLimit, source.FirstLinePastLimit(),
                       source.LeftPastLimit());
    result.notices.Merge(source.InstrumentNotes());
}

// A Shapefile or GeoPackage is no byte stream: OGR writes it, a feature per record row, in the
// order the rows come, and it takes the target's place only when it is complete.
ConversionResult ConvertIntoGisLayer(const ConversionRequest& request,
                                     exchange::RecordSource& source) {
    const exchange::ExportFormat& to = *request.to;
    if (request.output == "-")
        return Failed(common::Error{common::kCannotWrite, request.output,
                                    std::string(to.file.name) +
                                        " is written to a file, not to standard output"});
    // The layer is written in the grid; its points are still checked against the system's area,
    // so a system whose transformation cannot be made (PROJ missing) is refused.
    const int epsg = request.options.epsg;
    std::unique_ptr<exchange::GridToWgs84> grid;
    if (epsg != 0) {
        auto made = exchange::GridToWgs84::Make(epsg);
        if (!made.transform)
            return Failed(common::Error{made.error, {}, {}});
        grid = std::move(made.transform);
    }
    exchange::GisLayerWriter writer;
    if (auto error = writer.Create(common::PathFromUtf8(request.output), to.ogr_driver,
                                   request.options.epsg))
        return Failed(*error);
    ConversionResult result;
    std::string failure;
    const std::optional<exchange::GeoBox> area = grid ? exchange::CrsAreaOfUse(epsg) : std::nullopt;
    const auto check = [&](Batch& batch) {
        if (grid && area)
            CountOutsideArea(*grid, *area, batch);
    };
    const auto write = [&](const Batch& batch) {
        if (batch.outside_area > 0 && result.outside_area == 0)
            result.first_outside = batch.first_outside;
        result.outside_area += batch.outside_area;
        for (std::size_t row = 0; failure.empty() && row < batch.RowCount(); ++row)
            writer.Add(batch.Row(row), failure);
    };
    std::size_t written = 0;
    exchange::EncodingEvidence unused;
    if (auto error = RunPass(source, request.transform, PassRows::prRecordRows, check, write,
                             written, result.notices, unused, request.output)) {
        result.error = error;
        return result;
    }
    if (!failure.empty())
        return Failed(common::Error{common::kCannotWrite, request.output, failure});
    TakeReadersNotes(source, result);
    if (request.strict && (result.notices.Any() || result.outside_area > 0)) {
        result.refused_as_strict = true;
        return result;
    }
    result.error = writer.Commit();
    return result;
}

} // namespace

ConversionResult ConvertPointFile(const ConversionRequest& request) {
    const exchange::ExportFormat& to = *request.to;
    if (const std::string problem = exchange::TransformProblem(to, request.options.epsg);
        !problem.empty())
        return Failed(common::Error{problem, {}, {}});
    const int epsg = request.options.epsg;
    // A map's datum step is chosen for the area of all points, gathered in a first pass.
    const bool map = to.needs_coordinate_system;
    const bool gather_extent = to.needs_drawing_extent || map;
    const bool count_first = exchange::NeedsFirstPass(to) || map;
    const exchange::InputPasses passes =
        count_first || exchange::RecordSource::ReadsTwice(request.from)
            ? exchange::InputPasses::ipSeveral
            : exchange::InputPasses::ipOnce;
    exchange::ByteInput input;
    if (auto error = input.Open(request.input, passes))
        return Failed(*error);
    exchange::RecordSource source(request.from, input, request.limit);
    if (to.writer == exchange::RecordWriter::rwGisLayer)
        return ConvertIntoGisLayer(request, source);

    // Formats without a count never see one, so none of their records counts as the last.
    std::size_t count = static_cast<std::size_t>(-1);
    exchange::DxfDrawingSummary extent;
    if (count_first) {
        pointbook::NoticeTally ignored;
        exchange::EncodingEvidence unused;
        // Only the extent wanted: the rows are viewed in the lines as read, not written.
        const PassRows kept = gather_extent && !to.needs_record_count && !request.transform
                                  ? PassRows::prReadLines
                                  : PassRows::prRecordRows;
        const auto gather = [gather_extent, kept, &source](Batch& batch) {
            batch.extent = {};
            if (gather_extent && kept == PassRows::prReadLines &&
                source.TakesLinesAsTheyStand(batch.input)) {
                for (std::size_t line = 0; line < batch.input.records; ++line)
                    if (!batch.extent.AddRecordRow(batch.input.Line(line), batch.error))
                        return;
                return;
            }
            for (std::size_t row = 0; gather_extent && row < batch.RowCount(); ++row)
                if (!(kept == PassRows::prReadLines
                          ? batch.extent.AddRecordRow(batch.Row(row), batch.error)
                          : batch.extent.Add(batch.Row(row), batch.error)))
                    return;
        };
        const auto merge = [&](const Batch& batch) { extent.Merge(batch.extent); };
        if (auto error = RunPass(source, request.transform, kept, gather, merge, count, ignored,
                                 unused, request.output, false))
            return Failed(*error);
        if (!to.needs_record_count)
            count = static_cast<std::size_t>(-1);
    }

    ConversionResult result;
    exchange::OutputOptions options = request.options;
    std::shared_ptr<const exchange::GridToWgs84> grid;
    if (epsg != 0) {
        std::optional<exchange::GeoBox> job_area;
        if (map && extent.any)
            job_area = exchange::GridBoxToGeographic(epsg, extent.min_e, extent.min_n, extent.max_e,
                                                     extent.max_n);
        auto made = exchange::GridToWgs84::Make(epsg, job_area);
        if (!made.transform)
            return Failed(common::Error{made.error, {}, {}});
        grid = std::move(made.transform);
        if (map) {
            options.transform = grid;
            result.datum_note = exchange::DatumNote(grid->Step());
        }
    }
    const std::optional<exchange::GeoBox> area =
        epsg != 0 ? exchange::CrsAreaOfUse(epsg) : std::nullopt;

    ByteOutput output;
    if (auto error = output.Open(request.output))
        return Failed(*error);
    // The .prj is written first and committed after the file: both or neither.
    exchange::PrjCompanion prj;
    if (request.output != "-")
        if (auto error = prj.Prepare(common::PathFromUtf8(request.output), to, request.options)) {
            output.Discard();
            return Failed(*error);
        }
    const exchange::RecordSink writer(to, request.user_format, count, options, extent);
    output.Append(writer.Head());
    const auto render = [&](Batch& batch) {
        if (grid && area)
            CountOutsideArea(*grid, *area, batch);
        batch.bytes.clear();
        if (batch.lines_for_rows)
            writer.AppendRecordRows(batch.bytes,
                                    {batch.input.text_lines.data(), batch.input.records},
                                    batch.input.first_line, batch.notices, batch.error);
        else
            writer.AppendRecords(batch.bytes, {batch.rows, batch.row_ends}, batch.first_index,
                                 batch.error);
    };
    const auto write = [&](Batch& batch) {
        if (batch.outside_area > 0 && result.outside_area == 0)
            result.first_outside = batch.first_outside;
        result.outside_area += batch.outside_area;
        output.Take(batch.bytes);
    };
    // A drawing of a job file's lines, which neither move nor are looked up in an area, makes
    // the records of their rows without writing the rows.
    const PassRows kept = writer.DrawsRecordRows() && !request.transform && !(grid && area)
                              ? PassRows::prLinesForRows
                              : PassRows::prRecordRows;
    std::size_t written = 0;
    exchange::EncodingEvidence evidence;
    if (auto error = RunPass(source, request.transform, kept, render, write, written,
                             result.notices, evidence, request.output, writer.NumbersRecords())) {
        output.Discard();
        result.error = error;
        return result;
    }
    TakeReadersNotes(source, result);
    result.looks_like_utf8 = evidence.LooksLikeUtf8();
    if (request.strict && (result.notices.Any() || result.outside_area > 0)) {
        output.Discard();
        result.refused_as_strict = true;
        return result;
    }
    output.Append(writer.Tail());
    result.error = output.Commit();
    if (!result.error)
        result.error = prj.Commit();
    return result;
}

} // namespace cli
