// Choosing the user-defined format of an export.
#include "cli/user_format_choice.h"

#include <random>
#include <string>

namespace cli {
namespace fs = std::filesystem;
namespace {

// The settings reader finds its file by folder and name. A file of another name is read
// through a copy under the expected name in a fresh temporary folder, removed afterwards.
bool LoadUserFormatFile(exchange::USER_DEF_FORMAT& format, const fs::path& file) {
    std::error_code code;
    if (!fs::is_regular_file(file, code))
        return false;
    if (file.filename() == exchange::kSettingsFileName) {
        const fs::path folder = fs::absolute(file, code).parent_path();
        return exchange::LoadUserFormat(format, folder, folder);
    }
    std::random_device random;
    const fs::path folder =
        fs::temp_directory_path(code) /
        ("stationlink-cli-" + std::to_string(random()) + std::to_string(random()));
    if (code || !fs::create_directory(folder, code))
        return false;
    bool loaded = false;
    if (fs::copy_file(file, folder / exchange::kSettingsFileName, code))
        loaded = exchange::LoadUserFormat(format, folder, folder);
    fs::remove_all(folder, code);
    return loaded;
}

} // namespace

exchange::USER_DEF_FORMAT ChooseUserFormat(const std::optional<fs::path>& file,
                                           const fs::path& current_directory,
                                           const fs::path& program_directory) {
    exchange::USER_DEF_FORMAT format;
    const bool loaded =
        file ? LoadUserFormatFile(format, *file)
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

} // namespace cli
