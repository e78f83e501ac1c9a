// The convert command's formats and how a name or an extension picks one.
#include "cli/convert_formats.h"
#include "common/messages.h"

#include "common/text.h"
#include "exchange/export_formats.h"
#include "exchange/import_formats.h"

#include <algorithm>

namespace cli {

using common::FormatText;
using common::Tr;
namespace {

ConvertFormat FormatOfTable(const exchange::FileFormat& file) {
    ConvertFormat format;
    format.name = file.name;
    format.caption = file.summary ? file.summary : file.caption;
    format.file = file;
    return format;
}

ConvertFormat& FormatNamed(std::vector<ConvertFormat>& formats, const exchange::FileFormat& file) {
    auto known = std::find_if(formats.begin(), formats.end(), [&](const ConvertFormat& format) {
        return format.name == file.name;
    });
    if (known == formats.end())
        return formats.emplace_back(FormatOfTable(file));
    // A name read and written by two rows (dxf) takes the note of the one that has it.
    if (!known->file.help_note)
        known->file.help_note = file.help_note;
    return *known;
}

// The program's own job file first, then the rows in the tables' order.
std::vector<ConvertFormat> BuildFormats() {
    std::vector<ConvertFormat> formats{FormatOfTable(exchange::kJobFile)};
    for (const exchange::ExportFormat& row : exchange::kExportFormats) {
#ifdef STATIONLINK_WITHOUT_PROJ
        // Longitude and latitude need PROJ, which this build goes without.
        if (row.needs_coordinate_system)
            continue;
#endif
        FormatNamed(formats, row.file).output = &row;
    }
    for (const exchange::ImportFormat& row : exchange::kImportFormats)
        FormatNamed(formats, row.file).input = &row;
    return formats;
}

bool Serves(const ConvertFormat& format, Direction direction) {
    return direction == Direction::drInput ? format.input != nullptr : format.output != nullptr;
}

const char* OptionFor(Direction direction) {
    return direction == Direction::drInput ? "--from" : "--to";
}

// "a", "a or b", "a, b or c".
std::string ListOfNames(const std::vector<const ConvertFormat*>& formats) {
    std::string names;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0)
            names += i + 1 == formats.size() ? Tr(" or ") : ", ";
        names += formats[i]->name;
    }
    return names;
}

FormatChoice ChooseByName(Direction direction, std::string_view name) {
    FormatChoice choice;
    for (const auto& format : ConvertFormats())
        if (format.name == name && Serves(format, direction))
            choice.format = &format;
    if (!choice.format)
        choice.usage_error = FormatText(direction == Direction::drInput
                                            ? Tr("unknown input format '%s' (input formats: %s)")
                                            : Tr("unknown output format '%s' (output formats: "
                                                 "%s)"),
                                        std::string(name).c_str(), FormatNames(direction).c_str());
    return choice;
}

FormatChoice ChooseByExtension(Direction direction, std::string_view file) {
    FormatChoice choice;
    const bool input = direction == Direction::drInput;
    const std::string hint =
        FormatText(Tr("give %s (%s)"), OptionFor(direction), FormatNames(direction).c_str());
    if (file == "-") {
        choice.usage_error = FormatText(input ? Tr("standard input has no extension; %s")
                                              : Tr("standard output has no extension; %s"),
                                        hint.c_str());
        return choice;
    }
    const std::string extension = exchange::FileExtension(file);
    std::vector<const ConvertFormat*> candidates;
    for (const ConvertFormat* format : exchange::EntriesForFile(ConvertFormats(), file))
        if (Serves(*format, direction))
            candidates.push_back(format);
    if (candidates.size() == 1)
        choice.format = candidates.front();
    else if (candidates.empty())
        choice.usage_error =
            FormatText(input ? Tr("cannot tell the input format of '%s' from its extension; %s")
                             : Tr("cannot tell the output format of '%s' from its extension; "
                                  "%s"),
                       std::string(file).c_str(), hint.c_str());
    else
        choice.usage_error = FormatText(
            input ? Tr("the extension .%s of '%s' stands for several input formats; give %s %s")
                  : Tr("the extension .%s of '%s' stands for several output formats; give %s %s"),
            extension.c_str(), std::string(file).c_str(), OptionFor(direction),
            ListOfNames(candidates).c_str());
    return choice;
}

} // namespace

std::span<const ConvertFormat> ConvertFormats() {
    static const std::vector<ConvertFormat> formats = BuildFormats();
    return formats;
}

std::string FormatNames(Direction direction) {
    std::string names;
    for (const auto& format : ConvertFormats()) {
        if (!Serves(format, direction))
            continue;
        if (!names.empty())
            names += ' ';
        names += format.name;
    }
    return names;
}

FormatChoice ChooseFormat(Direction direction, std::string_view name, std::string_view file) {
    return name.empty() ? ChooseByExtension(direction, file) : ChooseByName(direction, name);
}

} // namespace cli
