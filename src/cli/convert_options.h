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
