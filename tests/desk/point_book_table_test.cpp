// The point book's table operations: loading and rewriting, the editing rules, the idle count,
// the views, and the change notices.
#include "desk/command_gate.h"
#include "desk/gis_export.h"
#include "point_book_fixture.h"

using namespace pointbook;
using namespace desk;
using testing_support::MakeJobLines;
using testing_support::PointBookTest;

namespace {
const std::string kLoading = "正在装入记录数据...";
const std::string kProcessing = "正在处理记录数据...";

// Sets up rows 1..count of the grid as records, directly in the cells.
void FillRecords(PointBook& book, int count, int first_row = 1) {
    for (int row = first_row; row < first_row + count; ++row) {
        book.table.SetCell(row, 0, "P" + std::to_string(row));
        book.table.SetCell(row, 1, "1");
        book.table.SetCell(row, 2, "2");
    }
}
} // namespace

TEST_F(PointBookTest, StartsAsTheFirstEmptyCoordinateJob) {
    EXPECT_EQ(book.shown.Title(), "Job1--全站仪坐标记录文件");
    EXPECT_EQ(book.shown.ShownView(), View::vwGrid);
    EXPECT_TRUE(book.shown.CoordinateCommandsEnabled());
    EXPECT_FALSE(book.shown.SimplePanel());
    EXPECT_EQ(book.table.RowCount(), 3001);
    EXPECT_EQ(book.shown.PanelText(0), "");
    EXPECT_EQ(book.shown.PanelText(1), "总数:");
    EXPECT_EQ(book.shown.PanelText(2), "当前行:");
    EXPECT_EQ(book.table.CurrentRow(), 1);
    EXPECT_EQ(book.table.CurrentColumn(), 0);
    EXPECT_TRUE(book.table.Count().stale);
    EXPECT_EQ(book.table.Count().last_counted_row, 1);
    EXPECT_EQ(book.job.transfer_direction, desk::TransferDirection::tdReceive);
    EXPECT_FALSE(book.table.Modified());
}

TEST_F(PointBookTest, LoadGridFromLinesPutsEachFieldInItsColumn) {
    book.table.SetLines({MakePointLine("A1", "TREE", "100.000", "200.5", "-3"),
                         MakePointLine("\xB5\xE3\xBA\xC5", "", "1", "2", "")});
    book.table.LoadGridFromLines();
    const char* first[] = {"A1", "100.000", "200.5", "-3", "TREE"};
    for (int column = 0; column < kColumnCount; ++column)
        EXPECT_EQ(book.table.Cell(1, column), first[column]);
    EXPECT_EQ(book.table.Cell(2, 0), "\xB5\xE3\xBA\xC5");
    EXPECT_EQ(book.table.Cell(2, 3), "");
    EXPECT_EQ(book.table.Cell(2, 4), "");
}

TEST_F(PointBookTest, LoadGridFromLinesShowsProgressAboveOneThousandLines) {
    struct Case {
        int lines;
        int hook_calls;
        int cursor_row;
    } cases[] = {{1000, 0, 1}, {1001, 11, 1001}, {1234, 13, 1201}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        testing_support::ScriptedPrompts local_prompts;
        PointBook local(local_prompts.Make(), dir.path());
        std::vector<std::string> seen;
        std::vector<int> rows;
        local.table.SetProgressHook([&] {
            seen.push_back(local.shown.PanelText(0));
            rows.push_back(local.table.CurrentRow());
        });
        local.table.SetLines(MakeJobLines(c.lines));
        local.table.LoadGridFromLines();
        EXPECT_EQ(static_cast<int>(seen.size()), c.hook_calls);
        for (const auto& text : seen)
            EXPECT_EQ(text, kLoading);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], static_cast<int>(i) * 100 + 1);
        EXPECT_EQ(local.shown.PanelText(0), "");
        EXPECT_EQ(local.table.CurrentRow(), c.cursor_row);
        if (c.hook_calls > 0) {
            EXPECT_EQ(local.shown.PanelText(2), "当前行:" + std::to_string(c.cursor_row));
        }
    }
}

TEST_F(PointBookTest, LoadGridFromLinesGrowsTheGridOnlyFromThreeThousandLines) {
    struct Step {
        int lines;
        int row_count;
    } steps[] = {{2999, 3001}, {3000, 3001}, {3500, 3501}, {100, 3501}, {3000, 3001}};
    for (const auto& step : steps) {
        book.table.SetLines(MakeJobLines(step.lines));
        book.table.LoadGridFromLines();
        EXPECT_EQ(book.table.RowCount(), step.row_count) << step.lines;
    }
}

TEST_F(PointBookTest, LoadGridFromLinesLeavesRowsPastTheLinesAsTheyWere) {
    book.table.SetLines(MakeJobLines(3500));
    book.table.LoadGridFromLines();
    book.table.SetLines(MakeJobLines(100, 9001));
    book.table.LoadGridFromLines();
    EXPECT_EQ(book.table.RowCount(), 3501);
    EXPECT_EQ(book.table.Cell(100, 0), "P9100");
    EXPECT_EQ(book.table.Cell(101, 0), "P101");
    EXPECT_EQ(book.table.Cell(3500, 0), "P3500");
}

TEST_F(PointBookTest, LoadGridFromLinesReformatsOnlyTheCellsTheCursorLeaves) {
    // A long load moves the cursor every 100 rows; each move checks the cell it leaves.
    book.table.SelectCell(1, 1);
    std::vector<std::string> lines = MakeJobLines(1001);
    lines[100] = MakePointLine("Q", "", "100.000", "2", "3"); // row 101
    lines[101] = MakePointLine("R", "", "100.000", "2", "3"); // row 102, never left
    book.table.SetLines(lines);
    book.table.LoadGridFromLines();
    EXPECT_EQ(book.table.Cell(101, 1), "100");
    EXPECT_EQ(book.table.Cell(102, 1), "100.000");
}

TEST_F(PointBookTest, SaveGridToLinesWritesRecordRowsOnly) {
    const std::string chinese_name = "\xB5\xE3\xBA\xC5\xD2\xBB\xB6\xFE\xC8\xFD"; // 5 characters
    const char* rows[][5] = {
        {"P1", "1.5", "2.5", "3.5", "C1"},
        {"P2", "1", "", "3", "C2"}, // no E: dropped
        {"", "", "", "", ""},       // gap: dropped
        {"P4", "1", "2", "", ""},   // empty Z
        {"P5", "1", "2", "  ", ""}, // blank Z
        {"ABCDEFGHIJ", "123456789012345", "-12345678.9012", "1.23456789012", "LONGCODE9"},
        {" P7", " 7", "7 ", "7", " C"}, // cells as they stand
    };
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < kColumnCount; ++column)
            book.table.SetCell(row + 1, column, rows[row][column]);
    book.table.SetCell(8, 0, chinese_name);
    book.table.SetCell(8, 1, "1");
    book.table.SetCell(8, 2, "2");
    book.table.SaveGridToLines();
    const std::vector<std::string> expected = {
        MakePointLine("P1", "C1", "1.5", "2.5", "3.5"),
        MakePointLine("P4", "", "1", "2", "0.000"),
        MakePointLine("P5", "", "1", "2", "0.000"),
        MakePointLine("ABCDEFGH", "LONGCODE", "12345678901", "-12345678.9", "1.234567890"),
        MakePointLine(" P7", " C", " 7", "7 ", "7"),
        MakePointLine("\xB5\xE3\xBA\xC5\xD2\xBB\xB6\xFE", "", "1", "2", "0.000"),
    };
    EXPECT_EQ(book.table.Lines(), expected);
    EXPECT_EQ(book.table.Cell(4, 3), ""); // the grid keeps showing the empty Z
}

TEST_F(PointBookTest, SaveGridToLinesReadsNoRowPastTheCapacity) {
    book.table.SetLines(MakeJobLines(20000));
    book.table.LoadGridFromLines();
    ASSERT_EQ(book.table.RowCount(), 20001);
    book.table.SaveGridToLines();
    ASSERT_EQ(book.table.Lines().size(), 15999u);
    EXPECT_EQ(GetPointName(book.table.Lines().back()), "P15999");
}

TEST_F(PointBookTest, SaveGridToLinesShowsProgressWhileExactlyOneThousandLinesExist) {
    struct Case {
        int records;
        int hook_calls;
    } cases[] = {
        {999, 0},
        {1000, 15999 - 1000 + 1}, // after row 1000 and every row after it
        {1001, 1},                // only after row 1000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        testing_support::ScriptedPrompts local_prompts;
        PointBook local(local_prompts.Make(), dir.path());
        FillRecords(local, c.records);
        int calls = 0;
        bool right_text = true;
        local.table.SetProgressHook([&] {
            ++calls;
            right_text = right_text && local.shown.PanelText(0) == kProcessing &&
                         local.table.Lines().size() == 1000;
        });
        local.table.SaveGridToLines();
        EXPECT_EQ(calls, c.hook_calls);
        EXPECT_TRUE(right_text);
        EXPECT_EQ(local.shown.PanelText(0), "");
        EXPECT_EQ(static_cast<int>(local.table.Lines().size()), c.records);
    }
}

TEST_F(PointBookTest, ClearGridEmptiesTheDataRowsAndKeepsTheirCount) {
    book.table.SetLines(MakeJobLines(3500));
    book.table.LoadGridFromLines();
    book.table.ClearGrid();
    EXPECT_EQ(book.table.RowCount(), 3501);
    for (int row : {1, 1750, 3500})
        for (int column = 0; column < kColumnCount; ++column)
            EXPECT_EQ(book.table.Cell(row, column), "");
    EXPECT_EQ(book.table.Lines().size(), 3500u); // the lines stay
}

TEST_F(PointBookTest, LeavingAnOutOfRangeCoordinateRefusesTheMove) {
    struct Case {
        const char* text;
        bool accepted;
        const char* after;
    } cases[] = {
        {"10000000", false, "10000000"},
        {"9999999.999", true, "9999999.999"},
        {"-999999.999", true, "-999999.999"},
        {"-1000000", false, "-1000000"},
        {"007.50", true, "7.5"},
        {"12-3", true, "12"},
        {"-", true, "0"},
        {"", true, ""},
    };
    for (int column : {1, 2, 3}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in column " + std::to_string(column));
            ASSERT_TRUE(book.table.SelectCell(5, column));
            book.table.SetCell(5, column, c.text);
            prompts.messages.clear();
            EXPECT_EQ(book.table.SelectCell(6, column), c.accepted);
            EXPECT_EQ(book.table.Cell(5, column), c.after);
            if (c.accepted) {
                EXPECT_EQ(book.table.CurrentRow(), 6);
                EXPECT_TRUE(prompts.messages.empty());
            } else {
                EXPECT_EQ(book.table.CurrentRow(), 5);
                EXPECT_EQ(book.table.CurrentColumn(), column);
                ASSERT_EQ(prompts.messages.size(), 1u);
                EXPECT_EQ(prompts.messages[0].text,
                          "输入的坐标数据超出最大范围:\n(-999999.999m~9999999.999m)\n请重新输入!");
                EXPECT_EQ(prompts.messages[0].title, "提示");
                EXPECT_EQ(prompts.messages[0].icon, MessageIcon::miInformation);
                EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::mbOk);
                book.table.SetCell(5, column, "");
            }
        }
    }
}

TEST_F(PointBookTest, LeavingANameCellCutsItToEightBytes) {
    book.table.SetCell(1, 0, "ABCDEFGHIJ");
    book.table.SetCell(2, 0, "ABCDEFGH");
    book.table.SelectCell(2, 0);
    EXPECT_EQ(book.table.Cell(1, 0), "ABCDEFGH");
    book.table.SelectCell(3, 4);
    EXPECT_EQ(book.table.Cell(2, 0), "ABCDEFGH");
}

TEST_F(PointBookTest, EveryMoveShowsTheCurrentRow) {
    EXPECT_TRUE(book.table.SelectCell(42, 3));
    EXPECT_EQ(book.shown.PanelText(2), "当前行:42");
    EXPECT_TRUE(book.table.SetCurrentRow(7));
    EXPECT_EQ(book.shown.PanelText(2), "当前行:7");
    EXPECT_EQ(book.table.CurrentColumn(), 3);
    EXPECT_TRUE(book.table.SelectCell(9999, 9)); // clamped into the table
    EXPECT_EQ(book.table.CurrentRow(), 3000);
    EXPECT_EQ(book.table.CurrentColumn(), 4);
}

TEST_F(PointBookTest, EveryKeyMarksTheJobModifiedAndTheCountStale) {
    book.table.SelectCell(2, 0);
    book.table.RefreshCountWhenIdle(); // counts, so the count is no longer stale
    ASSERT_FALSE(book.table.Count().stale);
    book.table.KeyDown(GridKey::gkOther);
    EXPECT_TRUE(book.table.Modified());
    EXPECT_TRUE(book.table.Count().stale);
}

TEST_F(PointBookTest, EnterMovesRightAndWrapsToTheNextRow) {
    const int last = book.table.RowCount() - 1;
    struct Case {
        int row, column;
        int to_row, to_column;
    } cases[] = {
        {1, 0, 1, 1}, {1, 1, 1, 2},           {1, 2, 1, 3},       {1, 3, 1, 4},
        {1, 4, 2, 0}, {last - 1, 4, last, 0}, {last, 4, last, 0},
    };
    for (const auto& c : cases) {
        book.table.SelectCell(c.row, c.column);
        book.table.KeyDown(GridKey::gkEnter);
        EXPECT_EQ(book.table.CurrentRow(), c.to_row) << c.row << "," << c.column;
        EXPECT_EQ(book.table.CurrentColumn(), c.to_column) << c.row << "," << c.column;
    }
}

TEST_F(PointBookTest, EnterOnAnOutOfRangeCoordinateStaysInTheCell) {
    book.table.SelectCell(3, 2);
    book.table.SetCell(3, 2, "10000000");
    book.table.KeyDown(GridKey::gkEnter);
    EXPECT_EQ(book.table.CurrentRow(), 3);
    EXPECT_EQ(book.table.CurrentColumn(), 2);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(PointBookTest, AppIdleCountsRecordRowsOnceTheCursorChangedRow) {
    FillRecords(book, 5);
    book.table.SetCell(2, 2, "");      // row 2 is no record
    book.table.RefreshCountWhenIdle(); // stale, but still on row 1, the row counted last
    EXPECT_EQ(book.shown.PanelText(1), "总数:");
    book.table.SelectCell(4, 1);
    book.table.RefreshCountWhenIdle();
    EXPECT_EQ(book.shown.PanelText(1), "总数:4");
    EXPECT_FALSE(book.table.Count().stale);
    EXPECT_EQ(book.table.Count().last_counted_row, 4);
    FillRecords(book, 1, 2);
    book.table.SelectCell(5, 1);
    book.table.RefreshCountWhenIdle(); // not stale: no count
    EXPECT_EQ(book.shown.PanelText(1), "总数:4");
    book.table.KeyDown(GridKey::gkOther);
    book.table.RefreshCountWhenIdle();
    EXPECT_EQ(book.shown.PanelText(1), "总数:5");
}

TEST_F(PointBookTest, TheTextViewEmptiesTheGridAndDisablesCoordinateCommands) {
    FillRecords(book, 3);
    book.shown.ShowHint("grid hint", book.job.coordinate_view);
    book.job.coordinate_view = false;
    book.table.ShowTextView();
    EXPECT_EQ(book.shown.ShownView(), View::vwText);
    EXPECT_FALSE(book.shown.CoordinateCommandsEnabled());
    EXPECT_TRUE(book.shown.SimplePanel());
    EXPECT_EQ(book.table.Cell(1, 0), "");
    book.shown.ShowHint("text hint", book.job.coordinate_view);
    EXPECT_EQ(book.shown.SimpleText(), "text hint");
    EXPECT_EQ(book.shown.PanelText(0), "grid hint");
    book.job.coordinate_view = true;
    book.table.ShowGridView();
    EXPECT_EQ(book.shown.ShownView(), View::vwGrid);
    EXPECT_TRUE(book.shown.CoordinateCommandsEnabled());
    EXPECT_FALSE(book.shown.SimplePanel());
    EXPECT_EQ(book.table.Cell(1, 0), ""); // showing the grid fills nothing
}

TEST_F(PointBookTest, ACancelledGisExportWritesNothingAndRemembersNothing) {
    book.table.SetLines({"A,1,2,3,"});
    GisExportChoice shown;
    const GisExportChooser cancel = [&](const GisExportChoice& choice) {
        shown = choice;
        return std::optional<GisExportChoice>();
    };
    EXPECT_EQ(RunCommand(book, ExportToGis, cancel, dir.path(), dir.path()).outcome,
              Outcome::ocCancelled);
    EXPECT_EQ(shown.epsg, GisExportChoice{}.epsg); // nothing stored: the defaults are shown
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PointBookTest, EveryListenerHearsEachNoticeInTurnUntilItIsRemoved) {
    std::vector<std::string> heard;
    auto listener = [&](const std::string& who) {
        PointBookListener listener;
        listener.LinesChanged = [&heard, who] { heard.push_back(who + " lines"); };
        listener.StateChanged = [&heard, who] { heard.push_back(who + " state"); };
        return listener;
    };
    const int grid = book.AddListener(listener("grid"));
    book.AddListener(listener("plan"));
    book.table.SetLines({"A,1,2,3,"});
    book.shown.NotifyState();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"grid lines", "plan lines", "grid state", "plan state"}));
    heard.clear();
    book.RemoveListener(grid);
    book.table.SetLines({});
    book.shown.NotifyState();
    EXPECT_EQ(heard, (std::vector<std::string>{"plan lines", "plan state"}));
}

TEST_F(PointBookTest, RowCountNoticesComeAroundTheChange) {
    std::vector<std::string> notices;
    PointBookListener listener;
    listener.RowCountChanging = [&](int old_count, int new_count) {
        notices.push_back("changing " + std::to_string(old_count) + " " +
                          std::to_string(new_count) + " at " +
                          std::to_string(book.table.RowCount()));
    };
    listener.RowCountChanged = [&](int old_count, int new_count) {
        notices.push_back("changed " + std::to_string(old_count) + " " + std::to_string(new_count) +
                          " at " + std::to_string(book.table.RowCount()));
    };
    book.AddListener(listener);
    book.table.SetLines(MakeJobLines(3500));
    book.table.LoadGridFromLines();
    book.table.LoadGridFromLines(); // already the right size: no notice
    EXPECT_EQ(notices, (std::vector<std::string>{"changing 3001 3501 at 3001",
                                                 "changed 3001 3501 at 3501"}));
}

TEST_F(PointBookTest, RowNoticesCoverEveryLoadedRowBeforeEachProgressTurn) {
    std::vector<std::pair<int, int>> ranges;
    int covered_at_hook = 0;
    PointBookListener listener;
    listener.RowsChanged = [&](int first, int last) { ranges.emplace_back(first, last); };
    book.AddListener(listener);
    book.table.SetProgressHook([&] {
        // Every row written so far has been announced.
        covered_at_hook = ranges.empty() ? 0 : ranges.back().second;
        EXPECT_EQ(covered_at_hook, book.table.CurrentRow());
    });
    book.table.SetLines(MakeJobLines(1050));
    book.table.LoadGridFromLines();
    int next = 1;
    for (const auto& [first, last] : ranges) {
        EXPECT_EQ(first, next);
        next = last + 1;
    }
    EXPECT_EQ(next, 1051);
}

TEST_F(PointBookTest, CommandsClickedDuringALoadAreRefused) {
    OpenJob("big.JPT", MakeJobLines(5000));
    const std::string file_bytes = testing_support::ReadBytes(dir / "big.JPT");
    book.table.KeyDown(GridKey::gkOther);
    book.table.ClearGrid();
    int turns = 0;
    book.table.SetProgressHook([&] {
        if (++turns != 2)
            return;
        // The user clicks while the load repaints: none of it may act on the half-loaded grid.
        EXPECT_TRUE(book.table.Busy());
        EXPECT_EQ(RunCommand(book, Save).outcome, Outcome::ocCancelled);
        EXPECT_EQ(RunCommand(book, New).outcome, Outcome::ocCancelled);
        EXPECT_EQ(RunCommand(book, QuerySaveChanges).outcome, Outcome::ocCancelled);
        EXPECT_FALSE(RunCommand(book, BeginSend));
        EXPECT_EQ(RunCommand(book, Find, "P1"), 0);
        const GisExportChooser never = [](const GisExportChoice&) {
            ADD_FAILURE() << "the GIS export asked during a load";
            return std::optional<GisExportChoice>();
        };
        EXPECT_EQ(RunCommand(book, ExportToGis, never, dir.path(), dir.path()).outcome,
                  Outcome::ocCancelled);
        RunCommand(book, Clear);
        RunCommand(book, Sort);
        book.table.SaveGridToLines();
        book.table.LoadGridFromLines();
    });
    book.table.LoadGridFromLines();
    EXPECT_FALSE(book.table.Busy());
    EXPECT_EQ(turns, 50);
    EXPECT_EQ(book.table.Lines().size(), 5000u);
    EXPECT_EQ(book.table.Cell(5000, 0), "P5000");
    EXPECT_EQ(book.shown.PanelText(0), "");
    EXPECT_EQ(testing_support::ReadBytes(dir / "big.JPT"), file_bytes);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PointBookTest, CommandsClickedDuringARewriteAreRefused) {
    FillRecords(book, 1000);
    FillRecords(book, 5, 2000);
    int turns = 0;
    book.table.SetProgressHook([&] {
        if (++turns == 1)
            book.table.ClearGrid();
    });
    book.table.SaveGridToLines();
    EXPECT_EQ(book.table.Lines().size(), 1005u);
}
