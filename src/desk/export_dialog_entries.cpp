// The export dialog's entries from the export table's rows.
#include "desk/export_dialog_entries.h"

namespace desk {

FileFilter ExportDialogEntry(const exchange::ExportFormat& format,
                             const exchange::UserFormat& user_format,
                             const ContentDecoder& decode) {
    if (format.writer != exchange::RecordWriter::rwUserDefined)
        return {format.file.caption, format.file.pattern};
    // Without a decoder only ASCII reads right; that is still better than no entry at all.
    const auto text = [&](const std::string& content) {
        return decode ? decode(content) : content;
    };
    return {text(user_format.FormatName) + "(自定义)",
            user_format.FileExt.empty() ? std::string("*.*") : "*." + text(user_format.FileExt)};
}

} // namespace desk
