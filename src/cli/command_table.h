// The commands of stationlink-cli as one table: each names itself, says in one line what it
// does and runs with the arguments after its name. New commands slot in as rows.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace cli {

// What the process answers: 0 success, 1 a failure reported on stderr, 2 a usage error.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Where a command runs: its arguments, the program's own path (for files beside it) and the
// streams it talks to.
struct CommandContext {
    std::span<const std::string_view> arguments; // after the command's name
    std::string_view program;                    // argv[0]
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// "stationlink-cli COMMAND: MESSAGE" and "Try 'stationlink-cli COMMAND --help'." on standard
// error; answers kExitUsage.
int ReportUsageError(const CommandContext& context, const char* command,
                     const std::string& message);
// "stationlink-cli COMMAND: MESSAGE" on standard error; answers kExitFailure.
int ReportFailure(const CommandContext& context, const char* command, const std::string& message);

struct Command {
    const char* name;
    const char* summary; // one line for the program's --help
    int (*run)(const CommandContext& context);
};

// Every command, in the order --help lists them.
std::span<const Command> Commands();

// The command of that name, or nullptr.
const Command* FindCommand(std::string_view name);

// The program's --help: usage and the list of commands.
std::string MakeProgramHelp();

// The program's --version: its name and version, one line.
std::string MakeVersionText();

// Runs the program with its whole command line (argv[0] first) and answers the exit code.
int RunProgram(std::span<const std::string_view> command_line, std::FILE* out, std::FILE* err);

} // namespace cli
