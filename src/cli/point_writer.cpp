// Writing the records of an export one by one.
#include "cli/point_writer.h"

namespace cli {

bool NeedsRecordCount(const OutputFormat& format) {
    (void)format;
    return false;
}

void PointWriter::Begin(std::size_t count) {
    count_ = count;
    index_ = 0;
}

void PointWriter::Write(std::string_view point_line) {
    std::string& block = output_.Block();
    switch (format_.kind) {
    case OutputKind::JobFile:
        block += point_line;
        block += "\r\n";
        break;
    }
    ++index_;
    output_.Appended();
}

void PointWriter::End() {}

} // namespace cli
