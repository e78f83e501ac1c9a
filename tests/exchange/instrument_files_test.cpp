// Other instruments' files read into point lines: a small file per format and unit variant,
// with the point lines it must give and every change or skipped record it must report.
#include "exchange/import_file.h"
#include "exchange/instrument_files.h"
#include "exchange/record_source.h"

#include "case_name.h"
#include "pointbook/point_line.h"
#include "support/format_lookups.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using exchange_testing::CaseName;
using pointbook::MakePointLine;
using pointbook::NoticeKind;
using testing_support::TempDir;
using testing_support::WriteBytes;

struct ExpectedNote {
    std::size_t count, first_line;
    bool operator==(const ExpectedNote&) const = default;
};

struct FileCase {
    const char* what;
    const char* format;
    std::string text; // lines ended by CR LF when written
    std::vector<std::string> points;
    std::map<NoticeKind, ExpectedNote> notes;
};
std::ostream& operator<<(std::ostream& out, const FileCase& c) {
    return out << c.what;
}

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

const FileCase kFileCases[] = {
    {"gsi16_millimetres_with_code",
     "gsi",
     Lines({"*110001+0000000000000P01 71....+000000000000TREE 81...0+0000000512873460 "
            "82...0+0000004420123456 83...0+0000000000045600 "}),
     {MakePointLine("P01", "TREE", "4420123.456", "512873.460", "45.600")},
     {}},
    {"gsi8_tenth_millimetres",
     "gsi",
     Lines({"110012+00000012 81..06+05128734 82..06+44201234 83..06+00004560 "}),
     {MakePointLine("12", "", "4420.1234", "512.8734", "0.456")},
     {}},
    {"gsi16_feet_and_negative_height",
     "gsi",
     Lines({"*110002+0000000000000P02 81...1+0000000000100000 82...1+0000000000328084 "
            "83...0-0000000000001250 "}),
     {MakePointLine("P02", "", "100.000", "30.480", "-1.250")},
     {}},
    {"gsi_measurements_truncated_unknown_and_wrong_unit",
     "gsi",
     Lines({"*110003+0000000000000P03 21.324+0000000009000000 22.324+0000000009000000 "
            "31...0+0000000000010000 ",
            "*110004+0000000000000P04 81...0+00000",
            "*110005+0000000000000P05 99...0+0000000000000000 81...0+0000000000001000 "
            "82...0+0000000000002000 ",
            "*110006+0000000000000P06 81...3+0000000000001000 82...0+0000000000002000 "}),
     {MakePointLine("P05", "", "2.000", "1.000", "")},
     {{NoticeKind::nkWithoutCoordinates, {1, 1}},
      {NoticeKind::nkMalformed, {1, 2}},
      {NoticeKind::nkUnknownWord, {1, 3}},
      {NoticeKind::nkBadUnit, {1, 4}}}},
    {"gsi_easting_with_zone_number_kept_and_hundredth_millimetres",
     "gsi",
     Lines({"*110007+0000000000000P07 81...0+0000039512873460 82...8+0000442012345678 "
            "83...0+0000000000000000 "}),
     {MakePointLine("P07", "", "4420123.457", "39512873.46", "0.000")},
     {{NoticeKind::nkRounded, {1, 1}}}},
    {"gsi_easting_out_of_range_without_a_zone",
     "gsi",
     Lines({"*110008+0000000000000P08 81...0+0000099512873460 82...0+0000004420123456 "}),
     {MakePointLine("P08", "", "4420123.456", "0", "")},
     {{NoticeKind::nkOutOfRange, {1, 1}}}},
    {"gsi_observations_reduced_from_their_station",
     "gsi",
     Lines({"*110099+0000000000000P99 21.024+0000000009000000 22.024+0000000009000000 "
            "31...0+0000000000010000 ",
            "*110100+0000000000000S01 84...0+0000000001000000 85...0+0000000002000000 "
            "86...0+0000000000100000 88...0+0000000000001500 ",
            "*110101+0000000000000P11 21.024+0000000009000000 22.024+0000000009000000 "
            "31...0+0000000000010000 87...0+0000000000001300 ",
            "*110102+0000000000000P12 71....+000000000000KERB 21.022+0000000005000000 "
            "22.022+0000000010000000 31...0+0000000000014142 87...0+0000000000001300 "}),
     {MakePointLine("S01", "", "2000.000", "1000.000", "100.000"),
      MakePointLine("P11", "", "2000.000", "1010.000", "100.200"),
      MakePointLine("P12", "KERB", "2010.000", "1010.000", "100.200")},
     {{NoticeKind::nkWithoutCoordinates, {1, 1}}, {NoticeKind::nkComputed, {2, 3}}}},
    {"sdr33_metres_station_and_points",
     "sdr",
     Lines({"00NMSDR33 V04-04.02     00-000-00 00:00 211111",
            "02TP        00000031509.97000000    937.27400000    20.05300000     1.50500000      "
            "11              ",
            "03NM1.60000000      ",
            "08TP        00000009510.50400000    908.83800000    19.69900000     11              ",
            "09F1        00000031        00000010 25.000000      90.000000       45.000000     "}),
     {MakePointLine("00000031", "11", "509.970", "937.274", "20.053"),
      MakePointLine("00000009", "11", "510.504", "908.838", "19.699")},
     {{NoticeKind::nkWithoutCoordinates, {1, 5}}}},
    {"sdr2x_feet_east_first",
     "sdr",
     Lines({"00NMSDR20V03-05     000001-Jan-00 00:00 121121",
            "08KI01011000.000003280.84000100.000000CORNER"}),
     {MakePointLine("0101", "CORNER", "1000.000", "304.800", "30.480")},
     {}},
    {"sdr_without_header_and_cut_short",
     "sdr",
     Lines({"08KI      LONGNAME12100.000         200.000                         ",
            "08KI              P2100.000"}),
     {MakePointLine("LONGNAME", "", "100.000", "200.000", "")},
     {{NoticeKind::nkUnitsAssumed, {1, 1}},
      {NoticeKind::nkFieldCut, {1, 1}},
      {NoticeKind::nkMalformed, {1, 2}}}},
    {"rw5_metres_store_points_and_stations",
     "rw5",
     Lines({"JB,NMJOB1,DT06-27-2003,TM14:21:53", "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0",
            "SP,PN100,N 5000.0000,E 5000.0000,EL100.0000,--CP",
            "OC,OP100,N 5000.00000,E 5000.00000,EL100.000,--", "LS,HI1.500,HR1.800",
            "SS,OP100,FP101,AR90.0000,ZE90.0000,SD25.550000,--Note",
            "--SP,PN999,N 1.0,E 1.0,EL1.0,--deleted",
            "OC,OP200,N 5100.0000,E 5050.0000,EL101.2,--STN"}),
     {MakePointLine("100", "CP", "5000.000", "5000.000", "100.000"),
      MakePointLine("200", "STN", "5100.000", "5050.000", "101.2")},
     {{NoticeKind::nkWithoutCoordinates, {1, 6}}}},
    {"rw5_us_survey_feet_and_unknown_unit",
     "rw5",
     Lines({"MO,AD0,UN2,SF1.00000000", "SP,PN1,N 1000.0,E 3937.0,EL10,--", "MO,AD0,UN7",
            "SP,PN2,N 1.0,E 1.0,EL1.0,--"}),
     {MakePointLine("1", "", "304.8006", "1200.000", "3.048")},
     {{NoticeKind::nkBadUnit, {1, 4}}}},
    {"rw5_sideshots_in_gon_and_us_survey_feet",
     "rw5",
     Lines({"MO,AD0,UN2,SF1.00000000,AU1", "OC,OP1,N 1000.0,E 2000.0,EL100.0,--", "LS,HI5.0,HR6.0",
            "SS,OP1,FP2,AZ100.0000,ZE100.0000,SD100.0,--T"}),
     {MakePointLine("1", "", "304.8006", "609.6012", "30.4801"),
      MakePointLine("2", "T", "304.801", "640.081", "30.175")},
     {{NoticeKind::nkComputed, {1, 4}}}},
    {"rw5_angle_right_from_the_backsight_and_sideshots_that_cannot_be_reduced",
     "rw5",
     Lines({"MO,AD0,UN1,AU0", "SS,OP1,FP9,AZ0.0000,ZE90.0000,SD10.0",
            "OC,OP1,N 0.0,E 0.0,EL10.0,--", "BK,OP1,BP5,BS90.0000,BC0.0000",
            "SS,OP1,FP2,AR90.0000,ZE90.0000,SD10.0,--", "SS,OP1,FP3,AZ45.3000,ZE90.0000,SDten,--",
            "MO,AD0,UN1,AU9", "SS,OP1,FP4,AZ0,ZE90,SD1"}),
     {MakePointLine("1", "", "0.0", "0.0", "10.0"),
      MakePointLine("2", "", "-10.000", "0.000", "10.000")},
     {{NoticeKind::nkWithoutCoordinates, {1, 2}},
      {NoticeKind::nkComputed, {1, 5}},
      {NoticeKind::nkMalformed, {1, 6}},
      {NoticeKind::nkBadUnit, {1, 8}}}},
    {"nikon_sideshots_in_gons_and_feet_oriented_by_the_backsight_azimuth",
     "nikon",
     Lines({"CO,Dist Units: Feet", "CO,Angle Units: Gons", "CO,Coord Order: NEZ", "ST,9,,,,5.0,0,0",
            "SS,8,1.0,10.0,0,100,12:00,X", "UP,1,,1000.0,2000.0,100.0,",
            "ST,1,,2,,5.0,100.0000,0.0000", "SS,2,6.0,100.0,0.0000,100.0000,12:01,T"}),
     {MakePointLine("1", "", "304.800", "609.600", "30.480"),
      MakePointLine("2", "T", "304.800", "640.080", "30.175")},
     {{NoticeKind::nkWithoutCoordinates, {1, 5}}, {NoticeKind::nkComputed, {1, 8}}}},
    {"nikon_first_face_and_stakeout_reduced_second_face_backsight_and_control_counted",
     "nikon",
     Lines({"CO,Dist Units: Metres", "CO,Angle Units: Degrees", "UP,1,,1000.0,2000.0,100.0,",
            "UP,2,,1100.0,2000.0,100.0,", "ST,1,,2,,1.5,0.0000,0.0000",
            "F1,2,,100.0,0.0000,90.0000,8:00:00", "F1,3,1.5,10.0,90.0000,90.0000,8:01:00",
            "F2,3,1.5,10.0,270.0000,270.0000,8:01:10",
            "SO,4,1003,0.0,10.0,180.0000,90.0000,8:02:00,", "CP,2,,0.0,100.0,0.0,90.0,8:03:00,CP"}),
     {MakePointLine("1", "", "1000.0", "2000.0", "100.0"),
      MakePointLine("2", "", "1100.0", "2000.0", "100.0"),
      MakePointLine("3", "", "1000.000", "2010.000", "100.000"),
      MakePointLine("4", "", "990.000", "2000.000", "101.500")},
     {{NoticeKind::nkWithoutCoordinates, {3, 6}}, {NoticeKind::nkComputed, {2, 7}}}},
    {"nikon_metres_north_first",
     "nikon",
     Lines({"CO,Nikon RAW data format V2.00", "CO,Dist Units: Metres", "CO,Coord Order: NEZ",
            "MP,1,,1000.000,2000.000,50.000,ST", "ST,1,,,,1.430,0.0000,0.0000",
            "SS,2,1.500,8.986,107.9916,102.3376,14:00:04,P",
            "*SS,2,1.500,,0.0000,88.5537,16:13:53,HC", "CC,3,,1010.1234,2020.5678,51.2,P"}),
     {MakePointLine("1", "ST", "1000.000", "2000.000", "50.000"),
      MakePointLine("3", "P", "1010.1234", "2020.5678", "51.2")},
     {{NoticeKind::nkMalformed, {1, 6}}}},
    {"sdr_lines_of_unknown_kinds_are_counted",
     "sdr",
     Lines({"00NMSDR33 V04-04.02     00-000-00 00:00 211111", "hello world", "77TP junk",
            "10NMJOB1", "08TP        00000009510.50400000    908.83800000    19.69900000     "}),
     {MakePointLine("00000009", "", "510.504", "908.838", "19.699")},
     {{NoticeKind::nkUnknownRecord, {2, 2}}}},
    {"sdr_station_at_other_coordinates_than_its_point",
     "sdr",
     Lines({"00NMSDR33 V04-04.02     00-000-00 00:00 211111",
            "08TP        00000031509.97000000    937.27400000    20.05300000     ",
            "02TP        00000031509.97000000    937.27400000    20.05300000     1.5",
            "02TP        00000031600.00000000    937.27400000    20.05300000     1.5"}),
     {MakePointLine("00000031", "", "509.970", "937.274", "20.053")},
     {{NoticeKind::nkStationConflict, {1, 4}}}},
    {"sdr_observations_that_cannot_be_reduced_are_counted_by_why",
     "sdr",
     Lines({"00NMSDR33 V04-04.02     00-000-00 00:00 111111",
            "09F1              S1              P010.0            90.0            90.0",
            "02TP              S11000.0          2000.0          50.0            1.5             "
            "STN",
            "07TP              S1              BS0.0             0.0",
            "09F1              S1              P110.0            90.0            90.0",
            "01KI1                000000                00000011",
            "09F2              S1              P210.0            270.0           270.0",
            "09F1              S1              BS10.0            90.0            0.0",
            "09F1              S1              P3                90.0            90.0",
            "09F1              S1              P4ten             90.0            90.0",
            "11KI              S1              P890.0            10.0            0.0",
            "09MC              S1              P510.0            90.0            90.0            "
            "KERB",
            "09F1              S9              P610.0            90.0            90.0",
            "00NMSDR33 V04-04.02     00-000-00 00:00 411111",
            "09F1              S1              P710.0            90.0            90.0"}),
     {MakePointLine("S1", "STN", "1000.0", "2000.0", "50.0"),
      MakePointLine("P5", "KERB", "1000.000", "2010.000", "51.500")},
     // Before a station, the second face, the backsight, no distance, a reduced observation
     // and one from another station; no vertical angle zero yet, and mils.
     {{NoticeKind::nkWithoutCoordinates, {6, 2}},
      {NoticeKind::nkBadUnit, {2, 5}},
      {NoticeKind::nkMalformed, {1, 10}},
      {NoticeKind::nkComputed, {1, 12}}}},
    {"rw5_unknown_records_and_a_station_at_other_coordinates",
     "rw5",
     Lines({"MO,AD0,UN1", "XX,PN1,N 1.0", "SP,PN100,N 5000.0,E 5000.0,EL100.0,--CP",
            "OC,OP100,N 5000.0,E 5000.0,EL100.0,--", "OC,OP100,N 5001.0,E 5000.0,EL100.0,--",
            "hello world"}),
     {MakePointLine("100", "CP", "5000.0", "5000.0", "100.0")},
     {{NoticeKind::nkUnknownRecord, {2, 2}}, {NoticeKind::nkStationConflict, {1, 5}}}},
    {"nikon_unknown_records_and_both_spellings_of_us_feet",
     "nikon",
     Lines({"CO,Dist Units: Feet US", "UP,1,,3937.0,3937.0,,", "XX,2,,1.0,1.0,,",
            "CO,Dist Units: US Feet", "UP,3,,3937.0,0.0,,"}),
     {MakePointLine("1", "", "1200.000", "1200.000", ""),
      MakePointLine("3", "", "1200.000", "0.000", "")},
     {{NoticeKind::nkUnknownRecord, {1, 3}}}},
    {"gsi_a_station_alone_is_a_point",
     "gsi",
     Lines({"*110100+0000000000000S01 84...0+0000000001000000 85...0+0000000002000000 "
            "86...0+0000000000100000 88...0+0000000000001500 "}),
     {MakePointLine("S01", "", "2000.000", "1000.000", "100.000")},
     {}},
    {"gsi_station_height_in_an_angle_unit_and_a_repeated_word",
     "gsi",
     Lines({"*110100+0000000000000S01 84...0+0000000001000000 85...0+0000000002000000 "
            "86..2.+0000000000100000 ",
            "*110101+0000000000000P11 21.024+0000000009000000 22.024+0000000009000000 "
            "31...0+0000000000010000 ",
            "*110102+0000000000000P12 81...0+0000000000001000 81...0+0000000000003000 "
            "82...0+0000000000002000 "}),
     {MakePointLine("S01", "", "2000.000", "1000.000", ""),
      MakePointLine("P11", "", "2000.000", "1010.000", ""),
      MakePointLine("P12", "", "2.000", "3.000", "")},
     {{NoticeKind::nkBadUnit, {1, 1}},
      {NoticeKind::nkComputed, {1, 2}},
      {NoticeKind::nkRepeatedWord, {1, 3}}}},
    {"nikon_feet_east_first",
     "nikon",
     Lines({"CO,Dist Units: Feet", "CO,Coord Order: ENZ", "UP,,A7,100.0,200.0,,KERB"}),
     {MakePointLine("A7", "KERB", "60.960", "30.480", "")},
     {}},
};

class InstrumentFile : public testing::TestWithParam<FileCase> {};

TEST_P(InstrumentFile, GivesItsPointsAndReportsEveryChange) {
    const FileCase& c = GetParam();
    TempDir folder;
    WriteBytes(folder / "job", c.text);
    const exchange::ImportFormat* format = testing_support::FindInstrumentFormat(c.format);
    ASSERT_NE(format, nullptr);
    const exchange::ImportResult read = exchange::ReadImportFile(folder / "job", *format, 15999);
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.point_lines, c.points);
    for (std::size_t kind = 0; kind < exchange::kNoticeKinds; ++kind) {
        const auto& note = read.notes.Of(static_cast<NoticeKind>(kind));
        const auto expected = c.notes.find(static_cast<NoticeKind>(kind));
        const ExpectedNote wanted =
            expected == c.notes.end() ? ExpectedNote{0, 0} : expected->second;
        EXPECT_EQ((ExpectedNote{note.count, note.first_line}), wanted) << "note kind " << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, InstrumentFile, testing::ValuesIn(kFileCases),
                         CaseName<FileCase>);

TEST(InstrumentFile, KeepsTheFirstPointsUpToTheLimitAndCountsTheRest) {
    TempDir folder;
    WriteBytes(folder / "job.rw5",
               Lines({"MO,UN1", "SP,PN1,N 1,E 1,EL1", "SP,PN2,N 2,E 2,EL2", "SP,PN3,N 3,E 3,EL3"}));
    const exchange::ImportResult read = exchange::ReadImportFile(
        folder / "job.rw5", *testing_support::FindInstrumentFormat("rw5"), 2);
    ASSERT_EQ(read.point_lines.size(), 2u);
    EXPECT_EQ(read.notes.Of(NoticeKind::nkPastLimit).count, 1u);
    EXPECT_EQ(read.notes.Of(NoticeKind::nkPastLimit).first_line, 4u);
}

TEST(InstrumentFile, ChecksStationsAgainstTheLatestPointsInBoundedMemory) {
    // Past the names it remembers, a station whose name is new to them is kept and said.
    std::string job = "MO,UN1\r\n";
    const std::size_t points = exchange::kSeenPointsKept + 1;
    for (std::size_t i = 1; i <= points; ++i)
        job += "SP,PN" + std::to_string(i) + ",N 1,E 1,EL1\r\n";
    job += "OC,OP" + std::to_string(points) + ",N 1,E 1,EL1\r\n"; // remembered: adds nothing
    job += "OC,OP1,N 1,E 1,EL1\r\n";                              // forgotten: kept, said
    TempDir folder;
    WriteBytes(folder / "job.rw5", job);
    const exchange::ImportResult read =
        exchange::ReadImportFile(folder / "job.rw5", *testing_support::FindInstrumentFormat("rw5"),
                                 exchange::kNoRecordLimit);
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.point_lines.size(), points + 1);
    EXPECT_EQ(read.notes.Of(NoticeKind::nkStationUnchecked).count, 1u);
    EXPECT_EQ(read.notes.Of(NoticeKind::nkStationUnchecked).first_line, points + 3);
    EXPECT_EQ(read.notes.Of(NoticeKind::nkStationConflict).count, 0u);
}

TEST(InstrumentFile, AnUnreadableFileIsAnErrorNamingIt) {
    TempDir folder;
    const exchange::ImportResult read = exchange::ReadImportFile(
        folder / "missing.gsi", *testing_support::FindInstrumentFormat("gsi"), 15999);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->file, folder / "missing.gsi");
    EXPECT_TRUE(read.point_lines.empty());
}

TEST(InstrumentFile, FormatFollowsTheExtensionInEitherCase) {
    EXPECT_STREQ(testing_support::InstrumentFormatForFile("a/JOB.GSI")->file.name, "gsi");
    EXPECT_STREQ(testing_support::InstrumentFormatForFile("job.Sdr")->file.name, "sdr");
    EXPECT_STREQ(testing_support::InstrumentFormatForFile("job.rw5")->file.name, "rw5");
    EXPECT_STREQ(testing_support::InstrumentFormatForFile("job.RAW")->file.name, "nikon");
    EXPECT_EQ(testing_support::InstrumentFormatForFile("job.txt"), nullptr);
}

TEST(InstrumentFile, TheReportNamesEachKindWithItsCountAndFirstLine) {
    exchange::ReadNotes notes;
    notes.Add(NoticeKind::nkWithoutCoordinates, 4);
    notes.Add(NoticeKind::nkWithoutCoordinates, 9);
    notes.Add(NoticeKind::nkUnitsAssumed, 2);
    EXPECT_EQ(exchange::DescribeReadNotes(notes),
              "2 条记录只有测量值、没有坐标，未导入（第一条在第 4 行）\n"
              "文件未说明长度单位，坐标按米读入（第 2 行起）");
    EXPECT_EQ(exchange::DescribeReadNotes(exchange::ReadNotes{}), "");

    // The kinds that name what they count: an easting with its zone, the columns not read.
    exchange::ReadNotes named;
    named.Add(NoticeKind::nkZonedEasting, 7, 2, "40500000.12");
    named.Add(NoticeKind::nkUnusedColumn, 1, 1, "'Remarks'");
    named.Add(NoticeKind::nkUnknownRecord, 3);
    EXPECT_EQ(exchange::DescribeReadNotes(named),
              "1 条记录的类型无法识别，未导入（第一条在第 3 行）\n"
              "东坐标 40500000.12 像是带有带号 40 的东坐标，点簿只存放小于 10000000 的东坐标（共 2 "
              "个，第一个在第 7 行）\n"
              "1 列未读入：'Remarks'");
}

struct CoordinateCase {
    const char* what;
    const char* text;
    exchange::LengthUnit unit;
    int implied_decimals;
    std::optional<std::string> expected;
    std::optional<NoticeKind> note;
};
std::ostream& operator<<(std::ostream& out, const CoordinateCase& c) {
    return out << c.what;
}

class SurveyCoordinate : public testing::TestWithParam<CoordinateCase> {};

TEST_P(SurveyCoordinate, FitsThePointLine) {
    const CoordinateCase& c = GetParam();
    exchange::ReadNotes notes;
    EXPECT_EQ(exchange::MakeSurveyCoordinate(c.text, c.unit, 7, notes, c.implied_decimals),
              c.expected);
    if (c.note) {
        EXPECT_EQ(notes.Of(*c.note).count, 1u);
        EXPECT_EQ(notes.Of(*c.note).first_line, 7u);
    } else {
        EXPECT_FALSE(notes.Any());
    }
}

using exchange::LengthUnit;
const CoordinateCase kCoordinateCases[] = {
    {"keeps_digits_to_millimetres", "12.50000", LengthUnit::luMetre, 0, "12.500", std::nullopt},
    {"keeps_short_text_as_given", "+7", LengthUnit::luMetre, 0, "7", std::nullopt},
    {"negative_zero_loses_its_sign", "-0.0000", LengthUnit::luMetre, 0, "0.000", std::nullopt},
    {"implied_point_pads_with_zeros", "-5", LengthUnit::luMetre, 3, "-0.005", std::nullopt},
    {"lower_bound_in_range", "-1000000", LengthUnit::luMetre, 0, "-1000000", std::nullopt},
    {"above_range_is_zero", "10000000.001", LengthUnit::luMetre, 0, "0", NoticeKind::nkOutOfRange},
    {"rounds_to_eleven_characters", "9999999.99995", LengthUnit::luMetre, 0, "10000000.00",
     NoticeKind::nkRounded},
    {"exponent_is_no_decimal", "1e5", LengthUnit::luMetre, 0, std::nullopt,
     NoticeKind::nkMalformed},
    {"empty_is_no_decimal", "", LengthUnit::luMetre, 0, std::nullopt, NoticeKind::nkMalformed},
    {"international_feet", "1", LengthUnit::luInternationalFoot, 0, "0.3048", std::nullopt},
    {"us_survey_feet", "3937", LengthUnit::luUsSurveyFoot, 0, "1200.000", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Values, SurveyCoordinate, testing::ValuesIn(kCoordinateCases),
                         CaseName<CoordinateCase>);

TEST(SurveyName, CutsToEightBytesWithoutSplittingACharacter) {
    exchange::ReadNotes notes;
    // "控制点3A" is 8 bytes; one more double-byte character would not fit whole.
    EXPECT_EQ(exchange::MakeSurveyName("\xBF\xD8\xD6\xC6\xB5\xE3"
                                       "3\xB5\xE3",
                                       3, notes),
              "\xBF\xD8\xD6\xC6\xB5\xE3"
              "3");
    EXPECT_EQ(notes.Of(NoticeKind::nkFieldCut).count, 1u);
    EXPECT_EQ(exchange::MakeSurveyName("P1", 4, notes), "P1");
    EXPECT_EQ(notes.Of(NoticeKind::nkFieldCut).count, 1u);
}

} // namespace
