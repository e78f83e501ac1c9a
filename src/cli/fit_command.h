// `stationlink-cli fit`: four or seven transformation parameters fitted by least squares from
// the common points of two point files, the report on standard output, the parameters' file.
#pragma once

#include "cli/command_table.h"

#include <string>

namespace cli {

int RunFit(const CommandContext& context);

// The text of `stationlink-cli fit --help`.
std::string MakeFitHelp();

} // namespace cli
