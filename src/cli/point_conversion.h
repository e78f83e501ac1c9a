// One conversion from end to end: the input opened or imported as the main window does, every
// record through the point table's round trip, then exported (or saved as a job file) into the
// output, streamed so memory does not grow with the file.
#pragma once

#include "cli/point_source.h"
#include "cli/point_writer.h"
#include "common/error.h"

#include <string>

namespace cli {

struct ConversionRequest {
    std::string input;  // "-" is standard input
    std::string output; // "-" is standard output
    InputFormat from;
    OutputFormat to;
    RecordLimit limit = RecordLimit::PointBook;
};

// Writes the output only when all of it could be made: any failure (a rejected SCS2002 file,
// a read or write error) leaves a file target as it was and answers the error.
common::Status ConvertPointFile(const ConversionRequest& request);

} // namespace cli
