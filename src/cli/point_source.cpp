// Streaming the point lines of an opened or imported file.
#include "cli/point_source.h"

#include "common/line_file.h"

namespace cli {
namespace {

std::size_t LimitCount(RecordLimit limit) {
    return limit == RecordLimit::PointBook ? kPointBookLimit : static_cast<std::size_t>(-1);
}

// Every line up to the limit, as it stands or through the format's line reader.
common::Status ReadLines(const InputFormat& format, ByteInput& input, RecordLimit limit,
                         const PointLineVisitor& visit) {
    common::LineStream lines(input.Stream());
    const std::size_t most = LimitCount(limit);
    std::string line;
    for (std::size_t count = 0; count < most && lines.Next(line); ++count) {
        if (format.kind == InputKind::LineByLine)
            visit(format.parse_line(line));
        else
            visit(std::move(line));
    }
    if (lines.Failed())
        return input.ReadError(lines.ErrorNumber());
    return {};
}

} // namespace

bool ReadsTwice(const InputFormat& format) {
    return format.kind == InputKind::Scs2002;
}

common::Status ReadPointLines(const InputFormat& format, ByteInput& input, RecordLimit limit,
                              const PointLineVisitor& visit) {
    if (auto error = input.BeginPass())
        return error;
    switch (format.kind) {
    case InputKind::JobFile:
    case InputKind::LineByLine:
        return ReadLines(format, input, limit, visit);
    case InputKind::Scs2002:
        break;
    }
    return common::Error{"数据格式不符，无法导入！", {}, {}};
}

} // namespace cli
