// The fit command: options, the two files read as imports, the fit, its report and file.
#include "cli/fit_command.h"

#include "cli/convert_formats.h"
#include "cli/error_text.h"
#include "cli/option_scan.h"
#include "common/messages.h"
#include "common/open_file.h"
#include "exchange/common_points.h"
#include "exchange/coordinate_systems.h"
#include "exchange/import_file.h"

#include <vector>

namespace cli {

using common::Tr;
namespace {

constexpr const char* kCommand = "fit";

struct FitOptions {
    std::string model;    // --model: four or seven
    std::string from_crs; // --from-crs: SOURCE's system (seven)
    std::string to_crs;   // --to-crs: TARGET's system (seven)
    std::string from;     // --from: the format of both files, empty: by extension
    std::string output;   // -o: the parameters' file, empty: the report only
    bool help = false;
    std::string source, target;
};

enum class FitOption { foModel, foFromCrs, foToCrs, foFrom, foOutput, foHelp };

struct FitOptionRow {
    std::string_view name;
    FitOption kind;
    OptionTakes takes;
};

constexpr FitOptionRow kFitOptions[] = {
    {"--model", FitOption::foModel, OptionTakes::otValue},
    {"--from-crs", FitOption::foFromCrs, OptionTakes::otValue},
    {"--to-crs", FitOption::foToCrs, OptionTakes::otValue},
    {"--from", FitOption::foFrom, OptionTakes::otValue},
    {"-o", FitOption::foOutput, OptionTakes::otValue},
    {"--output", FitOption::foOutput, OptionTakes::otValue},
    {"--help", FitOption::foHelp, OptionTakes::otNothing},
    {"-h", FitOption::foHelp, OptionTakes::otNothing},
};

std::string* ValueOf(FitOptions& options, FitOption kind) {
    switch (kind) {
    case FitOption::foModel:
        return &options.model;
    case FitOption::foFromCrs:
        return &options.from_crs;
    case FitOption::foToCrs:
        return &options.to_crs;
    case FitOption::foFrom:
        return &options.from;
    case FitOption::foOutput:
        return &options.output;
    case FitOption::foHelp:
        break;
    }
    return nullptr;
}

struct ParsedFit {
    FitOptions options;
    std::string usage_error;
};

ParsedFit ParseFitOptions(std::span<const std::string_view> arguments) {
    ParsedFit parsed;
    const auto find = [](std::string_view name) -> const FitOptionRow* {
        for (const FitOptionRow& row : kFitOptions)
            if (row.name == name)
                return &row;
        return nullptr;
    };
    const OptionScan scan =
        ScanOptions(arguments, find, [&parsed](const FitOptionRow& row, std::string_view value) {
            if (std::string* field = ValueOf(parsed.options, row.kind))
                *field = value;
            else
                parsed.options.help = true;
        });
    parsed.usage_error = scan.usage_error;
    if (parsed.options.help || !parsed.usage_error.empty())
        return parsed;
    if (scan.operands.size() != 2) {
        parsed.usage_error = scan.operands.size() < 2 ? common::Tr("SOURCE and TARGET are needed")
                                                      : common::Tr("too many arguments");
        return parsed;
    }
    parsed.options.source = scan.operands[0];
    parsed.options.target = scan.operands[1];
    return parsed;
}

// The EPSG code of a --from-crs or --to-crs that names a projected system, or the usage error.
std::optional<int> ReadGridCrs(const std::string& text, const char* option, std::string& error) {
    if (text.empty()) {
        error = common::FormatText(common::Tr("--model seven needs %s (e.g. beijing1954-3-39)"),
                                   option);
        return std::nullopt;
    }
    const auto epsg = exchange::ParseCrs(text);
    if (!epsg) {
        error = common::FormatText(common::Tr("%s: unknown coordinate system '%s'"), option,
                                   text.c_str());
        return std::nullopt;
    }
    if (std::string problem = exchange::ProjectedCrsProblem(*epsg); !problem.empty()) {
        error = std::string(option) + ": " + problem;
        return std::nullopt;
    }
    return epsg;
}

struct PointFile {
    std::vector<std::string> point_lines;
    std::string usage_error;
    std::string failure;
};

PointFile ReadPointFile(const std::string& format_name, const std::string& file) {
    PointFile read;
    const FormatChoice choice = ChooseFormat(Direction::drInput, format_name, file);
    if (!choice.format) {
        read.usage_error = choice.usage_error;
        return read;
    }
    exchange::ImportResult imported = exchange::ReadImportFile(
        common::PathFromUtf8(file), *choice.format->input, exchange::kNoRecordLimit);
    switch (imported.outcome) {
    case exchange::ImportResult::Outcome::ocImported:
        read.point_lines = std::move(imported.point_lines);
        break;
    case exchange::ImportResult::Outcome::ocFormatMismatch:
        read.failure = common::FormatText(common::Tr("%s: not a %s file"), file.c_str(),
                                          choice.format->name.c_str());
        break;
    case exchange::ImportResult::Outcome::ocReadFailed:
        read.failure = imported.error
                           ? ErrorText(*imported.error)
                           : common::FormatText(common::Tr("%s: cannot be read"), file.c_str());
        break;
    }
    return read;
}

} // namespace

std::string MakeFitHelp() {
    return std::string(Tr(
               "Usage: stationlink-cli fit --model four SOURCE TARGET [-o PARAMS]\n"
               "       stationlink-cli fit --model seven --from-crs CRS --to-crs CRS\n"
               "                           SOURCE TARGET [-o PARAMS]\n"
               "\n"
               "Fits transformation parameters by least squares from the common points of two\n"
               "point files: the points of SOURCE and TARGET with the same name. The report on\n"
               "standard output gives each parameter with its standard deviation, each common\n"
               "point's residuals (target minus transformed source) with their RMS, and\n"
               "flags the points whose residual is more than three times the RMS. PARAMS is\n"
               "a short text file (\"key = value\" lines, \"#\" comments) that convert\n"
               "--transform applies.\n"
               "\n"
               "Options:\n"
               "  --model four        plane similarity between two grids: shift N, shift E,\n"
               "                      rotation and scale; two or more common points\n"
               "  --model seven       Bursa-Wolf between the geocentric coordinates of two\n"
               "                      systems (coordinate frame rotations in arc seconds, scale\n"
               "                      in ppm); three or more common points not on one line. Each\n"
               "                      grid goes to geocentric coordinates through its own\n"
               "                      projection and ellipsoid, Z taken as ellipsoidal height.\n"
               "  --from-crs CRS      the projected system of SOURCE (seven), as convert's --crs\n"
               "  --to-crs CRS        the projected system of TARGET (seven)\n"
               "  --from FMT          the format of both files, as convert's --from; without it\n"
               "                      each file's extension decides\n"
               "  -o, --output PARAMS write the parameters to PARAMS\n"
               "  -h, --help          show this text\n")) +
#ifdef STATIONLINK_WITHOUT_PROJ
           Tr("\nThis build has no PROJ, through which every fit and its residuals are\n"
              "computed: fit fails there.\n") +
#endif
           Tr("\n"
              "Exit status: 0 success, 1 failure (message on standard error), 2 usage error.\n");
}

int RunFit(const CommandContext& context) {
    const ParsedFit parsed = ParseFitOptions(context.arguments);
    const FitOptions& options = parsed.options;
    if (options.help) {
        std::fputs(MakeFitHelp().c_str(), context.out);
        return kExitSuccess;
    }
    if (!parsed.usage_error.empty())
        return ReportUsageError(context, kCommand, parsed.usage_error);
    exchange::FitRequest request;
    if (options.model == "four") {
        request.model = exchange::TransformModel::tmFour;
        if (!options.from_crs.empty() || !options.to_crs.empty())
            return ReportUsageError(context, kCommand,
                                    common::Tr("--from-crs and --to-crs are for --model seven"));
    } else if (options.model == "seven") {
        request.model = exchange::TransformModel::tmSeven;
        std::string error;
        const auto from = ReadGridCrs(options.from_crs, "--from-crs", error);
        const auto to = from ? ReadGridCrs(options.to_crs, "--to-crs", error) : std::nullopt;
        if (!to)
            return ReportUsageError(context, kCommand, error);
        request.from_epsg = *from;
        request.to_epsg = *to;
    } else {
        return ReportUsageError(context, kCommand,
                                common::Tr("--model four or --model seven is needed"));
    }
    const PointFile source = ReadPointFile(options.from, options.source);
    const PointFile target = ReadPointFile(options.from, options.target);
    for (const PointFile* file : {&source, &target}) {
        if (!file->usage_error.empty())
            return ReportUsageError(context, kCommand, file->usage_error);
        if (!file->failure.empty())
            return ReportFailure(context, kCommand, file->failure);
    }
    const exchange::CommonPointMatch match =
        exchange::MatchCommonPoints(source.point_lines, target.point_lines);
    if (!match.error.empty())
        return ReportFailure(context, kCommand, match.error);
    const exchange::FitReport report = exchange::FitCommonPoints(match.points, request);
    if (!report.error.empty())
        return ReportFailure(context, kCommand, report.error);
    std::fputs(exchange::MakeFitReportText(report, match).c_str(), context.out);
    if (!options.output.empty())
        if (auto error =
                exchange::SaveParamsFile(common::PathFromUtf8(options.output), report.params))
            return ReportFailure(context, kCommand, ErrorText(*error));
    return kExitSuccess;
}

} // namespace cli
