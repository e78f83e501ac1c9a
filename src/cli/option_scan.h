// The shape every command line of the tool has: options anywhere among the other arguments, a
// value as the next argument or after "=", "--" ending the options and a lone "-" standing for
// a file. Each command keeps its own table of options and where their values go.
#pragma once

#include "common/messages.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What an option of a command's table takes.
enum class OptionTakes {
    otNothing, // a flag: "--name=VALUE" is a usage error and leaves it unset (--help included)
    otValue,   // the next argument or what follows "="; empty is a usage error
};

struct OptionScan {
    std::vector<std::string_view> operands; // the arguments that are no options, in order
    std::string usage_error;                // the first fault met; empty when there is none
};

// `find(name)` answers the command's table row for an option it takes, or null; the row's
// `takes` says what follows the name. `store(row, value)` keeps one option ("" for a flag).
template <class Find, class Store>
OptionScan ScanOptions(std::span<const std::string_view> arguments, Find find, Store store) {
    OptionScan scan;
    auto fail = [&scan](std::string message) {
        if (scan.usage_error.empty())
            scan.usage_error = std::move(message);
    };
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (options_ended || argument == "-" || !argument.starts_with("-")) {
            scan.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const auto* row = find(name);
        if (!row) {
            fail(common::FormatText(common::Tr("unknown option %s"), std::string(name).c_str()));
            continue;
        }
        if (row->takes != OptionTakes::otValue) {
            if (equals != std::string_view::npos) {
                fail(
                    common::FormatText(common::Tr("%s takes no value"), std::string(name).c_str()));
                continue;
            }
            store(*row, std::string_view());
            continue;
        }
        std::string_view value;
        if (equals != std::string_view::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        if (value.empty()) {
            fail(common::FormatText(common::Tr("%s needs a value"), std::string(name).c_str()));
            continue;
        }
        store(*row, value);
    }
    return scan;
}

} // namespace cli
