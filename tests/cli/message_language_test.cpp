// The command line speaks one language, the locale's: English by default, Chinese when
// LC_ALL, LC_MESSAGES or LANG (the first set) names a Chinese locale, whether or not that
// locale is generated on the machine; and --quiet leaves only the errors.
#include "cli/run_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolRun;
using testing_support::WriteBytes;

// Two point lines and a line without a name, which reading drops with a note.
constexpr char kJobWithADroppedLine[] =
    "P1       TREE     350.123     120.456     45.600      \r\n"
    "                  1.000       2.000       3.000       \r\n"
    "P2                12.5        -0.000      7           \r\n";

TEST(MessageLanguage, AMissingFileIsReportedInTheLocalesLanguage) {
    const TempDir dir;
    const struct {
        std::vector<std::string> environment;
        const char* message;
    } cases[] = {
        {{}, "stationlink-cli convert: cannot read file 'missing.JPT': "},
        {{"LANG=C"}, "stationlink-cli convert: cannot read file 'missing.JPT': "},
        {{"LANG=en_US.UTF-8"}, "stationlink-cli convert: cannot read file 'missing.JPT': "},
        {{"LANG=zh_CN.UTF-8"}, "stationlink-cli convert: 无法读取文件“missing.JPT”："},
        {{"LANG=C", "LC_MESSAGES=zh_TW.UTF-8"}, "无法读取文件“missing.JPT”："},
        {{"LANG=zh_CN.UTF-8", "LC_ALL=C"}, "cannot read file 'missing.JPT': "},
        {{"LANG=C", "LC_ALL=zh_CN.UTF-8"}, "无法读取文件“missing.JPT”："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun run =
            RunTool(dir.path(), {"convert", "missing.JPT", "o.dxf"}, {}, {}, c.environment);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // One line: the system's reason follows in the same language where the C library has it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST(MessageLanguage, UsageErrorsAndNotesFollowTheLocaleToo) {
    const TempDir dir;
    WriteBytes(dir / "job.JPT", kJobWithADroppedLine);
    const ToolRun english = RunTool(dir.path(), {"convert", "--bogus", "a", "b"});
    EXPECT_EQ(english.exit_code, 2);
    EXPECT_EQ(english.err, "stationlink-cli convert: unknown option --bogus\n"
                           "Try 'stationlink-cli convert --help'.\n");
    const ToolRun chinese =
        RunTool(dir.path(), {"convert", "--bogus", "a", "b"}, {}, {}, {"LANG=zh_CN.UTF-8"});
    EXPECT_EQ(chinese.exit_code, 2);
    EXPECT_EQ(chinese.err, "stationlink-cli convert：未知选项 --bogus\n"
                           "请运行“stationlink-cli convert --help”查看用法。\n");

    const ToolRun note =
        RunTool(dir.path(), {"convert", "job.JPT", "out.csv"}, {}, {}, {"LANG=zh_CN.UTF-8"});
    EXPECT_EQ(note.exit_code, 0);
    EXPECT_EQ(note.err, "stationlink-cli convert: job.JPT: 1 行为空或缺少点名、N 或 E，已舍去"
                        "（第一行是第 2 行）\n");
}

TEST(MessageLanguage, QuietLeavesTheErrorsAlone) {
    const TempDir dir;
    WriteBytes(dir / "job.JPT", kJobWithADroppedLine);
    const ToolRun noted = RunTool(dir.path(), {"convert", "job.JPT", "out.csv"});
    EXPECT_EQ(noted.err, "stationlink-cli convert: job.JPT: 1 line dropped as empty or without a "
                         "name, N or E, first on line 2\n");
    const ToolRun quiet = RunTool(dir.path(), {"convert", "--quiet", "job.JPT", "quiet.csv"});
    EXPECT_EQ(quiet.exit_code, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(testing_support::ReadBytes(dir / "quiet.csv"),
              testing_support::ReadBytes(dir / "out.csv"));

    const ToolRun failed = RunTool(dir.path(), {"convert", "--quiet", "missing.JPT", "o.csv"});
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_NE(failed.err.find("cannot read file 'missing.JPT'"), std::string::npos) << failed.err;
    // --strict refuses because of the note, so the note is told with --quiet too.
    const ToolRun strict =
        RunTool(dir.path(), {"convert", "--quiet", "--strict", "job.JPT", "strict.csv"});
    EXPECT_EQ(strict.exit_code, 1);
    EXPECT_NE(strict.err.find("1 line dropped"), std::string::npos) << strict.err;
    EXPECT_NE(strict.err.find("--strict: strict.csv was not written"), std::string::npos)
        << strict.err;
}

} // namespace
