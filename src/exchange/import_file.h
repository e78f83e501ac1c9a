// A whole import file read into point lines through the record source: the window's import and
// its import of other instruments' files take a file this way; the command line streams the
// same source batch by batch instead.
#pragma once

#include "common/error.h"
#include "exchange/import_formats.h"
#include "exchange/record_source.h"
#include "exchange/survey_values.h"
#include "pointbook/read_notices.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace exchange {

// A whole import file read in the given format, at most `limit` records (points, for other
// instruments' files); the rest are counted in the notes.
struct ImportResult {
    enum class Outcome { ocImported, ocFormatMismatch, ocReadFailed };
    Outcome outcome = Outcome::ocImported;
    std::vector<std::string> point_lines; // with Imported
    common::Status error;                 // with ReadFailed: names the file and the reason
    // What reading changed or passed over, by the line of the first case: values replaced or
    // cut, what an instrument's reader skipped or assumed, the records past the limit.
    pointbook::NoticeTally notes;
    NoteNumbering numbering = NoteNumbering::nnLines; // what the notes' numbers count
};
ImportResult ReadImportFile(const std::filesystem::path& file, const ImportFormat& format,
                            std::size_t limit = kImportLimit);
// The same with what the user chose beyond the row (a drawing's or GIS file's grid).
ImportResult ReadImportFile(const std::filesystem::path& file, const InputFormat& input_format,
                            std::size_t limit = kImportLimit);

} // namespace exchange
