// `stationlink-cli recover`: the records of downloads that were never saved (a receive or the
// desktop program killed before its output was in place), listed, and written to a file.
#pragma once

#include "cli/command_table.h"

#include <string>

namespace cli {

int RunRecover(const CommandContext& context);

// The text of `stationlink-cli recover --help`.
std::string MakeRecoverHelp();

} // namespace cli
