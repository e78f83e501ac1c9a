// Other instruments' files imported from the main window's 文件 menu: the item's own dialog with
// the four instrument formats, the records in the table as an import shows them, the report of
// what was passed over, and a file that cannot be read leaving the job as it was.
#include "app/main_window.h"

#include "app/status_panels.h"
#include "common/line_file.h"
#include "pointbook/point_line.h"
#include "window_fixture.h"

#include <QAction>

namespace {

using testing_support::WriteBytes;

class InstrumentImportTest : public testing_support::WindowTest {
protected:
    void StartWithJob() {
        job = {pointbook::MakePointLine("OLD1", "", "1", "2", "3")};
        ASSERT_FALSE(common::WriteLineFile(folder / "Old.JPT", job));
        Start({folder / "Old.JPT"});
    }
    void ImportFromInstrument() { form->Action("MenuInstrumentImport")->trigger(); }

    std::vector<std::string> job;
};

TEST_F(InstrumentImportTest, ReadsTheChosenFormatIntoTheTableAndReportsWhatItPassedOver) {
    StartWithJob();
    WriteBytes(folder / "site.gsi",
               "*110001+0000000000000P01 71....+000000000000TREE 81...0+0000000512873460 "
               "82...0+0000004420123456 83...0+0000000000045600 \r\n"
               "*110002+0000000000000P02 21.324+0000000009000000 22.324+0000000009000000 \r\n"
               "*110003+0000000000000P03 81...0+0000000512880000 82...0+0000004420130000 \r\n");
    script.AcceptFile(folder / "site.gsi", 1);
    script.Press(QMessageBox::Ok);
    ImportFromInstrument();
    EXPECT_TRUE(script.Exhausted());

    EXPECT_EQ(Book().table.Lines(),
              (std::vector<std::string>{
                  pointbook::MakePointLine("P01", "TREE", "4420123.456", "512873.460", "45.600"),
                  pointbook::MakePointLine("P03", "", "4420130.000", "512880.000", "")}));
    EXPECT_EQ(Cell(1, 0), "P01");
    EXPECT_EQ(Cell(1, 1), "4420123.456");
    EXPECT_EQ(Cell(1, 4), "TREE");
    EXPECT_EQ(Cell(2, 0), "P03");
    EXPECT_EQ(form->StatusBar()->PanelText(1), QStringLiteral("点号总数:2"));
    EXPECT_EQ(Cursor(), std::make_pair(1, 0));
    EXPECT_TRUE(Book().job.is_new);

    ASSERT_EQ(script.file_dialogs.size(), 1u);
    EXPECT_EQ(script.file_dialogs[0].title, "从其他仪器导入");
    EXPECT_EQ(script.file_dialogs[0].name_filters,
              QStringList({QStringLiteral("徕卡 GSI-8/GSI-16 文件(*.gsi *.GSI)"),
                           QStringLiteral("索佳 SDR33 文件(*.sdr *.SDR)"),
                           QStringLiteral("RW5 原始数据文件(*.rw5 *.RW5)"),
                           QStringLiteral("尼康 RAW 文件(*.raw *.RAW)")}));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "提示");
    EXPECT_EQ(script.boxes[0].text, "1 条记录只有测量值、没有坐标，未导入（第一条在第 2 行）");
}

TEST_F(InstrumentImportTest, AFileThatCannotBeReadLeavesTheJobAsItWas) {
    StartWithJob();
    const QString panel = form->StatusBar()->PanelText(1);
    script.AcceptFile(folder / "missing.rw5", 3);
    script.Press(QMessageBox::Ok);
    script.Press(QMessageBox::Ok);
    ImportFromInstrument();
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(script.boxes[0].text, "导入错误！");
    EXPECT_NE(script.boxes[1].text.find("missing.rw5"), std::string::npos);
    EXPECT_EQ(Book().table.Lines(), job);
    EXPECT_EQ(Cell(1, 0), "OLD1");
    EXPECT_EQ(form->StatusBar()->PanelText(1), panel);
    EXPECT_FALSE(Book().job.is_new);
}

TEST_F(InstrumentImportTest, UndoBringsBackTheJobAsItWas) {
    StartWithJob();
    WriteBytes(folder / "a.rw5", "MO,UN1\r\nSP,PN7,N 1,E 2,EL3,--\r\n");
    script.AcceptFile(folder / "a.rw5", 3);
    ImportFromInstrument();
    ASSERT_EQ(Cell(1, 0), "7");
    ASSERT_TRUE(Book().job.is_new);
    form->Action("MenuUndo")->trigger();
    EXPECT_EQ(Book().table.Lines(), job);
    EXPECT_EQ(Cell(1, 0), "OLD1");
    EXPECT_FALSE(Book().job.is_new);
}

TEST_F(InstrumentImportTest, TheDescribedImportDialogKeepsItsOwnEntry) {
    StartWithJob();
    WriteBytes(folder / "a.raw", "CO,Dist Units: Metres\r\nMP,1,,10,20,30,\r\n");
    script.AcceptFile(folder / "a.raw", 4);
    ImportFromInstrument();
    ASSERT_EQ(Book().table.Lines().size(), 1u);
    EXPECT_EQ(Book().dialogs.LastChoice(desk::FileDialog::fdOpen).filter_index, 1);
    EXPECT_TRUE(Book().dialogs.LastChoice(desk::FileDialog::fdOpen).path.empty() ||
                Book().dialogs.LastChoice(desk::FileDialog::fdOpen).path != folder / "a.raw");
}

} // namespace
