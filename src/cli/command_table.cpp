// The command table and the program's top level.
#include "cli/command_table.h"

#include "cli/convert_command.h"
#include "cli/ports_command.h"
#include "cli/receive_command.h"
#include "cli/send_command.h"
#include "cli/simulate_command.h"

#include <vector>

namespace cli {
namespace {

constexpr Command kCommands[] = {
    {"convert", "convert point files between the job file and the exchange formats", RunConvert},
    {"receive", "take records from the instrument over a serial port into a file", RunReceive},
    {"send", "send a job file's point records to the instrument over a serial port", RunSend},
    {"simulate", "play the instrument on a pseudo-terminal or a serial port", RunSimulate},
    {"ports", "list the serial ports the system reports", RunPorts},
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
    std::string help = "Usage: stationlink-cli COMMAND [ARGUMENTS]\n"
                       "       stationlink-cli COMMAND --help\n"
                       "\n"
                       "Commands:\n";
    for (const auto& command : kCommands) {
        const std::string name = command.name;
        help += "  " + name + std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') +
                command.summary + "\n";
    }
    help += "\nExit status: 0 success, 1 failure, 2 usage error.\n";
    return help;
}

int RunProgram(std::span<const std::string_view> command_line, std::FILE* out, std::FILE* err) {
    const std::string_view program = command_line.empty() ? "" : command_line.front();
    if (command_line.size() < 2) {
        std::fputs(MakeProgramHelp().c_str(), err);
        return kExitUsage;
    }
    const std::string_view first = command_line[1];
    if (first == "--help" || first == "-h" || first == "help") {
        std::fputs(MakeProgramHelp().c_str(), out);
        return kExitSuccess;
    }
    const Command* command = FindCommand(first);
    if (!command) {
        std::fprintf(err,
                     "stationlink-cli: unknown command '%.*s'\nTry 'stationlink-cli --help'.\n",
                     static_cast<int>(first.size()), first.data());
        return kExitUsage;
    }
    const CommandContext context{command_line.subspan(2), program, out, err};
    return command->run(context);
}

} // namespace cli
