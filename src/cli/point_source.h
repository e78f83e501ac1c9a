// The point lines the main window holds after it opens the input (a job file) or imports it
// (a foreign file), streamed one at a time in the order of the point book, so a file of any
// size is read in constant memory.
#pragma once

#include "cli/byte_input.h"
#include "common/error.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace cli {

// How the input's lines become point lines.
enum class InputKind {
    JobFile,    // each line is a point line as it stands
    LineByLine, // each line goes through the format's line reader
    Scs2002,    // a count line, five lines a record, an end mark; checked as a whole first
};

struct InputFormat {
    InputKind kind;
    std::string (*parse_line)(std::string_view line) = nullptr; // for LineByLine
};

// The point book takes this many records; --no-limit lifts it.
inline constexpr std::size_t kPointBookLimit = 15999;
enum class RecordLimit { PointBook, None };

using PointLineVisitor = std::function<void(std::string&& point_line)>;

// Reads the input from its start and hands every point line to `visit`: the first 15999 lines
// (records of an SCS2002 file) with RecordLimit::PointBook, all of them with None. An SCS2002
// file is checked before its first record is handed on; a mismatch answers the import's
// message "数据格式不符，无法导入！". Read errors name the input.
common::Status ReadPointLines(const InputFormat& format, ByteInput& input, RecordLimit limit,
                              const PointLineVisitor& visit);

// Whether ReadPointLines reads the input more than once (the input must be rewindable).
bool ReadsTwice(const InputFormat& format);

} // namespace cli
