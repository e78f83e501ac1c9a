// `stationlink-cli simulate`: plays the instrument on a pseudo-terminal or a serial port, for
// demonstrations and end-to-end runs of receive and send without hardware.
#pragma once

#include "cli/command_table.h"

#include <string>

namespace cli {

int RunSimulate(const CommandContext& context);

// The text of `stationlink-cli simulate --help`.
std::string MakeSimulateHelp();

} // namespace cli
