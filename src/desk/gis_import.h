// The window's import of points from CAD drawings and GIS files ("从CAD/GIS导入…", beside the
// import of other instruments' files): its own file dialog with the drawing and GIS formats,
// the job's grid taken from the coordinate system chosen for the GIS export, and the same
// rules and report of what reading changed as the instrument import. Undone as any import.
#pragma once

#include "desk/point_book.h"

namespace desk {

inline constexpr const char* kGisImportTitle = "从CAD/GIS导入";

struct GisImportDialog {
    desk::FileAnswer last;
};

// The save-changes question, the dialog (entries DXF, Shapefile, GeoPackage, GeoJSON, KML,
// GPX), then the file's points, those in another coordinate system transformed to `grid_epsg`
// (the information box counts them), at most 15999 of them. A file that cannot be read, or
// whose system cannot be brought to the grid, shows "导入错误！" and answers Failed with the
// reason; the job then stays as it was.
desk::CommandResult ImportGisFile(desk::PointBook& book, GisImportDialog& dialog, int grid_epsg);

} // namespace desk
