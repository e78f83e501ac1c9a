// The settings folder: the program's directory or the user's configuration folder.
#include "common/settings_folder.h"
#include "common/open_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>

namespace common {
namespace fs = std::filesystem;

SettingsFolder ChooseSettingsFolder(const fs::path& program_directory, const fs::path& user_folder,
                                    bool program_directory_writable) {
    if (program_directory_writable || user_folder.empty())
        return {program_directory, true};
    return {user_folder, false};
}

bool CanCreateFileIn(const fs::path& directory) {
    std::error_code code;
    if (!fs::is_directory(directory, code))
        return false;
    std::random_device random;
    const fs::path trial = directory / (".stationlink-write-test-" + std::to_string(random()));
    // Never opens (and then removes) a file that happens to exist under that name.
    std::FILE* file = CreateNewFile(trial);
    if (!file)
        return false;
    std::fclose(file);
    fs::remove(trial, code);
    return true;
}

namespace {

// An environment variable as a path; empty when unset or empty.
fs::path PathFromEnvironment(const char* name) {
#ifdef _WIN32
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide.c_str());
#else
    const char* value = std::getenv(name);
#endif
    return value && *value ? fs::path(value) : fs::path();
}

} // namespace

fs::path UserConfigFolder() {
#ifdef _WIN32
    for (const char* name : {"LOCALAPPDATA", "APPDATA"})
        if (fs::path base = PathFromEnvironment(name); !base.empty())
            return base / "stationlink";
#else
    // The XDG rule: a relative XDG_CONFIG_HOME is invalid and ignored.
    if (fs::path base = PathFromEnvironment("XDG_CONFIG_HOME"); base.is_absolute())
        return base / "stationlink";
    if (fs::path home = PathFromEnvironment("HOME"); !home.empty())
        return home / ".config" / "stationlink";
#endif
    return {};
}

bool IsInsideAnyOf(const fs::path& directory, std::span<const fs::path> folders) {
    std::error_code code;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(directory, code), code);
    if (code)
        return false;
    for (const fs::path& folder : folders) {
        const fs::path root = fs::weakly_canonical(fs::absolute(folder, code), code);
        // The file system's root would make every folder an installed one.
        if (code || root.empty() || root == root.root_path())
            continue;
        const auto [mismatch, unused] =
            std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
        if (mismatch == root.end())
            return true;
    }
    return false;
}

std::vector<fs::path> InstallationFolders() {
    std::vector<fs::path> folders;
#ifdef STATIONLINK_INSTALL_PREFIX
    folders.push_back(PathFromUtf8(STATIONLINK_INSTALL_PREFIX));
#endif
#ifdef _WIN32
    for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"})
        if (fs::path folder = PathFromEnvironment(name); !folder.empty())
            folders.push_back(folder);
#else
    folders.push_back("/usr");
#endif
    return folders;
}

SettingsFolder FindSettingsFolder(const fs::path& program_directory, const fs::path& user_folder,
                                  std::span<const fs::path> installation_folders) {
    const bool beside_program = !IsInsideAnyOf(program_directory, installation_folders) &&
                                CanCreateFileIn(program_directory);
    return ChooseSettingsFolder(program_directory, user_folder, beside_program);
}

SettingsFolder FindSettingsFolder(const fs::path& program_directory) {
    return FindSettingsFolder(program_directory, UserConfigFolder(), InstallationFolders());
}

} // namespace common
