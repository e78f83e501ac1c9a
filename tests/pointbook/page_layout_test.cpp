// Print pages laid out: banners, rows a page, page breaks and the left edge of the point list and
// the text.
#include "pointbook/page_layout.h"

#include "pointbook/point_line.h"

#include <gtest/gtest.h>

using namespace pointbook;

namespace {

// Row height 20 gives a pitch of 25; (1000 - 100) / 25 = 36 rows per page.
constexpr PrintMetrics kMetrics{20, 400, 800, 1000};
// Worked out by hand instead of through RowsPerPage, so the expectations do not depend on the code
// under test. It must be changed together with kMetrics.
constexpr int kRows = 36;
// 195 for these metrics: the first line, 400 wide, is centred on a page of 800, then moved 5 to
// the left.
constexpr int kLeft = (800 - 400) / 2 - 5;

// The banner is 58 bytes wide, and both forms of the title row must match it.
const std::string kStars(58, '*');
const std::string kTitle =
    "\xC8\xAB\xD5\xBE\xD2\xC7\xD7\xF8\xB1\xEA\xBC\xC7\xC2\xBC\xCE\xC4\xBC\xFE";
const std::string kHeader = "NO.  PT      CODE      N           E           Z";

// Rows count from 0 below a top margin of 50, so row 0 lies at 50 and row 35, the last of a page,
// at 925.
int Top(int row) {
    return 50 + row * 25;
}

// Name and N both carry the one-based number, so a record that is lost, repeated or out of order
// shows in the comparison.
std::vector<std::string> PointLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(MakePointLine("P" + std::to_string(i), "", std::to_string(i), "2", "3"));
    return lines;
}

std::vector<std::string> TextLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

} // namespace

// The banner takes rows 0 to 4 and the records start at row 5. On the first page the title row has
// blanks at its ends instead of asterisks.
TEST(LayOutPrintPages, ThreePointLinesPrintOnePageUnderTheFirstPageBanner) {
    const std::vector<std::string> lines = {
        MakePointLine("\xB5\xE3\xBA\xC5", "K", "100.0", "200.0", "3.5"), // 点号
        MakePointLine("A2", "", "1", "2", "3"),
        MakePointLine("A3", "TREE", "-1", "-2", ""),
    };
    const auto pages = LayOutPrintPages(lines, PrintLayout::plPointList, kMetrics);
    ASSERT_EQ(pages.size(), 1u);
    // The empty text at row 4 is a real row: it takes a place on the page and counts towards its
    // capacity.
    const PrintPage expected = {
        {kLeft, Top(0), kStars},
        {kLeft, Top(1), std::string(18, ' ') + kTitle + std::string(22, ' ')},
        {kLeft, Top(2), kStars},
        {kLeft, Top(3), kHeader},
        {kLeft, Top(4), ""},
        {kLeft, Top(5), "1    " + lines[0]},
        {kLeft, Top(6), "2    " + lines[1]},
        {kLeft, Top(7), "3    " + lines[2]},
    };
    EXPECT_EQ(pages[0], expected);
    // The width is counted in bytes: 18 blanks, 18 bytes of title and 22 blanks make 58.
    EXPECT_EQ(pages[0][1].text.size(), 58u);
}

// 36 rows less the 5 of the banner leave room for 31 records, and exactly 31 must not open a
// second page.
TEST(LayOutPrintPages, PointListFillsAPageWithRowsMinusFiveRecords) {
    const auto lines = PointLines(kRows - 5);
    const auto pages = LayOutPrintPages(lines, PrintLayout::plPointList, kMetrics);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(pages[0].back(), (PrintRow{kLeft, Top(kRows - 1), "31   " + lines.back()}));
}

// Record 32 moves to a new page that repeats the banner, now with an asterisk at both ends of the
// title row. The numbering runs on across the break.
TEST(LayOutPrintPages, OneMoreRecordStartsASecondPageWithTheLaterPageBanner) {
    const auto lines = PointLines(kRows - 4);
    const auto pages = LayOutPrintPages(lines, PrintLayout::plPointList, kMetrics);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), static_cast<std::size_t>(kRows));
    const PrintPage expected = {
        {kLeft, Top(0), kStars},
        {kLeft, Top(1), "*" + std::string(17, ' ') + kTitle + std::string(21, ' ') + "*"},
        {kLeft, Top(2), kStars},
        {kLeft, Top(3), kHeader},
        {kLeft, Top(4), ""},
        {kLeft, Top(5), "32   " + lines.back()},
    };
    EXPECT_EQ(pages[1], expected);
    EXPECT_EQ(pages[1][1].text.size(), 58u);
}

// Plain text has no banner, so all 36 rows carry lines and the next page starts at the top margin.
TEST(LayOutPrintPages, TextLinesFillAPageWithRowsLinesAndGoOnAtRowZero) {
    struct Case {
        int lines;
        std::size_t pages;
    } cases[] = {{kRows, 1}, {kRows + 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const auto lines = TextLines(c.lines);
        const auto pages = LayOutPrintPages(lines, PrintLayout::plTextLines, kMetrics);
        ASSERT_EQ(pages.size(), c.pages);
        EXPECT_EQ(pages[0].size(), static_cast<std::size_t>(kRows));
        EXPECT_EQ(pages[0].front(), (PrintRow{100, Top(0), "line 1"}));
        EXPECT_EQ(pages[0].back(), (PrintRow{100, Top(kRows - 1), "line 36"}));
        if (c.pages == 2) {
            const PrintPage expected = {{100, Top(0), "line 37"}};
            EXPECT_EQ(pages[1], expected);
        }
    }
}

// Text rows get no number, no trimming and no cut: the samples hold a line longer than the banner,
// an empty one, trailing blanks and leading blanks. The empty line still takes a row.
TEST(LayOutPrintPages, TextLinesAreDrawnUnchanged) {
    const std::vector<std::string> lines = {std::string(60, '-'), "", "\xB5\xE3\xBA\xC5: A1  ",
                                            "  1  2"};
    const auto pages = LayOutPrintPages(lines, PrintLayout::plTextLines, kMetrics);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(pages[0][i], (PrintRow{100, Top(static_cast<int>(i)), lines[i]}));
}

// Without records the point list gives no page at all, not one with a bare banner.
TEST(LayOutPrintPages, NoLinesGiveNoPages) {
    for (auto layout : {PrintLayout::plPointList, PrintLayout::plTextLines})
        EXPECT_TRUE(LayOutPrintPages({}, layout, kMetrics).empty());
}

// The edge is (page width - first line width) / 2 - 5 and never less than 0. For 801 and 400 the
// half is 200, which gives 195; for 800 and 810 the sum would be -10, so 0 is used. Text lines
// ignore the widths and start at 100.
TEST(LeftEdge, PointListMovesLeftForALongerFirstLine) {
    struct Case {
        int page_width, first_line_width, left;
    } cases[] = {
        {800, 300, 245}, {800, 400, 195},
        {800, 500, 145}, {801, 400, 195}, // the halving drops the remainder
        {800, 810, 0},                    // (800 - 810) / 2 - 5 would start left of the page
    };
    for (const auto& c : cases) {
        const PrintMetrics metrics{20, c.first_line_width, c.page_width, 1000};
        EXPECT_EQ(LeftEdge(PrintLayout::plPointList, metrics), c.left) << c.first_line_width;
        EXPECT_EQ(LeftEdge(PrintLayout::plTextLines, metrics), 100);
    }
}

// (800 - 600) / 2 - 5 = 95. Forty records take two pages, 31 and 9, so the banner rows of both
// kinds are checked along with the records.
TEST(LayOutPrintPages, EveryRowOfThePointListStartsAtTheLeftEdge) {
    const auto lines = PointLines(40);
    const PrintMetrics metrics{20, 600, 800, 1000};
    for (const auto& page : LayOutPrintPages(lines, PrintLayout::plPointList, metrics))
        for (const auto& row : page)
            EXPECT_EQ(row.left, 95) << row.text;
}

// The index counts from 0 and the printed number from 1. Five characters are a minimum, not a
// limit: 10000 leaves no blank before the record, and longer numbers are printed whole and push
// the record to the right.
TEST(MakeRecordRow, PadsTheNumberToFiveCharactersSoLinesStayAligned) {
    struct Case {
        std::size_t index;
        std::string prefix;
    } cases[] = {
        {0, "1    "},    {9, "10   "},      {99, "100  "},
        {9999, "10000"}, {99999, "100000"}, {1234566, "1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRecordRow(c.index, "P1"), c.prefix + "P1");
}

// (1024 - 100) / 25 is 36.96 and gives 36; one unit more of height completes the 37th row.
TEST(RowsPerPage, DropsTheRemainder) {
    EXPECT_EQ(RowsPerPage(PrintLayout::plPointList, kMetrics), 36);
    EXPECT_EQ(RowsPerPage(PrintLayout::plTextLines, PrintMetrics{20, 0, 800, 1024}), 36);
    EXPECT_EQ(RowsPerPage(PrintLayout::plTextLines, PrintMetrics{20, 0, 800, 1025}), 37);
}

// Four rows cannot even hold the banner, yet a page takes at least one record, so its six rows run
// past the page height. Without that minimum no record could be placed and the layout could not
// advance.
TEST(LayOutPrintPages, APageTooShortForItsRowsStillCarriesOneLineEach) {
    const PrintMetrics short_page{20, 400, 800, 200}; // (200 - 100) / 25 = 4 rows
    const auto points = LayOutPrintPages(PointLines(3), PrintLayout::plPointList, short_page);
    ASSERT_EQ(points.size(), 3u);
    for (const auto& page : points)
        EXPECT_EQ(page.size(), 6u);
    // The number comes from the position in the whole list, so the third page shows 3 although it
    // is the page's only record.
    EXPECT_EQ(points[2][5].text.substr(0, 5), "3    ");

    // The height is smaller than the margins, so the row count would be negative; the minimum of
    // one line a page applies to text as well.
    const PrintMetrics no_room{20, 400, 800, 90};
    const auto text = LayOutPrintPages(TextLines(2), PrintLayout::plTextLines, no_room);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[1], (PrintPage{{100, Top(0), "line 2"}}));
}

// The prefix depends on the layout and the caption follows it directly, with no separator.
TEST(PrintJobTitle, NamesTheKindOfJobBeforeTheCaption) {
    EXPECT_EQ(PrintJobTitle(PrintLayout::plPointList, "Job1--全站仪坐标记录文件"),
              "打印全站仪坐标文件Job1--全站仪坐标记录文件");
    EXPECT_EQ(PrintJobTitle(PrintLayout::plTextLines, "Job2--全站仪测量文件"),
              "打印文件Job2--全站仪测量文件");
}
