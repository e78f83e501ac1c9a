// The window's import of other instruments' files ("从其他仪器导入…"): its own file dialog with
// the four instrument formats, then the same rules as the described import, and a message
// that says what the reader changed or passed over.
#pragma once

#include "desk/point_book.h"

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

} // namespace desk
