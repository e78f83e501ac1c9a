// Undo and redo of cell edits, Delete, Clear and Sort: what the rows, the lines and the modified
// flag are after each step, the bound of the history, and where a fresh history starts.
#include "desk/undo_commands.h"
#include "point_book_fixture.h"

#include <sstream>

using namespace pointbook;
using namespace desk;
using testing_support::MakeJobLines;
using testing_support::PointBookTest;

namespace {

// "rows|lines|m": the names of the rows up to the last one used, the names of the lines, and
// "m" when the job is modified ("-" when not).
std::string Describe(const PointBook& book) {
    std::ostringstream out;
    const std::vector<PointRow>& rows = book.table.Table().Rows();
    std::size_t used = rows.size();
    while (used > 0 && rows[used - 1] == PointRow{})
        --used;
    for (std::size_t i = 0; i < used; ++i)
        out << (i ? "," : "") << rows[i].cells[0];
    out << "|";
    for (std::size_t i = 0; i < book.table.Lines().size(); ++i)
        out << (i ? "," : "") << GetPointName(book.table.Lines()[i]);
    out << "|" << (book.table.Modified() ? "m" : "-");
    return out.str();
}

struct Step {
    const char* operation; // "delete R", "edit R C TEXT", "clear", "sort", "undo", "redo", "save",
                           // "nothing to undo"
    const char* expected;  // Describe() afterwards
};

struct Sequence {
    const char* what;
    std::vector<Step> steps;
};

} // namespace

class EditHistoryTest : public PointBookTest {
protected:
    void Run(const std::string& operation) {
        std::istringstream words(operation);
        std::string verb;
        words >> verb;
        if (verb == "delete") {
            int row = 0;
            words >> row;
            book.table.SelectCell(row, 0);
            prompts.Answer(MessageAnswer::maYes);
            ASSERT_TRUE(Delete(book));
        } else if (verb == "edit") {
            int row = 0, column = 0;
            std::string text;
            words >> row >> column >> text;
            Type(row, column, text);
            book.table.SelectCell(row == 1 ? 2 : 1, column); // the edit counts once left
        } else if (verb == "clear") {
            Clear(book);
        } else if (verb == "sort") {
            Sort(book);
        } else if (verb == "undo") {
            EXPECT_TRUE(Undo(book));
        } else if (verb == "nothing") {
            EXPECT_FALSE(Undo(book));
        } else if (verb == "redo") {
            EXPECT_TRUE(Redo(book));
        } else if (verb == "save") {
            ASSERT_TRUE(Save(book).Done());
        } else {
            FAIL() << "unknown operation " << operation;
        }
    }
};

TEST_F(EditHistoryTest, SequencesOfChangesUndoAndRedoStepByStep) {
    const std::vector<Sequence> sequences = {
        {"delete, clear and sort, all taken back",
         {{"delete 2", "P1,,P3|P1,P2,P3|-"},
          {"clear", "||-"},
          {"sort", "||-"},
          {"undo", "||m"},
          {"undo", "P1,,P3|P1,P2,P3|m"},
          {"undo", "P1,P2,P3|P1,P2,P3|-"},
          {"redo", "P1,,P3|P1,P2,P3|m"},
          {"redo", "||m"},
          {"redo", "||m"}}},
        {"a sort closes the gap and its undo opens it again",
         {{"delete 1", ",P2,P3|P1,P2,P3|-"},
          {"sort", "P2,P3|P2,P3|-"},
          {"undo", ",P2,P3|P1,P2,P3|m"},
          {"redo", "P2,P3|P2,P3|m"}}},
        {"a cell edit, and undoing back to the saved state clears the flag",
         {{"edit 2 0 X", "P1,X,P3|P1,P2,P3|m"},
          {"undo", "P1,P2,P3|P1,P2,P3|-"},
          {"redo", "P1,X,P3|P1,P2,P3|m"}}},
        {"after a save the saved state is the one without the flag",
         {{"edit 3 0 Y", "P1,P2,Y|P1,P2,P3|m"},
          {"save", "P1,P2,Y|P1,P2,Y|-"},
          {"undo", "P1,P2,P3|P1,P2,Y|m"},
          {"redo", "P1,P2,Y|P1,P2,Y|-"}}},
        {"a save between rewrites the lines, and the rows still come back whole",
         {{"delete 2", "P1,,P3|P1,P2,P3|-"},
          {"save", "P1,,P3|P1,P3|-"},
          {"undo", "P1,P2,P3|P1,P3|m"},
          {"redo", "P1,,P3|P1,P3|-"}}},
        {"a new change drops what could be redone",
         {{"delete 3", "P1,P2|P1,P2,P3|-"},
          {"undo", "P1,P2,P3|P1,P2,P3|-"},
          {"edit 1 0 Z", "Z,P2,P3|P1,P2,P3|m"},
          {"undo", "P1,P2,P3|P1,P2,P3|-"},
          {"nothing to undo", "P1,P2,P3|P1,P2,P3|-"}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        if (book.table.Modified())
            prompts.Answer(MessageAnswer::maNo); // the previous sequence's changes are dropped
        OpenJob("job.JPT", MakeJobLines(3));
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(step.operation);
            Run(step.operation);
            EXPECT_EQ(Describe(book), step.expected);
        }
    }
}

TEST_F(EditHistoryTest, DeleteClearAndSortUndoneGiveTheJobBackByteForByte) {
    std::vector<std::string> lines = MakeJobLines(20000);
    OpenJob("full.JPT", lines);
    Type(7, 1, "12.5");
    book.table.SelectCell(7, 2);
    const std::vector<PointRow> rows = book.table.Table().Rows();
    const std::vector<std::string> job_lines = book.table.Lines();
    const int row_count = book.table.RowCount();
    const std::string count_text = book.shown.PanelText(1);

    book.table.SelectCell(3, 0);
    prompts.Answer(MessageAnswer::maYes);
    ASSERT_TRUE(Delete(book));
    Clear(book);
    Sort(book);
    EXPECT_EQ(UndoText(book), "撤销整理");
    EXPECT_TRUE(Undo(book));
    EXPECT_EQ(UndoText(book), "撤销清空");
    EXPECT_EQ(RedoText(book), "重做整理");
    EXPECT_TRUE(Undo(book));
    EXPECT_EQ(UndoText(book), "撤销删除");
    EXPECT_TRUE(Undo(book));
    EXPECT_EQ(UndoText(book), "撤销输入");

    EXPECT_EQ(book.table.RowCount(), row_count);
    EXPECT_TRUE(book.table.Table().Rows() == rows);
    EXPECT_TRUE(book.table.Lines() == job_lines);
    EXPECT_EQ(book.shown.PanelText(1), count_text);
    EXPECT_EQ(book.table.CurrentRow(), 3); // where the cursor stood before the Delete
    EXPECT_TRUE(book.table.Modified());    // the typed 12.5 is still unsaved
    prompts.Answer(MessageAnswer::maYes);  // to writing the job without the records past 15999
    ASSERT_TRUE(Save(book).Done());
    lines.resize(kRecordCapacity);
    lines[6] = MakePointLine("P7", "C7", "12.5", "2007.5", "30.25");
    EXPECT_EQ(testing_support::ReadBytes(dir / "full.JPT"), common::JoinLines(lines));
}

TEST_F(EditHistoryTest, KeepsTheLatestHundredStepsAndLosesTheSavedStateBeyondThem) {
    OpenJob("job.JPT", MakeJobLines(3));
    for (int i = 0; i < 101; ++i)
        Run("edit 1 3 " + std::to_string(i));
    EXPECT_EQ(book.history.StepCount(), EditHistory::kMaxSteps);
    int undone = 0;
    while (Undo(book))
        ++undone;
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(book.table.Cell(1, 3), "0"); // the first edit is beyond the history
    EXPECT_TRUE(book.table.Modified());
}

TEST(EditHistoryBudget, ForgetsTheOldestStepsBeyondItsBytesAndKeepsTheNewest) {
    EditHistory history;
    history.Reset(false);
    for (int i = 0; i < 60; ++i) {
        EditStep step;
        step.kind = i == 59 ? EditKind::ekImport : EditKind::ekClear;
        step.rows.before_count = 1;
        step.rows.before.assign(1u << 20, 'x'); // a step as large as a cleared megabyte book
        history.Push(std::move(step));
    }
    EXPECT_LE(history.Bytes(), EditHistory::kMaxBytes);
    EXPECT_LT(history.StepCount(), 60u);
    EXPECT_EQ(history.UndoKind(), EditKind::ekImport);
    EXPECT_FALSE(history.AtSaved()); // the saved state went with the oldest steps

    EditStep huge;
    huge.rows.before.assign(EditHistory::kMaxBytes + 1, 'y');
    history.Push(std::move(huge));
    EXPECT_EQ(history.StepCount(), 1u); // the newest stays, however large
}

TEST_F(EditHistoryTest, AnEditNotYetLeftIsTakenBackByUndoToo) {
    OpenJob("job.JPT", MakeJobLines(3));
    Type(2, 0, "Q");
    EXPECT_FALSE(book.history.CanUndo()); // nothing finished yet, but it can be taken back
    EXPECT_EQ(UndoText(book), "撤销输入");
    EXPECT_TRUE(Undo(book));
    EXPECT_EQ(book.table.Cell(2, 0), "P2");
    EXPECT_FALSE(book.table.Modified());
    EXPECT_EQ(RedoText(book), "重做输入");
}

TEST_F(EditHistoryTest, NewOpenAndSaveAsStartAFreshHistory) {
    OpenJob("job.JPT", MakeJobLines(3));
    Clear(book);
    ASSERT_TRUE(book.history.CanUndo());
    prompts.AcceptFile(dir / "copy.JPT");
    ASSERT_TRUE(SaveAs(book).Done());
    EXPECT_FALSE(book.history.CanUndo());
    Clear(book);
    ASSERT_TRUE(New(book).Done());
    EXPECT_FALSE(book.history.CanUndo());
    Sort(book);
    OpenJob("job.JPT", MakeJobLines(3));
    EXPECT_FALSE(book.history.CanUndo());
    EXPECT_EQ(UndoText(book), "撤销");
    EXPECT_EQ(RedoText(book), "重做");
}

TEST(EditHistoryPacking, ItemsComeBackWhateverTheirBytes) {
    const std::vector<std::string> items = {"",
                                            "P1",
                                            std::string(300, 'x'),
                                            std::string("a\0b", 3),
                                            "\xB5\xE3\xBA\xC5",
                                            std::string(20000, '\x80')};
    EXPECT_EQ(UnpackItems(PackItems(items)), items);
    EXPECT_TRUE(UnpackItems(PackItems({})).empty());
}
