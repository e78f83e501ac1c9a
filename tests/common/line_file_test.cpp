// Line files: every line end read, CR LF written without a byte-order mark, long streams and read
// errors.
#include "common/line_file.h"

#include "common/open_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

using namespace common;
using Lines = std::vector<std::string>;

TEST(SplitLines, AcceptsEveryLineEnd) {
    struct Case {
        std::string text;
        Lines expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\r", {"a", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.expected) << c.text;
}

TEST(LineFile, WritesCrLfWithoutByteOrderMarkAndReadsItBack) {
    testing_support::TempDir dir;
    const Lines lines{"PT1      ", "\xB5\xE3\xBA\xC5", ""};
    ASSERT_FALSE(WriteLineFile(dir / "job.JPT", lines));
    EXPECT_EQ(testing_support::ReadBytes(dir / "job.JPT"), "PT1      \r\n\xB5\xE3\xBA\xC5\r\n\r\n");
    const auto read = ReadLineFile(dir / "job.JPT");
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.lines, lines);
}

TEST(LineFile, StreamsLinesAcrossBufferBoundaries) {
    testing_support::TempDir dir;
    // A CR at the very end of one buffer and its LF at the start of the next stay one line end.
    std::string text(65535, 'x');
    text += "\r\nsecond\rthird";
    testing_support::WriteBytes(dir / "big.txt", text);
    const auto read = ReadLineFile(dir / "big.txt");
    ASSERT_FALSE(read.error);
    ASSERT_EQ(read.lines.size(), 3u);
    EXPECT_EQ(read.lines[0].size(), 65535u);
    EXPECT_EQ(read.lines[1], "second");
    EXPECT_EQ(read.lines[2], "third");
}

TEST(LineFile, ReadFailureNamesTheFileAndReason) {
    testing_support::TempDir dir;
    for (const auto& path : {dir / "missing.JPT", dir.path()}) {
        const auto read = ReadLineFile(path);
        ASSERT_TRUE(read.error) << path;
        EXPECT_EQ(read.error->file, path);
        EXPECT_FALSE(read.error->reason.empty());
        EXPECT_NE(read.error->Message().find("无法读取文件“"), std::string::npos);
    }
}

TEST(LineFile, ALineLongerThanTheLimitStopsTheReadAndIsNamedByItsNumber) {
    testing_support::TempDir dir;
    const std::string longest(kMaxLineLength, 'x');
    testing_support::WriteBytes(dir / "longest.txt", "a\r\n" + longest + "\r\nb");
    const auto read = ReadLineFile(dir / "longest.txt");
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.lines, (Lines{"a", longest, "b"}));

    // Across buffer boundaries and at the end of the input alike.
    for (const std::string& tail : {std::string("\r\nb"), std::string()}) {
        testing_support::WriteBytes(dir / "long.txt", "a\r\nb\n" + longest + "y" + tail);
        const auto too_long = ReadLineFile(dir / "long.txt");
        ASSERT_TRUE(too_long.error);
        EXPECT_EQ(too_long.error->reason, "line 3 is longer than 65536 bytes");
        EXPECT_EQ(too_long.error->file, dir / "long.txt");
    }
}

TEST(LineFile, AnEndlessInputWithoutLineEndsStopsAtTheLimit) {
    std::FILE* zeros = std::fopen("/dev/zero", "rb");
    if (!zeros)
        GTEST_SKIP() << "no /dev/zero here";
    LineStream lines(zeros);
    std::string line;
    EXPECT_FALSE(lines.Next(line));
    EXPECT_TRUE(lines.Failed());
    EXPECT_EQ(lines.FailureReason(), "line 1 is longer than 65536 bytes");
    EXPECT_FALSE(lines.Next(line)) << "a stopped reader stays stopped";
    std::fclose(zeros);

    const auto read = ReadLineFile("/dev/zero");
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->reason, "line 1 is longer than 65536 bytes");
    EXPECT_TRUE(read.lines.empty());
}

namespace {

struct StreamRead {
    Lines lines;
    std::string failure; // empty when the input ended
};

// Reads `path` with Next alone.
StreamRead ReadByLine(const std::filesystem::path& path) {
    StreamRead read;
    std::FILE* file = OpenFile(path, "rb");
    LineStream stream(file);
    std::string line;
    while (stream.Next(line))
        read.lines.push_back(line);
    if (stream.Failed())
        read.failure = stream.FailureReason();
    std::fclose(file);
    return read;
}

// Reads `path` with NextLines asking for `most` lines a time, cut by SplitLineText; every
// `mixed`-th call is a Next instead (0: never).
StreamRead ReadByBlock(const std::filesystem::path& path, std::size_t most, std::size_t mixed) {
    StreamRead read;
    std::FILE* file = OpenFile(path, "rb");
    LineStream stream(file);
    std::string text;
    std::vector<std::string_view> views;
    for (std::size_t call = 1;; ++call) {
        if (mixed != 0 && call % mixed == 0) {
            if (!stream.Next(text))
                break;
            read.lines.push_back(text);
            continue;
        }
        const std::size_t count = stream.NextLines(text, most);
        if (count == 0)
            break;
        EXPECT_LE(count, most);
        EXPECT_LE(text.size(), kLineBlockBytes + kMaxLineLength + 2);
        views.clear();
        SplitLineText(text, views);
        EXPECT_EQ(views.size(), count) << "call " << call;
        read.lines.insert(read.lines.end(), views.begin(), views.end());
    }
    if (stream.Failed())
        read.failure = stream.FailureReason();
    std::fclose(file);
    return read;
}

} // namespace

TEST(LineStream, BlocksOfLinesHoldTheLinesNextGives) {
    testing_support::TempDir dir;
    const std::string longest(kMaxLineLength, 'x');
    // Every line end at the ends of the read buffer, a line that spans it, the last line with
    // and without an end, a line as long as allowed and one byte too long.
    std::vector<std::string> texts = {
        "",
        "a",
        "a\r",
        "a\r\n",
        "\r\n",
        "\n\r",
        "\r\r\n\n",
        "a\nb\rc\r\nd",
        std::string(65535, 'x') + "\r\nsecond\rthird",
        std::string(65535, 'x') + "\r\rthird\n",
        std::string(65536, 'x') + "\n\n",
        std::string(65534, 'x') + "\r\n\r\n",
        "a\r\n" + longest + "\r\nb",
        "a\r\nb\n" + longest + "y\r\nb",
        "a\r\nb\n" + longest + "y",
        std::string(100000, 'x'),
    };
    // Random lines of names, digits, GB2312 bytes and every line end, past several buffers.
    std::mt19937 random(20270103);
    const std::string alphabet = "P1,.-9 \xB5\xE3\xBA\xC5";
    for (int text = 0; text < 6; ++text) {
        std::string bytes;
        while (bytes.size() < 300000) {
            const std::size_t length = random() % 8 == 0 ? random() % 3000 : random() % 60;
            for (std::size_t i = 0; i < length; ++i)
                bytes += alphabet[random() % alphabet.size()];
            static const char* const kEnds[] = {"\r\n", "\n", "\r", "\r\n", "\r\n"};
            bytes += kEnds[random() % 5];
        }
        if (text % 2 == 1)
            bytes.resize(bytes.size() - 1 - random() % 20); // ends inside a line or a CR LF
        texts.push_back(bytes);
    }
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const auto path = dir / ("text" + std::to_string(t) + ".txt");
        testing_support::WriteBytes(path, texts[t]);
        const StreamRead expected = ReadByLine(path);
        for (const auto& [most, mixed] : {std::pair<std::size_t, std::size_t>{1, 0},
                                          {3, 0},
                                          {1000, 0},
                                          {static_cast<std::size_t>(-1), 0},
                                          {7, 3},
                                          {static_cast<std::size_t>(-1), 2}}) {
            const StreamRead blocks = ReadByBlock(path, most, mixed);
            EXPECT_EQ(blocks.lines, expected.lines) << "text " << t << ", most " << most;
            EXPECT_EQ(blocks.failure, expected.failure) << "text " << t << ", most " << most;
        }
    }
}

TEST(LineStream, ABlockStopsAtTheLinesAskedForAndAtItsSize) {
    testing_support::TempDir dir;
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "P" + std::to_string(i) + ",TREE,4321000.000,512000.000,10.000\r\n";
    testing_support::WriteBytes(dir / "points.csv", text);
    std::FILE* file = OpenFile(dir / "points.csv", "rb");
    LineStream stream(file);
    std::string block;
    EXPECT_EQ(stream.NextLines(block, 2), 2u);
    EXPECT_EQ(block, "P0,TREE,4321000.000,512000.000,10.000\r\nP1,TREE,4321000.000,512000.000,"
                     "10.000\r\n");
    std::size_t lines = 2;
    while (const std::size_t count = stream.NextLines(block, 100000)) {
        // Full to within a line, whichever side of the buffer's end that line lies.
        if (lines + count < 5000) {
            EXPECT_GT(block.size(), kLineBlockBytes - 100);
        }
        EXPECT_LT(block.size(), kLineBlockBytes + 100);
        lines += count;
    }
    EXPECT_EQ(lines, 5000u);
    EXPECT_FALSE(stream.Failed());
    std::fclose(file);
}

TEST(SplitLineText, CutsTheLinesSplitLinesGives) {
    // Every length up to a few 64-byte steps, with every line end at every place (a CR LF
    // across a step's edge too) and lines without an end.
    std::mt19937 random(20270103);
    const std::string alphabet = "P1,.\r\n\r\n\xB5\xE3";
    for (std::size_t length = 0; length < 300; ++length)
        for (int round = 0; round < 20; ++round) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i)
                text += alphabet[random() % alphabet.size()];
            std::vector<std::string_view> views;
            SplitLineText(text, views);
            const std::vector<std::string> cut(views.begin(), views.end());
            ASSERT_EQ(cut, SplitLines(text)) << testing::PrintToString(text);
        }
}
