// Runs the built stationlink-cli as a separate process in a folder, with standard input from a
// file (or empty) and standard output and error captured, as a user's shell would.
#pragma once

#include "support/temp_dir.h"
#include "support/tool_environment.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct ToolRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs the program `program` (a copy of the tool) with `arguments` in `folder`. `input` names a
// file for standard input (none: /dev/null); `output` names a file for standard output (none:
// captured into out). The tool speaks English unless `environment` chooses its language
// (ToolEnvironment).
inline ToolRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                          const std::vector<std::string>& arguments,
                          const std::filesystem::path& input = {},
                          const std::filesystem::path& output = {},
                          const std::vector<std::string>& environment = {}) {
    const std::filesystem::path out_file = folder / ".tool-stdout";
    const std::filesystem::path err_file = folder / ".tool-stderr";
    const std::string in_name =
        input.empty() ? "/dev/null" : std::filesystem::absolute(input).string();
    const std::string out_name = output.empty() ? out_file.string() : output.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in_name.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    ToolRun run;
    pid_t pid = 0;
    ToolEnvironment tool_environment(environment);
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                    tool_environment.Get()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (output.empty())
        run.out = ReadBytes(out_file);
    run.err = ReadBytes(err_file);
    std::filesystem::remove(out_file);
    std::filesystem::remove(err_file);
    return run;
}

// Runs the tool with `arguments` in `folder`, as RunProgram runs a program.
inline ToolRun RunTool(const std::filesystem::path& folder,
                       const std::vector<std::string>& arguments,
                       const std::filesystem::path& input = {},
                       const std::filesystem::path& output = {},
                       const std::vector<std::string>& environment = {}) {
    return RunProgram(STATIONLINK_CLI, folder, arguments, input, output, environment);
}

// `stationlink-cli convert ARGUMENTS` in the folder `dir`, as RunTool runs it.
inline ToolRun RunConvert(const TempDir& dir, std::vector<std::string> arguments,
                          const std::filesystem::path& input = {},
                          const std::filesystem::path& output = {}) {
    arguments.insert(arguments.begin(), "convert");
    return RunTool(dir.path(), arguments, input, output);
}

} // namespace testing_support
