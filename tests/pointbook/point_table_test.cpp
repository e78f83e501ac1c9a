// The point table: its rows and columns, record rows, the capacity read back and clearing.
#include "pointbook/point_table.h"

#include "pointbook/point_line.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace pointbook;

TEST(IsRecordRow, NeedsNameNAndEAfterTrimming) {
    struct Case {
        PointRow row;
        bool record;
    } cases[] = {
        {{{"P1", "1", "2", "3", "C"}}, true},     {{{"P1", "1", "2", "", ""}}, true},
        {{{"P1", "1", "", "3", "C"}}, false},     {{{"P1", "", "2", "3", "C"}}, false},
        {{{"", "1", "2", "3", "C"}}, false},      {{{" \t", "1", "2", "3", "C"}}, false},
        {{{"P1", "1", "\r\n", "3", "C"}}, false}, {{{"\xB5\xE3", "1", "2", "", ""}}, true},
        {{{"", "", "", "", ""}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRecordRow(c.row), c.record) << c.row.cells[0] << "|" << c.row.cells[1];
}

TEST(PointTable, StartsWithTheHeaderAndThreeThousandEmptyRows) {
    PointTable table;
    EXPECT_EQ(table.RowCount(), 3001);
    EXPECT_EQ(table.Cell(3000, 4), "");
    EXPECT_EQ(table.Row(0), nullptr);
    EXPECT_EQ(table.Row(3001), nullptr);
    EXPECT_EQ(table.CountRecordRows(), 0);
}

TEST(PointTable, CellsOutsideTheTableReadEmptyAndIgnoreWrites) {
    PointTable table;
    table.SetCell(0, 0, "header");
    table.SetCell(3001, 0, "beyond");
    table.SetCell(1, 5, "beyond");
    table.SetCell(1, -1, "beyond");
    EXPECT_EQ(table.Cell(0, 0), "");
    EXPECT_EQ(table.Cell(3001, 0), "");
    EXPECT_EQ(table.Cell(1, 5), "");
    for (int column = 0; column < kColumnCount; ++column)
        EXPECT_EQ(table.Cell(1, column), "");
}

TEST(PointTable, CountsRecordRowsUpToTheCapacityOnly) {
    PointTable table;
    table.SetRowCount(20001);
    for (int row = 1; row <= 20000; ++row) {
        table.SetCell(row, 0, "P");
        table.SetCell(row, 1, "1");
        table.SetCell(row, 2, "2");
    }
    table.SetCell(7, 2, "");
    EXPECT_EQ(table.CountRecordRows(), 15998);
}

TEST(PointTable, ClearEmptiesEveryRowButKeepsTheRowCount) {
    PointTable table;
    table.SetRowCount(4000);
    table.SetCell(3999, 3, "9");
    table.Clear();
    EXPECT_EQ(table.RowCount(), 4000);
    EXPECT_EQ(table.Cell(3999, 3), "");
}

TEST(PointTable, ColumnsKeepTheirHeadersWidthsAndFilters) {
    EXPECT_STREQ(kColumns[0].header, "  点    号");
    EXPECT_STREQ(kColumns[1].header, "      N");
    EXPECT_STREQ(kColumns[2].header, "      E");
    EXPECT_STREQ(kColumns[3].header, "      Z");
    EXPECT_STREQ(kColumns[4].header, "  特 征 码");
    const int widths[] = {96, 110, 110, 110, 96};
    for (int column = 0; column < kColumnCount; ++column)
        EXPECT_EQ(kColumns[column].width, widths[column]);
    EXPECT_EQ(kColumns[4].keys, KeyFilter::kfNameCharacters);
    EXPECT_EQ(kColumns[3].keys, KeyFilter::kfNumberCharacters);
}

TEST(RecordRowLine, AppendedIsWhatTheLoadedRowWritesBack) {
    // A line that is already what its row writes back is copied as it stands; any other is
    // built again. Both must give what loading the line into a row and writing it back gives,
    // for lines of every shape: blanks, tabs and control bytes anywhere, short and long lines,
    // fields run together, empty fields.
    std::mt19937 random(20270103);
    const std::string bytes = "P1.-9 \t\x01\xB5\xE3";
    for (int round = 0; round < 50000; ++round) {
        std::string line =
            MakePointLine("P" + std::to_string(round % 1000), round % 5 ? "TREE" : "",
                          "4321000.123", "512000.5", round % 7 ? "10.000" : "");
        for (int c = static_cast<int>(random() % 4); c > 0; --c)
            line[random() % line.size()] = bytes[random() % bytes.size()];
        if (round % 13 == 0)
            line.resize(random() % (line.size() + 1));
        if (round % 17 == 0)
            line += "XY";
        std::string appended = "kept";
        const bool record = AppendRecordRowLine(appended, line);
        const std::optional<std::string> written = MakeRecordRowLine(LoadRowFromLine(line));
        ASSERT_EQ(record, written.has_value()) << line;
        EXPECT_EQ(appended, "kept" + written.value_or("")) << line;
        // Its fields viewed without writing it are those of the line written.
        PointFields viewed = ViewPointFields(line);
        ASSERT_EQ(ViewRecordRow(viewed), record) << line;
        if (record) {
            const PointFields back = ViewPointFields(*written);
            EXPECT_EQ(std::vector({viewed.name, viewed.code, viewed.n, viewed.e, viewed.z}),
                      std::vector({back.name, back.code, back.n, back.e, back.z}))
                << line;
        }
    }
}
