// One conversion from end to end: the input opened or imported as the main window does, every
// record through the point table's round trip, then exported (or saved as a job file) into the
// output, streamed so memory does not grow with the file. What reading changed on the way
// (values out of range, fields cut, lines dropped, records past the limit) is tallied.
#pragma once

#include "common/error.h"
#include "exchange/point_transform.h"
#include "exchange/record_sink.h"
#include "exchange/record_source.h"
#include "exchange/user_format.h"
#include "pointbook/read_notices.h"

#include <string>

namespace cli {

struct ConversionRequest {
    std::string input;  // "-" is standard input
    std::string output; // "-" is standard output
    exchange::InputFormat from;
    const exchange::ExportFormat* to = nullptr;
    std::size_t limit = exchange::kPointBookLimit; // records taken, kNoRecordLimit for all
    exchange::UserFormat user_format;              // for an export to the user-defined format
    exchange::OutputOptions options = {};
    // Nothing is written when reading changed anything (any kind of the tally). Beside a file
    // output, a format that writes a .prj gets one when options.epsg names the system.
    bool strict = false;
    // Fitted parameters every record is moved by before it is written (and before a drawing's
    // extent or the job's area is taken).
    const exchange::PointTransform* transform = nullptr;
};

struct ConversionResult {
    common::Status error;
    bool stopped_at_limit = false; // records past the point book's 15999 were left out
    pointbook::NoticeTally notices;
    bool looks_like_utf8 = false;   // the input was read as GB2312 but seems to be UTF-8
    bool refused_as_strict = false; // strict, and the tally is not empty: nothing written
    // With a coordinate system: the points outside its area of use (kAreaMarginDegrees beyond
    // it), the first one's name, and what the user should hear of the datum step.
    std::size_t outside_area = 0;
    std::string first_outside;
    std::string datum_note;
};

// Replaces the output only when all of it could be made: any failure (a rejected SCS2002
// file, a read or write error, a record that cannot be written) leaves a file target as it
// was and answers the error. A format that writes its record count or its extent first reads
// the input twice (standard input through a copy), and so does a map in WGS 84, whose datum step
// PROJ chooses for the area of all points. Strict refuses points outside the coordinate system's
// area of use as it refuses what reading changed.
ConversionResult ConvertPointFile(const ConversionRequest& request);

} // namespace cli
