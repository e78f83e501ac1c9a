// Lines as a file of a format, read back through the record source as the import reads them
// (ReadImportFile): whether the file was accepted, and the point line of every record taken.
#pragma once

#include "common/line_file.h"
#include "exchange/import_file.h"
#include "support/temp_dir.h"

#include <string>
#include <vector>

namespace testing_support {

struct SourceRecords {
    bool accepted = false;
    std::vector<std::string> point_lines;
};

inline SourceRecords ReadThroughSource(const std::vector<std::string>& lines,
                                       const exchange::ImportFormat& format) {
    TempDir folder;
    WriteBytes(folder / "records", common::JoinLines(lines));
    exchange::ImportResult read = exchange::ReadImportFile(folder / "records", format);
    if (read.outcome != exchange::ImportResult::Outcome::ocImported)
        return {};
    return {true, std::move(read.point_lines)};
}

} // namespace testing_support
