// The streaming record sink: the bytes of a row of the export table (a job file among them) made
// one point line at a time, the format's head, one record per point line, its tail. The window's
// exports and the command-line conversion write through it. A record's bytes depend only on its
// point line, its index and the record count (and, for a drawing, the extent of all points), so
// records can be made on several threads and written in order.
#pragma once

#include "exchange/export_formats.h"
#include "exchange/export_writers.h"
#include "exchange/gis_writers.h"
#include "exchange/text_encoding.h"
#include "exchange/user_format.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace exchange {

// What the user chose beyond the format.
struct OutputOptions {
    TextEncoding encoding = TextEncoding::teGb2312;
    int epsg = 0; // the points' coordinate system, 0 for none
    // The way to WGS 84 chosen for the job's area; without it, the one for the system's area.
    std::shared_ptr<const GridToWgs84> transform;
    DxfDrawingOptions drawing;
};

// The count a sink of a format without one is given.
inline constexpr std::size_t kNoCount = static_cast<std::size_t>(-1);

class RecordSink {
public:
    // `count` is the number of records of the file and `extent` that of their points; only
    // formats that need them read them, and for the others the caller passes kNoCount, so
    // no record counts as the last.
    RecordSink(const ExportFormat& format, const UserFormat& user_format, std::size_t count,
               const OutputOptions& options = {}, const DxfDrawingSummary& extent = {});

    std::string Head() const;
    std::string_view Tail() const;
    // Appends the bytes of record `index` (from 0); false, with an error naming the point,
    // when it cannot be written. Safe on several threads.
    bool AppendRecord(std::string& bytes, std::string_view point_line, std::size_t index,
                      std::string& error) const;
    // Appends the records of a run of point lines, the first of them record `first_index`, as
    // AppendRecord one by one; false at the first that cannot be written, with its error.
    bool AppendRecords(std::string& bytes, const PointLineRun& lines, std::size_t first_index,
                       std::string& error) const;
    // Whether the records are those of an R12 drawing, which AppendRecordRows also makes.
    bool DrawsRecordRows() const { return format_.writer == RecordWriter::rwDxfR12; }
    // For such a sink: appends the records of the record rows a job file's lines as read make,
    // as AppendRecords of those rows (AppendDxfR12RecordRows).
    bool AppendRecordRows(std::string& bytes, std::span<const std::string_view> lines,
                          std::size_t first_line, pointbook::NoticeTally& notices,
                          std::string& error) const;
    // Whether a record's bytes depend on its index (a sequence number, the count before the
    // first record, a separator between records); if not, records may be made before the
    // records ahead of them are counted.
    bool NumbersRecords() const;

private:
    const ExportFormat& format_;
    const UserFormat& user_format_;
    std::size_t count_;
    OutputOptions options_;
    DxfDrawingSummary extent_;
    DxfDrawingStyle drawing_; // options_.drawing's, made once
};

} // namespace exchange
