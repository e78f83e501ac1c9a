// What convert does with values a format cannot hold, files it cannot decode, lines it passes
// over and outputs it cannot finish: every such case is refused or named on standard error
// (and --strict refuses it), and a failure leaves OUTPUT as it was.
#include "cli/run_tool.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>
#include <vector>

using testing_support::ReadBytes;
using testing_support::RunConvert;
using testing_support::TempDir;
using testing_support::ToolRun;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

constexpr const char* kOld = "old output";

// A job file line: name 1-9, code 10-18, N 19-30, E 31-42, Z 43-54.
std::string JobLine(std::string name, std::string code, std::string n, std::string e,
                    std::string z) {
    const auto field = [](std::string text, std::size_t width) {
        text.resize(width, ' ');
        return text;
    };
    return field(name, 9) + field(code, 9) + field(n, 12) + field(e, 12) + field(z, 12) + "\r\n";
}

// One run of convert: the input file's bytes, the options, and what must follow.
struct ConvertCase {
    const char* name;
    std::string input;  // written to the file "in"
    Arguments options;  // before "in" and OUTPUT
    const char* output; // OUTPUT's name in the folder ("out" holds kOld before the run)
    int exit_code;
    std::vector<std::string> err_holds; // texts standard error must hold
    bool output_kept;                   // OUTPUT still holds kOld
};

struct CaseRun {
    ToolRun run;
    std::string written;
};

CaseRun RunCase(const ConvertCase& c) {
    TempDir folder;
    WriteBytes(folder / "in", c.input);
    WriteBytes(folder / c.output, kOld);
    Arguments arguments = c.options;
    arguments.push_back("in");
    arguments.push_back(c.output);
    CaseRun result{RunConvert(folder, arguments), ReadBytes(folder / c.output)};
    return result;
}

void ExpectCase(const ConvertCase& c) {
    SCOPED_TRACE(c.name);
    const CaseRun result = RunCase(c);
    EXPECT_EQ(result.run.exit_code, c.exit_code) << result.run.err;
    for (const std::string& text : c.err_holds)
        EXPECT_NE(result.run.err.find(text), std::string::npos) << result.run.err;
    if (c.output_kept) {
        EXPECT_EQ(result.written, kOld);
    }
}

// Bytes a text file of ours never holds: outside printable ASCII, CR, LF and GB2312's range.
bool HoldsOnlyText(const std::string& bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\r' && byte != '\n')
            return false;
        if (byte == 0x7F)
            return false;
    }
    return true;
}

TEST(WritersFillEveryByte, HugeNumbersAreWrittenWholeAndTheSameEveryRun) {
    const struct {
        const char* name;
        std::string input;
        Arguments options;
    } cases[] = {
        {"coordinate 1e60", JobLine("P1", "", "1e60", "2", "3"), {}},
        {"coordinate 1e308", JobLine("P1", "", "1", "-1e308", "3"), {}},
        {"text height 1e100", JobLine("P1", "", "1", "2", "3"), {"--text-height", "1e100"}},
        {"label offset 1e100", JobLine("P1", "", "1", "2", "3"), {"--label-offset", "1e100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string first;
        for (int run = 0; run < 2; ++run) {
            TempDir folder;
            WriteBytes(folder / "in.jpt", c.input);
            Arguments arguments = {"--to", "dxf-r12", "--height-label"};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            arguments.push_back("in.jpt");
            arguments.push_back("out.dxf");
            const ToolRun converted = RunConvert(folder, arguments);
            ASSERT_EQ(converted.exit_code, 0) << converted.err;
            const std::string drawing = ReadBytes(folder / "out.dxf");
            EXPECT_TRUE(HoldsOnlyText(drawing));
            EXPECT_NE(drawing.find("$EXTMAX\r\n10\r\n"), std::string::npos);
            if (run == 0)
                first = drawing;
            else
                EXPECT_EQ(drawing, first) << "the drawing differs from run to run";
        }
    }
}

TEST(WritersFillEveryByte, ValuesAFormatCannotHoldAreRefusedAndTheOutputKept) {
    const std::string nul_name = std::string("P\0X", 3);
    const ConvertCase cases[] = {
        {"nan in a plain drawing",
         JobLine("P1", "", "nan", "2", "3"),
         {"--from", "jpt", "--to", "dxf"},
         "out",
         1,
         {"point 'P1': N 'nan' is no finite decimal number, which a DXF drawing cannot hold"},
         true},
        {"inf in a plain drawing",
         JobLine("P1", "", "1", "inf", "3"),
         {"--from", "jpt", "--to", "dxf"},
         "out",
         1,
         {"E 'inf' is no finite decimal number"},
         true},
        {"hexadecimal in a plain drawing",
         JobLine("P1", "", "1", "2", "0x10"),
         {"--from", "jpt", "--to", "dxf"},
         "out",
         1,
         {"Z '0x10' is no finite decimal number"},
         true},
        {"NUL in a plain drawing's name",
         JobLine(nul_name, "", "1", "2", "3"),
         {"--from", "jpt", "--to", "dxf"},
         "out",
         1,
         {"point 'P?X': the name holds the control byte 0x00, which a DXF drawing cannot hold"},
         true},
        {"NUL in an R12 drawing's name",
         JobLine(nul_name, "", "1", "2", "3"),
         {"--from", "jpt", "--to", "dxf-r12"},
         "out",
         1,
         {"the name holds the control byte 0x00, which a DXF drawing cannot hold"},
         true},
        {"escape in a GeoJSON code",
         JobLine("P1",
                 "A\x1B"
                 "B",
                 "3350123", "512345", "3"),
         {"--from", "jpt", "--to", "geojson", "--crs", "EPSG:4549"},
         "out",
         1,
         {"point 'P1': the code holds the control byte 0x1B, which a GeoJSON file cannot hold"},
         true},
        {"NUL in a KML name",
         JobLine(nul_name, "", "3350123", "512345", "3"),
         {"--from", "jpt", "--to", "kml", "--crs", "EPSG:4549"},
         "out",
         1,
         {"which a KML file cannot hold"},
         true},
        {"a unit separator in a headed text's easting",
         JobLine("P1", "", "1",
                 "2\x1F"
                 "5",
                 "3"),
         {"--from", "jpt", "--to", "csv-header"},
         "out",
         1,
         {"point 'P1': the E holds the control byte 0x1F, which a comma text cannot hold"},
         true},
        {"a unit separator in a headed text's name",
         JobLine("P\x1F"
                 "Q",
                 "", "1", "2", "3"),
         {"--from", "jpt", "--to", "csv-header"},
         "out",
         1,
         {"the name holds the control byte 0x1F, which a comma text cannot hold"},
         true},
    };
    for (const ConvertCase& c : cases)
        ExpectCase(c);
}

// The bytes of `text` (ASCII) as UTF-16 LE, with its byte-order mark when asked.
std::string Utf16(const std::string& text, bool byte_order_mark) {
    std::string bytes = byte_order_mark ? "\xFF\xFE" : "";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

const std::string kSdrPoint =
    "08TP        00000009510.50400000    908.83800000    19.69900000     \r\n";
const std::string kGsiPoint = "*110001+0000000000000P01 81...0+0000000512873460 "
                              "82...0+0000004420123456 83...0+0000000000045600 \r\n";

TEST(UndecodableInput, IsAnErrorNamingWhatTheFileLooksLikeAndKeepsTheOutput) {
    const std::string binary("\x7F"
                             "ELF\x02\x01\x01\0\0\0\n\x03\0>\0\x01",
                             17);
    const ConvertCase cases[] = {
        {"UTF-16 SDR",
         Utf16(kSdrPoint, true),
         {"--from", "sdr"},
         "out.jpt",
         1,
         {"no point could be read", "UTF-16 byte-order mark"},
         true},
        {"UTF-16 SDR, strict",
         Utf16(kSdrPoint, true),
         {"--from", "sdr", "--strict"},
         "out.jpt",
         1,
         {"UTF-16 byte-order mark"},
         true},
        {"binary RW5",
         binary,
         {"--from", "rw5"},
         "out.jpt",
         1,
         {"no point could be read: 2 lines", "line 1 holds a NUL byte"},
         true},
        {"UTF-16 Nikon without a byte-order mark",
         Utf16("CO,Dist Units: Metres\r\nUP,1,,1.0,2.0,3.0,\r\n", false),
         {"--from", "nikon"},
         "out.jpt",
         1,
         {"no point could be read", "holds a NUL byte"},
         true},
        {"text of no RW5 record",
         "hello world\r\nXX,1,2\r\n",
         {"--from", "rw5"},
         "out.jpt",
         1,
         {"no point could be read: 2 lines of no record this format has or can read, first on "
          "line 1"},
         true},
        {"UTF-16 GSI",
         Utf16(kGsiPoint, true),
         {"--from", "gsi"},
         "out.jpt",
         1,
         {"UTF-16 byte-order mark"},
         true},
    };
    for (const ConvertCase& c : cases)
        ExpectCase(c);
}

TEST(PassedOverLines, AreCountedOnStandardErrorAndStrictRefusesThem) {
    const std::string sdr_header = "00NMSDR33 V04-04.02     00-000-00 00:00 211111\r\n";
    const std::string station_elsewhere =
        "02TP        00000009600.00000000    908.83800000    19.69900000     1.5\r\n";
    const std::string gsi_station = "*110100+0000000000000S01 84...0+0000000001000000 "
                                    "85...0+0000000002000000 86..2.+0000000000100000 \r\n";
    const ConvertCase cases[] = {
        {"unknown SDR records",
         sdr_header + "hello world\r\n77TP junk\r\n" + kSdrPoint,
         {"--from", "sdr"},
         "out.jpt",
         0,
         {"in: 2 records of a kind the format does not have skipped, first on line 2"},
         false},
        {"unknown SDR records, strict",
         sdr_header + "hello world\r\n" + kSdrPoint,
         {"--from", "sdr", "--strict"},
         "out.jpt",
         1,
         {"1 record of a kind the format does not have skipped", "--strict"},
         true},
        {"an SDR station at other coordinates than its point",
         sdr_header + kSdrPoint + station_elsewhere,
         {"--from", "sdr", "--strict"},
         "out.jpt",
         1,
         {"in: 1 station naming a point read before at other coordinates skipped (the point "
          "read first is kept), first on line 3"},
         true},
        {"unknown RW5 records",
         "MO,AD0,UN1\r\nXX,1\r\nSP,PN1,N 1.0,E 2.0,EL3.0,--\r\n",
         {"--from", "rw5", "--strict"},
         "out.jpt",
         1,
         {"1 record of a kind the format does not have skipped, first on line 2"},
         true},
        {"unknown Nikon records",
         "CO,Dist Units: Metres\r\nhello world\r\nUP,1,,1.0,2.0,3.0,\r\n",
         {"--from", "nikon", "--strict"},
         "out.jpt",
         1,
         {"1 record of a kind the format does not have skipped, first on line 2"},
         true},
        {"a GSI station alone, its height in an angle unit",
         gsi_station,
         {"--from", "gsi"},
         "out.jpt",
         0,
         {"1 record naming a unit that is not known skipped, first on line 1"},
         false},
        {"a GSI word given twice",
         "*110102+0000000000000P12 81...0+0000000000001000 81...0+0000000000003000 "
         "82...0+0000000000002000 \r\n",
         {"--from", "gsi", "--strict"},
         "out.jpt",
         1,
         {"1 record giving a word index twice (the last one read is kept), first on line 1"},
         true},
    };
    for (const ConvertCase& c : cases)
        ExpectCase(c);
    // The station alone is a point of its own.
    const CaseRun station = RunCase(cases[5]);
    EXPECT_EQ(station.written.substr(0, 9), "S01      ");
}

TEST(Messages, PointAtTheCauseNotAtAnErrorNumber) {
    const std::string job = JobLine("P1", "", "3350123", "512345", "3");
    const ConvertCase cases[] = {
        {"an unknown EPSG code for a map",
         job,
         {"--from", "jpt", "--to", "geojson", "--crs", "EPSG:99999999"},
         "out",
         1,
         {"EPSG:99999999 is no coordinate system PROJ's database knows"},
         true},
        {"an unknown EPSG code for placemarks",
         job,
         {"--from", "jpt", "--to", "kml", "--crs", "EPSG:9999"},
         "out",
         1,
         {"EPSG:9999 is no coordinate system PROJ's database knows"},
         true},
        {"a GSI file in UTF-16 without a byte-order mark",
         Utf16(kGsiPoint, false),
         {"--from", "gsi", "--to", "jpt"},
         "out",
         1,
         {"holds a NUL byte, so this is a binary file or UTF-16 text"},
         true},
    };
    for (const ConvertCase& c : cases) {
        ExpectCase(c);
        const CaseRun result = RunCase(c);
        EXPECT_EQ(result.run.err.find("Unknown error"), std::string::npos) << result.run.err;
        EXPECT_EQ(result.run.err.find("truncated or holding"), std::string::npos) << result.run.err;
    }
}

TEST(EastingsWithZoneNumber, AreExplainedWhereReplacedAndKeptByOurOwnReaders) {
    const std::string why = "in: E 40500000.12 looks like an easting with zone number 40; the "
                            "point book holds eastings below 10000000";
    const struct {
        const char* name;
        const char* from;
        std::string input;
        std::string written; // the first line of out.csv
        bool explained;      // the note says why the easting became 0
    } cases[] = {
        {"pts", "pts", "P1,40500000.12,3380000.5,3,TREE\r\n", "P1,TREE,3380000.5,0,3\r\n", true},
        {"scs2002", "scs2002", "1\r\nP1\r\nTREE\r\n3380000.5\r\n40500000.12\r\n3\r\nE\r\n",
         "P1,TREE,3380000.500,0.000,3.000\r\n", true},
        {"sv300", "sv300", "1,P1,TREE,3380000.5,40500000.12,3\r\n", "P1,TREE,3380000.5,0,3\r\n",
         true},
        {"cass", "cass", "P1,TREE,40500000.12,3380000.5,3\r\n", "P1,TREE,3380000.5,0,3\r\n", true},
        {"comma text", "csv", "P1,TREE,3380000.5,40500000.12,3\r\n", "P1,TREE,3380000.5,0,3\r\n",
         true},
        {"sdr", "sdr",
         "00NMSDR33 V04-04.02     00-000-00 00:00 211111\r\n"
         "08TPP1              3380000.5       40500000.12     3               TREE\r\n",
         "P1,TREE,3380000.5,40500000.12,3\r\n", false},
        {"rw5", "rw5", "MO,AD0,UN1\r\nSP,PN1,N 3380000.5,E 40500000.12,EL3,--TREE\r\n",
         "1,TREE,3380000.5,40500000.12,3\r\n", false},
        {"nikon", "nikon", "CO,Dist Units: Metres\r\nUP,1,,3380000.5,40500000.12,3,TREE\r\n",
         "1,TREE,3380000.5,40500000.12,3\r\n", false},
        {"headed text", "csv-header", "name,code,N,E,Z\r\nP1,TREE,3380000.5,40500000.12,3\r\n",
         "P1,TREE,3380000.5,40500000.12,3\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        WriteBytes(folder / "in", c.input);
        const ToolRun run = RunConvert(folder, {"--from", c.from, "--to", "csv", "in", "out.csv"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const std::string written = ReadBytes(folder / "out.csv");
        EXPECT_EQ(written.substr(0, written.find('\n') + 1), c.written);
        EXPECT_EQ(run.err.find(why) != std::string::npos, c.explained) << run.err;
    }
}

TEST(EastingsWithZoneNumber, AMapNamesTheSystemThatReadsThem) {
    const std::string job = JobLine("P1", "", "3380000.5", "40500000.12", "3");
    const ConvertCase cases[] = {
        {"a system without zone numbers",
         job,
         {"--from", "jpt", "--to", "geojson", "--crs", "cgcs2000-3-cm120"},
         "out",
         1,
         {"the easting carries zone number 40", "--crs cgcs2000-3-40"},
         true},
        {"a system of another zone",
         job,
         {"--from", "jpt", "--to", "kml", "--crs", "cgcs2000-3-39"},
         "out",
         1,
         {"the easting carries zone number 40"},
         true},
        {"the system of its zone",
         job,
         {"--from", "jpt", "--to", "geojson", "--crs", "cgcs2000-3-40"},
         "out",
         0,
         {},
         false},
    };
    for (const ConvertCase& c : cases)
        ExpectCase(c);
}

TEST(HeadedTextIn, ReadsTheColumnsAsGisAndSpreadsheetUsersNameThem) {
    const struct {
        const char* name;
        std::string input;
        Arguments options;
        int exit_code;
        std::string written; // out.csv
        std::vector<std::string> err_holds;
    } cases[] = {
        {"a height column",
         "Name,N,E,Height\r\nP1,1,2,3\r\n",
         {"--strict"},
         0,
         "P1,,1,2,3\r\n",
         {}},
        {"Chinese names",
         "点号,代码,北坐标,东坐标,高度\r\nP1,T,1,2,3\r\n",
         {"--strict"},
         0,
         "P1,T,1,2,3\r\n",
         {}},
        {"a column not read",
         "name,N,E,Z,Remarks\r\nP1,1,2,3,old\r\n",
         {},
         0,
         "P1,,1,2,3\r\n",
         {"in: 1 column not read: 'Remarks'"}},
        {"a column not read, strict",
         "name,N,E,Z,Remarks\r\nP1,1,2,3,old\r\n",
         {"--strict"},
         1,
         "",
         {"--strict"}},
        {"a quoted field over two lines in a column not read",
         "name,N,E,Z,Remarks\r\nP1,1,2,3,\"two\r\nlines\"\r\nP2,4,5,6,x\r\nP3,,5,6,x\r\n",
         {},
         0,
         "P1,,1,2,3\r\nP2,,4,5,6\r\n",
         {"1 line dropped as empty or without a name, N or E, first on line 5"}},
        {"more decimals than a millimetre",
         "name,N,E,Z\r\nP1,3380000.9999,512345.67891,1\r\n",
         {},
         0,
         "P1,,3380001.000,512345.6789,1\r\n",
         {"2 coordinates rounded to the 11 characters a point line holds, first on line 2"}},
        {"X and Y",
         "点名,编码,X,Y,H\r\nP1,,1,2,3\r\n",
         {},
         1,
         "",
         {"X is north and Y east (--columns name,code,N,E,Z)",
          "X is east and Y north (--columns name,code,E,N,Z)"}},
        {"X and Y settled by --columns",
         "点名,编码,X,Y,H\r\nP1,,1,2,3\r\n",
         {"--columns", "name,code,N,E,Z"},
         0,
         "P1,,1,2,3\r\n",
         {}},
        {"both X/Y and N/E",
         "name,X,Y,N,E\r\nP1,1,2,3,4\r\n",
         {},
         1,
         "",
         {"names both X and Y and N and E columns"}},
        {"no name column", "code,N,E\r\nT,1,2\r\n", {}, 1, "", {"names no name column"}},
        {"a spreadsheet's GB18030 text",
         "\xB5\xE3\xC3\xFB,N,E\r\n\xBF\xD8\xD6\xC6,1,2\r\n",
         {},
         1,
         "",
         {"no UTF-8 text", "--encoding gb2312"}},
        {"a GB18030 name under a UTF-8 header",
         "name,N,E\r\n\xBF\xD8\xD6\xC6,1,2\r\n",
         {},
         1,
         "",
         {"line 2: the name '控制' is no UTF-8 text", "--encoding gb2312"}},
        {"a spreadsheet's GB18030 text read as told",
         "\xB5\xE3\xC3\xFB,N,E\r\nP1,1,2\r\n",
         {"--encoding", "gb2312"},
         0,
         "P1,,1,2,0.000\r\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        WriteBytes(folder / "in", c.input);
        Arguments arguments = {"--from", "csv-header", "--to", "csv"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("in");
        arguments.push_back("out.csv");
        const ToolRun run = RunConvert(folder, arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        if (c.exit_code == 0) {
            EXPECT_EQ(ReadBytes(folder / "out.csv"), c.written);
        } else {
            EXPECT_FALSE(fs::exists(folder / "out.csv"));
        }
        for (const std::string& text : c.err_holds)
            EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
        if (c.err_holds.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(HeadedTextOut, ReadsBackOrIsRefused) {
    const struct {
        const char* name;
        std::string point_name;
        Arguments options;
        int exit_code;
        std::string says;
    } cases[] = {
        {"a GBK character in UTF-8",
         "P\x81\x40",
         {},
         1,
         "holds bytes that are no GB2312 character, which a comma text in UTF-8 cannot carry "
         "back; write it in GB2312 (--to-encoding gb2312)"},
        {"a stray byte in UTF-8", "P\xFF", {}, 1, "holds bytes that are no GB2312 character"},
        {"a stray byte in GB2312", "P\xFF", {"--to-encoding", "gb2312"}, 0, ""},
        {"GB2312 text in UTF-8", "\xBF\xD8\xD6\xC6", {}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        WriteBytes(folder / "in.jpt", JobLine(c.point_name, "", "1", "2", "3"));
        Arguments arguments = {"--to", "csv-header"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"in.jpt", "out.csv"});
        const ToolRun written = RunConvert(folder, arguments);
        EXPECT_EQ(written.exit_code, c.exit_code) << written.err;
        EXPECT_NE(written.err.find(c.says), std::string::npos) << written.err;
        if (c.exit_code != 0)
            continue;
        // What was written reads back as the same point.
        Arguments back = {"--from", "csv-header", "--to", "jpt"};
        if (!c.options.empty())
            back.insert(back.end(), {"--from-encoding", "gb2312"});
        back.insert(back.end(), {"out.csv", "back.jpt"});
        const ToolRun read = RunConvert(folder, back);
        EXPECT_EQ(read.exit_code, 0) << read.err;
        EXPECT_EQ(ReadBytes(folder / "back.jpt").substr(0, 9),
                  JobLine(c.point_name, "", "", "", "").substr(0, 9));
    }
}

TEST(ExplicitInputs, AreCheckedAndAnOptionThatChangesNothingIsSaid) {
    const std::string job = JobLine("P1", "TREE", "1", "2", "3");
    const std::string no_definition = "[UserDefFormat1]\r\nDefName=Bad\r\nDefFileExt=abc\r\n"
                                      "DefOrderWord=501231\r\n";
    const struct {
        const char* name;
        Arguments options;
        int exit_code;
        std::string says;
    } cases[] = {
        {"a user format file that is missing",
         {"--to", "user", "--user-format", "missing.ini"},
         2,
         "--user-format: missing.ini: no such file"},
        {"a user format file that is a folder",
         {"--to", "user", "--user-format", "folder"},
         2,
         "--user-format: folder is a folder, not a settings file"},
        {"a user format file without a definition",
         {"--to", "user", "--user-format", "bad.ini"},
         2,
         "--user-format: bad.ini holds no valid [UserDefFormat1] section"},
        {"a user format file too large",
         {"--to", "user", "--user-format", "large.ini"},
         2,
         "more than a settings file (at most 1 MiB)"},
        {"--crs for files without a system",
         {"--to", "csv", "--crs", "EPSG:4549"},
         0,
         "--crs EPSG:4549: neither jpt nor csv carries a coordinate system; the points are "
         "written as they are"},
        {"--crs for files without a system, strict",
         {"--to", "csv", "--crs", "EPSG:4549", "--strict"},
         1,
         "--strict: out was not written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        WriteBytes(folder / "in.jpt", job);
        WriteBytes(folder / "bad.ini", no_definition);
        WriteBytes(folder / "large.ini", std::string(2 << 20, ';'));
        fs::create_directory(folder / "folder");
        WriteBytes(folder / "out", kOld);
        Arguments arguments = c.options;
        arguments.insert(arguments.end(), {"in.jpt", "out"});
        const ToolRun run = RunConvert(folder, arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        if (c.exit_code != 0) {
            EXPECT_EQ(ReadBytes(folder / "out"), kOld);
        }
    }
    // A settings file looked up that is too large to be one is said, and the defaults used.
    TempDir folder;
    WriteBytes(folder / "in.jpt", job);
    WriteBytes(folder / "Commpara", std::string(2 << 20, ';'));
    const ToolRun looked_up = RunConvert(folder, {"--to", "user", "in.jpt", "out.txt"});
    EXPECT_EQ(looked_up.exit_code, 0) << looked_up.err;
    EXPECT_NE(looked_up.err.find("the default user format is used"), std::string::npos)
        << looked_up.err;
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "P1,1,2,3,TREE\r\n");
}

// The most memory a command may take for the 96 MiB input below: the input's size, far above
// what reading one line at a time needs (some 45 MiB, 75 MiB with the sanitizers' shadow
// memory), far below what gathering the whole input as lines costs (well over twice its size).
constexpr long kBoundedKib = 96 * 1024;

long LargestChildKib() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST(BoundedMemory, ALargeJobIsReadOnlyAsFarAsThePointBookHoldsAndTheRestCounted) {
    TempDir folder;
    const std::string line = JobLine("P1", "TREE", "1", "2", "3");
    const std::size_t lines = ((96u << 20) / line.size() + 1023) / 1024 * 1024; // 96 MiB
    {
        // Written a block at a time, so this process stays small too.
        std::string block;
        for (int i = 0; i < 1024; ++i)
            block += line;
        std::FILE* job = std::fopen((folder / "job.jpt").c_str(), "wb");
        ASSERT_NE(job, nullptr);
        for (std::size_t written = 0; written < lines; written += 1024)
            std::fwrite(block.data(), 1, block.size(), job);
        std::fclose(job);
    }
    const std::string left_out = std::to_string(lines - 15999);
    const struct {
        const char* name;
        Arguments arguments;
        std::string says;
    } cases[] = {
        {"send",
         {"send", "--port", "/dev/null", "job.jpt"},
         "job.jpt: only the first 15999 lines are sent, as the point book holds them (" + left_out +
             " lines left out)"},
        {"simulate",
         {"simulate", "--port", "/dev/null", "--serve", "job.jpt"},
         "job.jpt: only the first 15999 records are served, as many as the point book holds (" +
             left_out + " lines left out)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = testing_support::RunTool(folder.path(), c.arguments);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_LT(LargestChildKib(), kBoundedKib);
}

TEST(FailedExports, NeverReplaceTheOutputAndTheProjectionFileGoesWithIt) {
    const std::string job = JobLine("P1", "", "3350123", "512345", "3");
    const struct {
        const char* name;
        Arguments options;
        const char* output;
        bool prj_folder; // a folder stands where the .prj goes
        int exit_code;
        std::string says;
    } cases[] = {
        {"a code PROJ does not know",
         {"--crs", "EPSG:99999999"},
         "out.csv",
         false,
         1,
         "EPSG:99999999"},
        {"a folder in the .prj's way", {"--crs", "EPSG:4549"}, "out.csv", true, 1, "out.prj"},
        {"an output named .prj",
         {"--crs", "EPSG:4549"},
         "out.prj",
         false,
         1,
         "would replace it: give the file another extension"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        WriteBytes(folder / "in.jpt", job);
        WriteBytes(folder / c.output, kOld);
        if (c.prj_folder)
            fs::create_directory(folder / "out.prj");
        Arguments arguments = {"--to", "csv-header"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"in.jpt", c.output});
        const ToolRun run = RunConvert(folder, arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(folder / c.output), kOld);
        if (!c.prj_folder && std::string(c.output) != "out.prj") {
            EXPECT_FALSE(fs::exists(folder / "out.prj"));
        }
    }
    // Both are written when both can be; a device gets no .prj beside it.
    TempDir folder;
    WriteBytes(folder / "in.jpt", job);
    const ToolRun both =
        RunConvert(folder, {"--to", "csv-header", "--crs", "EPSG:4549", "in.jpt", "out.csv"});
    EXPECT_EQ(both.exit_code, 0) << both.err;
    EXPECT_NE(ReadBytes(folder / "out.prj").find("CGCS2000"), std::string::npos);
    const bool had_null_prj = fs::exists("/dev/null.prj");
    const ToolRun device =
        RunConvert(folder, {"--to", "csv-header", "--crs", "EPSG:4549", "in.jpt", "/dev/null"});
    EXPECT_EQ(device.exit_code, 0) << device.err;
    if (!had_null_prj) {
        EXPECT_FALSE(fs::exists("/dev/null.prj"));
    }
}

} // namespace
