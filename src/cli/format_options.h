// The convert options that belong to a format (exchange::FormatOption): for each, whether it was
// given, what it is called when the chosen format does not take it, and the setting it makes.
// The rows declare the options they take, so a new format's option is a row of the table here.
#pragma once

#include "cli/convert_options.h"
#include "exchange/export_formats.h"
#include "exchange/record_sink.h"
#include "exchange/record_source.h"
#include "exchange/transform_params.h"

#include <string>

namespace cli {

// The formats of one conversion and the settings the options make in them.
struct FormatSettings {
    exchange::InputFormat& input;
    const exchange::ExportFormat& output;
    const std::string& output_name; // --to's name, for messages
    exchange::OutputOptions& out;
    // --transform's parameters: seven of them name the system the points end in.
    const exchange::TransformParams* transform = nullptr;
};

// Checks every format option against the rows that declare it and applies it: an option given
// to a format that does not take it is a usage error (or, for --crs, which every output accepts,
// is still read); an option the format needs (--crs of a map) is one when missing. Answers the
// first usage error, or an empty text.
std::string ApplyFormatOptions(const ConvertOptions& options, FormatSettings& settings);

} // namespace cli
