// The command line of `stationlink-cli convert`, read into plain values. Format names and
// extensions are resolved later (convert_formats.h); this step only checks the shape.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

struct ConvertOptions {
    std::string from;                       // --from, empty: from INPUT's extension
    std::string to;                         // --to, empty: from OUTPUT's extension
    std::optional<std::string> user_format; // --user-format: the settings file to read
    bool no_limit = false;                  // --no-limit: keep every record
    std::string crs;                        // --crs: the points' coordinate system
    std::string transform;                  // --transform: a file of fitted parameters
    std::string encoding;                   // --encoding: of input and output text
    std::string from_encoding;              // --from-encoding: of the input only
    std::string to_encoding;                // --to-encoding: of the output only
    std::string columns;                    // --columns: roles of a headed file's columns
    std::string text_height;                // --text-height: of a drawing's labels
    std::string label_offset;               // --label-offset: from a point to its label
    bool height_label = false;              // --height-label: Z beside the point too
    bool strict = false;                    // --strict: nothing written if a value changed
    bool quiet = false;                     // --quiet: no notes, errors only
    bool help = false;                      // --help or -h
    std::string input;                      // "-" is standard input
    std::string output;                     // "-" is standard output
};

struct ParsedConvertOptions {
    ConvertOptions options;
    std::string usage_error; // empty when the command line is well formed
};

// Options may stand anywhere among INPUT and OUTPUT and take their value as the next argument
// or after "=". "--" ends the options; a lone "-" is a file name. With --help nothing else is
// checked.
ParsedConvertOptions ParseConvertOptions(std::span<const std::string_view> arguments);

} // namespace cli
