// Reading the convert command's arguments.
#include "cli/convert_options.h"
#include "common/messages.h"

#include "cli/option_scan.h"

#include <vector>

namespace cli {
namespace {

enum class OptionKind {
    okFrom,
    okTo,
    okUserFormat,
    okNoLimit,
    okHelp,
    okCrs,
    okTransform,
    okEncoding,
    okFromEncoding,
    okToEncoding,
    okColumns,
    okTextHeight,
    okLabelOffset,
    okHeightLabel,
    okStrict,
    okQuiet,
};

struct OptionRow {
    std::string_view name;
    OptionKind kind;
    OptionTakes takes;
};

constexpr OptionRow kOptions[] = {
    {"--from", OptionKind::okFrom, OptionTakes::otValue},
    {"--to", OptionKind::okTo, OptionTakes::otValue},
    {"--user-format", OptionKind::okUserFormat, OptionTakes::otValue},
    {"--no-limit", OptionKind::okNoLimit, OptionTakes::otNothing},
    {"--crs", OptionKind::okCrs, OptionTakes::otValue},
    {"--transform", OptionKind::okTransform, OptionTakes::otValue},
    {"--encoding", OptionKind::okEncoding, OptionTakes::otValue},
    {"--from-encoding", OptionKind::okFromEncoding, OptionTakes::otValue},
    {"--to-encoding", OptionKind::okToEncoding, OptionTakes::otValue},
    {"--columns", OptionKind::okColumns, OptionTakes::otValue},
    {"--text-height", OptionKind::okTextHeight, OptionTakes::otValue},
    {"--label-offset", OptionKind::okLabelOffset, OptionTakes::otValue},
    {"--height-label", OptionKind::okHeightLabel, OptionTakes::otNothing},
    {"--strict", OptionKind::okStrict, OptionTakes::otNothing},
    {"--quiet", OptionKind::okQuiet, OptionTakes::otNothing},
    {"--help", OptionKind::okHelp, OptionTakes::otNothing},
    {"-h", OptionKind::okHelp, OptionTakes::otNothing},
};

const OptionRow* FindOption(std::string_view name) {
    for (const auto& option : kOptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

void StoreOption(ConvertOptions& options, OptionKind kind, std::string_view value) {
    switch (kind) {
    case OptionKind::okFrom:
        options.from = value;
        break;
    case OptionKind::okTo:
        options.to = value;
        break;
    case OptionKind::okUserFormat:
        options.user_format = std::string(value);
        break;
    case OptionKind::okNoLimit:
        options.no_limit = true;
        break;
    case OptionKind::okHelp:
        options.help = true;
        break;
    case OptionKind::okCrs:
        options.crs = value;
        break;
    case OptionKind::okTransform:
        options.transform = value;
        break;
    case OptionKind::okEncoding:
        options.encoding = value;
        break;
    case OptionKind::okFromEncoding:
        options.from_encoding = value;
        break;
    case OptionKind::okToEncoding:
        options.to_encoding = value;
        break;
    case OptionKind::okColumns:
        options.columns = value;
        break;
    case OptionKind::okTextHeight:
        options.text_height = value;
        break;
    case OptionKind::okLabelOffset:
        options.label_offset = value;
        break;
    case OptionKind::okHeightLabel:
        options.height_label = true;
        break;
    case OptionKind::okStrict:
        options.strict = true;
        break;
    case OptionKind::okQuiet:
        options.quiet = true;
        break;
    }
}

} // namespace

ParsedConvertOptions ParseConvertOptions(std::span<const std::string_view> arguments) {
    ParsedConvertOptions parsed;
    const OptionScan scan = ScanOptions(arguments, FindOption,
                                        [&parsed](const OptionRow& option, std::string_view value) {
                                            StoreOption(parsed.options, option.kind, value);
                                        });
    const std::vector<std::string_view>& files = scan.operands;
    std::string error = scan.usage_error;
    if (parsed.options.help)
        return parsed;
    if (error.empty() && files.size() != 2)
        error = files.size() < 2 ? common::Tr("INPUT and OUTPUT are needed")
                                 : common::Tr("too many arguments");
    if (error.empty()) {
        parsed.options.input = files[0];
        parsed.options.output = files[1];
    }
    parsed.usage_error = error;
    return parsed;
}

} // namespace cli
