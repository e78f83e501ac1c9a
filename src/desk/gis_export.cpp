// The GIS export's choice and file.
#include "desk/gis_export.h"

#include "common/open_file.h"
#include "common/text.h"
#include "exchange/coordinate_systems.h"
#include "exchange/export_file.h"

#include <charconv>

namespace desk {
namespace {

constexpr const char* kFormatKey = "Format";
constexpr const char* kEpsgKey = "EPSG";
constexpr const char* kTextHeightKey = "TextHeight";
constexpr const char* kFileKey = "File";

std::string ShortestText(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::filesystem::path SettingsTarget(const std::filesystem::path& current_directory,
                                     const std::filesystem::path& program_directory) {
    if (auto found = common::FindSettingsFile(current_directory, program_directory))
        return *found;
    return program_directory / common::kSettingsFileName;
}

} // namespace

GisExportChoice ReadGisExportChoice(const common::SettingsLines& lines) {
    GisExportChoice choice;
    const auto section = common::FindSection(lines, kGisExportSection);
    if (auto name = common::KeyValue(lines, section, kFormatKey))
        for (const exchange::ExportFormat& format : exchange::kGisExportFormats)
            if (*name == format.file.name)
                choice.format = &format;
    if (auto text = common::KeyValue(lines, section, kEpsgKey))
        if (auto epsg = exchange::ParseCrs(*text))
            choice.epsg = *epsg;
    if (auto text = common::KeyValue(lines, section, kTextHeightKey)) {
        double height = 0;
        const auto [end, error] =
            std::from_chars(text->data(), text->data() + text->size(), height);
        if (error == std::errc() && end == text->data() + text->size() && height > 0)
            choice.text_height = height;
    }
    if (auto file = common::KeyValue(lines, section, kFileKey))
        choice.file = std::string(*file);
    return choice;
}

void StoreGisExportChoice(common::SettingsLines& lines, const GisExportChoice& choice) {
    common::SetKeyValue(lines, kGisExportSection, kFormatKey, choice.format->file.name);
    common::SetKeyValue(lines, kGisExportSection, kEpsgKey, "EPSG:" + std::to_string(choice.epsg));
    common::SetKeyValue(lines, kGisExportSection, kTextHeightKey, ShortestText(choice.text_height));
    common::SetKeyValue(lines, kGisExportSection, kFileKey, choice.file);
}

GisExportChoice LoadGisExportChoice(const std::filesystem::path& current_directory,
                                    const std::filesystem::path& program_directory) {
    const auto file = common::FindSettingsFile(current_directory, program_directory);
    if (!file)
        return {};
    return ReadGisExportChoice(common::ReadSettingsLines(*file).lines);
}

common::Status SaveGisExportChoice(const GisExportChoice& choice,
                                   const std::filesystem::path& current_directory,
                                   const std::filesystem::path& program_directory) {
    const std::filesystem::path target = SettingsTarget(current_directory, program_directory);
    common::ReadSettingsResult read = common::ReadSettingsLines(target);
    // Writing without the file's other sections would lose them.
    if (read.error)
        return read.error;
    StoreGisExportChoice(read.lines, choice);
    return common::WriteFileAtomically(target, common::JoinSettingsLines(read.lines));
}

common::Status WriteGisExportFile(const std::vector<std::string>& point_lines,
                                  const GisExportChoice& choice) {
    const exchange::ExportFormat& format = *choice.format;
    exchange::OutputOptions options;
    options.encoding = format.encoding;
    options.epsg = choice.epsg;
    options.drawing.text_height = choice.text_height;
    return exchange::WriteExportFile(common::PathFromUtf8(choice.file), format, point_lines,
                                     exchange::DefaultUserFormat(), options);
}

CommandResult ExportToGis(PointBook& book, const GisExportChooser& choose,
                          const std::filesystem::path& current_directory,
                          const std::filesystem::path& program_directory) {
    book.table.SaveGridToLines();
    const std::optional<GisExportChoice> choice =
        choose(LoadGisExportChoice(current_directory, program_directory));
    if (!choice)
        return {Outcome::ocCancelled, std::nullopt};
    if (common::Status error = WriteGisExportFile(book.table.Lines(), *choice))
        return {Outcome::ocFailed, std::move(error)};
    if (common::Status error = SaveGisExportChoice(*choice, current_directory, program_directory))
        return {Outcome::ocFailed, std::move(error)};
    return {};
}

} // namespace desk
