// The import of drawings and GIS files from the window.
#include "desk/gis_import.h"

#include "desk/instrument_import.h"
#include "exchange/import_formats.h"

namespace desk {

desk::CommandResult ImportGisFile(desk::PointBook& book, GisImportDialog& dialog, int grid_epsg) {
    exchange::GisReadOptions gis;
    gis.grid_epsg = grid_epsg;
    return ImportWithNotes(book, dialog.last, {kGisImportTitle, exchange::kGisImportFormats, gis});
}

} // namespace desk
