// The settings folder: the program's directory when a file can be made there, else the user's
// configuration folder by the platform's rule.
#include "common/settings_folder.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using common::CanCreateFileIn;
using common::ChooseSettingsFolder;
using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(SettingsFolder, TheProgramsDirectoryServesWhileItCanBeWritten) {
    const common::SettingsFolder portable =
        ChooseSettingsFolder("/opt/sl", "/home/u/.config/x", true);
    EXPECT_EQ(portable.directory, "/opt/sl");
    EXPECT_TRUE(portable.beside_program);
    const common::SettingsFolder installed =
        ChooseSettingsFolder("/opt/sl", "/home/u/.config/x", false);
    EXPECT_EQ(installed.directory, "/home/u/.config/x");
    EXPECT_FALSE(installed.beside_program);
    // Without any user folder the program's directory is all there is.
    EXPECT_TRUE(ChooseSettingsFolder("/opt/sl", "", false).beside_program);
}

// Root writes through permission bits, so the cases that cannot be written are made of paths.
TEST(SettingsFolder, AFileCanBeCreatedOnlyInAnExistingFolder) {
    const TempDir dir;
    WriteBytes(dir / "plain", "x");
    EXPECT_TRUE(CanCreateFileIn(dir.path()));
    EXPECT_FALSE(CanCreateFileIn(dir / "plain"));           // a file, not a folder
    EXPECT_FALSE(CanCreateFileIn(dir / "plain" / "below")); // its parent is a file
    EXPECT_FALSE(CanCreateFileIn(dir / "missing"));
    // The trial leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SettingsFolder, AFolderIsInsideAnInstallationOnlyBelowItsResolvedPath) {
    const TempDir dir;
    fs::create_directories(dir / "usr" / "bin");
    fs::create_directories(dir / "portable");
    std::error_code code;
    fs::create_directory_symlink(dir / "usr" / "bin", dir / "bin", code);
    const std::vector<fs::path> installation = {dir / "usr", "/"};
    struct Case {
        fs::path directory;
        bool inside;
    } cases[] = {
        {dir / "usr" / "bin", true},
        {dir / "usr", true},
        {dir / "usr" / "lib" / "missing", true},
        {dir / "usr" / ".." / "portable", false},
        {dir / "portable", false},
        {dir.path().string() + "x", false}, // a name that only begins like the folder
        {"/home", false},                   // the root folder is no installation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        EXPECT_EQ(common::IsInsideAnyOf(c.directory, installation), c.inside);
    }
    if (!code) { // a merged /bin that links to /usr/bin
        EXPECT_TRUE(common::IsInsideAnyOf(dir / "bin", installation));
    }
}

// The installed program's folder can be written here (the tests may run as root), and still it
// keeps nothing beside itself, nor tries to.
TEST(SettingsFolder, AnInstalledProgramUsesTheUsersFolderAndWritesNothingBesideItself) {
    const TempDir dir;
    const fs::path program = dir / "usr" / "bin";
    fs::create_directories(program);
    fs::create_directories(dir / "portable");
    const std::vector<fs::path> installation = {dir / "usr"};

    const common::SettingsFolder installed =
        common::FindSettingsFolder(program, dir / "config", installation);
    EXPECT_EQ(installed.directory, dir / "config");
    EXPECT_FALSE(installed.beside_program);
    EXPECT_TRUE(fs::is_empty(program));

    const common::SettingsFolder portable =
        common::FindSettingsFolder(dir / "portable", dir / "config", installation);
    EXPECT_EQ(portable.directory, dir / "portable");
    EXPECT_TRUE(portable.beside_program);
    EXPECT_TRUE(fs::is_empty(dir / "portable"));

    // A portable copy whose folder cannot be written falls back to the user's folder too.
    EXPECT_FALSE(
        common::FindSettingsFolder(dir / "missing", dir / "config", installation).beside_program);
}

TEST(SettingsFolder, TheSystemsProgramFoldersAndTheBuildsPrefixAreInstallations) {
    const std::vector<fs::path> folders = common::InstallationFolders();
#ifndef _WIN32
    EXPECT_TRUE(common::IsInsideAnyOf("/usr/bin", folders));
#endif
    EXPECT_FALSE(common::IsInsideAnyOf(fs::temp_directory_path(), folders));
}

#ifndef _WIN32
// Sets an environment variable for one scope and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsFolder, TheUsersFolderFollowsTheXdgRule) {
    struct Case {
        const char* config_home;
        const char* home;
        fs::path folder;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/stationlink"},
        {nullptr, "/home/u", "/home/u/.config/stationlink"},
        {"", "/home/u", "/home/u/.config/stationlink"},
        {"relative/cfg", "/home/u", "/home/u/.config/stationlink"}, // not absolute: ignored
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const ScopedVariable config_home("XDG_CONFIG_HOME", c.config_home);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(common::UserConfigFolder(), c.folder);
    }
}
#endif

} // namespace
