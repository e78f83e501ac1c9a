// Choosing the user-defined format of an export.
#include "cli/user_format_choice.h"

#include "common/settings_folder.h"

#include <string>

namespace cli {
namespace fs = std::filesystem;

exchange::UserFormat ChooseUserFormat(const std::optional<fs::path>& file,
                                      const fs::path& current_directory,
                                      const fs::path& program_directory) {
    exchange::UserFormat format;
    const bool loaded =
        file ? exchange::LoadUserFormatFile(format, *file)
             : exchange::LoadUserFormat(format, current_directory, program_directory);
    // A failed read may have filled some fields: the whole record goes back to the defaults.
    return loaded ? format : exchange::DefaultUserFormat();
}

fs::path ProgramDirectory(std::string_view argv0) {
    std::error_code code;
    const fs::path executable = fs::read_symlink("/proc/self/exe", code);
    if (!code)
        return executable.parent_path();
    return fs::absolute(fs::path(std::string(argv0)), code).parent_path();
}

fs::path SettingsDirectory(std::string_view argv0) {
    return common::FindSettingsFolder(ProgramDirectory(argv0)).directory;
}

} // namespace cli
