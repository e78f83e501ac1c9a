// Other instruments' files, as the import table's rows of them: the instrument import dialog's
// entries by index, and the report of what reading changed. Their files are
// read through the record source like any import (ReadImportFile): every reader takes the file a
// record (line) at a time and keeps what the file declared (units, layout, coordinate order), so
// a file of any size reads in constant memory and every value it had to change or pass over is
// noted.
#pragma once

#include "exchange/import_formats.h"
#include "exchange/survey_values.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace exchange {

// The entry (a row of kInstrumentFormats) of a 1-based dialog index.
const ImportFormat* InstrumentFormatAt(int index);

// The tally as the window reports it after an import, one line a kind (UTF-8), each case
// counted and first found by what `numbering` says the notes' numbers are; empty when nothing
// was changed or passed over.
std::string DescribeReadNotes(const ReadNotes& notes,
                              NoteNumbering numbering = NoteNumbering::nnLines);

} // namespace exchange
