// Other instruments' files, as the import table's rows of them: the instrument import dialog's
// entries, the whole-file read of the window and the report of what reading changed. Every
// reader takes the file a record (line) at a time and keeps what the file declared (units,
// layout, coordinate order), so a file of any size reads in constant memory and every value it
// had to change or pass over is noted.
#pragma once

#include "common/error.h"
#include "exchange/import_formats.h"
#include "exchange/survey_values.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// The entry (a row of kInstrumentFormats) of a 1-based dialog index, of a command-line name, or
// of a file's extension.
const ImportFormat* InstrumentFormatAt(int index);
const ImportFormat* FindInstrumentFormat(std::string_view name);
const ImportFormat* InstrumentFormatForFile(const std::filesystem::path& file);

struct InstrumentReadResult {
    std::vector<std::string> point_lines; // at most `limit` of them
    ReadNotes notes;
    common::Status error; // the file could not be read; names the file and the reason
};

// A whole file in the given format. Records past `limit` points are counted, not kept.
InstrumentReadResult ReadInstrumentFile(const std::filesystem::path& file,
                                        const ImportFormat& format, std::size_t limit);

// The tally as the window reports it after an import, one line a kind (UTF-8); empty when
// nothing was changed or passed over.
std::string DescribeReadNotes(const ReadNotes& notes);

} // namespace exchange
