// Choosing the user-defined format of an export.
#include "cli/user_format_choice.h"

#include "cli/error_text.h"
#include "common/messages.h"
#include "common/open_file.h"
#include "common/settings_file.h"
#include "common/settings_folder.h"

#include <string>

namespace cli {
namespace fs = std::filesystem;
using common::Tr;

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
        choice.error = common::FormatText(Tr("--user-format: %s: no such file"), shown.c_str());
        return choice;
    }
    if (file && fs::is_directory(*file, code)) {
        choice.error = common::FormatText(Tr("--user-format: %s is a folder, not a settings file"),
                                          shown.c_str());
        return choice;
    }
    if (const common::Status unread = common::ReadSettingsLines(*settings).error) {
        if (file)
            choice.error = "--user-format: " + ErrorText(*unread);
        else
            choice.note = common::FormatText(Tr("%s; the default user format is used"),
                                             ErrorText(*unread).c_str());
        return choice;
    }
    exchange::UserFormat loaded;
    if (exchange::LoadUserFormatFile(loaded, *settings))
        choice.format = loaded;
    else if (file)
        choice.error = common::FormatText(Tr("--user-format: %s holds no valid "
                                             "[UserDefFormat1] section (DefName, DefFileExt "
                                             "and DefOrderWord)"),
                                          shown.c_str());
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
