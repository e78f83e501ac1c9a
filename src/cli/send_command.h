// `stationlink-cli send`: sends a job file's point records to the instrument over a serial
// port, as the transfer window's send does.
#pragma once

#include "cli/command_table.h"

#include <string>
#include <vector>

namespace cli {

int RunSend(const CommandContext& context);

// The text of `stationlink-cli send --help`.
std::string MakeSendHelp();

// The lines a send takes from a job's lines: loaded into the point table and written back, as
// the window does before it sends, so rows without a name, N or E are dropped and the rest come
// out in the point line layout.
std::vector<std::string> SendableLines(std::vector<std::string> job_lines);

} // namespace cli
