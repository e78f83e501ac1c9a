// Which user-defined format an export to "user" writes: the definition of a settings file named
// on the command line, or the one the export looks up (Commpara in the current directory, then
// beside the program); the export's defaults when that file is missing or its definition invalid.
#pragma once

#include "exchange/user_format.h"

#include <filesystem>
#include <optional>

namespace cli {

exchange::UserFormat ChooseUserFormat(const std::optional<std::filesystem::path>& file,
                                      const std::filesystem::path& current_directory,
                                      const std::filesystem::path& program_directory);

// The folder of the running program.
std::filesystem::path ProgramDirectory(std::string_view argv0);

// The folder the settings lookup uses after the current directory: the program's folder when a
// file can be created there, else the user's configuration folder.
std::filesystem::path SettingsDirectory(std::string_view argv0);

} // namespace cli
