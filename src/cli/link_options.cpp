// Reading the link commands' arguments.
#include "cli/link_options.h"

#include "cli/option_scan.h"

#include <algorithm>

namespace cli {
namespace {

struct OptionRow {
    std::string_view name;
    LinkOption option;
    OptionTakes takes;
    std::optional<std::string> LinkOptions::*value; // null for the flags
};

const OptionRow kOptions[] = {
    {"--port", LinkOption::loPort, OptionTakes::otValue, &LinkOptions::port},
    {"--baud", LinkOption::loBaud, OptionTakes::otValue, &LinkOptions::baud},
    {"--trace", LinkOption::loTrace, OptionTakes::otValue, &LinkOptions::trace},
    {"--serve", LinkOption::loServe, OptionTakes::otValue, &LinkOptions::serve},
    {"--accept", LinkOption::loAccept, OptionTakes::otValue, &LinkOptions::accept},
    {"--kind", LinkOption::loKind, OptionTakes::otValue, &LinkOptions::kind},
    {"--answer", LinkOption::loAnswer, OptionTakes::otValue, &LinkOptions::answer},
    {"--answer-delay", LinkOption::loAnswerDelay, OptionTakes::otValue, &LinkOptions::answer_delay},
    {"--quiet", LinkOption::loQuiet, OptionTakes::otNothing, nullptr},
    {"--strict", LinkOption::loStrict, OptionTakes::otNothing, nullptr},
    {"--help", LinkOption::loHelp, OptionTakes::otNothing, nullptr},
    {"-h", LinkOption::loHelp, OptionTakes::otNothing, nullptr},
};

const OptionRow* FindOption(std::string_view name, std::span<const LinkOption> accepted) {
    for (const OptionRow& row : kOptions)
        if (row.name == name &&
            std::find(accepted.begin(), accepted.end(), row.option) != accepted.end())
            return &row;
    return nullptr;
}

} // namespace

ParsedLinkOptions ParseLinkOptions(std::span<const std::string_view> arguments,
                                   std::span<const LinkOption> accepted) {
    ParsedLinkOptions parsed;
    LinkOptions& options = parsed.options;
    OptionScan scan = ScanOptions(
        arguments, [accepted](std::string_view name) { return FindOption(name, accepted); },
        [&options](const OptionRow& row, std::string_view value) {
            if (row.value)
                options.*(row.value) = std::string(value);
            else if (row.option == LinkOption::loQuiet)
                options.quiet = true;
            else if (row.option == LinkOption::loStrict)
                options.strict = true;
            else
                options.help = true;
        });
    options.files.assign(scan.operands.begin(), scan.operands.end());
    parsed.usage_error = std::move(scan.usage_error);
    return parsed;
}

std::optional<instrument_link::BaudRate> ParseListedBaudRate(std::string_view text) {
    for (const auto& entry : instrument_link::BaudRateTable)
        if (text == entry.item)
            return entry.rate;
    return std::nullopt;
}

std::string ListedBaudRates() {
    std::string list;
    for (const auto& entry : instrument_link::BaudRateTable) {
        if (!list.empty())
            list += ", ";
        list += entry.item;
    }
    return list;
}

} // namespace cli
