// stationlink-cli: the command-line companion; the command table does the work.
#include "cli/command_table.h"

#include <string_view>
#include <vector>

int main(int argc, char* argv[]) {
    const std::vector<std::string_view> command_line(argv, argv + argc);
    return cli::RunProgram(command_line, stdout, stderr);
}
