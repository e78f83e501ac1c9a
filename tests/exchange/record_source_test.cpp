// The record source read in blocks of whole lines, cut on the converting thread, gives the
// records, line numbers, notices and limits that reading line by line gives.
#include "exchange/record_source.h"

#include "pointbook/point_line.h"
#include "pointbook/point_table.h"
#include "support/format_lookups.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using exchange::RecordBatch;
using exchange::RecordSource;

struct Pass {
    std::vector<std::string> point_lines;
    std::vector<std::size_t> line_numbers;
    pointbook::NoticeTally notices;
    std::vector<std::string> errors;
    bool stopped_at_limit = false;
    std::size_t left_past_limit = 0;
    std::size_t first_line_past_limit = 0;
    std::string pass_error;
};

Pass ReadPass(const std::filesystem::path& file, const exchange::InputFormat& format,
              std::size_t limit, bool in_blocks) {
    Pass pass;
    exchange::ByteInput input;
    EXPECT_FALSE(input.OpenFile(file, exchange::InputPasses::ipOnce));
    RecordSource source(format, input, limit);
    EXPECT_FALSE(source.BeginPass());
    RecordBatch batch;
    while (in_blocks ? source.ReadLineBlock(batch) : source.ReadBatch(batch, 100)) {
        batch.SplitText();
        for (std::size_t record = 0; record < batch.records; ++record) {
            exchange::RecordRead read = source.PointLineOf(batch, record);
            const std::size_t line = batch.LineOf(record, source.LinesPerRecord());
            pass.point_lines.push_back(read.point_line);
            pass.line_numbers.push_back(line);
            pass.notices.AddLine(read.notes, line);
            if (!read.error.empty())
                pass.errors.push_back(read.error);
        }
    }
    pass.stopped_at_limit = source.StoppedAtLimit();
    pass.left_past_limit = source.LeftPastLimit();
    pass.first_line_past_limit = source.FirstLinePastLimit();
    if (auto error = source.PassError())
        pass.pass_error = error->Message();
    return pass;
}

void ExpectSamePass(const Pass& blocks, const Pass& lines, const std::string& context) {
    EXPECT_EQ(blocks.point_lines, lines.point_lines) << context;
    EXPECT_EQ(blocks.line_numbers, lines.line_numbers) << context;
    EXPECT_EQ(blocks.errors, lines.errors) << context;
    for (std::size_t kind = 0; kind < pointbook::kNoticeKinds; ++kind) {
        const auto& a = blocks.notices.Of(static_cast<pointbook::NoticeKind>(kind));
        const auto& b = lines.notices.Of(static_cast<pointbook::NoticeKind>(kind));
        EXPECT_EQ(a.count, b.count) << context << ", notice " << kind;
        EXPECT_EQ(a.first_line, b.first_line) << context << ", notice " << kind;
        EXPECT_EQ(a.example, b.example) << context << ", notice " << kind;
    }
    EXPECT_EQ(blocks.stopped_at_limit, lines.stopped_at_limit) << context;
    EXPECT_EQ(blocks.left_past_limit, lines.left_past_limit) << context;
    if (lines.left_past_limit > 0) {
        EXPECT_EQ(blocks.first_line_past_limit, lines.first_line_past_limit) << context;
    }
    EXPECT_EQ(blocks.pass_error, lines.pass_error) << context;
}

// Lines of every kind the readers meet: good records, GB2312 and UTF-8 names, malformed and
// out-of-range numbers, long fields, blank and overlong lines, every line end.
std::string RandomPointText(std::mt19937& random, std::size_t lines) {
    static const char* const kNames[] = {"P1",  "\xB5\xE3\xBA\xC5", "\xE7\x82\xB9",
                                         "A B", "TOOLONGNAME12",    ""};
    static const char* const kNumbers[] = {"4321000.123", "-5",  "1e3",         "12.3.4",
                                           "abc",         "",    "99999999999", "  7.25 ",
                                           "38512000.5",  "0x10"};
    static const char* const kEnds[] = {"\r\n", "\n", "\r"};
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        switch (random() % 12) {
        case 0:
            break; // a blank line
        case 1:
            text += std::string(200 + random() % 3000, 'x');
            break;
        default:
            text += kNames[random() % 6];
            for (int field = 0; field < 4; ++field)
                text += std::string(",") + kNumbers[random() % 10];
        }
        text += kEnds[random() % 3];
    }
    if (random() % 2 == 0)
        text += "LAST,TREE,1,2,3"; // no line end
    return text;
}

TEST(RecordSource, ABlockOfLinesGivesTheRecordsOfABatchOfLines) {
    testing_support::TempDir dir;
    std::mt19937 random(20270103);
    for (const char* name : {"csv", "pts", "jpt", "cass", "sv300"}) {
        const exchange::ImportFormat* row = testing_support::FindImportFormat(name);
        ASSERT_NE(row, nullptr) << name;
        for (int text = 0; text < 3; ++text) {
            const auto file = dir / (std::string(name) + std::to_string(text) + ".txt");
            testing_support::WriteBytes(file, RandomPointText(random, 3000 + random() % 3000));
            for (const exchange::TextEncoding encoding :
                 {exchange::TextEncoding::teGb2312, exchange::TextEncoding::teUtf8}) {
                exchange::InputFormat format = exchange::InputFormatOf(*row);
                format.encoding = encoding;
                for (const std::size_t limit :
                     {exchange::kNoRecordLimit, exchange::kPointBookLimit, std::size_t{2500},
                      std::size_t{1}, std::size_t{0}}) {
                    const std::string context = std::string(name) + " text " +
                                                std::to_string(text) + " limit " +
                                                std::to_string(limit);
                    ExpectSamePass(ReadPass(file, format, limit, true),
                                   ReadPass(file, format, limit, false), context);
                }
            }
        }
    }
}

// Point lines as job files hold them, most of them full width: names, codes and coordinates
// good and bad, with blanks, tabs, control and GB2312 bytes put anywhere, some lines cut short
// or run long.
std::string RandomJobText(std::mt19937& random, std::size_t lines) {
    static const char* const kNames[] = {"P1", "\xB5\xE3\xBA\xC5", "A B", "", " Q", "TOOLONGNAME"};
    static const char* const kNumbers[] = {"4321000.123", "-5", "", " 7.25", "1e3", "abc"};
    const std::string bytes = " \t\x01\x7F\xB5\xE3\xFF";
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        std::string line = pointbook::MakePointLine(kNames[random() % 6], kNames[random() % 6],
                                                    kNumbers[random() % 6], kNumbers[random() % 6],
                                                    kNumbers[random() % 6]);
        for (int c = static_cast<int>(random() % 3); c > 0; --c)
            line[random() % line.size()] = bytes[random() % bytes.size()];
        if (random() % 11 == 0)
            line.resize(random() % line.size());
        if (random() % 13 == 0)
            line += "XY";
        text += line + "\r\n";
    }
    return text;
}

TEST(RecordSource, ARecordsRowIsTheTablesRowOfItsPointLine) {
    // The converter reads each record straight into the row the table writes back; that must
    // be the row of the point line the import makes, with the same notes and errors, for
    // blocks and batches of lines, GB2312 and UTF-8.
    testing_support::TempDir dir;
    std::mt19937 random(20270105);
    for (const char* name : {"csv", "pts", "jpt", "cass", "sv300"}) {
        const exchange::ImportFormat* row_format = testing_support::FindImportFormat(name);
        ASSERT_NE(row_format, nullptr) << name;
        const auto file = dir / (std::string(name) + ".txt");
        testing_support::WriteBytes(file, std::string(name) == "jpt"
                                              ? RandomJobText(random, 4000)
                                              : RandomPointText(random, 4000));
        for (const exchange::TextEncoding encoding :
             {exchange::TextEncoding::teGb2312, exchange::TextEncoding::teUtf8}) {
            exchange::InputFormat format = exchange::InputFormatOf(*row_format);
            format.encoding = encoding;
            for (const bool in_blocks : {true, false}) {
                exchange::ByteInput input;
                ASSERT_FALSE(input.OpenFile(file, exchange::InputPasses::ipOnce));
                RecordSource source(format, input, exchange::kNoRecordLimit);
                ASSERT_FALSE(source.BeginPass());
                RecordBatch batch;
                exchange::RecordRead row_read;
                std::size_t rows = 0, as_they_stand = 0;
                while (in_blocks ? source.ReadLineBlock(batch) : source.ReadBatch(batch, 100)) {
                    batch.SplitText();
                    for (std::size_t record = 0; record < batch.records; ++record) {
                        const exchange::RecordRead read = source.PointLineOf(batch, record);
                        std::string row(pointbook::kPointLineWidth, '#');
                        std::string written;
                        const bool kept = source.ReadRecordRow(batch, record, row_read, row.data());
                        const std::string context = std::string(name) + " " +
                                                    (in_blocks ? "block" : "batch") + " line " +
                                                    read.point_line;
                        ASSERT_EQ(row_read.error, read.error) << context;
                        EXPECT_EQ(kept, read.error.empty() && pointbook::AppendRecordRowLine(
                                                                  written, read.point_line))
                            << context;
                        EXPECT_EQ(row,
                                  kept ? written : std::string(pointbook::kPointLineWidth, '#'))
                            << context;
                        EXPECT_EQ(row_read.notes.out_of_range, read.notes.out_of_range) << context;
                        EXPECT_EQ(row_read.notes.field_cut, read.notes.field_cut) << context;
                        EXPECT_EQ(row_read.notes.zoned_easting, read.notes.zoned_easting)
                            << context;
                        rows += kept;
                        // A line taken as it stands is the point line, read without a word.
                        if (source.TakesLinesAsTheyStand(batch)) {
                            EXPECT_EQ(read.point_line, batch.Line(record)) << context;
                            EXPECT_TRUE(read.error.empty() && !read.notes.Any()) << context;
                            ++as_they_stand;
                        }
                    }
                }
                EXPECT_GT(rows, 500u) << name; // enough to compare
                EXPECT_EQ(as_they_stand > 0, std::string(name) == "jpt" && in_blocks &&
                                                 encoding == exchange::TextEncoding::teGb2312)
                    << name;
            }
        }
    }
}

TEST(RecordSource, ABlockShowsNoEncodingExactlyWhenNoByteIsPastAscii) {
    // A block of lines is told ASCII a few words at a time; one byte past 0x7F anywhere, at
    // every length and place around the words' bounds, makes it text whose encoding shows.
    for (std::size_t size = 0; size <= 100; ++size) {
        const std::string ascii(size, '\x7F');
        EXPECT_TRUE(exchange::IsAscii(ascii)) << size;
        for (std::size_t at = 0; at < size; ++at)
            for (const char high : {'\x80', '\xB5', '\xFF'}) {
                std::string text = ascii;
                text[at] = high;
                EXPECT_FALSE(exchange::IsAscii(text)) << size << " at " << at;
            }
    }
}

TEST(RecordSource, ALineTooLongEndsTheBlocksWhereItEndsTheLines) {
    testing_support::TempDir dir;
    const auto file = dir / "long.csv";
    testing_support::WriteBytes(file, "P1,TREE,1,2,3\r\n" +
                                          std::string(common::kMaxLineLength + 1, 'x') +
                                          "\r\nP3,TREE,1,2,3\r\n");
    const exchange::InputFormat format =
        exchange::InputFormatOf(*testing_support::FindImportFormat("csv"));
    const Pass blocks = ReadPass(file, format, exchange::kNoRecordLimit, true);
    ExpectSamePass(blocks, ReadPass(file, format, exchange::kNoRecordLimit, false), "long line");
    EXPECT_EQ(blocks.point_lines.size(), 1u);
    EXPECT_NE(blocks.pass_error.find("line 2 is longer than 65536 bytes"), std::string::npos);
}

} // namespace
