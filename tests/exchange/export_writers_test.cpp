// The per-record export writers, byte for byte.
#include "exchange/export_writers.h"
#include "exchange/file_formats.h"

#include "case_name.h"
#include "common/number.h"
#include "common/text.h"
#include "exchange/gis_writers.h"
#include "exchange/text_encoding.h"
#include "pointbook/point_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using exchange::MakeDxfPoint;
using pointbook::MakePointLine;

// The writers as the export table's rows run them, each with its format's layout.
std::string WritePts(std::string_view line) {
    return exchange::MakeDelimitedLine(line, exchange::kPtsFile.layout);
}
std::string WriteSv300(std::string_view line) {
    return exchange::MakeDelimitedLine(line, exchange::kSv300File.layout);
}
std::string WriteCass(std::string_view line) {
    return exchange::MakeDelimitedLine(line, exchange::kCassFile.layout);
}
std::string WriteComma(std::string_view line) {
    return exchange::MakeDelimitedLine(line, exchange::kCommaFile.layout);
}
std::string WriteScs(std::string_view line) {
    return exchange::MakeScsRecord(line, exchange::kScsFile.layout);
}

using Writer = std::string (*)(std::string_view);

struct Case {
    const char* what;
    Writer writer;
    std::string point_line;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.what;
}

class ExportWriter : public testing::TestWithParam<Case> {};

TEST_P(ExportWriter, WritesTheRecordText) {
    EXPECT_EQ(GetParam().writer(GetParam().point_line), GetParam().expected);
}

const std::string kTree = MakePointLine("P1", "TREE", "350.123", "120.456", "45.600");
const std::string kNoCode = MakePointLine("P1", "", "350.123", "120.456", "45.600");
const std::string kComma = MakePointLine("A,B", "C,D", "1", "2", "3");
// 点一 and 树 in GB2312.
const std::string kChinese = MakePointLine("\xB5\xE3\xD2\xBB", "\xCA\xF7", "1", "2", "3");
const std::string kTexts = MakePointLine("P", "C", "12.5", "-0.000", "1e3");

const Case kCases[] = {
    {"pts of the worked record", WritePts, kTree, "P1,120.456,350.123,45.600,TREE"},
    {"sv300 of the worked record", WriteSv300, kTree, "P1,TREE,350.123,120.456,45.600"},
    {"cass of the worked record", WriteCass, kTree, "P1,TREE,120.456,350.123,45.600"},
    {"comma text of the worked record", WriteComma, kTree, "P1,TREE,350.123,120.456,45.600"},
    {"pts without a code ends with the comma", WritePts, kNoCode, "P1,120.456,350.123,45.600,"},
    {"cass without a code keeps the empty field", WriteCass, kNoCode, "P1,,120.456,350.123,45.600"},
    {"sv300 without a code keeps the empty field", WriteSv300, kNoCode,
     "P1,,350.123,120.456,45.600"},
    {"commas inside fields are not escaped", WriteComma, kComma, "A,B,C,D,1,2,3"},
    {"GB2312 names and codes stay bytes", WriteCass, kChinese, "\xB5\xE3\xD2\xBB,\xCA\xF7,2,1,3"},
    {"coordinates are copied, never reformatted", WriteComma, kTexts, "P,C,12.5,-0.000,1e3"},
    {"an empty point line gives empty fields", WritePts, "", ",,,,"},
    {"scs record of the worked record", WriteScs, kTree,
     "P1\r\nTREE\r\n350.123\r\n120.456\r\n45.600\r\n"},
    {"scs record without a code has an empty second line", WriteScs, kNoCode,
     "P1\r\n\r\n350.123\r\n120.456\r\n45.600\r\n"},
    {"dxf point of the worked record", MakeDxfPoint, kTree,
     "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n120.456\r\n20\r\n350.123\r\n30\r\n45.600\r\n"
     "0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n120.456\r\n20\r\n350.123\r\n30\r\n45.600\r\n"
     "40\r\n0.2\r\n1\r\nP1"},
    {"dxf text value is the GB2312 name", MakeDxfPoint, kChinese,
     "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n2\r\n20\r\n1\r\n30\r\n3\r\n"
     "0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n2\r\n20\r\n1\r\n30\r\n3\r\n40\r\n0."
     "2\r\n1\r\n\xB5\xE3\xD2\xBB"},
};
INSTANTIATE_TEST_SUITE_P(Records, ExportWriter, testing::ValuesIn(kCases),
                         exchange_testing::CaseName<Case>);

} // namespace

namespace {

// What a drawing takes, looked at field by field without any shortcut: each coordinate blank
// or a finite decimal number of decimal bytes, no field holding a control byte.
bool DrawingTakes(std::string_view line) {
    const auto decimal_byte = [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E' ||
               c == ' ';
    };
    const pointbook::PointFields fields = pointbook::ViewPointFields(line);
    for (const std::string_view text : {fields.n, fields.e, fields.z}) {
        const std::string_view value = common::Trim(text);
        if (!std::all_of(text.begin(), text.end(), decimal_byte) ||
            (!value.empty() && !std::isfinite(common::ParseNumber(value))))
            return false;
    }
    const auto control = [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
    };
    for (const std::string_view text : {fields.name, fields.code, fields.n, fields.e, fields.z})
        if (std::any_of(text.begin(), text.end(), control))
            return false;
    return true;
}

TEST(DxfPoint, TakesAPointLineWhenEveryFieldIsWritable) {
    // Random point lines, mostly plain, with exponents (1e999 is infinite), tabs and other
    // control bytes, letters and GB2312 bytes anywhere, and lines cut short.
    std::mt19937 random(20270103);
    const std::string plain = "0123456789.- ";
    const std::string odd = "eE+\t\x01\x7F\x1Fx\xB5\r9";
    for (int round = 0; round < 50000; ++round) {
        std::string line = MakePointLine("P" + std::to_string(round), "TREE", "4321000.123",
                                         "512000.5", round % 3 ? "10.000" : "");
        const int changes = static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            const std::size_t at = random() % line.size();
            line[at] = random() % 3 ? plain[random() % plain.size()] : odd[random() % odd.size()];
        }
        if (round % 7 == 0)
            line.replace(42, 5, "1e999");
        if (round % 11 == 0)
            line.resize(random() % line.size());
        std::string error;
        const bool taken = exchange::CheckDxfPoint(line, error);
        EXPECT_EQ(taken, DrawingTakes(line)) << line;
        EXPECT_EQ(error.empty(), taken) << line;
    }
}

TEST(HeadedCsvRecord, RefusesInUtf8ExactlyTheFieldsThatWouldNotReadBack) {
    // Names and codes of GB2312 characters, bytes no GB2312 character starts with, and control
    // bytes, in either encoding: a field is refused when it holds a control byte, or, in UTF-8,
    // bytes that do not come back as they were.
    std::mt19937 random(20270103);
    const std::string bytes = "AB1 \x01\x7F\xB5\xE3\xBA\xC5\x80\xFF";
    for (int round = 0; round < 30000; ++round) {
        std::string name, code;
        for (int i = static_cast<int>(random() % 9); i > 0; --i)
            name += bytes[random() % bytes.size()];
        for (int i = static_cast<int>(random() % 9); i > 0; --i)
            code += bytes[random() % bytes.size()];
        const std::string line = MakePointLine("P" + name, code, "1.5", "2.5", "3.5");
        const pointbook::PointFields fields = pointbook::ViewPointFields(line);
        for (const auto encoding :
             {exchange::TextEncoding::teGb2312, exchange::TextEncoding::teUtf8}) {
            bool writable = true;
            for (const std::string_view text : {fields.name, fields.code}) {
                for (const char c : text)
                    writable = writable && static_cast<unsigned char>(c) >= 0x20 &&
                               static_cast<unsigned char>(c) != 0x7F;
                if (encoding == exchange::TextEncoding::teUtf8)
                    writable = writable && exchange::Utf8ToContent(exchange::ContentToUtf8(text)) ==
                                               std::string(text);
            }
            std::string out, error;
            EXPECT_EQ(exchange::AppendHeadedCsvRecord(out, line, encoding, error), writable)
                << line;
            EXPECT_EQ(error.empty(), writable) << line;
        }
    }
}

} // namespace
