// The raw conversion module: value readers, unit converters and the text builders.
#include "measure/raw_conversion.h"

#include "measure/raw_body_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using measure::AngleUnit;
using measure::DistanceUnit;
using measure::RawUnits;
using testing_support::RawBodyBuilder;

// The empty braces rest on the defaults of RawUnits, metres and degrees-minutes-seconds.
// Expectations written with this constant, such as "125.0506" and "1234.567", break if those
// defaults change.
constexpr RawUnits kMetresDms{};
constexpr RawUnits kFeet{DistanceUnit::duFeet, AngleUnit::auDms};
constexpr RawUnits kGon{DistanceUnit::duMetres, AngleUnit::auGon};
constexpr RawUnits kMil{DistanceUnit::duMetres, AngleUnit::auMil};
// Changes both settings at once, so one printed line shows that lengths and angles each follow
// their own unit.
constexpr RawUnits kFeetGon{DistanceUnit::duFeet, AngleUnit::auGon};

// The expected numbers follow from the byte order: 0xFF85 is 65413, which as a signed 16-bit value
// is 65413 - 65536 = -123, and 0x0006DEFA is 6 * 65536 + 57082 = 450298. A reader that copied the
// bytes in host order would fail on a little-endian machine.
TEST(RawReaders, ReadBigEndianValuesWhateverTheHostOrder) {
    const std::uint8_t be16[] = {0xFF, 0x85};
    EXPECT_EQ(measure::ReadBE16(be16), -123);
    const std::uint8_t be16_positive[] = {0x0B, 0xB8};
    EXPECT_EQ(measure::ReadBE16(be16_positive), 3000);

    const std::uint8_t be32[] = {0x00, 0x06, 0xDE, 0xFA};
    EXPECT_EQ(measure::ReadBE32(be32), 450298u);
    const std::uint8_t be32_high[] = {0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(measure::ReadBE32(be32_high), 4294967294u); // unsigned, never negative

    const std::uint8_t one_and_a_half[] = {0x3F, 0xC0, 0x00, 0x00};
    EXPECT_EQ(measure::ReadBEFloat(one_and_a_half), 1.5f);
    const std::uint8_t minus_two[] = {0xC0, 0x00, 0x00, 0x00};
    EXPECT_EQ(measure::ReadBEFloat(minus_two), -2.0f);
    // A NaN compares unequal even to itself, so this value needs isnan where the others use
    // EXPECT_EQ.
    const std::uint8_t nan[] = {0x7F, 0xC0, 0x00, 0x01};
    EXPECT_TRUE(std::isnan(measure::ReadBEFloat(nan)));

    // Six bytes make one length: a signed 32-bit whole part, then a signed 16-bit count of
    // thousandths. In -3.250 both parts carry the minus sign.
    const std::uint8_t length[] = {0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0x06};
    const measure::RawLength value = measure::ReadRawLength(length);
    EXPECT_EQ(value.Whole, -3);
    EXPECT_EQ(value.Milli, -250);
}

// 450306 seconds are 125 * 3600 + 5 * 60 + 6, hence 125 degrees, 5 minutes, 6 seconds. The degrees
// field keeps the low 16 bits of the quotient, while minutes and seconds come from the remainder
// and are not touched by the wrap.
TEST(RawReaders, SecondsToDmsWrapsTheDegreesAtSixteenBits) {
    const measure::Dms plain = measure::SecondsToDms(450306);
    EXPECT_EQ(plain.degrees, 125);
    EXPECT_EQ(plain.minutes, 5);
    EXPECT_EQ(plain.seconds, 6);

    // 65536 whole degrees plus 61 seconds still fit in the 32-bit argument, so the wrap to 0
    // happens in the degrees and not in the input.
    const measure::Dms wrapped = measure::SecondsToDms(65536u * 3600 + 61);
    EXPECT_EQ(wrapped.degrees, 0);
    EXPECT_EQ(wrapped.minutes, 1);
    EXPECT_EQ(wrapped.seconds, 1);

    // 4294967295 / 3600 is 1193046 with 1695 seconds left over, which is 28 minutes 15 seconds.
    // 1193046 modulo 65536 is 13398, so the text shows the wrapped degrees.
    EXPECT_EQ(measure::AngleText(std::numeric_limits<std::uint32_t>::max(), kMetresDms),
              "13398.2815");
}

// One angle in whole seconds of arc, as the raw records store it, with the text expected in one
// angle unit.
struct AngleCase {
    std::uint32_t seconds;
    RawUnits units;
    const char* text;
};

class AngleTextCases : public testing::TestWithParam<AngleCase> {};

TEST_P(AngleTextCases, PrintsTheAngleInTheAngleUnit) {
    EXPECT_EQ(measure::AngleText(GetParam().seconds, GetParam().units), GetParam().text);
}

// 450306 seconds are 125.085 degrees. Times 400 / 360 that is 138.9833 gon, and times 6000 / 360
// it is 2084.750 mil, so a full circle counts 6000 mil here. The DMS text is not a decimal
// fraction: the digits after the point are two for minutes and two for seconds, so 5 seconds print
// as 0.0005. A full circle stays 360.0000 and is not reduced to 0.
INSTANTIATE_TEST_SUITE_P(
    RawConversion, AngleTextCases,
    testing::Values(AngleCase{450306, kMetresDms, "125.0506"}, AngleCase{450306, kGon, "138.9833"},
                    AngleCase{450306, kMil, "2084.750"}, AngleCase{324000, kMetresDms, "90.0000"},
                    AngleCase{324000, kGon, "100.0000"}, AngleCase{324000, kMil, "1500.000"},
                    AngleCase{0, kMetresDms, "0.0000"}, AngleCase{5, kMetresDms, "0.0005"},
                    AngleCase{0, kGon, "0.0000"}, AngleCase{0, kMil, "0.000"},
                    AngleCase{1296000, kMetresDms, "360.0000"}));

// The value is whole + milli / 1000 metres. Both parts are signed, which lets a length between -1
// and 0 keep its sign in milli alone.
struct LengthCase {
    std::int32_t whole;
    std::int16_t milli;
    RawUnits units;
    const char* text;
};

class LengthTextCases : public testing::TestWithParam<LengthCase> {};

TEST_P(LengthTextCases, PrintsTheCoordinateInTheDistanceUnit) {
    const LengthCase& c = GetParam();
    EXPECT_EQ(measure::LengthText(measure::RawLength{c.whole, c.milli}, c.units), c.text);
}

// {0, -5} is the case where printing the two parts side by side would lose the minus sign. The
// smallest values of both parts add up to -2147483648 - 32.768 = -2147483680.768, which is below
// the 32-bit range, so the sum needs a wider type. In feet the text has two decimals: -3.250 m
// times about 3.2808 is -10.663, printed as -10.66.
INSTANTIATE_TEST_SUITE_P(
    RawConversion, LengthTextCases,
    testing::Values(
        LengthCase{1234, 567, kMetresDms, "1234.567"}, LengthCase{0, -5, kMetresDms, "-0.005"},
        LengthCase{-3, -250, kMetresDms, "-3.250"}, LengthCase{-3, 0, kMetresDms, "-3.000"},
        LengthCase{0, 0, kMetresDms, "0.000"}, LengthCase{0, 7, kMetresDms, "0.007"},
        // Whole and Milli of opposite signs, or a Milli of 1000 and more, still print
        // the coordinate's value Whole + Milli / 1000.
        LengthCase{3, -250, kMetresDms, "2.750"}, LengthCase{-3, 250, kMetresDms, "-2.750"},
        LengthCase{1, 5000, kMetresDms, "6.000"},
        LengthCase{std::numeric_limits<std::int32_t>::min(), -32768, kMetresDms, "-2147483680.768"},
        LengthCase{10, 0, kFeet, "32.81"}, LengthCase{-3, -250, kFeet, "-10.66"},
        LengthCase{0, 0, kFeet, "0.00"}));

// 1.5 m is about 4.921 ft, hence 4.92. The sign and the zeros after the point are kept in both
// units.
TEST(FloatLengthText, PrintsMetresWithThreeDecimalsAndFeetWithTwo) {
    EXPECT_EQ(measure::FloatLengthText(1.5f, kMetresDms), "1.500");
    EXPECT_EQ(measure::FloatLengthText(1.5f, kFeet), "4.92");
    EXPECT_EQ(measure::FloatLengthText(-0.25f, kMetresDms), "-0.250");
    EXPECT_EQ(measure::FloatLengthText(0.0f, kFeet), "0.00");
    // 0.0625 is exact in binary: half away from zero, where printf would round to even.
    EXPECT_EQ(measure::FloatLengthText(0.0625f, kMetresDms), "0.063");
    // The same tie below zero goes to -0.063, so rounding moves away from zero and not simply
    // upwards.
    EXPECT_EQ(measure::FloatLengthText(-0.0625f, kMetresDms), "-0.063");
}

// The result tests false when there is no finite number to print, and this is what lets the record
// builders give up on a whole entry. The check has to cover the product as well as the input.
TEST(FloatLengthText, FailsOnNanInfinityAndAnInfiniteProductInFeet) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(measure::FloatLengthText(nan, kMetresDms));
    EXPECT_FALSE(measure::FloatLengthText(nan, kFeet));
    EXPECT_FALSE(measure::FloatLengthText(-infinity, kMetresDms));
    // The largest float is a length in metres, but no float in feet.
    const float largest = std::numeric_limits<float>::max();
    // About 3.4e38 is finite in metres. Times 3.28 it passes the range of a float, so the same
    // input fails in feet on the next line.
    EXPECT_TRUE(measure::FloatLengthText(largest, kMetresDms));
    EXPECT_FALSE(measure::FloatLengthText(largest, kFeet));
}

// The value is a double, so a case tests the number actually stored and not the decimal literal as
// it is written.
struct RoundingCase {
    double value;
    int decimals;
    const char* text;
};

class RoundedDecimalCases : public testing::TestWithParam<RoundingCase> {};

TEST_P(RoundedDecimalCases, RoundsHalfAwayFromZeroOnTheExactValue) {
    EXPECT_EQ(measure::RoundedDecimalText(GetParam().value, GetParam().decimals), GetParam().text);
}

// Beyond the ties, the cases cover a carry that adds a digit (9.9996 to 10.000), a negative value
// that rounds to zero and loses its minus sign, and 1e20, which is too large for a 64-bit integer.
// 0.98f is widened from float to double, and its error lies past the sixth decimal.
INSTANTIATE_TEST_SUITE_P(
    RawConversion, RoundedDecimalCases,
    testing::Values(RoundingCase{0.125, 2, "0.13"}, RoundingCase{-0.125, 2, "-0.13"},
                    RoundingCase{2.675, 2, "2.67"}, // just below the half
                    RoundingCase{9.9996, 3, "10.000"}, RoundingCase{999.9995, 3, "1000.000"},
                    RoundingCase{1.0005, 3, "1.000"}, // 1.000499999...
                    RoundingCase{1.0015, 3, "1.002"}, RoundingCase{0.5, 0, "1"},
                    RoundingCase{-0.0004, 3, "0.000"}, RoundingCase{0.0, 6, "0.000000"},
                    RoundingCase{1.0, 6, "1.000000"}, RoundingCase{0.98f, 6, "0.980000"},
                    RoundingCase{1e20, 2, "100000000000000000000.00"},
                    RoundingCase{5e-324, 3, "0.000"}));

// Temperature (raw: whole degrees Fahrenheit) and pressure (raw: hundredths of inHg).
struct EdmCase {
    // A plain function pointer lets one table drive both converters, since they take the same raw
    // value and unit number.
    std::string (*convert)(std::int16_t raw, int unit);
    std::int16_t raw;
    int unit;
    const char* text;
};

class EdmValueCases : public testing::TestWithParam<EdmCase> {};

TEST_P(EdmValueCases, PrintsTheValueInTheUnitAskedFor) {
    EXPECT_EQ(GetParam().convert(GetParam().raw, GetParam().unit), GetParam().text);
}

// These turn the functions into constants of the pointer type that EdmCase holds, which keeps the
// table rows short.
constexpr auto Temperature = measure::TemperatureText;
constexpr auto Pressure = measure::PressureText;

INSTANTIATE_TEST_SUITE_P(
    RawConversion, EdmValueCases,
    testing::Values(EdmCase{Temperature, 68, 0, "20"}, EdmCase{Temperature, 31, 0, "-1"},
                    EdmCase{Temperature, 32, 0, "0"}, EdmCase{Temperature, 68, 1, "68"},
                    EdmCase{Temperature, -40, 0, "-40"}, EdmCase{Temperature, 212, 0, "100"},
                    EdmCase{Temperature, -32768, 0, "-18222"},
                    EdmCase{Temperature, -32768, 1, "-32768"}, EdmCase{Pressure, 2992, 0, "1013"},
                    EdmCase{Pressure, 2992, 1, "760"}, EdmCase{Pressure, 2992, 2, "29.92"},
                    EdmCase{Pressure, 0, 2, "0.00"}, EdmCase{Pressure, 5, 2, "0.05"}));

// A CRD payload of the worked example: height 1.5, N (1234, 567), E (0, -5), Z (-3, -250).
RawBodyBuilder ExampleCoordinates(std::uint8_t kind) {
    // Name and code take nine bytes each, the height four, and each coordinate six, so the fields
    // start at 0, 9, 18, 22, 28 and 34. The kind goes in the body's first byte, which Payload()
    // leaves out.
    RawBodyBuilder builder(kind);
    builder.Text(0, "P1").Text(9, "TREE").Float(18, 1.5f);
    builder.Length(22, 1234, 567).Length(28, 0, -5).Length(34, -3, -250);
    return builder;
}

TEST(RawTextBuilders, CrdPrintsHeightAndCoordinatesThenTheCode) {
    EXPECT_EQ(measure::CrdText(ExampleCoordinates(measure::RAW_CRD).Payload(), kMetresDms),
              "CRD:  P1,1.500,1234.567,-0.005,-3.250,TREE");
}

// The two records differ in their kind byte, which the builder functions never see. The caller
// therefore has to choose the right function, and that choice decides the label.
TEST(RawTextBuilders, StnHasTheCrdLayout) {
    EXPECT_EQ(measure::StnText(ExampleCoordinates(measure::RAW_STN).Payload(), kMetresDms),
              "STN:  P1,1.500,1234.567,-0.005,-3.250,TREE");
}

TEST(RawTextBuilders, AnEmptyCodeLeavesNoTrailingComma) {
    RawBodyBuilder builder = ExampleCoordinates(measure::RAW_CRD);
    // Zeroing the first byte is enough to empty the code, although "REE" still follows it. The
    // comma belongs to the code and is printed only along with it.
    builder.Byte(9, 0);
    EXPECT_EQ(measure::CrdText(builder.Payload(), kMetresDms),
              "CRD:  P1,1.500,1234.567,-0.005,-3.250");
}

TEST(RawTextBuilders, CoordinatesAndHeightsPrintInFeet) {
    // The height is a float and the coordinates are whole-and-milli pairs, so this covers both
    // routes to feet: 1.5 m gives 4.92 and 10 m gives 32.81.
    RawBodyBuilder builder(measure::RAW_CRD);
    builder.Text(0, "F").Float(18, 1.5f).Length(22, 10, 0).Length(28, 0, 0).Length(34, -1, 0);
    EXPECT_EQ(measure::CrdText(builder.Payload(), kFeet), "CRD:  F,4.92,32.81,0.00,-3.28");
}

// With all nine bytes in use there is no terminator, so a reader that looked only for a zero byte
// would run from the name into the code.
TEST(RawTextBuilders, NamesAndCodesStopAtTheirFirstZeroByteOrTheirFieldEnd) {
    RawBodyBuilder builder(measure::RAW_PT);
    builder.Text(0, "ABCDEFGHI").Text(9, "JKLMNOPQR"); // both fields full, no zero byte
    // A PT record has no height, so its coordinates start at 18, four bytes earlier than in a CRD
    // record.
    builder.Length(18, 1, 0).Length(24, 2, 0).Length(30, 3, 0);
    EXPECT_EQ(measure::PtText(builder.Payload(), kMetresDms), "PT:   ABCDEFGHI,1.000,2.000,3.000");

    RawBodyBuilder full_code(measure::RAW_ANG);
    // The explicit length of 3 keeps the zero byte and the B inside the view. A plain literal
    // would end at the A and would not show that the B is dropped.
    full_code.Text(0, std::string_view("A\0B", 3)).Text(9, "123456789").Float(18, 0.0f);
    EXPECT_EQ(measure::AngText(full_code.Payload(), kMetresDms),
              "ANG:  A,0.000,0.0000,0.0000,123456789");
}

// The body holds the distance at 22, the vertical angle at 26 and the horizontal angle at 30, and
// the text reverses that order. The two angles differ, 90 and 125.085 degrees, so a swap shows.
// The angle unit alters only the angles, while feet alter both the height and the distance.
TEST(RawTextBuilders, DistPrintsTheHorizontalAngleFirst) {
    RawBodyBuilder builder(measure::RAW_DIST);
    builder.Text(0, "P7").Float(18, 1.5f).Float(22, 123.456f).Be32(26, 324000).Be32(30, 450306);
    EXPECT_EQ(measure::DistText(builder.Payload(), kMetresDms),
              "DIST: P7,1.500,125.0506,90.0000,123.456");
    EXPECT_EQ(measure::DistText(builder.Payload(), kGon),
              "DIST: P7,1.500,138.9833,100.0000,123.456");
    EXPECT_EQ(measure::DistText(builder.Payload(), kMil),
              "DIST: P7,1.500,2084.750,1500.000,123.456");
    EXPECT_EQ(measure::DistText(builder.Payload(), kFeetGon),
              "DIST: P7,4.92,138.9833,100.0000,405.04");
}

// The angles sit at the same offsets as in a DIST record. The four bytes at 22 do not show in the
// text, and the code comes last.
TEST(RawTextBuilders, AngPrintsTheHorizontalAngleFirst) {
    RawBodyBuilder builder(measure::RAW_ANG);
    builder.Text(0, "P8").Text(9, "C").Float(18, 2.0f).Be32(26, 324000).Be32(30, 450306);
    EXPECT_EQ(measure::AngText(builder.Payload(), kMetresDms), "ANG:  P8,2.000,125.0506,90.0000,C");
}

// Here the angle at 26 is printed first, unlike in DIST and ANG. 100 seconds are 1 minute 40
// seconds (0.0140) and 200 are 3 minutes 20 seconds (0.0320).
TEST(RawTextBuilders, BkbPrintsItsAnglesInBodyOrder) {
    RawBodyBuilder builder(measure::RAW_BKB);
    builder.Text(0, "BS").Float(18, 1.2f).Be32(26, 100).Be32(30, 200);
    EXPECT_EQ(measure::BkbText(builder.Payload(), kMetresDms), "BKB:  BS,1.200,0.0140,0.0320");
}

TEST(RawTextBuilders, ANanOrInfiniteFloatBuildsNoEntry) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // All four layouts have the height at offset 18 and the payload carries no kind, so one
    // payload serves all four builders.
    RawBodyBuilder height = ExampleCoordinates(measure::RAW_CRD);
    height.Float(18, nan);
    EXPECT_FALSE(measure::CrdText(height.Payload(), kMetresDms));
    EXPECT_FALSE(measure::StnText(height.Payload(), kMetresDms));
    EXPECT_FALSE(measure::AngText(height.Payload(), kMetresDms));
    EXPECT_FALSE(measure::BkbText(height.Payload(), kMetresDms));

    RawBodyBuilder distance(measure::RAW_DIST);
    // The height is valid here, so only the distance can make the builder fail.
    distance.Float(18, 1.0f).Float(22, infinity);
    EXPECT_FALSE(measure::DistText(distance.Payload(), kMetresDms));
}

// Trimming removes the control byte \001 as well as blanks and tabs. The V and the No are fixed
// parts of the text and stay when the fields are empty.
TEST(RawTextBuilders, InstAndJobTrimTheirFields) {
    RawBodyBuilder inst(measure::RAW_INST);
    inst.Text(0, " TS-100\t ").Text(10, "2.1").Text(14, "\001SN48213");
    EXPECT_EQ(measure::InstText(inst.Payload()), "INST: TS-100,V2.1,NoSN48213");

    RawBodyBuilder empty_inst(measure::RAW_INST);
    EXPECT_EQ(measure::InstText(empty_inst.Payload()), "INST: ,V,No");

    RawBodyBuilder job(measure::RAW_JOB);
    // The second call overwrites the ninth byte of the first text, so a reader that passed the
    // eighth byte would pick up the N.
    job.Text(0, "  JOB A  ").Text(8, "NOTPART"); // the name field is 8 bytes
    EXPECT_EQ(measure::JobText(job.Payload()), "JOB:  JOB A");
}

// A UNIT payload with every byte in range.
RawBodyBuilder UnitPayload(std::uint8_t distance, std::uint8_t angle) {
    // Bytes 0 to 3 select units, the two 16-bit values at 4 and 6 are temperature and pressure,
    // and the scale factor is the float at 12. The EDM line prints byte 11 before byte 10, which
    // is why the expected texts end in 2,-99 and then the scale.
    RawBodyBuilder builder(measure::RAW_UNIT);
    builder.Byte(0, distance).Byte(1, angle).Byte(2, 0).Byte(3, 0);
    builder.Be16(4, 68).Be16(6, 2992).Be16(8, -7).Byte(10, 0x9D /* -99 */).Byte(11, 2);
    builder.Float(12, 1.0f);
    return builder;
}

// The units argument is both input and output: the record's bytes are stored in it, and the text
// then shows the settings in force.
TEST(UnitText, AppliesTheUnitsAndPrintsTwoLines) {
    RawUnits units;
    EXPECT_EQ(measure::UnitText(UnitPayload(1, 2).Payload(), units),
              "UNIT: 1,2,0,0\r\nEDM:  20,1013,-7,2,-99,1.000000");
    EXPECT_EQ(units.RawDistanceUnit, DistanceUnit::duFeet);
    EXPECT_EQ(units.RawAngleUnit, AngleUnit::auMil);
}

// Each byte is judged by itself. The 5 is refused and the distance stays in feet, while the 1
// beside it is still applied. The text prints the setting that was kept, not the byte received.
// The first 15 characters are the UNIT line with its line end.
TEST(UnitText, OutOfRangeUnitBytesKeepTheSettings) {
    RawUnits units{DistanceUnit::duFeet, AngleUnit::auMil};
    RawBodyBuilder builder = UnitPayload(5, 1);
    EXPECT_EQ(measure::UnitText(builder.Payload(), units).substr(0, 15), "UNIT: 1,1,0,0\r\n");
    EXPECT_EQ(units.RawDistanceUnit, DistanceUnit::duFeet);
    EXPECT_EQ(units.RawAngleUnit, AngleUnit::auGon);

    // The units object carries over from the call above, so the refused angle byte 3 leaves gon in
    // place and not the mil set at the start.
    builder.Byte(0, 0).Byte(1, 3);
    EXPECT_EQ(measure::UnitText(builder.Payload(), units).substr(0, 15), "UNIT: 0,1,0,0\r\n");
    EXPECT_EQ(units.RawDistanceUnit, DistanceUnit::duMetres);
    EXPECT_EQ(units.RawAngleUnit, AngleUnit::auGon);
}

// The bytes replace part of a valid UNIT payload from the offset on, so a case lists only what it
// changes.
struct UnitFallbackCase {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
    const char* text;
};

class UnitFallbackCases : public testing::TestWithParam<UnitFallbackCase> {};

TEST_P(UnitFallbackCases, OutOfRangeValuesFallBack) {
    // Starts from a payload with every value in range, so a difference in the text comes from the
    // replaced bytes alone.
    RawBodyBuilder builder = UnitPayload(0, 0);
    for (std::size_t i = 0; i < GetParam().bytes.size(); ++i)
        builder.Byte(GetParam().offset + i, GetParam().bytes[i]);
    RawUnits units;
    EXPECT_EQ(measure::UnitText(builder.Payload(), units), GetParam().text);
}

// Both sides of each limit appear: 99 and -99 are kept, while 100 and -100 become 0. A refused
// scale factor becomes 1.000000, even for NaN or infinity, so a UNIT record still yields its text
// where another record with such a float yields none.
INSTANTIATE_TEST_SUITE_P(
    RawConversion, UnitFallbackCases,
    testing::Values(
        // temperature unit 2 is Fahrenheit, pressure unit 3 is inHg
        UnitFallbackCase{2, {2, 3}, "UNIT: 0,0,1,2\r\nEDM:  68,29.92,-7,2,-99,1.000000"},
        UnitFallbackCase{10, {0x9C /* -100 */}, "UNIT: 0,0,0,0\r\nEDM:  20,1013,-7,2,0,1.000000"},
        UnitFallbackCase{10, {99}, "UNIT: 0,0,0,0\r\nEDM:  20,1013,-7,2,99,1.000000"},
        UnitFallbackCase{10, {100}, "UNIT: 0,0,0,0\r\nEDM:  20,1013,-7,2,0,1.000000"},
        UnitFallbackCase{11, {3}, "UNIT: 0,0,0,0\r\nEDM:  20,1013,-7,0,-99,1.000000"},
        // scale factors: 0.98 and 1.02 (as floats) are in range, 1.03, NaN and infinity not
        UnitFallbackCase{
            12, {0x3F, 0x7A, 0xE1, 0x48}, "UNIT: 0,0,0,0\r\nEDM:  20,1013,-7,2,-99,0.980000"},
        UnitFallbackCase{
            12, {0x3F, 0x82, 0x8F, 0x5C}, "UNIT: 0,0,0,0\r\nEDM:  20,1013,-7,2,-99,1.020000"},
        UnitFallbackCase{
            12, {0x3F, 0x80, 0x10, 0x62}, "UNIT: 0,0,0,0\r\nEDM:  20,1013,-7,2,-99,1.000500"},
        UnitFallbackCase{
            12, {0x3F, 0x83, 0xD7, 0x0A}, "UNIT: 0,0,0,0\r\nEDM:  20,1013,-7,2,-99,1.000000"},
        UnitFallbackCase{
            12, {0x7F, 0xC0, 0x00, 0x00}, "UNIT: 0,0,0,0\r\nEDM:  20,1013,-7,2,-99,1.000000"},
        UnitFallbackCase{
            12, {0x7F, 0x80, 0x00, 0x00}, "UNIT: 0,0,0,0\r\nEDM:  20,1013,-7,2,-99,1.000000"}));

} // namespace
