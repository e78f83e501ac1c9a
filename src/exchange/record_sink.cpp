// Making the records of an export one by one.
#include "exchange/record_sink.h"

#include "exchange/coordinate_systems.h"

namespace exchange {

RecordSink::RecordSink(const ExportFormat& format, const UserFormat& user_format, std::size_t count,
                       const OutputOptions& options, const DxfDrawingSummary& extent)
    : format_(format), user_format_(user_format), count_(count), options_(options), extent_(extent),
      drawing_(options.drawing) {}

std::string RecordSink::Head() const {
    if (format_.needs_drawing_extent)
        return MakeDxfR12Head(extent_, options_.drawing);
    return std::string(format_.head);
}

std::string_view RecordSink::Tail() const {
    return format_.tail;
}

bool RecordSink::NumbersRecords() const {
    switch (format_.writer) {
    case RecordWriter::rwPointLine:
    case RecordWriter::rwDxfPoint:
    case RecordWriter::rwDxfR12:
    case RecordWriter::rwHeadedCsv:
    case RecordWriter::rwKml:
        return false;
    case RecordWriter::rwDelimited:
        return format_.file.layout.leading_sequence_number;
    case RecordWriter::rwScs2002:
    case RecordWriter::rwUserDefined:
    case RecordWriter::rwGeoJson:
    case RecordWriter::rwGisLayer:
        break;
    }
    return true;
}

bool RecordSink::AppendRecord(std::string& bytes, std::string_view point_line, std::size_t index,
                              std::string& error) const {
    const bool utf8 = options_.encoding == TextEncoding::teUtf8;
    switch (format_.writer) {
    case RecordWriter::rwDxfPoint:
        if (!utf8)
            return AppendDxfRecord(bytes, point_line, error);
        if (!CheckDxfPoint(point_line, error))
            return false;
        [[fallthrough]];
    case RecordWriter::rwPointLine:
    case RecordWriter::rwDelimited:
    case RecordWriter::rwScs2002:
    case RecordWriter::rwUserDefined: {
        const ExportRecord record{index, count_, point_line, user_format_};
        if (utf8)
            bytes += ContentToUtf8(MakeExportRecord(format_, record));
        else
            AppendExportRecord(bytes, format_, record);
        return true;
    }
    case RecordWriter::rwDxfR12:
        return AppendDxfR12Point(bytes, point_line, drawing_, error);
    case RecordWriter::rwHeadedCsv:
        return AppendHeadedCsvRecord(bytes, point_line, options_.encoding, error);
    case RecordWriter::rwGisLayer:
        return true; // no bytes: GisLayerWriter writes the file
    case RecordWriter::rwGeoJson:
    case RecordWriter::rwKml:
        break;
    }
    const GridToWgs84* transform =
        options_.transform ? ThreadCopy(*options_.transform) : ThreadTransform(options_.epsg);
    if (!transform) {
        error = GridToWgs84::Make(options_.epsg).error;
        return false;
    }
    return format_.writer == RecordWriter::rwGeoJson
               ? AppendGeoJsonFeature(bytes, point_line, index == 0, *transform, error)
               : AppendKmlPlacemark(bytes, point_line, *transform, error);
}

bool RecordSink::AppendRecords(std::string& bytes, const PointLineRun& lines,
                               std::size_t first_index, std::string& error) const {
    // The formats most streams go to, made in one run.
    if (options_.encoding != TextEncoding::teUtf8) {
        if (format_.writer == RecordWriter::rwDxfPoint)
            return AppendDxfRecords(bytes, lines, error);
        if (format_.writer == RecordWriter::rwDelimited) {
            AppendDelimitedRecords(bytes, lines, format_.file.layout, first_index + 1);
            return true;
        }
    }
    if (format_.writer == RecordWriter::rwDxfR12)
        return AppendDxfR12Points(bytes, lines, drawing_, error);
    for (std::size_t i = 0; i < lines.Size(); ++i)
        if (!AppendRecord(bytes, lines.Line(i), first_index + i, error))
            return false;
    return true;
}

bool RecordSink::AppendRecordRows(std::string& bytes, std::span<const std::string_view> lines,
                                  std::size_t first_line, pointbook::NoticeTally& notices,
                                  std::string& error) const {
    return AppendDxfR12RecordRows(bytes, lines, first_line, drawing_, notices, error);
}

} // namespace exchange
