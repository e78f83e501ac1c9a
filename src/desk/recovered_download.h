// Records of a download that did not end normally (the program was killed, the power failed):
// the transfer window journals every stored record to a recovery file, removed when the window
// closes; a file still there at the next start is offered, and reopened as a received job.
#pragma once

#include "desk/command_gate.h"
#include "desk/point_book.h"

#include <filesystem>
#include <string>
#include <vector>

namespace desk {

// The name every download's recovery file starts with (a time stamp and a number follow).
inline constexpr const char* kDownloadJournalStem = "download";
inline constexpr const char* kDownloadJournalExtension = ".JPT";

// The recovery files of downloads in `folders`, oldest name first.
std::vector<std::filesystem::path>
FindRecoveredDownloads(const std::vector<std::filesystem::path>& folders);

// Asks whether to reopen `file`; on Yes runs the save-changes question (as Receive does), then
// holds its lines as a received job that is not saved yet (Save asks for a name), and removes
// the file. On No the file stays for the next start. Fails, keeping the file, when it cannot be
// read.
CommandResult OfferRecoveredDownload(PointBook& book, const std::filesystem::path& file);

} // namespace desk
