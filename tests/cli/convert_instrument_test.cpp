// stationlink-cli convert reading other instruments' files: a GSI-16 job becomes a CASS file
// that reads back with every point, code and height; the format follows the extension; and
// every value changed or record passed over is told on standard error.
#include "cli/run_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::ReadBytes;
using testing_support::RunConvert;
using testing_support::TempDir;
using testing_support::ToolRun;
using testing_support::WriteBytes;

// One GSI-16 block of a point with coordinates in millimetres.
std::string GsiBlock(int number, const std::string& code, long long e, long long n, long long z) {
    char block[200];
    std::snprintf(block, sizeof block,
                  "*11%04d+%016d 71....+%16s 81...0+%016lld 82...0+%016lld 83...0%c%016lld \r\n",
                  number % 10000, number, code.c_str(), e, n, z < 0 ? '-' : '+', z < 0 ? -z : z);
    std::string text = block;
    // The code is padded with zeros, as the instrument pads it.
    const std::size_t code_at = text.find("71....+") + 7;
    for (std::size_t i = code_at; i < code_at + 16 && text[i] == ' '; ++i)
        text[i] = '0';
    return text;
}

TEST(ConvertInstrumentFile, AGsiJobBecomesACassFileThatReadsBackWhole) {
    TempDir dir;
    WriteBytes(dir / "job.gsi", GsiBlock(1, "TREE", 512873460, 4420123456, 45600) +
                                    GsiBlock(2, "WALL", 512880001, 4420130002, -1250) +
                                    GsiBlock(3, "0", 512890000, 4420140000, 0));
    ToolRun run = RunConvert(dir, {"--to", "cass", "job.gsi", "job.dat"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(dir / "job.dat"), "1,TREE,512873.460,4420123.456,45.600\r\n"
                                          "2,WALL,512880.001,4420130.002,-1.250\r\n"
                                          "3,0,512890.000,4420140.000,0.000\r\n");

    run = RunConvert(dir, {"--from", "cass", "job.dat", "back.txt"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "back.txt"), "1,TREE,4420123.456,512873.460,45.600\r\n"
                                           "2,WALL,4420130.002,512880.001,-1.250\r\n"
                                           "3,0,4420140.000,512890.000,0.000\r\n");
}

TEST(ConvertInstrumentFile, TheFormatFollowsTheExtensionWhateverItsCase) {
    TempDir dir;
    WriteBytes(dir / "JOB.RW5", "MO,AD0,UN1\r\nSP,PN7,N 100.5,E 200.25,EL3,--CP\r\n");
    WriteBytes(dir / "job.Raw", "CO,Dist Units: Metres\r\nMP,8,,10,20,30,ST\r\n");
    WriteBytes(dir / "job.sdr", "08KI" + std::string(14, ' ') + "P9" + "1.5" +
                                    std::string(13, ' ') + "2.5" + std::string(13, ' ') + "3\r\n");
    const struct {
        const char* input;
        const char* line;
    } cases[] = {{"JOB.RW5", "7,CP,100.5,200.25,3\r\n"},
                 {"job.Raw", "8,ST,10,20,30\r\n"},
                 {"job.sdr", "P9,,1.5,2.5,3\r\n"}};
    for (const auto& c : cases) {
        const ToolRun run = RunConvert(dir, {c.input, "out.csv"});
        ASSERT_EQ(run.exit_code, 0) << c.input << ": " << run.err;
        EXPECT_EQ(ReadBytes(dir / "out.csv"), c.line) << c.input;
    }
}

TEST(ConvertInstrumentFile, ReadsUtf8TextWhenToldAndNamesALineGb2312CannotHold) {
    TempDir dir;
    WriteBytes(dir / "job.rw5", "MO,AD0,UN1\r\nSP,PN7,N 100.5,E 200.25,EL3,--树\r\n");
    ToolRun run =
        RunConvert(dir, {"--from-encoding", "utf-8", "--to", "cass", "job.rw5", "job.dat"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "job.dat"), "7,\xCA\xF7,200.25,100.5,3\r\n");

    WriteBytes(dir / "latin.rw5", "MO,AD0,UN1\r\nSP,PN7,N 1,E 2,EL3\r\nSP,PN8,N 1,E 2,EL3,--Ö\r\n");
    run = RunConvert(dir, {"--from-encoding", "utf-8", "--to", "cass", "latin.rw5", "latin.dat"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(
        run.err.find("line 3: 'SP,PN8,N 1,E 2,EL3,--Ö' is no UTF-8 text that GB2312 can hold"),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "latin.dat"));
}

TEST(ConvertInstrumentFile, SaysOnStandardErrorWhatItChangedOrPassedOver) {
    TempDir dir;
    WriteBytes(dir / "job.gsi",
               GsiBlock(1, "A", 99512873460, 4420123456, 0) +
                   "*110002+0000000000000P02 21.324+0000000009000000 22.324+0000000009000000 \r\n" +
                   "*110003+0000000000000P03 21.324+0000000009000000 22.324+0000000009000000 \r\n" +
                   "*110004+0000000000000P04 81...0+00000\r\n");
    const ToolRun run = RunConvert(dir, {"job.gsi", "out.csv"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "out.csv"), "1,A,4420123.456,0,0.000\r\n");
    EXPECT_EQ(run.err,
              "stationlink-cli convert: job.gsi: coordinates outside -1000000..10000000 replaced "
              "by 0 on 1 line, first on line 1\n"
              "stationlink-cli convert: job.gsi: 2 records of measurements only skipped, first "
              "on line 2\n"
              "stationlink-cli convert: job.gsi: 1 record truncated or holding a field that is no "
              "number skipped, first on line 4\n");

    // Told to be strict, it writes nothing and leaves what was there.
    WriteBytes(dir / "kept.csv", "old\r\n");
    const ToolRun strict = RunConvert(dir, {"--strict", "job.gsi", "kept.csv"});
    EXPECT_EQ(strict.exit_code, 1);
    EXPECT_NE(strict.err.find("--strict: kept.csv was not written"), std::string::npos)
        << strict.err;
    EXPECT_EQ(ReadBytes(dir / "kept.csv"), "old\r\n");
}

TEST(ConvertInstrumentFile, KeepsThePointBooksFirst15999PointsUnlessTold) {
    TempDir dir;
    std::string gsi = "*110000+0000000000000000 21.324+0000000009000000 \r\n";
    for (int i = 1; i <= 16000; ++i)
        gsi += GsiBlock(i, "X", 1000 + i, 2000 + i, 3000);
    WriteBytes(dir / "job.gsi", gsi);
    ToolRun run = RunConvert(dir, {"job.gsi", "out.csv"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("only the first 15999 records"), std::string::npos) << run.err;
    std::string out = ReadBytes(dir / "out.csv");
    EXPECT_EQ(out.substr(out.size() - 29), "15999,X,17.999,16.999,3.000\r\n");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 15999);

    run = RunConvert(dir, {"--no-limit", "job.gsi", "out.csv"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    out = ReadBytes(dir / "out.csv");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 16000);
    EXPECT_NE(out.find("16000,X,18.000,17.000,3.000\r\n"), std::string::npos);
}

} // namespace
