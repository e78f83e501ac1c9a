// An export from its first byte to its last, whoever hands it the point lines: the check that a
// map's coordinates can be transformed, the pass over all points a drawing's head needs, the
// records through the record sink, and the .prj beside the file. The window's exports write the
// point book's lines through WriteExportFile; the command line streams a file's records through
// the same steps batch by batch.
#pragma once

#include "common/atomic_file.h"
#include "common/error.h"
#include "exchange/export_formats.h"
#include "exchange/gis_writers.h"
#include "exchange/record_sink.h"
#include "exchange/user_format.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace exchange {

// PROJ's reason why the points cannot be written in the format from the coordinate system
// `epsg`; empty when they can, or when the format needs no transformation.
std::string TransformProblem(const ExportFormat& format, int epsg);

// Whether every record is seen once before the first is written: for the record count or the
// extent of all points.
bool NeedsFirstPass(const ExportFormat& format);

// Whether a .prj goes beside the file: the format writes one and the points' system is known.
bool WritesPrj(const ExportFormat& format, const OutputOptions& options);

// The .prj beside an export, written before the file is committed and committed right after
// it, so that a .prj that cannot be made (a system PROJ has no definition of, a folder in its
// way) fails the export before the target is replaced: both files or neither. A target that is
// a device (/dev/null) gets none.
class PrjCompanion {
public:
    // Checks the target and writes the .prj's temporary, when the export has one: an error when
    // the target itself is named .prj (its .prj would replace it), when PROJ has no definition
    // of the system, or when the .prj cannot be written.
    common::Status Prepare(const std::filesystem::path& target, const ExportFormat& format,
                           const OutputOptions& options);
    // Makes the prepared .prj final; call once the file itself is committed.
    common::Status Commit();

private:
    common::AtomicFile file_;
    bool prepared_ = false;
};

// Writes head, the records `next` hands out one at a time (exactly `count` of them; false at
// the end), and tail into an opened atomic file. The first write error is returned, or the
// reason a record cannot be written.
common::Status WriteExportRecords(common::AtomicFile& file, const ExportFormat& format,
                                  std::size_t count,
                                  const std::function<bool(std::string& point_line)>& next,
                                  const UserFormat& user_format, const OutputOptions& options = {},
                                  const DxfDrawingSummary& extent = {});

// Replaces `target` by the export of `point_lines`; on any failure (a coordinate system PROJ
// cannot transform from, a point that cannot be written, a write error) an existing file stays
// as it was and the error names the file and the reason. `options.encoding` is the format's
// unless the caller chose.
common::Status WriteExportFile(const std::filesystem::path& target, const ExportFormat& format,
                               const std::vector<std::string>& point_lines,
                               const UserFormat& user_format, const OutputOptions& options = {});

} // namespace exchange
