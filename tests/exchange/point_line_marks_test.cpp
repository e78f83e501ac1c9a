// A point line's marks and the writers' fast path through them, against byte-by-byte looks and
// the field-by-field writers, on random lines.
#include "exchange/point_line_marks.h"

#include "exchange/export_writers.h"
#include "exchange/file_formats.h"
#include "exchange/gis_writers.h"
#include "pointbook/point_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using pointbook::kPointLineWidth;

// Random lines, most of the point line's width: plain points with bytes changed, and lines of
// any byte, the edges of every mark's range among them (the blank and the byte above it,
// control bytes, DEL, ',' and '/' beside the signs and digits, bytes past ASCII).
class RandomLines {
public:
    explicit RandomLines(unsigned seed) : random_(seed) {}

    std::string Next() {
        static const std::string kEdges =
            std::string(" !\x1F\x7F\x80\xFF\t\r,/+-.09:eE\xB5\xE3") + '\0' + "\x01\xA1\x7E";
        std::string line;
        if (random_() % 4 == 0) {
            line.resize(kPointLineWidth);
            for (char& c : line)
                c = static_cast<char>(random_() % 256);
        } else {
            const std::size_t count = random_() % 10000;
            line = pointbook::MakePointLine(
                count % 5 ? "P" + std::to_string(count) : std::string(8, 'N'), "TREE",
                "4321840.188", count % 3 ? "512394.383" : "-512394.38", count % 7 ? "78.310" : "");
            for (int changes = static_cast<int>(random_() % 5); changes > 0; --changes)
                line[random_() % line.size()] = kEdges[random_() % kEdges.size()];
        }
        if (random_() % 10 == 0)
            line.resize(random_() % (kPointLineWidth + 10), 'x');
        return line;
    }

private:
    std::mt19937 random_;
};

constexpr int kRounds = 50000;

// The writers' records spelled out from the fields the point line readers give.
std::string FieldOfRole(const pointbook::PointFields& fields, pointbook::FieldRole role) {
    const std::string_view texts[] = {fields.name, fields.code, fields.n, fields.e, fields.z};
    return std::string(texts[static_cast<int>(role)]);
}

std::string DelimitedLineOf(std::string_view line, const pointbook::DelimitedLayout& layout) {
    const pointbook::PointFields fields = pointbook::ViewPointFields(line);
    std::string text = FieldOfRole(fields, layout.roles[0]);
    for (std::size_t position = 1; position < layout.roles.size(); ++position)
        text += "," + FieldOfRole(fields, layout.roles[position]);
    return text;
}

std::string DxfPointOf(std::string_view line) {
    const pointbook::PointFields fields = pointbook::ViewPointFields(line);
    const std::string position = std::string(fields.e) + "\r\n20\r\n" + std::string(fields.n) +
                                 "\r\n30\r\n" + std::string(fields.z);
    return "0\r\nPOINT\r\n8\r\npoint\r\n10\r\n" + position + "\r\n0\r\nTEXT\r\n8\r\nPT#\r\n10\r\n" +
           position + "\r\n40\r\n0.2\r\n1\r\n" + std::string(fields.name);
}

TEST(PointLineMarks, MarkEveryByteAsALookAtItAlone) {
    RandomLines lines(20270103);
    for (int round = 0; round < kRounds; ++round) {
        const std::string line = lines.Next();
        exchange::PointLineMarks marks, text_only;
        const bool marked = exchange::MarkPointLine(line, marks);
        EXPECT_EQ(exchange::MarkPointLineText(line, text_only), marked);
        if (!marked) {
            EXPECT_NE(line.size(), kPointLineWidth);
            continue;
        }
        for (std::size_t i = 0; i < 64; ++i) {
            const auto byte = static_cast<unsigned char>(i < line.size() ? line[i] : 0);
            const bool inside = i < line.size();
            const bool decimal = (byte >= '0' && byte <= '9') || byte == '.' || byte == '+' ||
                                 byte == '-' || byte == ' ';
            const auto bit = [&](std::uint64_t mask) { return (mask >> i & 1) != 0; };
            EXPECT_EQ(bit(marks.text), inside && byte > 32) << i << " of " << line;
            EXPECT_EQ(bit(marks.control), inside && (byte < 0x20 || byte == 0x7F)) << i;
            // Marked from column 17 on, where the coordinates' columns are.
            EXPECT_EQ(bit(marks.not_decimal), i >= 16 && inside && !decimal) << i << " of " << line;
        }
        EXPECT_EQ(text_only.text, marks.text);
        EXPECT_EQ(text_only.control, 0u);
        EXPECT_EQ(text_only.not_decimal, 0u);
    }
}

TEST(PointLineMarks, GiveTheFieldsThePointLineReadersGive) {
    RandomLines lines(7);
    for (int round = 0; round < kRounds; ++round) {
        const std::string line = lines.Next();
        const pointbook::PointFields slow = pointbook::ViewPointFields(line);
        const auto expect_same = [&](const pointbook::PointFields& fast) {
            EXPECT_EQ(fast.name, slow.name) << line;
            EXPECT_EQ(fast.code, slow.code) << line;
            EXPECT_EQ(fast.n, slow.n) << line;
            EXPECT_EQ(fast.e, slow.e) << line;
            EXPECT_EQ(fast.z, slow.z) << line;
        };
        expect_same(exchange::ViewMarkedFields(line)); // any width
        exchange::PointLineMarks marks;
        if (exchange::MarkPointLine(line, marks))
            expect_same(exchange::FieldsOfMarks(line, marks));
    }
}

TEST(DxfRecord, IsTheCheckedPointWithItsLineEnd) {
    RandomLines lines(11);
    for (int round = 0; round < kRounds; ++round) {
        const std::string line = lines.Next();
        std::string expected_error;
        const bool taken = exchange::CheckDxfPoint(line, expected_error);
        std::string out = "before", error;
        EXPECT_EQ(exchange::AppendDxfRecord(out, line, error), taken) << line;
        EXPECT_EQ(error, expected_error) << line;
        EXPECT_EQ(exchange::MakeDxfPoint(line), DxfPointOf(line)) << line;
        EXPECT_EQ(out, taken ? "before" + DxfPointOf(line) + "\r\n" : "before") << line;
    }
}

TEST(DelimitedRecord, IsTheFormatsLineWithItsNumberAndLineEnd) {
    RandomLines lines(13);
    for (int round = 0; round < kRounds; ++round) {
        const std::string line = lines.Next();
        const std::size_t number = static_cast<std::size_t>(round) * 977 + 1;
        for (const exchange::FileFormat* format : {&exchange::kPtsFile, &exchange::kSv300File,
                                                   &exchange::kCassFile, &exchange::kCommaFile}) {
            const pointbook::DelimitedLayout& layout = format->layout;
            const std::string lead =
                layout.leading_sequence_number ? std::to_string(number) + "," : "";
            std::string out = "x";
            exchange::AppendDelimitedRecord(out, line, layout, number);
            EXPECT_EQ(exchange::MakeDelimitedLine(line, layout), DelimitedLineOf(line, layout));
            EXPECT_EQ(out, "x" + lead + DelimitedLineOf(line, layout) + "\r\n")
                << format->name << ": " << line;
        }
    }
}

} // namespace

namespace {

// A run of random lines side by side, as a stream's batch keeps them.
struct LineRun {
    std::string text;
    std::vector<std::size_t> ends;
    std::vector<std::string> lines;

    exchange::PointLineRun View() const { return {text, ends}; }
};

// Every line drawable, or any.
LineRun MakeRun(RandomLines& lines, std::size_t count, bool drawable) {
    LineRun run;
    while (run.lines.size() < count) {
        std::string line = lines.Next(), unused;
        if (drawable && !exchange::CheckDxfPoint(line, unused))
            continue;
        run.lines.push_back(std::move(line));
        run.text += run.lines.back();
        run.ends.push_back(run.text.size());
    }
    return run;
}

TEST(RecordRuns, AreTheRecordsOfTheirLinesOneByOne) {
    RandomLines lines(17);
    for (int round = 0; round < 2000; ++round) {
        const LineRun run = MakeRun(lines, round % 50, round % 2 == 0);
        const std::size_t first = static_cast<std::size_t>(round) * 31 + 1;
        for (const exchange::FileFormat* format : {&exchange::kPtsFile, &exchange::kSv300File,
                                                   &exchange::kCassFile, &exchange::kCommaFile}) {
            std::string expected = "head";
            for (std::size_t i = 0; i < run.lines.size(); ++i)
                exchange::AppendDelimitedRecord(expected, run.lines[i], format->layout, first + i);
            std::string out = "head";
            exchange::AppendDelimitedRecords(out, run.View(), format->layout, first);
            EXPECT_EQ(out, expected) << format->name;
        }
        // A drawing's run ends at the first point it refuses (if any), the records before it made.
        std::string expected = "head", expected_error;
        bool expected_taken = true;
        for (const std::string& line : run.lines)
            if (!exchange::AppendDxfRecord(expected, line, expected_error)) {
                expected_taken = false;
                break;
            }
        std::string out = "head", error;
        EXPECT_EQ(exchange::AppendDxfRecords(out, run.View(), error), expected_taken);
        EXPECT_EQ(error, expected_error);
        EXPECT_EQ(out, expected);
    }
}

} // namespace
