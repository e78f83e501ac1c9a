// convert against inputs and outputs no user means to give it: devices that never end, device
// outputs, names that cannot be files. Each gets a clear message, bounded memory, and leaves no
// temporary file behind.
#include "cli/run_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <string>
#include <vector>

using testing_support::CountEntries;
using testing_support::ReadBytes;
using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolRun;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

namespace {

// The most memory a command may take for an input that never ends: far above what reading one
// line at a time needs (some 45 MiB with the CAD and GIS libraries loaded, 66 MiB with the
// sanitizers' shadow memory), far below what gathering the whole input costs.
constexpr long kMemoryBoundKib = 96 * 1024;

long LargestChildKib() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST(HostileInput, AnEndlessInputIsRefusedWithItsLineNumberInBoundedMemory) {
    TempDir folder;
    WriteBytes(folder / "out.csv", "old");
    for (const char* from : {"jpt", "scs2002", "csv", "csv-header"}) {
        SCOPED_TRACE(from);
        const ToolRun run =
            RunTool(folder.path(), {"convert", "--from", from, "/dev/zero", "out.csv"});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find("/dev/zero"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("line 1 is longer than 65536 bytes"), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(folder / "out.csv"), "old");
        EXPECT_EQ(CountEntries(folder.path()), 1) << "a temporary file was left";
    }
    EXPECT_LT(LargestChildKib(), kMemoryBoundKib);
}

TEST(HostileInput, EndlessJobsAndSettingsFilesAreRefusedByEveryCommandThatReadsThem) {
    TempDir folder;
    const std::vector<std::vector<std::string>> commands = {
        {"send", "--port", "/dev/null", "/dev/zero"},
        {"simulate", "--serve", "/dev/zero"},
    };
    for (const std::vector<std::string>& arguments : commands) {
        SCOPED_TRACE(arguments.front());
        const ToolRun run = RunTool(folder.path(), arguments);
        EXPECT_EQ(run.exit_code, 1) << run.err;
        EXPECT_NE(run.err.find("line 1 is longer than 65536 bytes"), std::string::npos) << run.err;
    }
    // A settings file that cannot be read holds no user format: the default one is used.
    WriteBytes(folder / "job.jpt", "");
    const ToolRun user = RunTool(folder.path(), {"convert", "--to", "user", "--user-format",
                                                 "/dev/zero", "job.jpt", "out.txt"});
    EXPECT_NE(user.exit_code, 134) << user.err;
    EXPECT_LT(LargestChildKib(), kMemoryBoundKib);
}

// convert with standard input from a pipe the test keeps open, so it waits in the middle of
// its input with its temporary file open; then the signal.
class ConvertStoppedBySignal : public ::testing::TestWithParam<int> {};

TEST_P(ConvertStoppedBySignal, RemovesItsTemporaryFileAndLeavesTheOutputAsItWas) {
    TempDir folder;
    WriteBytes(folder / "out.csv", "old");
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addopen(&actions, 2, (folder / ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    std::vector<std::string> words{STATIONLINK_CLI, "convert", "--from", "jpt",
                                   "--to",          "csv",     "-",      "out.csv"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    testing_support::ToolEnvironment environment;
    ASSERT_EQ(posix_spawn(&pid, STATIONLINK_CLI, &actions, nullptr, argv.data(), environment.Get()),
              0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += "P" + std::to_string(i) + "       C        1.000       2.000       3.000\r\n";
    ASSERT_EQ(::write(input[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    // Its temporary file appears once it writes; then it waits for more input.
    auto temporaries = [&] { return CountEntries(folder.path()) - 2; }; // out.csv and .err
    for (int wait = 0; wait < 2000 && temporaries() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(temporaries(), 1) << "convert never opened its temporary file";

    ::kill(pid, GetParam());
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(input[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    EXPECT_EQ(temporaries(), 0) << "a temporary file was left";
    EXPECT_EQ(ReadBytes(folder / "out.csv"), "old");
}

INSTANTIATE_TEST_SUITE_P(Signals, ConvertStoppedBySignal,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

} // namespace
