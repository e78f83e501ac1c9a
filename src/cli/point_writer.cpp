// Making the records of an export one by one.
#include "cli/point_writer.h"

namespace cli {

bool NeedsRecordCount(const OutputFormat& format) {
    return format.kind == OutputKind::Export && exchange::NeedsRecordCount(*format.format);
}

// Formats without a count never see one, so none of their records counts as the last.
PointWriter::PointWriter(const OutputFormat& format, const exchange::USER_DEF_FORMAT& user_format,
                         std::size_t count)
    : format_(format), user_format_(user_format),
      count_(NeedsRecordCount(format) ? count : static_cast<std::size_t>(-1)) {}

std::string_view PointWriter::Head() const {
    return format_.kind == OutputKind::Export ? format_.format->head : std::string_view();
}

std::string_view PointWriter::Tail() const {
    return format_.kind == OutputKind::Export ? format_.format->tail : std::string_view();
}

void PointWriter::AppendRecord(std::string& bytes, std::string_view point_line,
                               std::size_t index) const {
    switch (format_.kind) {
    case OutputKind::JobFile:
        bytes += point_line;
        bytes += "\r\n";
        break;
    case OutputKind::Export:
        bytes += format_.format->record({index, count_, point_line, user_format_});
        break;
    }
}

} // namespace cli
