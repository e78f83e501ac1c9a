// Measurement records as text lines: the survey block, the text records and raw sub-records.
#include "measure/record_text.h"

#include "common/line_file.h"
#include "exchange/content_decoder.h"
#include "measure/measure_labels.h"
#include "measure/raw_body_builder.h"
#include "records/record_header.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using measure::AngleUnit;
using measure::DistanceUnit;
using measure::RawOutcome;
using measure::RawUnits;
using testing_support::RawBodyBuilder;

using exchange_testing::DecodeContent;

// Every character of `bytes` is a GB2312 character: ASCII, or a lead byte 0xA1-0xF7 with a trail
// byte 0xA1-0xFE (the decoder reads the wider GB18030, as the window does).
bool IsGb2312(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed. Without the cast a byte such as 0xA1 would be negative and
        // would pass the ASCII test below.
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80)
            continue;
        // A lead byte at the very end has no trail byte. Testing for that here also keeps the next
        // read inside the view.
        if (lead < 0xA1 || lead > 0xF7 || i + 1 == bytes.size())
            return false;
        // Steps over the trail byte, so the loop goes on at the next character and does not take
        // the trail for a lead.
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (trail < 0xA1 || trail > 0xFE)
            return false;
    }
    return true;
}

// The vector is filled from the view's full length, so a zero byte inside the text is copied too.
// The result is one byte longer than the record's body length.
std::vector<std::uint8_t> TextBody(std::string_view text) {
    std::vector<std::uint8_t> body(text.begin(), text.end());
    body.push_back(0); // the zero byte written over the checksum
    return body;
}

std::size_t BodyLength(int type) {
    // The length excludes the extra zero byte, so tests compare it with the bare text or add 1 for
    // a body from TextBody.
    return records::RecordHeaderTable[type].body_length;
}

// Two checks are needed because the decoder accepts more than GB2312: a label could decode to the
// right text and still hold bytes outside the narrower set. The expected text is added to the
// message because the raw bytes would be unreadable there.
TEST(MeasureLabels, DecodeToTheirChineseTexts) {
    const struct {
        const char* bytes;
        const char* text;
    } labels[] = {
        {measure::kPointNameLabel, "点号名："},
        {measure::kCodeLabel, "标识符："},
        {measure::kHorizontalAngleLabel, "水平角："},
        {measure::kVerticalAngleLabel, "垂直角："},
        {measure::kSlopeDistanceLabel, "斜距："},
        {measure::kStationCoordinatesLabel, "测站坐标："},
        {measure::kInstrumentHeightLabel, "仪器高："},
        {measure::kPrismHeightLabel, "棱镜高："},
        {measure::kFullWidthColon, "："},
    };
    for (const auto& label : labels) {
        EXPECT_TRUE(IsGb2312(label.bytes)) << label.text;
        EXPECT_EQ(DecodeContent(label.bytes), label.text);
    }
}

TEST(SeparatorLine, IsSixtyHyphens) {
    EXPECT_EQ(std::string(measure::kSeparatorLine), std::string(60, '-'));
}

// P12 / TREE, angles 123.4530 and 90.1020, slope 12.345, station 1234.567 / -12.345 / 45.600,
// instrument height 1.500 and prism height 1.800, in the instrument's field encodings.
std::vector<std::uint8_t> ExampleSurveyBody() {
    // The field widths are 8, 8, three times 4, three times 5, twice 3 and the 2 unread bytes, 51
    // in all. The AddSurveyBlock test checks this against the header table, so a field added or
    // resized here must keep the total.
    std::vector<std::uint8_t> body = {
        26,   1,    2,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // P12
        30,   28,   15,   15,   0xFF, 0xFF, 0xFF, 0xFF, // TREE
        0x01, 0x23, 0x45, 0x30,                         // 123.4530
        0x00, 0x90, 0x10, 0x20,                         // 90.1020
        0x00, 0x01, 0x23, 0x45,                         // 12.345
        0x00, 0x01, 0x23, 0x45, 0x67,                   // 1234.567
        0x00, 0x00, 0xF1, 0x23, 0x45,                   // -12.345
        0x00, 0x00, 0x04, 0x56, 0x00,                   // 45.600
        0x00, 0x15, 0x00,                               // 1.500
        0x00, 0x18, 0x00,                               // 1.800
        0x5A, 0xA5,                                     // not read
    };
    // Stands for the zero byte that replaces the checksum and brings the vector to 52 bytes.
    body.push_back(0);
    return body;
}

// The block is appended after whatever the list already holds: one separator, then six lines,
// which makes eight with the earlier entry. The lines are stored as GB2312 bytes and must be
// decoded before they can be compared with the Chinese texts.
TEST(AddSurveyBlock, AppendsTheSeparatorAndSixLabelledLines) {
    const std::vector<std::uint8_t> body = ExampleSurveyBody();
    ASSERT_EQ(body.size(), BodyLength(records::RECORD_SURVEY) + 1);
    std::vector<std::string> lines = {"earlier line"};
    measure::AddSurveyBlock(body, lines);
    // An ASSERT and not an EXPECT, because the indexing below would read past the end of a shorter
    // list.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "earlier line");
    EXPECT_EQ(lines[1], measure::kSeparatorLine);
    const char* expected[] = {
        "  点号名： P12",
        "  标识符： TREE",
        "  水平角： 123.4530 垂直角： 90.1020 斜距： 12.345m",
        "  测站坐标： N: 1234.567m   E：-12.345m   Z：45.600m",
        "  仪器高： 1.500m",
        "  棱镜高： 1.800m",
    };
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(DecodeContent(lines[i + 2]), expected[i]) << "line " << i + 2;
}

// The first call gets exactly 51 bytes, without the zero byte. The second gets the zero byte and
// 20 more. Equal results show that neither the terminator nor what follows it matters.
TEST(AddSurveyBlock, ReadsOnlyItsBodyLength) {
    std::vector<std::uint8_t> body = ExampleSurveyBody();
    std::vector<std::string> exact, longer;
    measure::AddSurveyBlock(std::span(body).first(BodyLength(records::RECORD_SURVEY)), exact);
    body.insert(body.end(), 20, 0x77);
    measure::AddSurveyBlock(body, longer);
    EXPECT_EQ(exact, longer);
}

// The fields are cut by position, not at blanks: 8 for the name, 8 for the code, 8 each for
// distance and two angles, 7 for the height, 47 in all. 123.4530 fills its whole field and touches
// the angle before it, so splitting at blanks would join the two. The body has the distance first,
// the line has it after the angles.
TEST(AddDistMeasure, PrintsTheAnglesBeforeTheDistance) {
    const std::string text = "P12     TREE      12.345 90.1020123.4530  1.500";
    ASSERT_EQ(text.size(), BodyLength(records::RECORD_DIST_MEASURE));
    std::vector<std::string> lines;
    measure::AddDistMeasure(TextBody(text), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         measure::kSeparatorLine,
                         "Pt.:P12 Tgt.h:1.500m HAR:123.4530 ZA:90.1020 Sdist:12.345m Code:TREE"}));
}

TEST(AddAngleMeasure, ABlankCodeLeavesNothingAfterCode) {
    // The widths 8, 8, 8, 8 and 7 make 39 characters plus the terminator, which fit in the 48
    // bytes.
    char text[48];
    std::snprintf(text, sizeof text, "%-8s%-8s%8s%8s%7s", "A 1", "", "90.1020", "123.4530",
                  "1.500");
    ASSERT_EQ(std::string_view(text).size(), BodyLength(records::RECORD_ANGLE_MEASURE));
    std::vector<std::string> lines;
    measure::AddAngleMeasure(TextBody(text), lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Pt.:A 1 Tgt.h:1.500m HAR:123.4530 ZA:90.1020 Code:");
}

// The zero in the first byte ends the text, so every field is empty although the rest of the body
// is filled with X. An X in the line would mean a field was read past that zero. The labels and
// the metre signs belong to the pattern and stay.
TEST(AddCoordMeasure, AnEmptyBodyKeepsThePatternsLiterals) {
    std::vector<std::uint8_t> body(BodyLength(records::RECORD_COORD_MEASURE) + 1, 'X');
    body[0] = 0;
    std::vector<std::string> lines;
    measure::AddCoordMeasure(body, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{measure::kSeparatorLine,
                                               "Pt.: Tgt.h:m N:m E:m Z:m Code:"}));
}

// Name, code, three coordinates of 11 and a height of 7, as the station and coordinate records
// lay them out.
std::string CoordinateText(const char* name, const char* code, const char* n, const char* e,
                           const char* z, const char* height) {
    // The widths add up to 56 characters. They are minimums, so an argument wider than its column
    // would shift every field after it.
    char text[80];
    std::snprintf(text, sizeof text, "%-8s%-8s%11s%11s%11s%7s", name, code, n, e, z, height);
    return text;
}

TEST(AddCoordMeasure, AZeroByteInsideTheBodyShortensTheFieldsFromThere) {
    std::string text = CoordinateText("PT9", "CODE", "1234.567", "567.890", "12.345", "1.250");
    // N starts at position 16 and holds "   1234.567", so position 21 is the digit 3. What remains
    // before it trims to 12. E, Z and the height lie beyond the zero and come out empty, while the
    // name and code before it are kept.
    text[21] = '\0'; // inside N, after "   12"
    std::vector<std::string> lines;
    measure::AddCoordMeasure(TextBody(text), lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Pt.:PT9 Tgt.h:m N:12m E:m Z:m Code:CODE");
}

// The height 1.6 appears as it was sent: these records copy their number fields as text and do not
// pad or round them.
TEST(AddStationRecord, HasTheCoordinateShapeWithStationLabels) {
    const std::string text = CoordinateText("ST1", "BASE", "1000.000", "2000.000", "50.000", "1.6");
    std::vector<std::string> lines;
    measure::AddStationRecord(TextBody(text), lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Pt.:ST1 Ins.h:1.6m N0:1000.000m E0:2000.000m Z0:50.000m Code:BASE");
}

// The fields add up to 56 characters, and the labels, blanks and metre signs add 33, which gives
// 89. A change to the pattern or to a field width changes this number.
TEST(AddStationRecord, AFullRecordMakesTheLongestLine) {
    const std::string text = CoordinateText("NAME5678", "CODE5678", "12345678.90", "12345678.90",
                                            "12345678.90", "123.456");
    ASSERT_EQ(text.size(), BodyLength(records::RECORD_STATION));
    std::vector<std::string> lines;
    measure::AddStationRecord(TextBody(text), lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].size(), 89u);
}

// Station and coordinate records share a layout and differ in their labels. Printing a coordinate
// record after a station record and getting the same lines as without it shows that no station
// label is left behind.
TEST(AddStationRecord, ChangesNothingForTheRecordsAfterIt) {
    const std::string coordinates =
        CoordinateText("P1", "C", "10.000", "20.000", "30.000", "1.500");
    std::vector<std::string> alone, after_station;
    measure::AddCoordMeasure(TextBody(coordinates), alone);
    measure::AddStationRecord(TextBody(CoordinateText("ST", "", "1", "2", "3", "1.7")),
                              after_station);
    measure::AddCoordMeasure(TextBody(coordinates), after_station);
    ASSERT_EQ(after_station.size(), 4u);
    // Skips the separator and the line of the station record, so what is compared belongs to the
    // coordinate record.
    EXPECT_EQ(std::vector<std::string>(after_station.begin() + 2, after_station.end()), alone);
    EXPECT_EQ(alone[1], "Pt.:P1 Tgt.h:1.500m N:10.000m E:20.000m Z:30.000m Code:C");
}

TEST(TextRecords, KeepBlanksInsideAFieldAndTrimThoseAround) {
    // "1.0 0" and "1 5" are not numbers, yet they pass through unchanged, because the fields are
    // never parsed. The tab before the X goes with the outer blanks.
    std::string text = CoordinateText(" A B", "\tX  Y", "  1.0 0", "2", "3", "  1 5");
    std::vector<std::string> lines;
    measure::AddCoordMeasure(TextBody(text), lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Pt.:A B Tgt.h:1 5m N:1.0 0m E:2m Z:3m Code:X  Y");
}

// Every record brings its own separator, also when the same record comes again.
TEST(TextRecords, NRecordsMakeTwoNLines) {
    std::vector<std::string> lines;
    const std::string text = CoordinateText("P", "", "1", "2", "3", "0");
    for (int i = 0; i < 5; ++i)
        measure::AddCoordMeasure(TextBody(text), lines);
    EXPECT_EQ(lines.size(), 10u);
}

TEST(TextRecords, ABodyWithoutItsZeroByteReadsOnlyItsLength) {
    const std::string text = "P12     TREE      12.345 90.1020123.4530  1.500";
    std::vector<std::uint8_t> body(text.begin(), text.end());
    // With no zero byte to stop at, only the record's length of 47 keeps these digits out of the
    // height.
    body.insert(body.end(), {'9', '9', '9'}); // what follows the body is not part of it
    std::vector<std::string> lines;
    measure::AddDistMeasure(body, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Pt.:P12 Tgt.h:1.500m HAR:123.4530 ZA:90.1020 Sdist:12.345m Code:TREE");
}

// A CRD sub-record of the worked example.
RawBodyBuilder ExampleCrd() {
    // Carries a negative coordinate below one metre (0, -5) as well as a code, so the entry shows
    // the sign handling and the last field together.
    RawBodyBuilder builder(measure::RAW_CRD);
    builder.Text(0, "P1").Text(9, "TREE").Float(18, 1.5f);
    builder.Length(22, 1234, 567).Length(28, 0, -5).Length(34, -3, -250);
    return builder;
}

RawBodyBuilder ExampleDist() {
    RawBodyBuilder builder(measure::RAW_DIST);
    // The distance is a round 10 m, so a change of unit is easy to follow: 10.000 in metres, 32.81
    // in feet. The angle at 26 is the vertical one, 90 degrees, and the one at 30 is the
    // horizontal one.
    builder.Text(0, "P7").Float(18, 1.5f).Float(22, 10.0f).Be32(26, 324000).Be32(30, 450306);
    return builder;
}

RawBodyBuilder UnitRecord(std::uint8_t distance, std::uint8_t angle) {
    RawBodyBuilder builder(measure::RAW_UNIT);
    // The bytes not set here stay zero, so both unit bytes at 2 and 3 select unit 0 and the EDM
    // line reads 20,1013,0,0,0 before the scale.
    builder.Byte(0, distance).Byte(1, angle).Be16(4, 68).Be16(6, 2992).Float(12, 1.0f);
    return builder;
}

// Unlike the survey block and the text records, a raw sub-record brings no separator, so the list
// holds its one line and nothing else.
TEST(AddRawRecord, AppendsOneEntryWithNoSeparator) {
    RawUnits units;
    std::vector<std::string> lines;
    EXPECT_EQ(measure::AddRawRecord(ExampleCrd().Body(), units, lines), RawOutcome::roAppended);
    EXPECT_EQ(lines, std::vector<std::string>{"CRD:  P1,1.500,1234.567,-0.005,-3.250,TREE"});
}

TEST(AddRawRecord, AcceptsTheBodyWithOrWithoutItsZeroByte) {
    const RawBodyBuilder crd = ExampleCrd();
    // A copy is needed because Body() is a read-only view of the builder's fixed array, and the
    // zero byte has to be added behind it.
    std::vector<std::uint8_t> body(crd.Body().begin(), crd.Body().end());
    ASSERT_EQ(body.size(), BodyLength(records::RECORD_RAW));
    RawUnits units;
    std::vector<std::string> without_zero, with_zero;
    measure::AddRawRecord(body, units, without_zero);
    body.push_back(0);
    measure::AddRawRecord(body, units, with_zero);
    EXPECT_EQ(without_zero, with_zero);
}

// The text of a UNIT record holds a line end between its two parts. It has to be split into two
// entries, because an entry with a line end inside would come back from the file as two lines and
// the list read would no longer equal the list written.
TEST(AddRawRecord, AppendsAUnitEntryAsTwoLinesThatSaveAsTwoLines) {
    RawUnits units;
    std::vector<std::string> lines = {"before"};
    EXPECT_EQ(measure::AddRawRecord(UnitRecord(1, 1).Body(), units, lines), RawOutcome::roAppended);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "UNIT: 1,1,0,0");
    EXPECT_EQ(lines[2], "EDM:  20,1013,0,0,0,1.000000");

    testing_support::TempDir folder;
    // A false result means that the write succeeded, so the assertion stops the test before it
    // reads a file that was not written.
    ASSERT_FALSE(common::WriteLineFile(folder / "measure.txt", lines));
    const common::ReadLinesResult saved = common::ReadLineFile(folder / "measure.txt");
    ASSERT_FALSE(saved.error);
    EXPECT_EQ(saved.lines, lines);
}

TEST(AddRawRecord, UnknownKindsAddNothing) {
    // 0x06, 0x80 and 0x84 lie right beside the kinds used in the random test below, 0x00 to 0x05
    // and 0x81 to 0x83, so a range test that is off by one shows here. The units start away from
    // their defaults, so a reset would be noticed.
    for (const std::uint8_t kind : {0x06, 0x07, 0x80, 0x84, 0xFF}) {
        RawUnits units{DistanceUnit::duFeet, AngleUnit::auMil};
        std::vector<std::string> lines = {"kept"};
        EXPECT_EQ(measure::AddRawRecord(RawBodyBuilder(kind).Body(), units, lines),
                  RawOutcome::roUnknownKind)
            << int{kind};
        // Streamed as an int above because a std::uint8_t would print as a character in the
        // message.
        EXPECT_EQ(lines, std::vector<std::string>{"kept"});
        EXPECT_EQ(units.RawDistanceUnit, DistanceUnit::duFeet);
        EXPECT_EQ(units.RawAngleUnit, AngleUnit::auMil);
    }
}

// A known kind whose values cannot be printed gives roNotBuilt, distinct from roUnknownKind. The
// failure leaves no partial line and no state, so the next record with the same units and list is
// appended as usual.
TEST(AddRawRecord, ANanHeightAddsNothingAndTheNextRecordStillComes) {
    RawUnits units;
    std::vector<std::string> lines = {"kept"};
    RawBodyBuilder nan_height = ExampleCrd();
    nan_height.Float(18, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(measure::AddRawRecord(nan_height.Body(), units, lines), RawOutcome::roNotBuilt);
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});

    EXPECT_EQ(measure::AddRawRecord(ExampleCrd().Body(), units, lines), RawOutcome::roAppended);
    EXPECT_EQ(lines.size(), 2u);
}

TEST(AddRawRecord, ADistanceTooLongInFeetAddsNothing) {
    RawUnits units{DistanceUnit::duFeet, AngleUnit::auDms};
    std::vector<std::string> lines;
    RawBodyBuilder dist = ExampleDist();
    // The largest float can be printed in metres, so the failure comes from the conversion to feet
    // and depends on the units in force when the record arrives.
    dist.Float(22, std::numeric_limits<float>::max());
    EXPECT_EQ(measure::AddRawRecord(dist.Body(), units, lines), RawOutcome::roNotBuilt);
    EXPECT_TRUE(lines.empty());
}

// The caller owns the units and passes the same object to every call, so a setting lasts as long
// as that object. A new RawUnits for each transfer would lose it and print the second transfer in
// metres.
TEST(AddRawRecord, UnitsHoldAcrossTransfersUntilTheNextUnitRecord) {
    RawUnits units; // one for the whole run
    std::vector<std::string> first_transfer;
    measure::AddRawRecord(UnitRecord(1, 1).Body(), units, first_transfer);

    std::vector<std::string> second_transfer; // a new job, a new transfer
    measure::AddRawRecord(ExampleCrd().Body(), units, second_transfer);
    measure::AddRawRecord(ExampleDist().Body(), units, second_transfer);
    // 1234.567 m is 4050.42 ft. -0.005 m is -0.0164 ft and prints as -0.02 with two decimals.
    EXPECT_EQ(second_transfer, (std::vector<std::string>{"CRD:  P1,4.92,4050.42,-0.02,-10.66,TREE",
                                                         "DIST: P7,4.92,138.9833,100.0000,32.81"}));

    // Out-of-range bytes keep a setting: distance stays in feet, the angle turns to mil.
    std::vector<std::string> third_transfer;
    measure::AddRawRecord(UnitRecord(5, 2).Body(), units, third_transfer);
    measure::AddRawRecord(ExampleDist().Body(), units, third_transfer);
    ASSERT_EQ(third_transfer.size(), 3u);
    EXPECT_EQ(third_transfer[0], "UNIT: 1,2,0,0");
    // Index 2, because the UNIT record took two entries for its two lines.
    EXPECT_EQ(third_transfer[2], "DIST: P7,4.92,2084.750,1500.000,32.81");

    // The same DIST body with new units prints in metres and degrees-minutes-seconds, so the feet
    // above came from the shared object and not from the record.
    RawUnits fresh;
    std::vector<std::string> fresh_lines;
    measure::AddRawRecord(ExampleDist().Body(), fresh, fresh_lines);
    EXPECT_EQ(fresh_lines, std::vector<std::string>{"DIST: P7,1.500,125.0506,90.0000,10.000"});
}

// Bytes 0 and 1 are where a UNIT record holds its unit bytes, and zeros there would select metres
// and DMS. Starting from feet and gon, a record that wrongly applied them would show at once.
TEST(AddRawRecord, OnlyAUnitRecordChangesTheUnits) {
    RawUnits units{DistanceUnit::duFeet, AngleUnit::auGon};
    std::vector<std::string> lines;
    for (const std::uint8_t kind :
         {measure::RAW_CRD, measure::RAW_DIST, measure::RAW_ANG, measure::RAW_STN, measure::RAW_PT,
          measure::RAW_BKB, measure::RAW_INST, measure::RAW_JOB}) {
        RawBodyBuilder builder(kind);
        builder.Byte(0, 0).Byte(1, 0).Float(18, 1.0f).Float(22, 1.0f);
        EXPECT_EQ(measure::AddRawRecord(builder.Body(), units, lines), RawOutcome::roAppended);
        EXPECT_EQ(units.RawDistanceUnit, DistanceUnit::duFeet) << int{kind};
        EXPECT_EQ(units.RawAngleUnit, AngleUnit::auGon) << int{kind};
    }
    // Eight kinds, one entry each. UNIT is left out of the list, as it changes the units and adds
    // two entries.
    EXPECT_EQ(lines.size(), 8u);
}

// A name field is not filtered for line ends, so one record may add more than one entry. Code that
// counts records must not count lines.
TEST(AddRawRecord, ALineEndInsideANameShowsAsTheLinesItMakes) {
    RawUnits units;
    std::vector<std::string> lines;
    RawBodyBuilder builder(measure::RAW_JOB);
    builder.Text(0, "AB\r\nCD");
    measure::AddRawRecord(builder.Body(), units, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"JOB:  AB", "CD"}));
}

// Every operation on random bodies of random lengths: no crash, no read outside the body (the
// sanitizer build checks), and the line counts they promise.
TEST(MeasurementRecords, RandomBodiesNeverBreakAnOperation) {
    // The fixed seed repeats the same bodies on every run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    // The lengths run from an empty body to 64 bytes, so many bodies end in the middle of a field.
    std::uniform_int_distribution<std::size_t> length(0, 64);
    const std::uint8_t kinds[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x81, 0x82, 0x83};
    // Kept across all iterations, so a random UNIT record changes the units in which later bodies
    // are printed.
    RawUnits units;
    for (int iteration = 0; iteration < 20000; ++iteration) {
        std::vector<std::uint8_t> body(length(random));
        for (std::uint8_t& b : body)
            b = static_cast<std::uint8_t>(byte(random));
        // A random first byte would rarely be a known kind, so three of four iterations set one.
        // The fourth keeps the random byte and so reaches the unknown kinds as well.
        if (!body.empty() && iteration % 4 != 0)
            body[0] = kinds[iteration % std::size(kinds)];
        const bool has_line_end = std::any_of(
            body.begin(), body.end(), [](std::uint8_t b) { return b == '\r' || b == '\n'; });

        std::vector<std::string> lines;
        measure::AddSurveyBlock(body, lines);
        // The separator and six lines come for any body, even an empty one or one that contains
        // line end bytes.
        ASSERT_EQ(lines.size(), 7u);
        // The four text operations share one signature, so a table can run them. AddRawRecord also
        // takes the units and returns an outcome, so it is called separately.
        void (*const text_records[])(std::span<const std::uint8_t>, std::vector<std::string>&) = {
            measure::AddCoordMeasure, measure::AddDistMeasure, measure::AddAngleMeasure,
            measure::AddStationRecord};
        for (auto* add : text_records) {
            const std::size_t before = lines.size();
            add(body, lines);
            // A line end byte may fall in a field and split its line, or lie beyond the record and
            // do nothing. With one present the count of two per record is therefore only a lower
            // bound.
            if (has_line_end)
                ASSERT_GE(lines.size(), before + 2);
            else
                ASSERT_EQ(lines.size(), before + 2);
        }
        const std::size_t before = lines.size();
        // The outcome and the list must agree: roAppended means that at least one entry was added,
        // any other outcome that none was.
        const RawOutcome outcome = measure::AddRawRecord(body, units, lines);
        if (outcome == RawOutcome::roAppended)
            ASSERT_GT(lines.size(), before);
        else
            ASSERT_EQ(lines.size(), before);
    }
}

} // namespace
