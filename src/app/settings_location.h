// Where the window keeps its settings file: beside a portable copy whose folder can be written,
// else (an installed program, whoever runs it) in the user's configuration folder (Qt's application
// configuration location), which is made when it is missing so the first save finds it.
#pragma once

#include "common/settings_folder.h"

#include <filesystem>

namespace app {

common::SettingsFolder ProgramSettingsFolder(const std::filesystem::path& program_folder);

} // namespace app
