// The GIS export's choice and file.
#include "desk/gis_export.h"

#include "desk/file_dialogs.h"

#include "common/open_file.h"
#include "common/text.h"
#include "exchange/coordinate_systems.h"
#include "exchange/export_file.h"
#include "exchange/gis_writers.h"
#include "exchange/text_encoding.h"
#include "pointbook/point_line.h"

#include <charconv>
#include <cstdio>

namespace desk {
namespace {

// These four names are the section's stored keys. ReadGisExportChoice and StoreGisExportChoice
// share them, so a renamed key would make the value in existing settings files fall back to its
// default.
constexpr const char* kFormatKey = "Format";
constexpr const char* kEpsgKey = "EPSG";
constexpr const char* kTextHeightKey = "TextHeight";
constexpr const char* kFileKey = "File";

// std::to_chars without a precision gives the shortest digits that read back as the same double,
// with a point whatever the locale, so 2.5 is stored as "2.5" and std::from_chars in
// ReadGisExportChoice gets the identical value. It writes no terminating zero, hence the string
// built from the range up to result.ptr.
std::string ShortestText(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Looks in the same two directories as LoadGisExportChoice, so a choice is saved into the file it
// was loaded from. When there is none, the path names a file in the program's directory.
std::filesystem::path SettingsTarget(const std::filesystem::path& current_directory,
                                     const std::filesystem::path& program_directory) {
    if (auto found = common::FindSettingsFile(current_directory, program_directory))
        return *found;
    return program_directory / common::kSettingsFileName;
}

} // namespace

// Starts from the defaults and replaces a field only when its key is present and, for the first
// three keys, its text is accepted. One bad value therefore does not cost the others.
GisExportChoice ReadGisExportChoice(const common::SettingsLines& lines) {
    GisExportChoice choice;
    const auto section = common::FindSection(lines, kGisExportSection);
    // An unknown name leaves the default row in place, so `format` is not null after reading.
    // CheckGisExport and the writer dereference it without a test.
    if (auto name = common::KeyValue(lines, section, kFormatKey))
        if (const exchange::ExportFormat* format =
                exchange::FindEntry(exchange::kGisExportFormats, *name))
            choice.format = format;
    if (auto text = common::KeyValue(lines, section, kEpsgKey))
        if (auto epsg = exchange::ParseCrs(*text))
            choice.epsg = *epsg;
    if (auto text = common::KeyValue(lines, section, kTextHeightKey)) {
        double height = 0;
        const auto [end, error] =
            std::from_chars(text->data(), text->data() + text->size(), height);
        // The whole text has to be a number: "2.5mm" stops at the "m" and is refused. The
        // comparison with 0 also refuses zero, negative heights and NaN.
        if (error == std::errc() && end == text->data() + text->size() && height > 0)
            choice.text_height = height;
    }
    if (auto file = common::KeyValue(lines, section, kFileKey))
        choice.file = std::string(*file);
    return choice;
}

// `choice.format` must point to a row. Its name is what ReadGisExportChoice looks up again, and
// the system goes out with its prefix, for example "EPSG:4549", for ParseCrs to read back.
void StoreGisExportChoice(common::SettingsLines& lines, const GisExportChoice& choice) {
    common::SetKeyValue(lines, kGisExportSection, kFormatKey, choice.format->file.name);
    common::SetKeyValue(lines, kGisExportSection, kEpsgKey, "EPSG:" + std::to_string(choice.epsg));
    common::SetKeyValue(lines, kGisExportSection, kTextHeightKey, ShortestText(choice.text_height));
    common::SetKeyValue(lines, kGisExportSection, kFileKey, choice.file);
}

// Without a settings file the result is the defaults. A read error is not passed on here; the
// choice then comes from whatever lines the result holds.
GisExportChoice LoadGisExportChoice(const std::filesystem::path& current_directory,
                                    const std::filesystem::path& program_directory) {
    const auto file = common::FindSettingsFile(current_directory, program_directory);
    if (!file)
        return {};
    return ReadGisExportChoice(common::ReadSettingsLines(*file).lines);
}

// Reads the file, changes the one section in memory and writes everything back, so the lines must
// be read afresh here and not kept from the time the dialog opened.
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
    return WriteGisExportFile(point_lines, choice, nullptr);
}

// Goes over the points twice: first for their extent, which decides the transformation, then
// through that transformation to count the points outside the system's area. Nothing is written,
// so ExportToGis can still stop on the error.
GisExportCheck CheckGisExport(const std::vector<std::string>& point_lines,
                              const GisExportChoice& choice) {
    GisExportCheck check;
    const exchange::ExportFormat& format = *choice.format;
    // A drawing is written in the grid as it is.
    if (format.needs_drawing_extent)
        return check;
    // Used here just for the bounding box that Add builds up. The text that Add and
    // ReadPointCoordinates put into `unused` is not looked at.
    exchange::DxfDrawingSummary extent;
    std::string unused;
    for (const std::string& line : point_lines)
        extent.Add(line, unused);
    // Stays empty when no line added a point, and the transformation is then made without an area
    // to choose by.
    std::optional<exchange::GeoBox> job_area;
    if (extent.any)
        job_area = exchange::GridBoxToGeographic(choice.epsg, extent.min_e, extent.min_n,
                                                 extent.max_e, extent.max_n);
    // Made also for formats that take no transformation, because the area check below needs
    // degrees. A failure here therefore stops those exports too.
    auto made = exchange::GridToWgs84::Make(choice.epsg, job_area);
    if (!made.transform) {
        check.error =
            common::Error{common::kCannotWrite, common::PathFromUtf8(choice.file), made.error};
        return check;
    }
    std::shared_ptr<const exchange::GridToWgs84> transform = std::move(made.transform);
    if (const auto area = exchange::CrsAreaOfUse(choice.epsg)) {
        std::size_t outside = 0;
        std::string first;
        for (const std::string& line : point_lines) {
            const auto point = exchange::ReadPointCoordinates(line, unused);
            const auto geographic =
                point ? transform->Transform(point->e, point->n, point->z) : std::nullopt;
            // A line without readable coordinates, or a point that cannot be transformed, is
            // passed over and not counted as outside. Refusing such points is left to the writing.
            if (!geographic ||
                exchange::InsideArea(*area, geographic->longitude, geographic->latitude))
                continue;
            // The old value is compared, so the name is taken at the first outside point and kept
            // while the count goes on. It is converted because the notes are UTF-8.
            if (outside++ == 0)
                first = exchange::ContentToUtf8(pointbook::GetPointName(line));
        }
        if (outside > 0) {
            char degrees[32];
            std::snprintf(degrees, sizeof degrees, "%g", exchange::kAreaMarginDegrees);
            check.notes.push_back(std::to_string(outside) + (outside == 1 ? " point" : " points") +
                                  " more than " + degrees +
                                  " degrees outside the area of use of EPSG:" +
                                  std::to_string(choice.epsg) + ", first '" + first + "'");
        }
    }
    // Other formats keep a null transform and hear no datum note, since their coordinates stay in
    // the grid; the area note above still reaches them.
    if (format.needs_coordinate_system) {
        if (std::string note = exchange::DatumNote(transform->Step()); !note.empty())
            check.notes.push_back(std::move(note));
        check.transform = std::move(transform);
    }
    return check;
}

common::Status WriteGisExportFile(const std::vector<std::string>& point_lines,
                                  const GisExportChoice& choice,
                                  std::shared_ptr<const exchange::GridToWgs84> transform) {
    // The encoding comes from the format's row, the system and text height from the choice.
    // `choice.file` is UTF-8 and goes through PathFromUtf8, because a path built from a narrow
    // string would be read in the system's code page on Windows.
    const exchange::ExportFormat& format = *choice.format;
    exchange::OutputOptions options;
    options.encoding = format.encoding;
    options.epsg = choice.epsg;
    options.transform = std::move(transform);
    options.drawing.text_height = choice.text_height;
    return exchange::WriteExportFile(common::PathFromUtf8(choice.file), format, point_lines,
                                     exchange::DefaultUserFormat(), options);
}

CommandResult ExportToGis(PointBook& book, const GisExportChooser& choose,
                          const std::filesystem::path& current_directory,
                          const std::filesystem::path& program_directory) {
    // Comes first because the check and the writer both read Lines(), which would otherwise lack
    // the edits still in the grid.
    book.table.SaveGridToLines();
    const std::optional<GisExportChoice> choice =
        choose(LoadGisExportChoice(current_directory, program_directory));
    if (!choice)
        return {Outcome::ocCancelled, std::nullopt};
    GisExportCheck check = CheckGisExport(book.table.Lines(), *choice);
    if (check.error)
        return {Outcome::ocFailed, std::move(check.error)};
    // The box has just an OK button, so the notes inform and do not stop the export.
    if (!check.notes.empty()) {
        std::string text;
        for (const std::string& note : check.notes)
            text += (text.empty() ? "" : "\n") + note;
        book.prompts.ShowMessage(
            {text, kTitleInformation, MessageIcon::miInformation, MessageButtons::mbOk});
    }
    // A Status that holds an error tests true. The checked transformation is handed over, so the
    // file is made with the one the notes described.
    if (common::Status error =
            WriteGisExportFile(book.table.Lines(), *choice, std::move(check.transform)))
        return {Outcome::ocFailed, std::move(error)};
    // Comes after the write, so a failed export keeps the earlier stored choice. If this step
    // fails, the result is Failed although the exported file is already there.
    if (common::Status error = SaveGisExportChoice(*choice, current_directory, program_directory))
        return {Outcome::ocFailed, std::move(error)};
    return {};
}

// With the pattern "*.kml", "points" and "points." both become "points.kml". A pattern that names
// no single extension leaves the name unchanged.
std::string NameForFormat(std::string_view name, const exchange::ExportFormat& format) {
    const std::string extension = FilterExtension(format.file.pattern);
    if (name.empty() || extension.empty())
        return std::string(name);
    // The extension starts after the last dot of the last path part.
    const std::size_t part = name.find_last_of("/\\");
    // The dot must follow the last separator: in "a.b/points" it is at 1 and the separator at 3,
    // so there is no extension. A dot at the very end does not count as one either, and is cut
    // below so that it is not doubled.
    const std::size_t dot = name.rfind('.');
    const bool has_extension = dot != std::string_view::npos &&
                               (part == std::string_view::npos || dot > part) &&
                               dot + 1 < name.size();
    if (!has_extension)
        return std::string(name.substr(0, dot != std::string_view::npos &&
                                                  (part == std::string_view::npos || dot > part)
                                              ? dot
                                              : name.size())) +
               "." + extension;
    // Lowered so that "JOB.DXF" matches a table entry "dxf". Null slots in a row's extension list
    // are skipped, and an extension found in no row is taken as part of the user's own name.
    const std::string current = common::LowerAscii(name.substr(dot + 1));
    for (const exchange::ExportFormat& gis : exchange::kGisExportFormats)
        for (const char* known : gis.file.extensions)
            if (known && current == known)
                return std::string(name.substr(0, dot)) + "." + extension;
    return std::string(name);
}

} // namespace desk
