// Records of a download that were never saved (the program was killed, the power failed): the
// journal the window or the command line left (download_journal.h) is offered at the next start
// and reopened as a received job, whose journal it stays until the records are saved.
#pragma once

#include "desk/command_gate.h"
#include "desk/download_journal.h"
#include "desk/point_book.h"

#include <filesystem>
#include <string>
#include <vector>

namespace desk {

// Asks whether to reopen `file`; on Yes runs the save-changes question (as Receive does), then
// holds its lines as a received job that is not saved yet (Save asks for a name), with the file
// as its journal until the lines are saved or dropped. On No the file stays for the next start.
// Fails, keeping the file, when it cannot be read.
CommandResult OfferRecoveredDownload(PointBook& book, const std::filesystem::path& file);

} // namespace desk
