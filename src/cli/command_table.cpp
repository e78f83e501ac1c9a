// The command table and the program's top level.
#include "cli/command_table.h"
#include "common/messages.h"

#include "cli/convert_command.h"
#include "cli/convert_formats.h"
#include "cli/fit_command.h"
#include "cli/ports_command.h"
#include "cli/receive_command.h"
#include "cli/recover_command.h"
#include "cli/send_command.h"
#include "cli/simulate_command.h"

#include <vector>

namespace cli {

using common::Mark;
using common::Tr;
namespace {

constexpr Command kCommands[] = {
    {"convert", Mark("convert point files between the job file and the exchange formats"),
     RunConvert},
    {"fit", Mark("fit four or seven transformation parameters from common points"), RunFit},
#ifndef STATIONLINK_CONVERT_ONLY // a build without Qt has no serial driver
    {"receive", Mark("take records from the instrument over a serial port into a file"),
     RunReceive},
    {"send", Mark("send a job file's point records to the instrument over a serial port"), RunSend},
    {"simulate", Mark("play the instrument on a pseudo-terminal or a serial port"), RunSimulate},
    {"ports", Mark("list the serial ports the system reports"), RunPorts},
    {"recover", Mark("list the records of downloads never saved, or write one to a file"),
     RunRecover},
#endif
};

} // namespace

std::span<const Command> Commands() {
    return kCommands;
}

const Command* FindCommand(std::string_view name) {
    for (const auto& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

std::string MakeProgramHelp() {
    std::string help = Tr("Usage: stationlink-cli COMMAND [ARGUMENTS]\n"
                          "  or:  stationlink-cli COMMAND --help\n"
                          "  or:  stationlink-cli help COMMAND\n"
                          "  or:  stationlink-cli --version\n"
                          "\n"
                          "Commands:\n");
    for (const auto& command : kCommands) {
        const std::string name = command.name;
        help += "  " + name + std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') +
                Tr(command.summary) + "\n";
    }
    help += Tr("\nExit status: 0 success, 1 failure, 2 usage error.\n");
    return help;
}

std::string MakeVersionText() {
    return "stationlink-cli " STATIONLINK_VERSION "\n";
}

namespace {

int ReportUnknownCommand(std::string_view name, std::FILE* err) {
    std::fprintf(
        err, common::Tr("stationlink-cli: unknown command '%.*s'\nTry 'stationlink-cli --help'.\n"),
        static_cast<int>(name.size()), name.data());
    return kExitUsage;
}

// The format names of one direction, one a line; not in the help: the shell completion asks.
int ListFormats(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err) {
    if (arguments.size() != 1 || (arguments[0] != "input" && arguments[0] != "output")) {
        std::fputs(common::Tr("stationlink-cli: --list-formats takes input or output\n"), err);
        return kExitUsage;
    }
    std::string names =
        FormatNames(arguments[0] == "input" ? Direction::drInput : Direction::drOutput);
    for (char& c : names)
        if (c == ' ')
            c = '\n';
    std::fprintf(out, "%s\n", names.c_str());
    return kExitSuccess;
}

} // namespace

int RunProgram(std::span<const std::string_view> command_line, std::FILE* out, std::FILE* err) {
    const std::string_view program = command_line.empty() ? "" : command_line.front();
    if (command_line.size() < 2) {
        std::fputs(MakeProgramHelp().c_str(), err);
        return kExitUsage;
    }
    const std::string_view first = command_line[1];
    if (first == "--version") {
        std::fputs(MakeVersionText().c_str(), out);
        return kExitSuccess;
    }
    if (first == "--list-formats")
        return ListFormats(command_line.subspan(2), out, err);
    if (first == "help" && command_line.size() > 2) {
        // "help COMMAND" is "COMMAND --help".
        const Command* command = FindCommand(command_line[2]);
        if (!command)
            return ReportUnknownCommand(command_line[2], err);
        const std::string_view help_option[] = {"--help"};
        return command->run(CommandContext{help_option, program, out, err});
    }
    if (first == "--help" || first == "-h" || first == "help") {
        std::fputs(MakeProgramHelp().c_str(), out);
        return kExitSuccess;
    }
    const Command* command = FindCommand(first);
    if (!command)
        return ReportUnknownCommand(first, err);
    const CommandContext context{command_line.subspan(2), program, out, err};
    return command->run(context);
}

int ReportUsageError(const CommandContext& context, const char* command,
                     const std::string& message) {
    std::fprintf(context.err,
                 common::Tr("stationlink-cli %s: %s\nTry 'stationlink-cli %s --help'.\n"), command,
                 message.c_str(), command);
    return kExitUsage;
}

int ReportFailure(const CommandContext& context, const char* command, const std::string& message) {
    std::fprintf(context.err, "stationlink-cli %s: %s\n", command, message.c_str());
    return kExitFailure;
}

} // namespace cli
