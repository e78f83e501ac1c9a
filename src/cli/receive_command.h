// `stationlink-cli receive`: takes records from the instrument over a serial port, as the
// transfer window's receive does, and writes the stored lines to a file.
#pragma once

#include "cli/command_table.h"

#include <string>

namespace cli {

int RunReceive(const CommandContext& context);

// The text of `stationlink-cli receive --help`.
std::string MakeReceiveHelp();

} // namespace cli
