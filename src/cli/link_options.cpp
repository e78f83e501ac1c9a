// Reading the link commands' arguments.
#include "cli/link_options.h"

#include <algorithm>

namespace cli {
namespace {

struct OptionSpec {
    std::string_view name;
    LinkOption option;
    std::optional<std::string> LinkOptions::*value; // null for a flag
};

const OptionSpec kOptions[] = {
    {"--port", LinkOption::loPort, &LinkOptions::port},
    {"--baud", LinkOption::loBaud, &LinkOptions::baud},
    {"--trace", LinkOption::loTrace, &LinkOptions::trace},
    {"--serve", LinkOption::loServe, &LinkOptions::serve},
    {"--accept", LinkOption::loAccept, &LinkOptions::accept},
    {"--kind", LinkOption::loKind, &LinkOptions::kind},
    {"--answer", LinkOption::loAnswer, &LinkOptions::answer},
    {"--answer-delay", LinkOption::loAnswerDelay, &LinkOptions::answer_delay},
    {"--help", LinkOption::loHelp, nullptr},
    {"-h", LinkOption::loHelp, nullptr},
};

const OptionSpec* FindOption(std::string_view name, std::span<const LinkOption> accepted) {
    for (const OptionSpec& spec : kOptions)
        if (spec.name == name &&
            std::find(accepted.begin(), accepted.end(), spec.option) != accepted.end())
            return &spec;
    return nullptr;
}

} // namespace

ParsedLinkOptions ParseLinkOptions(std::span<const std::string_view> arguments,
                                   std::span<const LinkOption> accepted) {
    ParsedLinkOptions parsed;
    LinkOptions& options = parsed.options;
    auto fail = [&](std::string message) {
        if (parsed.usage_error.empty())
            parsed.usage_error = std::move(message);
    };
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (options_ended || argument == "-" || !argument.starts_with("-")) {
            options.files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const OptionSpec* spec = FindOption(name, accepted);
        if (!spec) {
            fail("unknown option " + std::string(name));
            continue;
        }
        if (!spec->value) {
            if (equals != std::string_view::npos)
                fail(std::string(name) + " takes no value");
            options.help = true;
            continue;
        }
        std::string_view value;
        if (equals != std::string_view::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        if (value.empty()) {
            fail(std::string(name) + " needs a value");
            continue;
        }
        options.*(spec->value) = std::string(value);
    }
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
