// The formats `convert` reads and writes, by name and by file extension: the rows of the
// exchange tables' import and export formats, the job file first. The names given to --from and
// --to, the extensions that choose a format and the help's descriptions all come from here.
#pragma once

#include "exchange/record_sink.h"
#include "exchange/record_source.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct ConvertFormat {
    std::string name;          // for --from and --to
    std::string caption;       // the dialog entry's caption (UTF-8), or the summary
    exchange::FileFormat file; // the row's entry: its extensions choose it, and its
                               // help note tells more than the caption
    const exchange::ImportFormat* input = nullptr;  // when the format can be read
    const exchange::ExportFormat* output = nullptr; // when the format can be written
};

// Every format, in the order the help lists them.
std::span<const ConvertFormat> ConvertFormats();

enum class Direction { drInput, drOutput };

struct FormatChoice {
    const ConvertFormat* format = nullptr;
    std::string usage_error; // when no format could be chosen
};

// The format named `name`, or, when `name` is empty, the one the extension of `file` stands
// for (case ignored). "-" has no extension; an extension of several formats is an error that
// names them.
FormatChoice ChooseFormat(Direction direction, std::string_view name, std::string_view file);

// The names of the formats of one direction, separated by blanks.
std::string FormatNames(Direction direction);

} // namespace cli
