// `stationlink-cli ports`: the serial ports the system reports, under the names the link
// commands accept.
#pragma once

#include "cli/command_table.h"

#include <string>

namespace cli {

int RunPorts(const CommandContext& context);

// The text of `stationlink-cli ports --help`.
std::string MakePortsHelp();

} // namespace cli
