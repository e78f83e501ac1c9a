// The export dialog's entries: each export row's caption and pattern as a file dialog filter,
// the user-defined row's made from the definition the user saved.
#pragma once

#include "desk/prompts.h"
#include "exchange/export_formats.h"
#include "exchange/user_format.h"

#include <functional>
#include <string>
#include <string_view>

namespace desk {

// A file dialog entry: the fixed caption and pattern of a format, or for the user-defined
// format FormatName + "(自定义)" with "*." + FileExt ("*.*" when FileExt is empty). `decode`
// turns the definition's content bytes into the caption's UTF-8 text.
using ContentDecoder = std::function<std::string(std::string_view content)>;
FileFilter ExportDialogEntry(const exchange::ExportFormat& format,
                             const exchange::UserFormat& user_format, const ContentDecoder& decode);

} // namespace desk
