// The bytes of an export (or a job Save) written one point line at a time: a file head, one
// record per point line, a file tail, with the first and last record's own rules. A format that
// needs the record count before its first record is told it by the caller.
#pragma once

#include "cli/byte_output.h"

#include <cstddef>
#include <string_view>

namespace cli {

enum class OutputKind {
    JobFile, // the point lines themselves, as Save writes them
};

struct OutputFormat {
    OutputKind kind;
};

// Whether Begin must be given the number of records.
bool NeedsRecordCount(const OutputFormat& format);

class PointWriter {
public:
    PointWriter(const OutputFormat& format, ByteOutput& output)
        : format_(format), output_(output) {}

    // Writes the head; `count` is the number of records Write will be given (only read for
    // formats that need it).
    void Begin(std::size_t count);
    void Write(std::string_view point_line);
    // Writes the tail.
    void End();

private:
    const OutputFormat& format_;
    ByteOutput& output_;
    std::size_t count_ = 0;
    std::size_t index_ = 0; // of the next record, from 0
};

} // namespace cli
