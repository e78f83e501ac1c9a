// Files dropped on the main window: a job file (.JPT in any case) opens as Open opens it; a file
// of an import format (.txt among them: comma text) is imported after a question, its format
// found by its extension and, where formats share one (.dat), chosen by the user. Of several files
// only the first is taken, with a message.
#pragma once

#include "desk/point_book.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace desk {

enum class DropKind { dkJob, dkImport, dkUnknown };

struct DroppedFile {
    DropKind kind = DropKind::dkUnknown;
    std::vector<int> formats; // the import dialog's entries (1-based) of the file's extension
};
DroppedFile ClassifyDroppedFile(const std::filesystem::path& file);

// Asks which of the import dialog's entries `positions` a file is in; nothing: the user declined.
using ChooseImportFormat = std::function<std::optional<int>(const std::vector<int>& positions)>;

// The command for a drop: a message when more than one file came, then the first file opened
// (the save-changes question first) or, after "是否导入…" and the format, imported. A file of
// no known kind is refused with a message.
desk::CommandResult DropFiles(desk::PointBook& book,
                              const std::vector<std::filesystem::path>& files,
                              const ChooseImportFormat& choose_format);

} // namespace desk
