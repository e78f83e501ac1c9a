// Which folder stands for "the program's directory" in the settings file's rules: the program's
// own directory for a portable copy (an unpacked folder, a build tree) that can be written, else
// the user's configuration folder, always so for an installed program, whoever runs it.
#pragma once

#include <filesystem>
#include <span>
#include <vector>

namespace common {

// The folder the settings file's rules use in place of the program's directory.
struct SettingsFolder {
    std::filesystem::path directory;
    bool beside_program = true; // false: the user's configuration folder stands in
};

// The program's directory when `program_directory_writable`, else `user_folder`.
SettingsFolder ChooseSettingsFolder(const std::filesystem::path& program_directory,
                                    const std::filesystem::path& user_folder,
                                    bool program_directory_writable);

// Whether a file can be created in `directory`: tries it with a temporary file that is removed
// again. Answers by the outcome, not by permission bits, so a read-only file system, an
// access-controlled folder on Windows or a path that is no folder all answer false.
bool CanCreateFileIn(const std::filesystem::path& directory);

// The user's configuration folder for this program, by the platform's rule, as Qt's
// application configuration location names it for the program "stationlink":
// $XDG_CONFIG_HOME/stationlink, else $HOME/.config/stationlink; on Windows
// %LOCALAPPDATA%\stationlink (else %APPDATA%\stationlink). Empty when none is set.
std::filesystem::path UserConfigFolder();

// Whether `directory` is one of `folders` or lies inside one, after both are resolved
// (symbolic links, "..", a merged /bin that is /usr/bin). Reads no more than the paths.
bool IsInsideAnyOf(const std::filesystem::path& directory,
                   std::span<const std::filesystem::path> folders);

// The folders an installed program lives in: the prefix the build was made to be installed
// under, and the system's own program folders (/usr; on Windows the Program Files folders).
std::vector<std::filesystem::path> InstallationFolders();

// ChooseSettingsFolder with `user_folder`: a program inside one of `installation_folders` is an
// installed one, told by its path alone, and never writes beside itself, not even a trial file;
// a portable copy keeps its settings beside itself while a trial file can be made there.
SettingsFolder FindSettingsFolder(const std::filesystem::path& program_directory,
                                  const std::filesystem::path& user_folder,
                                  std::span<const std::filesystem::path> installation_folders);

// What the command line uses: FindSettingsFolder with UserConfigFolder and InstallationFolders.
SettingsFolder FindSettingsFolder(const std::filesystem::path& program_directory);

} // namespace common
