// The 记录 menu's undo and redo items: their texts and enabled states, and their keys.
#include "common/line_file.h"
#include "pointbook/point_line.h"
#include "window_fixture.h"

#include <QAction>
#include <QMenu>

using testing_support::WindowTest;

namespace {

std::vector<std::string> ThreeRecords() {
    return {pointbook::MakePointLine("A1", "", "1", "2", "3"),
            pointbook::MakePointLine("A2", "", "4", "5", "6"),
            pointbook::MakePointLine("A3", "", "7", "8", "9")};
}

} // namespace

class UndoItemsTest : public WindowTest {
protected:
    void OpenThreeRecords(const char* name = "job.JPT") {
        const std::filesystem::path file = folder / name;
        testing_support::WriteBytes(file, common::JoinLines(ThreeRecords()));
        ASSERT_TRUE(desk::OpenFile(Book(), file).Done());
    }
    QAction* Undo() { return form->Action("MenuUndo"); }
    QAction* Redo() { return form->Action("MenuRedo"); }
    void Press(QKeyCombination key) {
        QTest::keyClick(form.get(), key.key(), key.keyboardModifiers());
    }
};

TEST_F(UndoItemsTest, NameWhatTheyWouldTakeBackAndFollowTheKeys) {
    Start();
    OpenThreeRecords();
    ASSERT_NE(Undo(), nullptr);
    ASSERT_NE(Redo(), nullptr);
    EXPECT_TRUE(form->Menu("MenuRecord")->actions().contains(Undo()));
    EXPECT_EQ(Undo()->text(), QStringLiteral("撤销"));
    EXPECT_EQ(Redo()->text(), QStringLiteral("重做"));
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_FALSE(Redo()->isEnabled());
    EXPECT_EQ(Undo()->shortcut().toString(), QStringLiteral("Ctrl+Z"));
    EXPECT_EQ(Redo()->shortcuts(),
              QList<QKeySequence>({QKeySequence(QStringLiteral("Ctrl+Y")),
                                   QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));

    form->Action("MenuClearRec")->trigger();
    EXPECT_EQ(Cell(1, 0), "");
    EXPECT_EQ(Undo()->text(), QStringLiteral("撤销清空"));
    EXPECT_TRUE(Undo()->isEnabled());

    Press(Qt::ControlModifier | Qt::Key_Z);
    EXPECT_EQ(Cell(2, 0), "A2");
    EXPECT_EQ(Book().table.Lines(), ThreeRecords());
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_EQ(Redo()->text(), QStringLiteral("重做清空"));
    EXPECT_FALSE(Book().table.Modified());

    Press(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z);
    EXPECT_EQ(Cell(2, 0), "");
    Press(Qt::ControlModifier | Qt::Key_Z);
    Press(Qt::ControlModifier | Qt::Key_Y);
    EXPECT_EQ(Cell(2, 0), "");
    EXPECT_FALSE(Redo()->isEnabled());
}

TEST_F(UndoItemsTest, TakeBackACellEditTypedInTheGrid) {
    Start();
    OpenThreeRecords();
    TypeIntoCell(2, 0, QStringLiteral("B7"));
    EXPECT_EQ(Undo()->text(), QStringLiteral("撤销输入"));
    EXPECT_TRUE(Undo()->isEnabled());
    ClickCell(3, 1); // the edit is finished once its cell is left
    EXPECT_EQ(Cell(2, 0), "B7");
    Press(Qt::ControlModifier | Qt::Key_Z);
    EXPECT_EQ(Cell(2, 0), "A2");
    EXPECT_FALSE(Book().table.Modified());
}

TEST_F(UndoItemsTest, AreDisabledInTheTextView) {
    Start();
    OpenThreeRecords();
    form->Action("MenuClearRec")->trigger();
    const std::filesystem::path text = folder / "notes.TXT";
    testing_support::WriteBytes(text, "some text\r\n");
    ASSERT_TRUE(desk::OpenFile(Book(), text).Done());
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_FALSE(Redo()->isEnabled());
}
