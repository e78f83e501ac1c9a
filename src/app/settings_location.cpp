// The window's settings folder.
#include "app/settings_location.h"

#include "app/qt_prompts.h"

#include <QStandardPaths>

namespace app {

common::SettingsFolder ProgramSettingsFolder(const std::filesystem::path& program_folder) {
    const std::filesystem::path user_folder =
        PathFromText(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    common::SettingsFolder folder =
        common::FindSettingsFolder(program_folder, user_folder, common::InstallationFolders());
    if (!folder.beside_program) {
        // A folder that cannot be made shows as the settings file's write error later.
        std::error_code code;
        std::filesystem::create_directories(folder.directory, code);
    }
    return folder;
}

} // namespace app
