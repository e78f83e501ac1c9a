// The main window on the offscreen platform: start-up, the layout, editing the grid, the
// commands through their menus, keys and real dialogs, the text view and closing.
#include "app/main_window.h"

#include "app/cell_editor.h"
#include "app/content_text.h"
#include "app/plan_view_painter.h"
#include "app/status_panels.h"
#include "app/window_fonts.h"
#include "pointbook/cell_rules.h"
#include "pointbook/point_line.h"
#include "window_fixture.h"

#include <QImage>

#include "common/line_file.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QFrame>
#include <QGlyphRun>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QSignalSpy>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>

namespace {

using testing_support::WindowTest;
namespace fs = std::filesystem;

std::string Line(const char* name, const char* n, const char* e, const char* z = "1.000",
                 const char* code = "") {
    return pointbook::MakePointLine(name, code, n, e, z);
}

void WriteJob(const fs::path& file, const std::vector<std::string>& lines) {
    ASSERT_FALSE(common::WriteLineFile(file, lines));
}

std::vector<std::string> NumberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(Line(("P" + std::to_string(i)).c_str(), "100.5", "200.25"));
    return lines;
}

// ---- Start-up ----

TEST_F(WindowTest, StartsWithTheSplashAndAnEmptyCoordinateJob) {
    Start();
    ASSERT_EQ(script.about_boxes.size(), 1u);
    EXPECT_TRUE(script.about_boxes[0].timer_active);
    EXPECT_EQ(script.about_boxes[0].timer_interval, 1500);

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Job1--全站仪坐标记录文件"));
    EXPECT_EQ(form->size(), QSize(559, 735));
    EXPECT_TRUE(form->Grid()->isVisible());
    EXPECT_FALSE(form->TextView()->isVisible());
    EXPECT_EQ(form->GridModel()->rowCount(), 3000);
    EXPECT_EQ(Book().table.RowCount(), 3001);
    for (int row : {1, 2, 3000})
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(Cell(row, column), "");
    EXPECT_EQ(form->StatusBar()->PanelText(0), QString());
    EXPECT_EQ(form->StatusBar()->PanelText(1), QStringLiteral("总数:"));
    EXPECT_EQ(form->StatusBar()->PanelText(2), QStringLiteral("当前行:"));
    EXPECT_FALSE(Book().table.Modified());
    EXPECT_TRUE(Book().job.is_new);
    EXPECT_EQ(Book().job.counter, 1);
    EXPECT_EQ(Book().job.transfer_direction, desk::TransferDirection::tdReceive);
    EXPECT_TRUE(Book().job.coordinate_view);
    EXPECT_TRUE(Book().job.path.empty());
    EXPECT_EQ(Cursor(), std::make_pair(1, 0));
    EXPECT_EQ(GridCursor(), std::make_pair(1, 0));
}

TEST_F(WindowTest, TheGridHasItsColumnsRowsAndFonts) {
    Start();
    app::PointGrid* grid = form->Grid();
    const int widths[] = {96, 110, 110, 110, 96};
    const char* headers[] = {"  点    号", "      N", "      E", "      Z", "  特 征 码"};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(grid->columnWidth(column), widths[column]);
        EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(),
                  QString::fromUtf8(headers[column]));
    }
    EXPECT_TRUE(grid->verticalHeader()->isHidden());
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 22);
    EXPECT_EQ(grid->rowHeight(0), 22);
    EXPECT_EQ(grid->font().pixelSize(), 15);

    QPlainTextEdit* text = form->TextView();
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text->font().pixelSize(), 14);
    EXPECT_EQ(form->font().pixelSize(), 18);
}

// The family of the face a glyph run is drawn in. Qt 6.4's familyName() answers the first of
// the face's family names, which a fallback face on Windows has none of (reading past an empty
// list), so there the family is read from the face's own name table: its Windows-platform
// family name (UTF-16, big-endian), the US English one when it has several.
QString FamilyOf(const QRawFont& raw) {
#ifdef _WIN32
    const QByteArray table = raw.fontTable("name");
    const auto number = [&table](qsizetype at) {
        return at + 2 <= table.size() ? (quint8(table[at]) << 8) | quint8(table[at + 1]) : -1;
    };
    constexpr int kWindowsPlatform = 3, kFamilyName = 1, kUsEnglish = 0x409;
    QString family;
    for (int record = 0, count = number(2); record < count; ++record) {
        const qsizetype at = 6 + 12 * record;
        if (number(at) != kWindowsPlatform || number(at + 6) != kFamilyName)
            continue;
        const qsizetype from = number(4) + number(at + 10);
        const int length = number(at + 8);
        if (from + length > table.size())
            continue;
        QString name;
        for (qsizetype unit = from; unit + 1 < from + length; unit += 2)
            name += QChar(char16_t(number(unit)));
        if (family.isEmpty() || number(at + 4) == kUsEnglish)
            family = name;
    }
    return family;
#else
    return raw.familyName();
#endif
}

// The faces that draw the Chinese characters of `text` in `font`; "missing" for a glyph none has.
QStringList ChineseDrawingFaces(const QString& text, const QFont& font) {
    QString chinese;
    for (const QChar c : text)
        if (c.unicode() >= 0x2E80)
            chinese += c;
    QTextLayout layout(chinese, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        faces << (std::count(glyphs.begin(), glyphs.end(), 0u) ? QStringLiteral("missing")
                                                               : FamilyOf(run.rawFont()));
    }
    return faces;
}

// Left to itself the system draws Chinese in the CJK face it ranks first, often a Japanese one.
// fonts-noto-cjk comes with the build's packages; any other face may be installed or not, so a
// text is drawn either by its font's own face (a Song face that holds Chinese, say) or by one
// of the faces the window names for it, which after the first are Simplified Chinese ones.
TEST_F(WindowTest, ChineseTextsAreDrawnInSimplifiedChineseFaces) {
    Start();
    const QStringList chinese_faces = app::ChineseFaces();
    ASSERT_FALSE(chinese_faces.isEmpty());
    EXPECT_EQ(chinese_faces.first(), QStringLiteral("Noto Sans CJK SC"));
    for (const QString& face : chinese_faces) {
        const QRawFont raw = QRawFont::fromFont(QFont(face));
        EXPECT_TRUE(raw.supportsCharacter(QChar(0x70B9))) << face.toStdString();
    }
    const auto expect_simplified = [&](const QString& text, const QFont& font) {
        const QString own = QFontInfo(font).family();
        for (const QString& face : ChineseDrawingFaces(text, font))
            EXPECT_TRUE(face == own || font.families().contains(face))
                << text.toStdString() << " in " << face.toStdString();
    };
    for (const QMenu* menu : form->menuBar()->findChildren<QMenu*>()) {
        expect_simplified(menu->title(), form->menuBar()->font());
        for (const QAction* action : menu->actions())
            expect_simplified(action->text(), menu->font());
    }
    const QString sample = QString::fromUtf8("点号 特征码 提示 直骨");
    expect_simplified(sample, form->Grid()->font());
    expect_simplified(sample, form->TextView()->font());
    expect_simplified(sample, QApplication::font("QMessageBox"));
    expect_simplified(sample, QApplication::font());
    expect_simplified(sample, app::PlanFont());
}

TEST_F(WindowTest, TheToolbarHoldsItsButtonsEditAndBevels) {
    Start();
    EXPECT_EQ(form->Toolbar()->height(), 40);
    struct Button {
        const char* name;
        int x;
        const char* tooltip;
        const char* status;
    };
    const Button buttons[] = {
        {"Button_New", 10, "新建", "新建工作文件"},
        {"Button_Save", 42, "保存", "工作文件存盘"},
        {"Button_Open", 74, "打开", "打开一个工作文件"},
        {"Button_Print", 106, "打印", "打印工作文件"},
        {"Button_Sort", 158, "整理", "整理刷新点号记录"},
        {"Button_Del", 190, "删除", "删除一条点号记录"},
        {"Button_Clear", 222, "清空", "清空所有点号记录"},
        {"Button_Find", 408, "查找", "根据点号名查找点号"},
        {"Button_Import", 466, "接收", "从全站仪输入文件"},
        {"Button_Export", 508, "发送", "向全站仪输出文件"},
    };
    for (const Button& expected : buttons) {
        QToolButton* button = form->SpeedButton(expected.name);
        ASSERT_NE(button, nullptr) << expected.name;
        EXPECT_EQ(button->geometry().x(), expected.x) << expected.name;
        EXPECT_EQ(button->size(), QSize(28, 28)) << expected.name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(expected.tooltip)) << expected.name;
        EXPECT_EQ(button->statusTip(), QString::fromUtf8(expected.status)) << expected.name;
        EXPECT_FALSE(button->icon().isNull()) << expected.name;
    }
    EXPECT_EQ(form->SearchBox()->geometry(), QRect(278, 7, 120, 26));
    EXPECT_EQ(form->SearchBox()->toolTip(), QStringLiteral("键入点号名搜索"));
    EXPECT_EQ(form->SearchBox()->statusTip(), QStringLiteral("键入点号名搜索"));
    for (auto [name, x] : {std::pair{"Bevel2", 145}, {"Bevel4", 263}, {"Bevel5", 452}}) {
        auto* bevel = form->Toolbar()->findChild<QFrame*>(QString::fromLatin1(name));
        ASSERT_NE(bevel, nullptr) << name;
        EXPECT_EQ(bevel->x(), x) << name;
    }
}

TEST_F(WindowTest, TheMenusHoldEveryItemWithItsCaptionAndShortcut) {
    Start();
    struct Item {
        const char* menu;
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    const Item items[] = {
        {"JOB", "MenuJobNew", "新    建 ", "Ctrl+N"},
        {"JOB", "MenuJobOpen", "打    开", "Ctrl+O"},
        {"JOB", "MenuJobSave", "保    存", "Ctrl+S"},
        {"JOB", "MenuJobSaveAs", "另 存 为", ""},
        {"JOB", "MenuJobPrint", "打    印", "Ctrl+P"},
        {"JOB", "MenuJobImport", "导    入", ""},
        {"JOB", "MenuJobExport", "导    出", ""},
        {"JOB", "MenuJobExit", "退    出", "Ctrl+X"},
        {"MenuRecord", "MenuSortRec", "整   理", "Ctrl+U"},
        {"MenuRecord", "MenuDelRec", "删   除", "Ctrl+E"},
        {"MenuRecord", "MenuClearRec", "清   空", "Ctrl+L"},
        {"COMM", "MenuReceive", "接 收 ", "F9"},
        {"COMM", "Menu_Send", "发 送 ", "F10"},
        {"MenuTools", "MenuDefDataForm", "自定义导出数据格式", ""},
        {"HELP", "HelpAbout", "关    于", ""},
    };
    for (const Item& expected : items) {
        QAction* action = form->Action(expected.name);
        ASSERT_NE(action, nullptr) << expected.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(expected.caption)) << expected.name;
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(expected.shortcut))
            << expected.name;
        EXPECT_TRUE(form->Menu(expected.menu)->actions().contains(action)) << expected.name;
    }
    QStringList titles;
    for (QAction* menu : form->MenuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, QStringList({QStringLiteral("文  件"), QStringLiteral("记  录"),
                                   QStringLiteral("通  讯"), QStringLiteral("工  具"),
                                   QStringLiteral("帮  助")}));
    // Three separator lines in the file menu, after Save As, Print and Export.
    int separators = 0;
    for (QAction* action : form->Menu("JOB")->actions())
        separators += action->isSeparator();
    EXPECT_EQ(separators, 3);
}

TEST_F(WindowTest, TheStatusBarHasThreeFixedPanels) {
    Start();
    app::StatusPanels* bar = form->StatusBar();
    EXPECT_EQ(bar->height(), 25);
    EXPECT_FALSE(bar->isSizeGripEnabled());
    EXPECT_EQ(bar->Panel(0)->width(), 340);
    EXPECT_EQ(bar->Panel(1)->width(), 105);
    EXPECT_EQ(bar->Panel(2)->maximumWidth(), 120);
    EXPECT_EQ(bar->font().pixelSize(), 15);
    EXPECT_FALSE(bar->SimplePanel());
}

TEST_F(WindowTest, AHintGoesToPanelZeroAndTheTooltipPartStaysOut) {
    Start();
    QToolButton* button = form->SpeedButton("Button_Import");
    QTest::mouseMove(button, button->rect().center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form->StatusBar()->PanelText(0) == QStringLiteral("从全站仪输入文件"); }));
}

// ---- The command line ----

TEST_F(WindowTest, AnUpperCaseJobFileOnTheCommandLineIsOpened) {
    const fs::path job = folder / "Site.JPT";
    WriteJob(job,
             {Line("A1", "10.5", "20.5", "3.25", "KZ"), Line("\xbf\xd8\xd6\xc6\x31", "11", "21")});
    Start({job});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Site.JPT--全站仪坐标记录文件"));
    EXPECT_EQ(Cell(1, 0), "A1");
    EXPECT_EQ(Cell(1, 1), "10.5");
    EXPECT_EQ(Cell(1, 3), "3.25");
    EXPECT_EQ(Cell(1, 4), "KZ");
    EXPECT_EQ(form->GridModel()->index(1, 0).data().toString(), QStringLiteral("控制1"));
    EXPECT_EQ(form->StatusBar()->PanelText(1), QStringLiteral("点号总数:2"));
    EXPECT_FALSE(Book().job.is_new);
    EXPECT_EQ(Book().job.path, job);
}

// As a file manager passes a double-clicked job: its name as stored, in any case.
TEST_F(WindowTest, ALowerCaseJobFileOnTheCommandLineIsOpenedToo) {
    const fs::path job = folder / "Site.jpt";
    WriteJob(job, {Line("A1", "10.5", "20.5")});
    Start({job});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Site.jpt--全站仪坐标记录文件"));
    EXPECT_EQ(Cell(1, 0), "A1");
    EXPECT_FALSE(Book().job.is_new);
}

TEST_F(WindowTest, ALongJobOnTheCommandLineGrowsTheGrid) {
    const fs::path job = folder / "Long.JPT";
    WriteJob(job, NumberedLines(20000));
    Start({job});
    EXPECT_EQ(Book().table.RowCount(), 20001);
    EXPECT_EQ(form->GridModel()->rowCount(), 20000);
    EXPECT_EQ(form->GridModel()->index(19999, 0).data().toString(), QStringLiteral("P20000"));
    EXPECT_EQ(form->StatusBar()->PanelText(1), QStringLiteral("点号总数:20000"));
}

// Rows past 15999 are no records of Save's row rule: a long job is never cut without a word.
TEST_F(WindowTest, SavingALongJobOpenedOnTheCommandLineAsksBeforeItCutsTheLastRecord) {
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        std::size_t lines_after;
    } cases[] = {
        {"No: the job file stays whole", QMessageBox::No, 16000},
        {"Yes: the first 15999 records are written", QMessageBox::Yes, 15999},
    };
    for (const Case& save : cases) {
        SCOPED_TRACE(save.name);
        const fs::path job = folder / "Long.JPT";
        WriteJob(job, NumberedLines(16000));
        const std::size_t shown = script.boxes.size();
        Start({job});
        ASSERT_NE(TypeIntoCell(1, 4, QStringLiteral("KZ")), nullptr);
        QTest::keyClick(FocusWidget(), Qt::Key_Down);
        script.Press(save.answer);
        form->Action("MenuJobSave")->trigger();
        ASSERT_EQ(script.boxes.size(), shown + 1);
        EXPECT_EQ(script.boxes[shown].text, "工作文件只能保存前 15999 条记录，其后的 1 "
                                            "条记录将不被保存。仍要保存吗？");
        const common::ReadLinesResult read = common::ReadLineFile(job);
        ASSERT_FALSE(read.error);
        EXPECT_EQ(read.lines.size(), save.lines_after);
        EXPECT_EQ(read.lines.back().substr(0, 6), save.lines_after == 16000 ? "P16000" : "P15999");
        EXPECT_EQ(Book().table.Modified(), save.answer == QMessageBox::No);
        form.reset();
    }
}

TEST_F(WindowTest, AJobThatCannotBeReadOnTheCommandLineIsReportedAndTheWindowOpens) {
    script.Then([](QDialog&) { return int(QDialog::Accepted); });
    Start({folder / "Missing.JPT"});
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "StationLink");
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_NE(script.boxes[0].text.find("Missing.JPT"), std::string::npos);
    EXPECT_TRUE(form->isVisible());
}

// ---- Typing into the grid ----

namespace {

// Whether the grid as painted shows the frame around the cell at (row, column): the middles of
// the cell's four edges, just inside, have the frame's colour.
bool PaintedFramed(app::PointGrid& grid, int row, int column, const QColor& frame) {
    const QImage painted = grid.grab().toImage();
    const QModelIndex index = grid.model()->index(app::PointTableModel::ModelRow(row), column);
    const QRect cell = grid.visualRect(index).translated(grid.viewport()->pos());
    const QPoint centre = cell.center();
    const QPoint inside[] = {{cell.left() + 2, centre.y()},
                             {cell.right() - 2, centre.y()},
                             {centre.x(), cell.top() + 2},
                             {centre.x(), cell.bottom() - 2}};
    for (const QPoint& point : inside) {
        // A frame drawn inside the cell's editor: the edge's first three pixels inward.
        bool found = false;
        for (int step = -2; step <= 2 && !found; ++step) {
            const QPoint probe =
                point.x() == centre.x() ? point + QPoint(0, step) : point + QPoint(step, 0);
            found = painted.pixelColor(probe) == frame;
        }
        if (!found)
            return false;
    }
    return true;
}

} // namespace

TEST_F(WindowTest, TheCurrentCellIsFramedAndTheFrameFollowsTheCursor) {
    Start();
    app::PointGrid& grid = *form->Grid();
    app::CellEditor* editor = ClickCell(2, 1);
    ASSERT_NE(editor, nullptr);
    const QColor frame = editor->FrameColor();
    ASSERT_NE(frame, grid.palette().color(QPalette::Base));
    EXPECT_TRUE(PaintedFramed(grid, 2, 1, frame));
    EXPECT_FALSE(PaintedFramed(grid, 3, 1, frame));
    EXPECT_FALSE(PaintedFramed(grid, 2, 2, frame));

    QTest::keyClicks(FocusWidget(), QStringLiteral("12"));
    QTest::keyClick(FocusWidget(), Qt::Key_Return);
    ASSERT_EQ(Cursor(), std::make_pair(2, 2));
    EXPECT_TRUE(PaintedFramed(grid, 2, 2, frame));
    EXPECT_FALSE(PaintedFramed(grid, 2, 1, frame));

    // Still marked while the focus is in the search box.
    form->SearchBox()->setFocus();
    EXPECT_TRUE(PaintedFramed(grid, 2, 2, frame));
}

TEST_F(WindowTest, TypingEditsTheCurrentCellAtOnce) {
    Start();
    app::CellEditor* editor = TypeIntoCell(1, 0, QStringLiteral("AB-1"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(FocusWidget(), editor);
    EXPECT_EQ(Cell(1, 0), "AB1");
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(Cell(1, 0), "AB");
    EXPECT_TRUE(Book().table.Modified());
}

TEST_F(WindowTest, EachColumnFiltersTypedCharacters) {
    Start();
    struct Typing {
        int column;
        const char* typed;
        const char* cell;
    };
    const Typing typing[] = {
        {0, "Pt-1.", "Pt1"}, {1, "12a.5", "12.5"}, {2, "-3x4", "-34"},
        {3, "9z", "9"},      {4, "K z", "Kz"},
    };
    for (const Typing& expected : typing) {
        app::CellEditor* editor =
            TypeIntoCell(2, expected.column, QString::fromUtf8(expected.typed));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(Cell(2, expected.column), expected.cell) << expected.typed;
        QTest::keyClick(editor, Qt::Key_Backspace);
        EXPECT_EQ(Cell(2, expected.column),
                  std::string(expected.cell).substr(0, std::strlen(expected.cell) - 1))
            << expected.typed;
    }
}

TEST_F(WindowTest, EnterMovesRightAndFromTheLastColumnToTheNextRow) {
    Start();
    ClickCell(5, 0);
    for (int column = 1; column < 5; ++column) {
        QTest::keyClick(FocusWidget(), Qt::Key_Return);
        EXPECT_EQ(Cursor(), std::make_pair(5, column));
        EXPECT_EQ(GridCursor(), std::make_pair(5, column));
    }
    QTest::keyClick(FocusWidget(), Qt::Key_Return);
    EXPECT_EQ(Cursor(), std::make_pair(6, 0));
    EXPECT_EQ(form->StatusBar()->PanelText(2), QStringLiteral("当前行:6"));
    EXPECT_EQ(FocusWidget(), form->Grid()->Editor());
}

TEST_F(WindowTest, EnterInTheLastColumnOfTheLastRowStaysOnThatRow) {
    Start();
    ClickCell(3000, 4);
    EXPECT_EQ(Cursor(), std::make_pair(3000, 4));
    QTest::keyClick(FocusWidget(), Qt::Key_Enter);
    EXPECT_EQ(Cursor(), std::make_pair(3000, 0));
    EXPECT_EQ(GridCursor(), std::make_pair(3000, 0));
}

TEST_F(WindowTest, ACoordinateOutOfRangeKeepsTheCursorAndTheText) {
    Start();
    app::CellEditor* editor = TypeIntoCell(1, 1, QStringLiteral("10000000"));
    ASSERT_NE(editor, nullptr);
    // The box takes the focus from the editor while it is shown, as a real box does.
    script.Press(QMessageBox::Ok, [&] { form->SearchBox()->setFocus(); });
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, pointbook::kRangeMessage);
    EXPECT_EQ(script.boxes[0].title, "提示");
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
    EXPECT_EQ(GridCursor(), std::make_pair(1, 1));
    EXPECT_EQ(Cell(1, 1), "10000000");
    EXPECT_EQ(form->Grid()->Editor(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("10000000"));
    QApplication::processEvents();
    EXPECT_EQ(script.boxes.size(), 1u); // losing the focus ran no second check

    // A click elsewhere is refused the same way.
    script.Press(QMessageBox::Ok);
    ClickCell(4, 2);
    EXPECT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));

    editor = TypeIntoCell(1, 1, QStringLiteral("9999999.999"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));
    EXPECT_EQ(Cell(1, 1), "9999999.999");
    EXPECT_TRUE(script.Exhausted());
}

TEST_F(WindowTest, LeavingCellsCutsLongNamesAndRewritesNumbers) {
    Start();
    app::CellEditor* editor = TypeIntoCell(1, 0, QStringLiteral("ABCDEFGHIJ"));
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(Cursor(), std::make_pair(2, 0));
    EXPECT_EQ(Cell(1, 0), "ABCDEFGH");

    editor = TypeIntoCell(2, 0, QStringLiteral("ABCDEFGH"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Cell(2, 0), "ABCDEFGH");

    editor = TypeIntoCell(2, 1, QStringLiteral("007.50"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Cell(2, 1), "7.5");
    editor = ClickCell(2, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("7.5"));
}

TEST_F(WindowTest, PanelTwoAndTheCountFollowTheCursor) {
    Start();
    TypeIntoCell(1, 0, QStringLiteral("A"));
    TypeIntoCell(1, 1, QStringLiteral("1"));
    TypeIntoCell(1, 2, QStringLiteral("2"));
    ClickCell(7, 3);
    EXPECT_EQ(form->StatusBar()->PanelText(2), QStringLiteral("当前行:7"));
    EXPECT_EQ(form->StatusBar()->PanelText(1), QStringLiteral("总数:"));
    // The count is refreshed when the program waits for input.
    EXPECT_TRUE(RunEventLoopUntil([&] {
        return form->StatusBar()->PanelText(1) == QStringLiteral("总数:1");
    })) << form->StatusBar()->PanelText(1).toStdString();
}

// ---- Shortcuts while a cell is edited ----

TEST_F(WindowTest, EveryShortcutReachesItsCommandWhileACellIsEdited) {
    Start();
    struct Shortcut {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* action;
        std::function<void(testing_support::ModalScript&)> expect;
    };
    const Shortcut shortcuts[] = {
        {Qt::Key_N, Qt::ControlModifier, "MenuJobNew",
         [](auto& s) { s.Press(QMessageBox::Cancel); }},
        {Qt::Key_O, Qt::ControlModifier, "MenuJobOpen",
         [](auto& s) { s.Press(QMessageBox::Cancel); }},
        {Qt::Key_S, Qt::ControlModifier, "MenuJobSave", [](auto& s) { s.CancelFile(); }},
        {Qt::Key_P, Qt::ControlModifier, "MenuJobPrint", [](auto&) {}},
        {Qt::Key_X, Qt::ControlModifier, "MenuJobExit",
         [](auto& s) { s.Press(QMessageBox::Cancel); }},
        {Qt::Key_U, Qt::ControlModifier, "MenuSortRec", [](auto&) {}},
        {Qt::Key_E, Qt::ControlModifier, "MenuDelRec", [](auto& s) { s.Press(QMessageBox::No); }},
        {Qt::Key_L, Qt::ControlModifier, "MenuClearRec", [](auto&) {}},
        {Qt::Key_F9, Qt::NoModifier, "MenuReceive", [](auto& s) { s.Press(QMessageBox::Cancel); }},
        {Qt::Key_F10, Qt::NoModifier, "Menu_Send", [](auto&) {}},
    };
    for (const Shortcut& shortcut : shortcuts) {
        app::CellEditor* editor = TypeIntoCell(2, 0, QStringLiteral("AB"));
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(FocusWidget(), editor);
        QSignalSpy triggered(form->Action(shortcut.action), &QAction::triggered);
        shortcut.expect(script);
        QTest::keyClick(editor, shortcut.key, shortcut.modifiers);
        EXPECT_EQ(triggered.count(), 1) << shortcut.action;
        EXPECT_TRUE(script.Exhausted()) << shortcut.action;
        EXPECT_TRUE(form->isVisible()) << shortcut.action;
    }
}

TEST_F(WindowTest, TheSearchBoxLeavesTheMenuShortcutsToTheMenu) {
    Start();
    TypeIntoCell(1, 0, QStringLiteral("X")); // modified, so Exit asks
    form->SearchBox()->setFocus();
    QTest::keyClicks(form->SearchBox(), QStringLiteral("P1"));
    form->SearchBox()->selectAll();
    QSignalSpy exit(form->Action("MenuJobExit"), &QAction::triggered);
    script.Press(QMessageBox::Cancel);
    QTest::keyClick(form->SearchBox(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(exit.count(), 1);
    EXPECT_EQ(form->SearchBox()->text(), QStringLiteral("P1")); // not cut
    EXPECT_TRUE(script.Exhausted());
}

// ---- Exit ----

TEST_F(WindowTest, MenuExitAsksOnceAndCloses) {
    Start();
    TypeIntoCell(1, 0, QStringLiteral("A"));
    script.Press(QMessageBox::No);
    form->Action("MenuJobExit")->trigger();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "您要保存对工作文件所作的更改吗？");
    EXPECT_EQ(script.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TEST_F(WindowTest, TheCloseBoxAsksOnceAndCancelKeepsTheProgramRunning) {
    Start();
    TypeIntoCell(1, 0, QStringLiteral("A"));
    script.Press(QMessageBox::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(Cell(1, 0), "A");
    EXPECT_TRUE(Book().table.Modified());

    script.Press(QMessageBox::No);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(script.boxes.size(), 2u);
}

TEST_F(WindowTest, AnUnchangedJobClosesWithoutAQuestion) {
    Start();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(WindowTest, ExitWithYesSavesBeforeClosing) {
    Start();
    TypeIntoCell(1, 0, QStringLiteral("A"));
    TypeIntoCell(1, 1, QStringLiteral("1"));
    TypeIntoCell(1, 2, QStringLiteral("2"));
    script.Press(QMessageBox::Yes);
    script.AcceptFile(folder / "Kept.JPT");
    EXPECT_TRUE(form->close());
    EXPECT_EQ(testing_support::ReadBytes(folder / "Kept.JPT"),
              pointbook::MakePointLine("A", "", "1", "2", "0.000") + "\r\n");
}

// ---- Jobs through the real dialogs ----

TEST_F(WindowTest, TypedPointsAreSavedReopenedFoundSortedDeletedAndCleared) {
    Start();
    ClickCell(1, 0);
    for (const char* text : {"P1", "10", "20", "", "KZ", "P2", "11", "21", "5", ""}) {
        QTest::keyClicks(FocusWidget(), QString::fromLatin1(text));
        QTest::keyClick(FocusWidget(), Qt::Key_Return);
    }
    script.AcceptFile(folder / "Site");
    form->Action("MenuJobSave")->trigger();
    ASSERT_EQ(script.file_dialogs.size(), 1u);
    EXPECT_EQ(script.file_dialogs[0].title, "另存为");
    EXPECT_EQ(script.file_dialogs[0].proposed_name, "Job1");
    EXPECT_EQ(testing_support::ReadBytes(folder / "Site.JPT"),
              pointbook::MakePointLine("P1", "KZ", "10", "20", "0.000") + "\r\n" +
                  pointbook::MakePointLine("P2", "", "11", "21", "5") + "\r\n");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Site.JPT--全站仪坐标记录文件"));
    EXPECT_FALSE(Book().table.Modified());

    form->SpeedButton("Button_New")->click();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Job2--全站仪坐标记录文件"));
    EXPECT_EQ(Cell(1, 0), "");

    script.AcceptFile(folder / "Site.JPT");
    form->SpeedButton("Button_Open")->click();
    ASSERT_EQ(script.file_dialogs.size(), 2u);
    EXPECT_EQ(script.file_dialogs[1].title, "打开");
    EXPECT_EQ(script.file_dialogs[1].name_filters,
              QStringList({QStringLiteral("全站仪坐标记录文件(*.JPT)"),
                           QStringLiteral("文本文件(*.TXT)")}));
    EXPECT_EQ(Cell(2, 0), "P2");
    EXPECT_EQ(Cell(1, 3), "0.000");
    EXPECT_EQ(form->StatusBar()->PanelText(1), QStringLiteral("总数:2"));

    form->SearchBox()->setFocus();
    QTest::keyClicks(form->SearchBox(), QStringLiteral("p2"));
    QTest::keyClick(form->SearchBox(), Qt::Key_Return);
    EXPECT_EQ(Cursor(), std::make_pair(2, 0));
    EXPECT_EQ(FocusWidget(), form->Grid()->Editor());

    ClickCell(1, 0);
    script.Press(QMessageBox::Yes);
    form->SpeedButton("Button_Del")->click();
    EXPECT_EQ(script.boxes.back().text, "确定要删除该记录吗?");
    EXPECT_EQ(Cell(1, 0), "");
    EXPECT_EQ(form->StatusBar()->PanelText(1), QStringLiteral("总数:1"));

    form->SpeedButton("Button_Sort")->click();
    EXPECT_EQ(Cell(1, 0), "P2");
    EXPECT_EQ(Cell(2, 0), "");

    form->SpeedButton("Button_Clear")->click();
    EXPECT_EQ(Cell(1, 0), "");
    EXPECT_EQ(form->StatusBar()->PanelText(1), QStringLiteral("点号总数:0"));
    EXPECT_TRUE(script.Exhausted());
}

TEST_F(WindowTest, FindWithoutAMatchSaysSo) {
    const fs::path job = folder / "Site.JPT";
    WriteJob(job, {Line("A1", "10.5", "20.5")});
    Start({job});
    form->SearchBox()->setFocus();
    QTest::keyClicks(form->SearchBox(), QStringLiteral("ZZ"));
    script.Press(QMessageBox::Ok);
    form->SpeedButton("Button_Find")->click();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "当前文件中无此点号。");
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::NoIcon);
}

TEST_F(WindowTest, AFailedSaveIsShownInTheErrorBoxAndTheJobStaysModified) {
    Start();
    TypeIntoCell(1, 0, QStringLiteral("A"));
    fs::create_directory(folder / "Taken.JPT");
    script.AcceptFile(folder / "Taken.JPT");
    script.Press(QMessageBox::Yes); // replace it?
    script.Press(QMessageBox::Ok);  // the error box
    form->Action("MenuJobSaveAs")->trigger();
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(script.boxes[1].title, "StationLink");
    EXPECT_EQ(script.boxes[1].icon, QMessageBox::Critical);
    EXPECT_EQ(script.boxes[1].text.rfind("无法写入文件“", 0), 0u) << script.boxes[1].text;
    EXPECT_TRUE(Book().table.Modified());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Job1--全站仪坐标记录文件"));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowTest, OpenAndSaveAsEachKeepTheirDialogsLastFile) {
    const fs::path job = folder / "First.JPT";
    WriteJob(job, {Line("A1", "10.5", "20.5")});
    Start();
    script.AcceptFile(job);
    form->Action("MenuJobOpen")->trigger();
    script.CancelFile();
    form->Action("MenuJobOpen")->trigger();
    ASSERT_EQ(script.file_dialogs.size(), 2u);
    EXPECT_EQ(script.file_dialogs[1].proposed_name, "First.JPT");
    EXPECT_EQ(fs::path(script.file_dialogs[1].folder), fs::canonical(folder.path()));
}

// ---- The text view ----

TEST_F(WindowTest, TheTextViewDisablesEveryCoordinateOnlyCommand) {
    const fs::path notes = folder / "Notes.TXT";
    // A line of GB2312 text and a line with a byte that decodes to nothing.
    const std::vector<std::string> lines = {"\xb2\xe2\xd5\xbe A", "bad \x80 byte"};
    WriteJob(notes, lines);
    Start();
    script.AcceptFile(notes);
    form->Action("MenuJobOpen")->trigger();

    EXPECT_TRUE(form->TextView()->isVisible());
    EXPECT_FALSE(form->Grid()->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Notes.TXT"));
    const QString shown = form->TextView()->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("测站 A\nbad ")));
    EXPECT_TRUE(shown.contains(QChar(0xFFFD)));
    EXPECT_EQ(Book().table.Lines(), lines);
    EXPECT_TRUE(form->StatusBar()->SimplePanel());

    for (const char* name : {"MenuSortRec", "MenuDelRec", "MenuClearRec", "MenuJobImport",
                             "MenuJobExport", "Menu_Send"})
        EXPECT_FALSE(form->Action(name)->isEnabled()) << name;
    EXPECT_FALSE(form->Menu("MenuRecord")->menuAction()->isEnabled());
    for (const char* name :
         {"Button_Sort", "Button_Del", "Button_Clear", "Button_Find", "Button_Export"})
        EXPECT_FALSE(form->SpeedButton(name)->isEnabled()) << name;
    EXPECT_FALSE(form->SearchBox()->isEnabled());
    EXPECT_TRUE(form->SpeedButton("Button_Import")->isEnabled());
    EXPECT_TRUE(form->Action("MenuReceive")->isEnabled());

    form->TextView()->setFocus();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char* name : {"MenuSortRec", "MenuDelRec", "MenuClearRec", "Menu_Send"})
        spies.push_back(std::make_unique<QSignalSpy>(form->Action(name), &QAction::triggered));
    for (auto [key, modifiers] : {std::pair{Qt::Key_U, Qt::ControlModifier},
                                  {Qt::Key_E, Qt::ControlModifier},
                                  {Qt::Key_L, Qt::ControlModifier},
                                  {Qt::Key_F10, Qt::NoModifier}})
        QTest::keyClick(form->TextView(), key, modifiers);
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(Book().table.Lines(), lines);
    EXPECT_TRUE(script.Exhausted());

    // A hint now goes to the single panel.
    QToolButton* button = form->SpeedButton("Button_Import");
    QTest::mouseMove(form->TextView(), form->TextView()->rect().center());
    QTest::mouseMove(button, button->rect().center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form->StatusBar()->SimpleText() == QStringLiteral("从全站仪输入文件"); }));

    // New brings the grid back with every command.
    script.Press(QMessageBox::Cancel); // not asked: the opened text is unmodified
    form->Action("MenuJobNew")->trigger();
    EXPECT_TRUE(form->Grid()->isVisible());
    EXPECT_TRUE(form->Action("MenuSortRec")->isEnabled());
    EXPECT_TRUE(form->SearchBox()->isEnabled());
    EXPECT_FALSE(form->StatusBar()->SimplePanel());
}

// ---- About ----

TEST_F(WindowTest, HelpAboutShowsTheBoxWithoutItsTimer) {
    Start();
    script.Then([](QDialog&) { return int(QDialog::Rejected); });
    form->Action("HelpAbout")->trigger();
    ASSERT_EQ(script.about_boxes.size(), 2u);
    EXPECT_FALSE(script.about_boxes[1].timer_active);
    EXPECT_TRUE(script.Exhausted());
}

} // namespace
