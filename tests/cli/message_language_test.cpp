// The command line speaks one language, the locale's: English by default, Chinese when
// LC_ALL, LC_MESSAGES or LANG (the first set) names a Chinese locale, whether or not that
// locale is generated on the machine; and --quiet leaves only the errors.
#include "cli/error_text.h"
#include "cli/run_tool.h"
#include "common/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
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

// The columns a UTF-8 line takes on a terminal: a character of three bytes or more (Chinese,
// its punctuation, curly quotes, which CJK terminals draw wide) counts two.
std::size_t TerminalColumns(const std::string& line) {
    std::size_t columns = 0;
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            columns += byte >= 0xE0 ? 2 : 1;
    }
    return columns;
}

std::set<std::string> OptionsNamed(const std::string& help) {
    static const std::regex option("--[a-z][a-z-]*");
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    return options;
}

// Every command's help in the locale's language: the English as the manual pages show it, the
// Chinese within 80 columns and naming the same options.
TEST(MessageLanguage, EveryHelpTextFollowsTheLocale) {
    const TempDir dir;
    const std::vector<std::vector<std::string>> helps = {
        {"--help"},         {"convert", "--help"},  {"fit", "--help"},   {"receive", "--help"},
        {"send", "--help"}, {"simulate", "--help"}, {"ports", "--help"}, {"recover", "--help"},
    };
    for (const auto& arguments : helps) {
        SCOPED_TRACE(arguments.front());
        const ToolRun english = RunTool(dir.path(), arguments, {}, {}, {"LANG=C"});
        const ToolRun chinese = RunTool(dir.path(), arguments, {}, {}, {"LANG=zh_CN.UTF-8"});
        EXPECT_EQ(english.exit_code, 0);
        EXPECT_EQ(chinese.exit_code, 0);
        EXPECT_EQ(english.out.rfind("Usage: stationlink-cli", 0), 0u) << english.out;
        EXPECT_EQ(chinese.out.rfind("用法：stationlink-cli", 0), 0u) << chinese.out;
        EXPECT_EQ(chinese.out.find("Usage:"), std::string::npos) << chinese.out;
        EXPECT_EQ(OptionsNamed(chinese.out), OptionsNamed(english.out));
        std::istringstream lines(chinese.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(TerminalColumns(line), 80u) << line;
    }
}

TEST(MessageLanguage, TheFitReportAndAnUndecodableFileAreToldInChinese) {
    const TempDir dir;
    WriteBytes(dir / "a.JPT", "P1                100.000     200.000     1.000       \r\n"
                              "P2                200.000     200.000     1.000       \r\n");
    WriteBytes(dir / "b.JPT", "P1                110.000     210.000     1.000       \r\n"
                              "P2                210.000     210.000     1.000       \r\n"
                              "P3                0.000       0.000       1.000       \r\n");
    const ToolRun fit = RunTool(dir.path(), {"fit", "--model", "four", "a.JPT", "b.JPT"}, {}, {},
                                {"LANG=zh_CN.UTF-8"});
    EXPECT_EQ(fit.exit_code, 0) << fit.err;
    for (const char* heading :
         {"四参数转换（两个格网之间的平面相似变换）\n",
          "  使用公共点 2 个；没有对应点的：SOURCE 中 0 个，TARGET 中 1 个\n",
          "  高程：Z 原样保留。\n", "\n  参数                  数值        标准差\n",
          "\n  点名          dN (m)    dE (m)\n", "  残差长度的均方根 "})
        EXPECT_NE(fit.out.find(heading), std::string::npos) << heading << fit.out;

    WriteBytes(dir / "binary.rw5", std::string("\x7F"
                                               "ELF\x02\0\n\x03\0",
                                               10));
    const ToolRun binary = RunTool(dir.path(), {"convert", "--from", "rw5", "binary.rw5", "o.JPT"},
                                   {}, {}, {"LANG=zh_CN.UTF-8"});
    EXPECT_EQ(binary.exit_code, 1);
    EXPECT_NE(binary.err.find("未能读取任何点：1 行不是该格式具有或能读取的记录（第一行是第 1 行）"
                              "；第 1 行含有 NUL 字节，因此这是二进制文件或 UTF-16 文本"),
              std::string::npos)
        << binary.err;
}

// The core names its failed operations in the window's Chinese; the command line gives each its
// English, so an English message holds no Chinese.
TEST(MessageLanguage, EveryOperationTheCoreNamesHasItsEnglish) {
    const struct {
        const char* operation;
        const char* english;
    } cases[] = {
        {common::kCannotRead, "cannot read file 'a.JPT': gone"},
        {common::kCannotWrite, "cannot write file 'a.JPT': gone"},
        {"无法建立伪终端", "cannot create a pseudo-terminal 'a.JPT': gone"},
        {"无法读取伪终端", "cannot read the pseudo-terminal 'a.JPT': gone"},
        {"无法写入伪终端", "cannot write to the pseudo-terminal 'a.JPT': gone"},
        {"数据格式不符，无法导入！",
         "the data does not have the format's layout; nothing was read 'a.JPT': gone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::ErrorText(common::Error{c.operation, "a.JPT", "gone"}), c.english);
    EXPECT_EQ(cli::ErrorText(common::Error{"无法建立伪终端", {}, "not supported on this system"}),
              "cannot create a pseudo-terminal: not supported on this system");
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

// The core's own explanations, which follow the operation's text, come in the locale's
// language too: one of each kind, from the fit, the parameters' file, the headed text's
// columns, the coordinate system, a point a map cannot hold and the datum note.
TEST(MessageLanguage, TheCoresExplanationsAreChineseUnderAChineseLocale) {
    const TempDir dir;
    WriteBytes(dir / "a.JPT", "P1                100.000     200.000     1.000       \r\n");
    WriteBytes(dir / "b.JPT", "P1                110.000     210.000     1.000       \r\n");
    WriteBytes(dir / "zone.JPT", "P1       TREE     3380000.123 39500000.456 45.600     \r\n");
    WriteBytes(dir / "job.JPT", "P1       TREE     4000000.000 500000.000  45.600      \r\n");
    WriteBytes(dir / "tie.txt", "model = four\ndn 1\n");
    WriteBytes(dir / "xy.csv", "id,x,y\nP1,1,2\n");
    const struct {
        std::vector<std::string> arguments;
        int exit_code;
        const char* english;
        const char* chinese;
    } cases[] = {
        {{"fit", "--model", "four", "a.JPT", "b.JPT"},
         1,
         "four parameters need at least 2 common points, 1 is given",
         "四参数至少需要 2 个公共点，现只有 1 个"},
        {{"convert", "--transform", "tie.txt", "a.JPT", "o.csv"},
         1,
         "cannot read file 'tie.txt': line 2: \"key = value\" expected",
         "无法读取文件“tie.txt”：第 2 行：应为“键 = 值”的形式"},
        {{"convert", "--from", "csv-header", "xy.csv", "o.JPT"},
         1,
         "line 1: the header 'id,x,y' names its columns X and Y: in Chinese survey practice",
         "第 1 行：表头“id,x,y”的坐标列名为 X 和 Y：按我国测量习惯 X 为北、Y 为东"},
        {{"convert", "--crs", "EPSG:4326", "--to", "geojson", "a.JPT", "o.json"},
         2,
         "is a geographic system (longitude and latitude), not a projected one with grid N and E",
         "是地理坐标系（经纬度），不是有格网 N、E 的投影坐标系"},
        {{"convert", "--crs", "cgcs2000-3-cm117", "--to", "geojson", "zone.JPT", "o.json"},
         1,
         "point 'P1' (N 3380000.123, E 39500000.45) cannot be transformed from EPSG:4548 to WGS "
         "84: the easting carries zone number 39",
         "点“P1”（N 3380000.123，E 39500000.45）无法从 EPSG:4548 转换到 WGS 84：东坐标带有带号 "
         "39"},
        {{"convert", "--crs", "beijing1954-3-cm117", "--to", "geojson", "job.JPT", "o.json"},
         0,
         "→ WGS 84: no datum shift known to PROJ (accuracy unknown); use fitted parameters for a "
         "real tie",
         "→ WGS 84：PROJ 没有已知的基准转换（精度未知）；要可靠地联测，请使用拟合的转换参数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        const ToolRun english = RunTool(dir.path(), c.arguments, {}, {}, {"LANG=C"});
        EXPECT_EQ(english.exit_code, c.exit_code) << english.err;
        EXPECT_NE(english.err.find(c.english), std::string::npos) << english.err;
        const ToolRun chinese = RunTool(dir.path(), c.arguments, {}, {}, {"LANG=zh_CN.UTF-8"});
        EXPECT_EQ(chinese.exit_code, c.exit_code) << chinese.err;
        EXPECT_NE(chinese.err.find(c.chinese), std::string::npos) << chinese.err;
    }
}

} // namespace
