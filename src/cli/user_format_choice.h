// Which user-defined format an export to "user" writes: the definition of a settings file named
// on the command line, or the one the export looks up (Commpara in the current directory, then
// beside the program); the export's defaults when the file looked up is missing or its
// definition invalid. A file named on the command line must hold a definition.
#pragma once

#include "exchange/user_format.h"

#include <filesystem>
#include <optional>
#include <string>

namespace cli {

struct UserFormatChoice {
    exchange::UserFormat format;
    std::string error; // UTF-8: the file named holds no definition (a usage error)
    std::string note;  // UTF-8: the file looked up could not be read, so the defaults are used
};
UserFormatChoice ChooseUserFormat(const std::optional<std::filesystem::path>& file,
                                  const std::filesystem::path& current_directory,
                                  const std::filesystem::path& program_directory);

// The folder of the running program.
std::filesystem::path ProgramDirectory(std::string_view argv0);

// The folder the settings lookup uses after the current directory: the program's folder when a
// file can be created there, else the user's configuration folder.
std::filesystem::path SettingsDirectory(std::string_view argv0);

} // namespace cli
