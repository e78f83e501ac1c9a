// The program's own words: --version, "help COMMAND" and the format list the shell completion
// asks for, run as a process.
#include "cli/run_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolRun;

namespace {

TEST(ProgramWords, VersionNamesTheProgramAndTheProjectVersion) {
    const TempDir dir;
    const ToolRun run = RunTool(dir.path(), {"--version"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "stationlink-cli " STATIONLINK_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

TEST(ProgramWords, HelpCommandPrintsWhatCommandHelpPrints) {
    const TempDir dir;
    for (const char* command : {"convert", "receive", "send", "simulate", "ports"}) {
        SCOPED_TRACE(command);
        const ToolRun asked = RunTool(dir.path(), {"help", command});
        const ToolRun direct = RunTool(dir.path(), {command, "--help"});
        EXPECT_EQ(asked.exit_code, 0);
        EXPECT_EQ(asked.out, direct.out);
        EXPECT_NE(asked.out.find(std::string("Usage: stationlink-cli ") + command),
                  std::string::npos);
    }
    const ToolRun unknown = RunTool(dir.path(), {"help", "recieve"});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("unknown command 'recieve'"), std::string::npos);
    EXPECT_EQ(RunTool(dir.path(), {"help"}).out, RunTool(dir.path(), {"--help"}).out);
}

TEST(ProgramWords, EveryCommandRefusesAValueGivenToHelp) {
    const TempDir dir;
    for (const char* command : {"convert", "receive", "send", "simulate", "ports"}) {
        SCOPED_TRACE(command);
        const ToolRun run = RunTool(dir.path(), {command, "--help=x"});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--help takes no value"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(std::string("Try 'stationlink-cli ") + command + " --help'"),
                  std::string::npos)
            << run.err;
    }
}

// The lists are those the convert help names for --from and --to.
TEST(ProgramWords, ListFormatsGivesConvertsNamesOneALine) {
    const TempDir dir;
    const std::string help = RunTool(dir.path(), {"convert", "--help"}).out;
    for (const auto& [direction, label] :
         {std::pair{"input", "format of INPUT: "}, std::pair{"output", "format of OUTPUT: "}}) {
        SCOPED_TRACE(direction);
        const ToolRun run = RunTool(dir.path(), {"--list-formats", direction});
        EXPECT_EQ(run.exit_code, 0);
        const std::size_t at = help.find(label) + std::string(label).size();
        // The list may go on over lines of its own, which hold names alone.
        std::istringstream lines(help.substr(at));
        std::string names;
        for (std::string line; std::getline(lines, line);) {
            if (!names.empty() && !std::regex_match(line, std::regex(" +[a-z0-9 -]+")))
                break;
            std::istringstream words(line);
            for (std::string name; words >> name;)
                names += name + "\n";
        }
        EXPECT_EQ(run.out, names);
    }
    EXPECT_EQ(RunTool(dir.path(), {"--list-formats", "sideways"}).exit_code, 2);
}

} // namespace
