// The export formats as one table: dialog entry, the text before the first record, the text of
// each record and the text after the last. Writing a file is a thin loop over the table, so the
// window's export and the command-line conversion stream the same bytes, record by record.
#pragma once

#include "common/atomic_file.h"
#include "common/error.h"
#include "exchange/file_formats.h"
#include "exchange/user_format.h"
#include "pointbook/prompts.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// One record to write: its 0-based index among `count` records of the file.
struct ExportRecord {
    std::size_t index;
    std::size_t count;
    std::string_view point_line;
    const USER_DEF_FORMAT& user_format;
};

struct ExportFormat {
    FileFormat file;
    std::string_view head; // written first, also for an empty point book
    std::string_view tail; // written last, also for an empty point book
    // The bytes of one record, line ends included. The first and last SCS2002 records carry
    // the count line and the end mark, so a file of no records is empty.
    std::string (*record)(const ExportRecord& record);
};

// In the export dialog's order: index 1 (pts) to 7 (user-defined).
extern const std::array<ExportFormat, 7> kExportFormats;

// The table's entry of a 1-based dialog index, or nullptr outside 1..7.
const ExportFormat* ExportFormatAt(int index);
// The entry of a command-line name ("pts", "scs2002", "sv300", "cass", "csv", "dxf",
// "user"), or nullptr.
const ExportFormat* FindExportFormat(std::string_view name);

// Whether the format needs the record count before its first record (SCS2002 does); a
// streaming caller then counts its input first.
bool NeedsRecordCount(const ExportFormat& format);

// A file dialog entry: the fixed caption and pattern of a format, or for the user-defined
// format FormatName + "(自定义)" with "*." + FileExt ("*.*" when FileExt is empty). `decode`
// turns the definition's content bytes into the caption's UTF-8 text.
using ContentDecoder = std::function<std::string(std::string_view content)>;
pointbook::FileFilter ExportDialogEntry(const ExportFormat& format,
                                        const USER_DEF_FORMAT& user_format,
                                        const ContentDecoder& decode);
bool IsUserDefined(const ExportFormat& format);

// Writes head, the records `next` hands out one at a time (exactly `count` of them; false at
// the end), and tail into an opened atomic file. The first write error is returned.
common::Status WriteExportRecords(common::AtomicFile& file, const ExportFormat& format,
                                  std::size_t count,
                                  const std::function<bool(std::string& point_line)>& next,
                                  const USER_DEF_FORMAT& user_format);

// Replaces `target` by the export of `point_lines`; on any failure an existing file stays
// as it was and the error names the file and the reason.
common::Status WriteExportFile(const std::filesystem::path& target, const ExportFormat& format,
                               const std::vector<std::string>& point_lines,
                               const USER_DEF_FORMAT& user_format);

} // namespace exchange
