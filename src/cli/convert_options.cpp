// Reading the convert command's arguments.
#include "cli/convert_options.h"

#include <vector>

namespace cli {
namespace {

enum class OptionKind { From, To, UserFormat, NoLimit, Help };

struct OptionSpec {
    std::string_view name;
    OptionKind kind;
    bool takes_value;
};

constexpr OptionSpec kOptions[] = {
    {"--from", OptionKind::From, true},
    {"--to", OptionKind::To, true},
    {"--user-format", OptionKind::UserFormat, true},
    {"--no-limit", OptionKind::NoLimit, false},
    {"--help", OptionKind::Help, false},
    {"-h", OptionKind::Help, false},
};

const OptionSpec* FindOption(std::string_view name) {
    for (const auto& option : kOptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

void StoreOption(ConvertOptions& options, OptionKind kind, std::string_view value) {
    switch (kind) {
    case OptionKind::From:
        options.from = value;
        break;
    case OptionKind::To:
        options.to = value;
        break;
    case OptionKind::UserFormat:
        options.user_format = std::string(value);
        break;
    case OptionKind::NoLimit:
        options.no_limit = true;
        break;
    case OptionKind::Help:
        options.help = true;
        break;
    }
}

} // namespace

ParsedConvertOptions ParseConvertOptions(std::span<const std::string_view> arguments) {
    ParsedConvertOptions parsed;
    std::vector<std::string_view> files;
    std::string error;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (options_ended || argument == "-" || !argument.starts_with("-")) {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const OptionSpec* option = FindOption(name);
        if (!option) {
            if (error.empty())
                error = "unknown option " + std::string(name);
            continue;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            if (!option->takes_value) {
                if (error.empty())
                    error = std::string(name) + " takes no value";
                continue;
            }
            value = argument.substr(equals + 1);
        } else if (option->takes_value) {
            if (i + 1 == arguments.size()) {
                if (error.empty())
                    error = std::string(name) + " needs a value";
                continue;
            }
            value = arguments[++i];
        }
        if (option->takes_value && value.empty() && error.empty())
            error = std::string(name) + " needs a value";
        StoreOption(parsed.options, option->kind, value);
    }
    if (parsed.options.help)
        return parsed;
    if (error.empty() && files.size() != 2)
        error = files.size() < 2 ? "INPUT and OUTPUT are needed" : "too many arguments";
    if (error.empty()) {
        parsed.options.input = files[0];
        parsed.options.output = files[1];
    }
    parsed.usage_error = error;
    return parsed;
}

} // namespace cli
