// The table of the format options.
#include "cli/format_options.h"

#include "common/messages.h"
#include "exchange/coordinate_systems.h"
#include "exchange/headed_csv_reader.h"
#include "exchange/survey_values.h"

#include <optional>

namespace cli {
namespace {

using common::FormatText;
using common::Mark;
using common::Tr;

using exchange::FormatOption;

// Which of the conversion's formats may take the option.
enum class Side { sdInput, sdOutput, sdEither };

struct FormatOptionRule {
    FormatOption option;
    Side side;
    bool (*given)(const ConvertOptions& options);
    // The usage error when the option is given to a format that does not take it; nullptr:
    // every format accepts it.
    const char* elsewhere;
    // Reads the option into the settings: run when the option is given or the format takes
    // it. Answers a usage error, or an empty text.
    std::string (*apply)(const ConvertOptions& options, FormatSettings& settings);
};

std::string ApplyCrs(const ConvertOptions& options, FormatSettings& settings) {
    const exchange::TransformParams* params = settings.transform;
    const int seven_to =
        params && params->model == exchange::TransformModel::tmSeven ? params->to_epsg : 0;
    if (!options.crs.empty()) {
        const auto epsg = exchange::ParseCrs(options.crs);
        if (!epsg)
            return FormatText(Tr("unknown coordinate system '%s' (EPSG:nnnn or a name such as "
                                 "cgcs2000-3-cm120; see --help)"),
                              options.crs.c_str());
        // A code PROJ does not know is the conversion's failure, as before.
        if (exchange::CrsKnown(*epsg))
            if (const std::string problem = exchange::ProjectedCrsProblem(*epsg); !problem.empty())
                return "--crs: " + problem;
        if (seven_to != 0 && *epsg != seven_to)
            return FormatText(Tr("--crs: after --transform the points are in EPSG:%d, the "
                                 "to_crs of %s"),
                              seven_to, options.transform.c_str());
        settings.out.epsg = *epsg;
        // Points read in another system come to the grid the transformation starts from.
        settings.input.gis.grid_epsg = seven_to != 0 ? params->from_epsg : *epsg;
    } else if (seven_to != 0) {
        settings.out.epsg = seven_to;
        settings.input.gis.grid_epsg = params->from_epsg;
    } else if (settings.output.needs_coordinate_system) {
        return FormatText(Tr("%s is in WGS 84 longitude and latitude: give --crs with the "
                             "coordinate system the points are in (e.g. --crs EPSG:4549 or "
                             "--crs cgcs2000-3-cm120)"),
                          settings.output_name.c_str());
    }
    return {};
}

std::string ApplyColumns(const ConvertOptions& options, FormatSettings& settings) {
    if (options.columns.empty())
        return {};
    const auto columns = exchange::ParseCsvColumns(options.columns);
    if (!columns.columns)
        return columns.error;
    settings.input.columns = columns.columns;
    return {};
}

std::string ApplyTextHeight(const ConvertOptions& options, FormatSettings& settings) {
    if (options.text_height.empty())
        return {};
    const auto height = exchange::ReadCoordinate(options.text_height);
    if (!height || *height <= 0)
        return Tr("--text-height needs a positive number");
    settings.out.drawing.text_height = *height;
    return {};
}

std::string ApplyLabelOffset(const ConvertOptions& options, FormatSettings& settings) {
    if (options.label_offset.empty())
        return {};
    const auto offset = exchange::ReadCoordinate(options.label_offset);
    if (!offset)
        return Tr("--label-offset needs a number");
    settings.out.drawing.label_offset = *offset;
    settings.input.gis.label_offset = *offset;
    return {};
}

std::string ApplyHeightLabel(const ConvertOptions& options, FormatSettings& settings) {
    settings.out.drawing.height_label = options.height_label;
    return {};
}

constexpr const char* kDrawingOnly = Mark("--text-height and --height-label are for --to dxf-r12");
// A drawing is read only through GDAL.
#ifndef STATIONLINK_WITHOUT_GDAL
constexpr const char* kLabelOffsetOnly = Mark("--label-offset is for --from dxf and --to dxf-r12");
#else
constexpr const char* kLabelOffsetOnly = Mark("--label-offset is for --to dxf-r12");
#endif

// In the order their usage errors are told.
constexpr FormatOptionRule kFormatOptionRules[] = {
    {FormatOption::foCrs, Side::sdEither, [](const ConvertOptions& o) { return !o.crs.empty(); },
     nullptr, ApplyCrs},
    {FormatOption::foColumns, Side::sdInput,
     [](const ConvertOptions& o) { return !o.columns.empty(); },
     Mark("--columns is for --from csv-header"), ApplyColumns},
    {FormatOption::foTextHeight, Side::sdOutput,
     [](const ConvertOptions& o) { return !o.text_height.empty(); }, kDrawingOnly, ApplyTextHeight},
    {FormatOption::foHeightLabel, Side::sdOutput,
     [](const ConvertOptions& o) { return o.height_label; }, kDrawingOnly, ApplyHeightLabel},
    {FormatOption::foLabelOffset, Side::sdEither,
     [](const ConvertOptions& o) { return !o.label_offset.empty(); }, kLabelOffsetOnly,
     ApplyLabelOffset},
};

bool Takes(const FormatOptionRule& rule, const FormatSettings& settings) {
    const bool input = exchange::Takes(settings.input.format->options, rule.option);
    const bool output = exchange::Takes(settings.output.options, rule.option);
    switch (rule.side) {
    case Side::sdInput:
        return input;
    case Side::sdOutput:
        return output;
    case Side::sdEither:
        break;
    }
    return input || output;
}

} // namespace

std::string ApplyFormatOptions(const ConvertOptions& options, FormatSettings& settings) {
    for (const FormatOptionRule& rule : kFormatOptionRules) {
        const bool takes = Takes(rule, settings);
        const bool given = rule.given(options);
        if (given && !takes && rule.elsewhere)
            return Tr(rule.elsewhere);
        if (given || takes)
            if (std::string error = rule.apply(options, settings); !error.empty())
                return error;
    }
    return {};
}

} // namespace cli
