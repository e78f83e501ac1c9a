// The window's coordinate transformation: the job's points as the source, a second point file of
// the common points as the target, the four- or seven-parameter fit between them with points
// left out at will, and the parameters applied to the job as one undo step.
#pragma once

#include "desk/point_book.h"
#include "exchange/common_points.h"
#include "exchange/transform_params.h"

#include <filesystem>
#include <string>
#include <vector>

namespace desk {

// The point lines of a point file read in the import format its extension names (the first
// such), or the reason it cannot be read.
struct CommonPointFile {
    std::vector<std::string> point_lines;
    std::string error; // UTF-8
};
CommonPointFile ReadCommonPointFile(const std::filesystem::path& file);

// The job's record rows (the grid's edits written back first) paired by name with `file_lines`.
exchange::CommonPointMatch MatchJobWith(PointBook& book,
                                        const std::vector<std::string>& file_lines);

// Moves every point of the job by `params` as one undo step ("转换") and marks the job modified;
// Failed, with the job as it was, when a point cannot be transformed.
CommandResult ApplyTransformToJob(PointBook& book, const exchange::TransformParams& params);

} // namespace desk
