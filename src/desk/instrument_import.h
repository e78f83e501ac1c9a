// The window's import of other instruments' files ("从其他仪器导入…"): its own file dialog with
// the four instrument formats, then the same rules as the described import, and a message
// that says what the reader changed or passed over. The import of drawings and GIS files takes
// the same steps with a dialog of its own (gis_import.h).
#pragma once

#include "desk/point_book.h"
#include "exchange/import_formats.h"
#include "exchange/record_source.h"

#include <span>

namespace desk {

// The dialog's own memory of its last file and entry, kept apart from the open dialog's so
// the job's Open and the described import keep theirs.
struct InstrumentImportDialog {
    desk::FileAnswer last;
};

// The save-changes question, the dialog ("从其他仪器导入", entries GSI, SDR, RW5, Nikon RAW),
// then the file read in the chosen entry's format: at most 15999 points, shown as an import
// shows them (ShowImportedLines). When the reader changed or passed over anything, an
// information box lists each kind with its count and first line. A file that cannot be read
// shows "导入错误！" and answers Failed with the error; the job then stays as it was.
desk::CommandResult ImportInstrumentFile(desk::PointBook& book, InstrumentImportDialog& dialog);

// What such an import's dialog offers: its title, its entries (rows of the import table) and
// what the reading takes beyond the row.
struct NotedImport {
    const char* title;
    std::span<const exchange::ImportFormat> formats;
    exchange::GisReadOptions gis;
};

// The steps of ImportInstrumentFile with another dialog; `last` is the dialog's memory.
desk::CommandResult ImportWithNotes(desk::PointBook& book, desk::FileAnswer& last,
                                    const NotedImport& import);

} // namespace desk
