// The convert command: options, format choice, the conversion and its exit code.
#include "cli/convert_command.h"

#include "cli/convert_formats.h"
#include "cli/convert_options.h"
#include "cli/point_conversion.h"

namespace cli {
namespace {

int ReportUsageError(const CommandContext& context, const std::string& message) {
    std::fprintf(context.err,
                 "stationlink-cli convert: %s\nTry 'stationlink-cli convert --help'.\n",
                 message.c_str());
    return kExitUsage;
}

} // namespace

std::string MakeConvertHelp() {
    std::string help =
        "Usage: stationlink-cli convert [--from FMT] [--to FMT] [--user-format FILE]\n"
        "                               [--no-limit] INPUT OUTPUT\n"
        "\n"
        "Converts a point file. The records come out exactly as the desktop program writes\n"
        "them after opening INPUT (a job file) or importing it, then saving the point book\n"
        "(jpt) or exporting it: rows without a name, N or E are dropped, an empty Z becomes\n"
        "0.000, names and codes keep at most 8 bytes and coordinates 11 characters.\n"
        "\n"
        "INPUT or OUTPUT \"-\" is standard input or standard output. OUTPUT is replaced only\n"
        "when the whole conversion succeeds; after a failure it is left as it was.\n"
        "\n"
        "Options:\n"
        "  --from FMT          format of INPUT: " +
        FormatNames(Direction::Input) +
        "\n"
        "  --to FMT            format of OUTPUT: " +
        FormatNames(Direction::Output) +
        "\n"
        "                      Without them the extension decides, case ignored.\n"
        "  --no-limit          keep every record; without it, like the point book, only the\n"
        "                      first 15999 lines (SCS2002: records) of INPUT are kept\n"
        "  -h, --help          show this text\n"
        "\n"
        "Formats:\n";
    for (const auto& format : ConvertFormats()) {
        help += "  " + format.name;
        help.append(format.name.size() < 10 ? 10 - format.name.size() : 1, ' ');
        help += format.caption;
        help += format.input && format.output ? ""
                : format.input                ? "  (input only)"
                                              : "  (output only)";
        help += "\n";
    }
    help += "\n"
            "Exit status: 0 success, 1 failure (message on standard error), 2 usage error.\n";
    return help;
}

int RunConvert(const CommandContext& context) {
    const ParsedConvertOptions parsed = ParseConvertOptions(context.arguments);
    const ConvertOptions& options = parsed.options;
    if (options.help) {
        std::fputs(MakeConvertHelp().c_str(), context.out);
        return kExitSuccess;
    }
    if (!parsed.usage_error.empty())
        return ReportUsageError(context, parsed.usage_error);
    const FormatChoice from = ChooseFormat(Direction::Input, options.from, options.input);
    if (!from.format)
        return ReportUsageError(context, from.usage_error);
    const FormatChoice to = ChooseFormat(Direction::Output, options.to, options.output);
    if (!to.format)
        return ReportUsageError(context, to.usage_error);

    ConversionRequest request{options.input, options.output, *from.format->input,
                              *to.format->output,
                              options.no_limit ? RecordLimit::None : RecordLimit::PointBook};
    if (auto error = ConvertPointFile(request)) {
        std::fprintf(context.err, "stationlink-cli convert: %s\n", error->Message().c_str());
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace cli
