// stationlink-cli convert, run as a process on real files in temporary folders.
#include "cli/run_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using testing_support::CountEntries;
using testing_support::ReadBytes;
using testing_support::RunConvert;
using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolRun;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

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
// A job file holding P1, P2 and rows the table drops: a blank line, a row without E, a row
// without a name. P2's empty Z comes back as 0.000.
const std::string kJob = kP1 + "\r\n" + Row("P2", "", "1", "2", "") + Row("NOE", "", "5", "", "1") +
                         Row("", "X", "1", "2", "3");

const std::string kDxfHead = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
const std::string kDxfTail = "0\r\nENDSEC\r\n0\r\nEOF";

std::string DxfPoint(const std::string& name, const std::string& n, const std::string& e,
                     const std::string& z) {
    const std::string at = "10\r\n" + e + "\r\n20\r\n" + n + "\r\n30\r\n" + z + "\r\n";
    return "0\r\nPOINT\r\n8\r\npoint\r\n" + at + "0\r\nTEXT\r\n8\r\nPT#\r\n" + at +
           "40\r\n0.2\r\n1\r\n" + name + "\r\n";
}

int CountLines(const std::string& text) {
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

} // namespace

TEST(Convert, ReadsEveryInputFormatIntoAJobFileAndCommaText) {
    struct Case {
        const char* file;
        Arguments options;
        std::string input;
        std::string job;
        std::string csv;
    } cases[] = {
        {"in.jpt", {}, kJob, kP1 + kP2, "P1,TREE,350.123,120.456,45.600\r\nP2,,1,2,0.000\r\n"},
        {"in.pts",
         {},
         "P1,120.456,350.123,45.600,TREE\r\n\r\nP2,2,1,\r\n",
         kP1 + kP2,
         "P1,TREE,350.123,120.456,45.600\r\nP2,,1,2,0.000\r\n"},
        {"in.dat",
         {"--from", "scs2002"},
         "2\r\nP1\r\nTREE\r\n350.123\r\n120.456\r\n45.6\r\nP2\r\n\r\n1\r\n2\r\n\r\nE",
         kP1 + Row("P2", "", "1.000", "2.000", "0.000"),
         "P1,TREE,350.123,120.456,45.600\r\nP2,,1.000,2.000,0.000\r\n"},
        {"in.DAT",
         {"--from", "sv300"},
         "7,P1,TREE,350.123,120.456,45.600\n8,P2,,1,2,\n",
         kP1 + kP2,
         "P1,TREE,350.123,120.456,45.600\r\nP2,,1,2,0.000\r\n"},
        {"in.dat",
         {"--from", "cass"},
         "P1,TREE,120.456,350.123,45.600\nP2,,2,1,\n",
         kP1 + kP2,
         "P1,TREE,350.123,120.456,45.600\r\nP2,,1,2,0.000\r\n"},
        {"in.csv",
         {},
         "P1,TREE,350.123,120.456,45.600\rP2,,1,2,\r,,1,2,3\r",
         kP1 + kP2,
         "P1,TREE,350.123,120.456,45.600\r\nP2,,1,2,0.000\r\n"},
        {"in.TXT",
         {},
         "P1,TREE,350.123,120.456,45.600\nP2,,1,2,",
         kP1 + kP2,
         "P1,TREE,350.123,120.456,45.600\r\nP2,,1,2,0.000\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / c.file, c.input);
        for (const auto& [output, expected] : {std::pair{"out.jpt", c.job}, {"out.csv", c.csv}}) {
            Arguments arguments = c.options;
            arguments.insert(arguments.end(), {c.file, output});
            const ToolRun run = RunConvert(dir, arguments);
            EXPECT_EQ(run.exit_code, 0) << c.file << " " << c.options.size() << ": " << run.err;
            EXPECT_EQ(ReadBytes(dir / output), expected) << c.file << " into " << output;
        }
    }
}

TEST(Convert, WritesAJobFileIntoEveryOutputFormat) {
    struct Case {
        const char* output;
        Arguments options;
        std::string expected;
    } cases[] = {
        {"out.jpt", {}, kP1 + kP2},
        {"out.pts", {}, "P1,120.456,350.123,45.600,TREE\r\nP2,2,1,0.000,\r\n"},
        {"out.dat",
         {"--to", "scs2002"},
         "2\r\nP1\r\nTREE\r\n350.123\r\n120.456\r\n45.600\r\nP2\r\n\r\n1\r\n2\r\n0.000\r\nE"},
        {"out.dat", {"--to", "sv300"}, "1,P1,TREE,350.123,120.456,45.600\r\n2,P2,,1,2,0.000\r\n"},
        {"out.DAT", {"--to", "cass"}, "P1,TREE,120.456,350.123,45.600\r\nP2,,2,1,0.000\r\n"},
        {"out.txt", {}, "P1,TREE,350.123,120.456,45.600\r\nP2,,1,2,0.000\r\n"},
        {"out.csv", {}, "P1,TREE,350.123,120.456,45.600\r\nP2,,1,2,0.000\r\n"},
        {"out.DXF",
         {},
         kDxfHead + DxfPoint("P1", "350.123", "120.456", "45.600") +
             DxfPoint("P2", "1", "2", "0.000") + kDxfTail},
        // Without a settings file the user-defined format is name, N, E, Z, code; an empty
        // code leaves no trailing comma.
        {"out.dat", {"--to", "user"}, "P1,350.123,120.456,45.600,TREE\r\nP2,1,2,0.000\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "in.jpt", kJob);
        Arguments arguments = c.options;
        arguments.insert(arguments.end(), {"in.jpt", c.output});
        const ToolRun run = RunConvert(dir, arguments);
        EXPECT_EQ(run.exit_code, 0) << c.output << ": " << run.err;
        EXPECT_EQ(ReadBytes(dir / c.output), c.expected) << c.output;
        EXPECT_EQ(CountEntries(dir.path()), 2) << "no temporary file is left: " << c.output;
    }
}

TEST(Convert, AnEmptyInputGivesTheEmptyExport) {
    TempDir dir;
    WriteBytes(dir / "in.jpt", "");
    for (const auto& [to, expected] :
         {std::pair{"dxf", kDxfHead + kDxfTail}, {"scs2002", ""}, {"jpt", ""}, {"sv300", ""}}) {
        const ToolRun run = RunConvert(dir, {"--to", to, "in.jpt", "out"});
        EXPECT_EQ(run.exit_code, 0) << to << ": " << run.err;
        EXPECT_EQ(ReadBytes(dir / "out"), expected) << to;
    }
}

TEST(Convert, ReadsStandardInputAndWritesStandardOutput) {
    TempDir dir;
    WriteBytes(dir / "in.csv", "P1,TREE,350.123,120.456,45.600\nP2,,1,2,\n");
    const std::string csv = "P1,TREE,350.123,120.456,45.600\r\nP2,,1,2,0.000\r\n";
    const std::string scs =
        "2\r\nP1\r\nTREE\r\n350.123\r\n120.456\r\n45.600\r\nP2\r\n\r\n1\r\n2\r\n0.000\r\nE";

    ToolRun run = RunConvert(dir, {"--from", "csv", "-", "out.jpt"}, dir / "in.csv");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "out.jpt"), kP1 + kP2);

    run = RunConvert(dir, {"--to", "csv", "out.jpt", "-"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, csv);

    // SCS2002 written from standard input counts its records in a copy of the input first.
    run = RunConvert(dir, {"--from", "csv", "--to", "scs2002", "-", "-"}, dir / "in.csv");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, scs);

    // SCS2002 read from standard input is checked as a whole before its records are read.
    WriteBytes(dir / "in.scs", scs);
    run = RunConvert(dir, {"--from", "scs2002", "--to", "csv", "-", "-"}, dir / "in.scs");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "P1,TREE,350.123,120.456,45.600\r\nP2,,1.000,2.000,0.000\r\n");
}

TEST(Convert, TakesTheFormatFromTheExtensionWhateverItsCase) {
    TempDir dir;
    WriteBytes(dir / "IN.PTS", "P1,120.456,350.123,45.600,TREE\n");
    const ToolRun run = RunConvert(dir, {"IN.PTS", "Out.Csv"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "Out.Csv"), "P1,TREE,350.123,120.456,45.600\r\n");
    ASSERT_EQ(RunConvert(dir, {"Out.Csv", "out.Jpt"}).exit_code, 0);
    EXPECT_EQ(ReadBytes(dir / "out.Jpt"), kP1);
}

TEST(Convert, RefusesACommandLineItCannotReadWithAUsageError) {
    struct Case {
        Arguments arguments;
        std::string message; // a part of what stderr says
    } cases[] = {
        {{"in.dat", "out.jpt"}, "--from scs2002, sv300 or cass"},
        {{"in.jpt", "out.dat"}, "--to scs2002, sv300 or cass"},
        {{"in.xyz", "out.jpt"}, "cannot tell the input format of 'in.xyz'"},
        {{"in.jpt", "out"}, "cannot tell the output format of 'out'"},
        {{"in.dwg", "out.jpt"}, "cannot tell the input format of 'in.dwg'"},
        {{"--from", "dwg", "in.jpt", "out.jpt"}, "unknown input format 'dwg'"},
        {{"--to", "gpx", "in.jpt", "out.jpt"}, "unknown output format 'gpx'"},
        {{"-", "out.jpt"}, "standard input has no extension; give --from"},
        {{"in.jpt", "-"}, "standard output has no extension; give --to"},
        {{"in.jpt"}, "INPUT and OUTPUT are needed"},
        {{"in.jpt", "a.jpt", "b.jpt"}, "too many arguments"},
        {{"--fast", "in.jpt", "out.jpt"}, "unknown option --fast"},
        {{"in.jpt", "out.jpt", "--to"}, "--to needs a value"},
        {{"--no-limit=yes", "in.jpt", "out.jpt"}, "--no-limit takes no value"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "in.jpt", kP1);
        const ToolRun run = RunConvert(dir, c.arguments);
        EXPECT_EQ(run.exit_code, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("stationlink-cli convert --help"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(CountEntries(dir.path()), 1) << "nothing is written: " << c.message;
    }
}

TEST(Convert, AMismatchedScsFileLeavesTheOutputAsItWas) {
    const std::string good = "1\r\nP1\r\nTREE\r\n1\r\n2\r\n3\r\nE";
    struct Case {
        const char* why;
        std::string input;
    } cases[] = {
        {"count line 03", "03\r\nP1\r\nTREE\r\n1\r\n2\r\n3\r\nE"},
        {"end mark e", "1\r\nP1\r\nTREE\r\n1\r\n2\r\n3\r\ne"},
        {"a blank line after the end mark", good + "\r\n\r\n"},
        {"a count that does not match", "2\r\nP1\r\nTREE\r\n1\r\n2\r\n3\r\nE"},
        {"too short", "0\r\nE"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "in.dat", c.input);
        WriteBytes(dir / "out.csv", "old contents");
        ToolRun run = RunConvert(dir, {"--from", "scs2002", "in.dat", "out.csv"});
        EXPECT_EQ(run.exit_code, 1) << c.why;
        EXPECT_NE(run.err.find("the data does not have the format's layout; nothing was read"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadBytes(dir / "out.csv"), "old contents") << c.why;
        EXPECT_EQ(CountEntries(dir.path()), 2) << c.why;

        run = RunConvert(dir, {"--from", "scs2002", "--to", "csv", "-", "-"}, dir / "in.dat");
        EXPECT_EQ(run.exit_code, 1) << c.why;
        EXPECT_TRUE(run.out.empty()) << c.why;
    }
}

TEST(Convert, AFailedReadOrWriteExitsWithOneAndKeepsTheOutput) {
    TempDir dir;
    WriteBytes(dir / "in.jpt", kP1);
    WriteBytes(dir / "plain", "a regular file");
    fs::create_directory(dir / "folder.jpt");
    WriteBytes(dir / "out.csv", "old contents");
    struct Case {
        Arguments arguments;
        std::string message;
    } cases[] = {
        {{"missing.jpt", "out.csv"}, "cannot read file 'missing.jpt': "},
        {{"folder.jpt", "out.csv"}, "cannot read file 'folder.jpt': "},
        {{"in.jpt", "plain/out.csv"}, "cannot write file 'plain/out.csv': "},
        {{"--to", "csv", "in.jpt", "folder.jpt"}, "cannot write file 'folder.jpt': "},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunConvert(dir, c.arguments);
        EXPECT_EQ(run.exit_code, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadBytes(dir / "out.csv"), "old contents");
    EXPECT_EQ(ReadBytes(dir / "plain"), "a regular file");
    EXPECT_TRUE(fs::is_directory(dir / "folder.jpt"));
    EXPECT_EQ(CountEntries(dir.path()), 4);
}

TEST(Convert, AFullStandardOutputOrDeviceIsAFailure) {
    // Short and long enough that the output's writer gets many batches' bytes at once.
    TempDir dir;
    for (const int points : {2000, 60000}) {
        std::string job;
        for (int i = 0; i < points; ++i)
            job += kP1;
        WriteBytes(dir / "in.jpt", job);
        SCOPED_TRACE(points);
        const ToolRun out =
            RunConvert(dir, {"--no-limit", "--to", "dxf", "in.jpt", "-"}, {}, "/dev/full");
        EXPECT_EQ(out.exit_code, 1);
        EXPECT_NE(out.err.find("cannot write file '-': "), std::string::npos) << out.err;
#ifndef _WIN32
        const ToolRun device =
            RunConvert(dir, {"--no-limit", "--to", "dxf", "in.jpt", "/dev/full"});
        EXPECT_EQ(device.exit_code, 1);
        EXPECT_NE(device.err.find("cannot write file '/dev/full': "), std::string::npos)
            << device.err;
#endif
    }
}

TEST(Convert, KeepsThePointBooksFirst15999RecordsUnlessTold) {
    TempDir dir;
    std::string csv, scs = "20000\r\n";
    for (int i = 1; i <= 20000; ++i) {
        const std::string name = "P" + std::to_string(i);
        csv += name + ",,1,2,3\r\n";
        scs += name + "\r\n\r\n1\r\n2\r\n3\r\n";
    }
    scs += "E\r\n";
    WriteBytes(dir / "in.csv", csv);
    WriteBytes(dir / "in.dat", scs);
    for (const auto& [input, from] : {std::pair{"in.csv", "csv"}, {"in.dat", "scs2002"}}) {
        ToolRun run = RunConvert(dir, {"--from", from, input, "out.jpt"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::string limited = ReadBytes(dir / "out.jpt");
        EXPECT_EQ(CountLines(limited), 15999) << from;
        EXPECT_EQ(limited.substr(limited.size() - 56, 6), "P15999") << from;
        EXPECT_NE(run.err.find("only the first 15999"), std::string::npos) << run.err;

        run = RunConvert(dir, {"--no-limit", "--from", from, input, "out.jpt"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string all = ReadBytes(dir / "out.jpt");
        EXPECT_EQ(CountLines(all), 20000) << from;
        EXPECT_EQ(all.substr(all.size() - 56, 6), "P20000") << from;
    }
    // A job file opened keeps its first 15999 lines too; exactly 15999 lines lose nothing.
    ASSERT_EQ(RunConvert(dir, {"--no-limit", "in.csv", "all.jpt"}).exit_code, 0);
    ASSERT_EQ(RunConvert(dir, {"all.jpt", "out.csv"}).exit_code, 0);
    EXPECT_EQ(CountLines(ReadBytes(dir / "out.csv")), 15999);
    const ToolRun run = RunConvert(dir, {"out.csv", "again.csv"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(dir / "again.csv"), ReadBytes(dir / "out.csv"));
}

// Records are converted in batches on several threads: numbers and counts must still run
// over the whole file in order, with the dropped rows left out.
TEST(Convert, NumbersRecordsAcrossTheWholeFileInOrder) {
    TempDir dir;
    std::string csv, sv300, scs_records;
    int kept = 0;
    for (int i = 1; i <= 50000; ++i) {
        const std::string name = "P" + std::to_string(i);
        if (i % 7 == 0 || (i > 30000 && i < 33000)) {
            csv += "," + name + ",1,2,3\n"; // no name: the table drops the row
            continue;
        }
        csv += name + ",C,1,2,3\n";
        ++kept;
        sv300 += std::to_string(kept) + "," + name + ",C,1,2,3\r\n";
        scs_records += name + "\r\nC\r\n1\r\n2\r\n3\r\n";
    }
    WriteBytes(dir / "in.csv", csv);
    ASSERT_EQ(RunConvert(dir, {"--no-limit", "--to", "sv300", "in.csv", "out.dat"}).exit_code, 0);
    EXPECT_TRUE(ReadBytes(dir / "out.dat") == sv300);

    ASSERT_EQ(RunConvert(dir, {"--no-limit", "--to", "scs2002", "in.csv", "out.dat"}).exit_code, 0);
    const std::string expected_scs =
        std::to_string(kept) + "\r\n" + scs_records.substr(0, scs_records.size() - 2) + "\r\nE";
    EXPECT_TRUE(ReadBytes(dir / "out.dat") == expected_scs);
}

TEST(Convert, ReadsTheUserFormatFromTheNamedSettingsFile) {
    TempDir dir;
    WriteBytes(dir / "in.jpt", kJob);
    WriteBytes(dir / "mine.ini", "[ComPort1]\r\nPort=COM1\r\n\r\n[UserDefFormat1]\r\n"
                                 "DefName=Mine\r\nDefFileExt=abc\r\nDefOrderWord=401231\r\n");
    // The lookup finds Commpara in the current directory when no file is named.
    WriteBytes(dir / "Commpara", "[UserDefFormat1]\r\nDefName=Here\r\nDefFileExt=\r\n"
                                 "DefOrderWord=012301\r\n");
    struct Case {
        Arguments options;
        std::string expected;
    } cases[] = {
        {{"--user-format", "mine.ini"}, "1,TREE,P1,350.123,120.456,45.600\r\n2,,P2,1,2,0.000\r\n"},
        {{}, "1,P1,350.123,120.456,45.600,P1\r\n2,P2,1,2,0.000,P2\r\n"},
    };
    for (const auto& c : cases) {
        Arguments arguments = c.options;
        arguments.insert(arguments.end(), {"--to", "user", "in.jpt", "out.txt"});
        const ToolRun run = RunConvert(dir, arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(ReadBytes(dir / "out.txt"), c.expected) << arguments.front();
    }
}

TEST(Convert, WritesADrawingThatGdalReads) {
    if (std::system("command -v ogrinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ogrinfo is not installed";
    TempDir dir;
    WriteBytes(dir / "in.csv", "P1,TREE,350.123,120.456,45.600\nP2,,1,2,3\n");
    ASSERT_EQ(RunConvert(dir, {"in.csv", "out.dxf"}).exit_code, 0);
    const std::string command = "ogrinfo -ro -al -q " + (dir / "out.dxf").string() + " > " +
                                (dir / "info.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(dir / "info.txt");
    const std::string info = ReadBytes(dir / "info.txt");
    EXPECT_NE(info.find("POINT Z (120.456 350.123 45.6)"), std::string::npos) << info;
    EXPECT_NE(info.find("POINT Z (2 1 3)"), std::string::npos) << info;
    EXPECT_NE(info.find("P1"), std::string::npos) << info;
}

TEST(ProgramHelp, ListsTheCommandsAndExplainsEveryFormat) {
    TempDir dir;
    ToolRun run = RunTool(dir.path(), {"--help"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("convert"), std::string::npos) << run.out;

    run = RunTool(dir.path(), {"convert", "--help"});
    EXPECT_EQ(run.exit_code, 0);
    for (const char* text : {"jpt", "pts", "scs2002", "sv300", "cass", "csv", "dxf", "user",
                             "P1,120.456,350.123,45.600,TREE", "1,P1,TREE,350.123,120.456,45.600",
                             "two passes", "--no-limit", "--user-format", "\"-\""})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;

    run = RunTool(dir.path(), {"transmogrify"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("unknown command 'transmogrify'"), std::string::npos) << run.err;
    EXPECT_EQ(RunTool(dir.path(), {}).exit_code, 2);
}
