// The command lines of the link commands (receive, send, simulate, ports), read into plain
// values by one table of options; each command says which options it takes and checks their
// values itself.
#pragma once

#include "link/port_settings.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class LinkOption {
    loPort,        // --port PORT
    loBaud,        // --baud RATE
    loTrace,       // --trace FILE
    loServe,       // --serve FILE
    loAccept,      // --accept OUTPUT
    loKind,        // --kind coord|text
    loAnswer,      // --answer coord|text
    loAnswerDelay, // --answer-delay MS
    loQuiet,       // --quiet
    loStrict,      // --strict
    loHelp,        // --help, -h
};

struct LinkOptions {
    std::optional<std::string> port;
    std::optional<std::string> baud;
    std::optional<std::string> trace;
    std::optional<std::string> serve;
    std::optional<std::string> accept;
    std::optional<std::string> kind;
    std::optional<std::string> answer;
    std::optional<std::string> answer_delay;
    bool help = false;
    bool quiet = false;
    bool strict = false;
    std::vector<std::string> files; // the arguments that are no options, in order
};

struct ParsedLinkOptions {
    LinkOptions options;
    std::string usage_error; // empty when the command line is well formed
};

// Options may stand anywhere among the file names and take their value as the next argument or
// after "="; "--" ends the options. An option the command does not take is a usage error.
ParsedLinkOptions ParseLinkOptions(std::span<const std::string_view> arguments,
                                   std::span<const LinkOption> accepted);

// One of the settings dialog's rates, "600" to "19200"; nothing for anything else.
std::optional<instrument_link::BaudRate> ParseListedBaudRate(std::string_view text);

// "600, 1200, 2400, 4800, 9600, 19200".
std::string ListedBaudRates();

} // namespace cli
