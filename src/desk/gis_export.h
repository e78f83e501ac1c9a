// The window's export to GIS and CAD formats: the user's choice (format, coordinate system,
// text height, file), remembered in a section of its own in the settings file, and the file
// written from the point book's lines through the record sink, as convert writes it.
#pragma once

#include "common/error.h"
#include "common/settings_file.h"
#include "desk/point_book.h"
#include "exchange/export_formats.h"
#include "exchange/record_sink.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desk {

inline constexpr const char* kGisExportSection = "GisExport1";

struct GisExportChoice {
    const exchange::ExportFormat* format =
        &exchange::kGisExportFormats.front(); // a row of exchange::kGisExportFormats
    int epsg = 4549; // CGCS2000 3° central meridian 120E, without the zone prefix
    double text_height = exchange::DxfDrawingOptions{}.text_height;
    std::string file; // UTF-8; empty until the user has chosen one
};

// The file name (UTF-8) for `format`: a name without an extension, or with the extension of
// any GIS export format, gets `format`'s own (as its dialog pattern spells it); a name with
// another extension stays as typed; an empty name stays empty. Choosing another format in the
// dialog and accepting a typed name both go through it, so KML is never written into a
// .geojson file.
std::string NameForFormat(std::string_view name, const exchange::ExportFormat& format);

// The choice stored in the section; keys that are missing or unreadable keep the defaults.
GisExportChoice ReadGisExportChoice(const common::SettingsLines& lines);
// The choice set into the section, every other line kept.
void StoreGisExportChoice(common::SettingsLines& lines, const GisExportChoice& choice);

// The stored choice of the settings file found in the current or the program's directory.
GisExportChoice LoadGisExportChoice(const std::filesystem::path& current_directory,
                                    const std::filesystem::path& program_directory);
// Writes the choice into that file (or a new one beside the program) through the atomic
// writer, its other sections kept byte for byte.
common::Status SaveGisExportChoice(const GisExportChoice& choice,
                                   const std::filesystem::path& current_directory,
                                   const std::filesystem::path& program_directory);

// Replaces `choice.file` with the export of `point_lines`; GeoJSON and KML are transformed
// from choice.epsg, headed comma text gets a .prj beside it, a Shapefile or GeoPackage names
// the system itself. On any failure (a point that
// cannot be written, a write error) an existing file stays as it was and the error says why.
common::Status WriteGisExportFile(const std::vector<std::string>& point_lines,
                                  const GisExportChoice& choice);

// For a map in WGS 84: the way there chosen for the area of all points, with what the user
// should hear before the file is written (the datum step when it is weak, the points outside the
// system's area of use with the first one's name); for every export with a system, the notes of
// the area alone. The error when PROJ cannot make the transformation.
struct GisExportCheck {
    std::shared_ptr<const exchange::GridToWgs84> transform; // null for a file that needs none
    std::vector<std::string> notes;                         // UTF-8, one line each
    common::Status error;
};
GisExportCheck CheckGisExport(const std::vector<std::string>& point_lines,
                              const GisExportChoice& choice);

// The same export through the transformation CheckGisExport chose.
common::Status WriteGisExportFile(const std::vector<std::string>& point_lines,
                                  const GisExportChoice& choice,
                                  std::shared_ptr<const exchange::GridToWgs84> transform);

// The GIS export dialog: the choice the user made from `shown`, or nothing when cancelled.
using GisExportChooser =
    std::function<std::optional<GisExportChoice>(const GisExportChoice& shown)>;

// The export to GIS and CAD formats: the grid's edits written back to the lines, the dialog
// over the stored choice, the file written (WriteGisExportFile), then the choice remembered
// (SaveGisExportChoice). Before the file is written the notes of CheckGisExport are shown in one
// 提示 box. Cancelled when the dialog is; Failed with the error of the write or
// of the settings file, and a file that could not be written leaves the choice unremembered.
CommandResult ExportToGis(PointBook& book, const GisExportChooser& choose,
                          const std::filesystem::path& current_directory,
                          const std::filesystem::path& program_directory);

} // namespace desk
