// `stationlink-cli convert`: batch conversion of point files between the job file and the
// exchange formats, with the main window's import, round trip and export rules.
#pragma once

#include "cli/command_table.h"

#include <string>

namespace cli {

int RunConvert(const CommandContext& context);

// The text of `stationlink-cli convert --help`.
std::string MakeConvertHelp();

} // namespace cli
