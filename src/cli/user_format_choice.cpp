// Choosing the user-defined format of an export.
#include "cli/user_format_choice.h"

#include "common/open_file.h"
#include "common/settings_file.h"
#include "common/settings_folder.h"

#include <string>

namespace cli {
namespace fs = std::filesystem;

UserFormatChoice ChooseUserFormat(const std::optional<fs::path>& file,
                                  const fs::path& current_directory,
                                  const fs::path& program_directory) {
    UserFormatChoice choice;
    choice.format = exchange::DefaultUserFormat();
    const std::optional<fs::path> settings =
        file ? file : common::FindSettingsFile(current_directory, program_directory);
    if (!settings)
        return choice;
    const std::string shown = common::Utf8FromPath(*settings);
    std::error_code code;
    if (file && !fs::exists(*file, code)) {
        choice.error = "--user-format: " + shown + ": no such file";
        return choice;
    }
    if (file && fs::is_directory(*file, code)) {
        choice.error = "--user-format: " + shown + " is a folder, not a settings file";
        return choice;
    }
    if (const common::Status unread = common::ReadSettingsLines(*settings).error) {
        if (file)
            choice.error = "--user-format: " + unread->Message();
        else
            choice.note = unread->Message() + "; the default user format is used";
        return choice;
    }
    exchange::UserFormat loaded;
    if (exchange::LoadUserFormatFile(loaded, *settings))
        choice.format = loaded;
    else if (file)
        choice.error = "--user-format: " + shown +
                       " holds no valid [UserDefFormat1] section (FormatName, FileExt and "
                       "FieldOrder)";
    // A failed read may have filled some fields: only a whole definition replaces the defaults.
    return choice;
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
