// stationlink-cli convert, run as a process on real files in temporary folders.
#include "cli/run_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::CountEntries;
using testing_support::ReadBytes;
using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolRun;
using testing_support::WriteBytes;

namespace {

// A point line as the job file holds it: 9, 9, 12, 12 and 12 columns, blank-padded.
std::string Row(const std::string& name, const std::string& code, const std::string& n,
                const std::string& e, const std::string& z) {
    auto pad = [](std::string text, std::size_t width) {
        text.resize(width, ' ');
        return text;
    };
    return pad(name, 9) + pad(code, 9) + pad(n, 12) + pad(e, 12) + pad(z, 12) + "\r\n";
}

const std::string kP1 = Row("P1", "TREE", "350.123", "120.456", "45.600");
const std::string kP2 = Row("P2", "", "1", "2", "0.000");

} // namespace

TEST(Convert, ReadsEveryLineFormatIntoAJobFile) {
    struct Case {
        const char* input_name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"in.jpt",
         kP1 + "\r\n" + Row("P2", "", "1", "2", "") + Row("NOE", "", "5", "", "1") +
             Row("", "X", "1", "2", "3"),
         kP1 + kP2},
        {"in.pts", "P1,120.456,350.123,45.600,TREE\r\n\r\nP2,2,1,\r\n", kP1 + kP2},
        {"in.DAT", "7,P1,TREE,350.123,120.456,45.600\n8,P2,,1,2,\n", kP1 + kP2},
        {"in.csv", "P1,TREE,350.123,120.456,45.600\rP2,,1,2,\r,,1,2,3\r", kP1 + kP2},
        {"in.TXT", "P1,TREE,350.123,120.456,45.600\nP2,,1,2,", kP1 + kP2},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / c.input_name, c.input);
        const std::vector<std::string> from = std::string(c.input_name) == "in.DAT"
                                                  ? std::vector<std::string>{"--from", "sv300"}
                                                  : std::vector<std::string>{};
        std::vector<std::string> arguments{"convert"};
        arguments.insert(arguments.end(), from.begin(), from.end());
        arguments.insert(arguments.end(), {c.input_name, "out.jpt"});
        const ToolRun run = RunTool(dir.path(), arguments);
        EXPECT_EQ(run.exit_code, 0) << c.input_name << ": " << run.err;
        EXPECT_EQ(ReadBytes(dir / "out.jpt"), c.expected) << c.input_name;
    }
}
