// Printing through Qt's PDF output, read back with poppler's pdftotext and pdfinfo: the pages,
// the print command with its dialog, and the command from the main window's menu and toolbar.
#include "app/modal_window.h"
#include "app/point_book_printer.h"
#include "app/qt_prompts.h"
#include "app/window_fonts.h"
#include "pointbook/point_line.h"
#include "support/temp_dir.h"
#include "tool_output.h"
#include "window_fixture.h"

#include "common/line_file.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace app;
using pointbook::MakePointLine;
using pointbook::PrintLayout;
using testing_support::RunTool;
using testing_support::TempDir;

namespace {

const std::string kChineseName = "\xB5\xE3\xBA\xC5"; // 点号
const QString kBannerTitle = QString::fromUtf8("全站仪坐标记录文件");
const char* kCaption = "Job1--全站仪坐标记录文件";

// The text of one page (0 for all), laid out as printed.
QString PdfText(const std::filesystem::path& pdf, int page = 0) {
    QStringList arguments = {QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    arguments << PathText(pdf) << QStringLiteral("-");
    return RunTool(QStringLiteral("pdftotext"), arguments);
}

QString PdfInfo(const std::filesystem::path& pdf, const QString& key) {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {PathText(pdf)});
    const QRegularExpression field(QStringLiteral("^%1:\\s*(.*)$").arg(key),
                                   QRegularExpression::MultilineOption);
    return field.match(info).captured(1).trimmed();
}

int PdfPages(const std::filesystem::path& pdf) {
    return PdfInfo(pdf, QStringLiteral("Pages")).toInt();
}

// Runs of blanks as one: pdftotext turns the gaps between words into spaces only roughly, so
// the extracted text keeps the order of the words but not the number of spaces between them.
QString OneBlank(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return QString(text).replace(blanks, QStringLiteral(" "));
}

// True when every text of `parts` occurs in `text`, each after the one before, with runs of
// blanks on either side taken as one.
::testing::AssertionResult InOrder(const QString& printed, const QStringList& parts) {
    const QString text = OneBlank(printed);
    qsizetype from = 0;
    for (const QString& written : parts) {
        const QString part = OneBlank(written);
        const qsizetype at = text.indexOf(part, from);
        if (at < 0)
            return ::testing::AssertionFailure()
                   << "\"" << part.toStdString() << "\" missing after offset " << from << " in\n"
                   << text.toStdString();
        from = at + part.size();
    }
    return ::testing::AssertionSuccess();
}

// The record numbers at the start of the printed rows, in order.
std::vector<int> RecordNumbers(const QString& text) {
    std::vector<int> numbers;
    const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+P\\d+\\b"),
                                 QRegularExpression::MultilineOption);
    for (auto match = row.globalMatch(text); match.hasNext();)
        numbers.push_back(match.next().captured(1).toInt());
    return numbers;
}

std::vector<std::string> PointLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(MakePointLine("P" + std::to_string(i), "", std::to_string(i), "2", "3"));
    return lines;
}

void PrintToPdf(QPrinter& printer, const std::filesystem::path& pdf) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PathText(pdf));
}

// A PDF writer whose printer runs out of paper after its first page.
class OnePageWriter : public QPdfWriter {
public:
    using QPdfWriter::QPdfWriter;
    bool newPage() override { return false; }
};

// Answers every window with `answer`, counting them.
ModalHandler Answer(QDialog::DialogCode answer, int* shown) {
    return [answer, shown](QDialog&) {
        ++*shown;
        return int(answer);
    };
}

// Picks the PDF entry and the file name in the print dialog as a user would, then accepts it.
ModalHandler PrintToFileInDialog(const std::filesystem::path& pdf, int* shown) {
    return [pdf, shown](QDialog& dialog) {
        ++*shown;
        auto* print_dialog = dynamic_cast<QPrintDialog*>(&dialog);
        if (!print_dialog)
            return int(QDialog::Rejected);
        dialog.show(); // fills the list of printers, as exec() would
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file_name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!printers || !file_name)
            return int(QDialog::Rejected);
        printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
        file_name->setText(PathText(pdf));
        dialog.accept();
        return dialog.result();
    };
}

} // namespace

TEST(PrintPointBook, PdfShowsBannerHeaderAndNumberedPointsInOrder) {
    TempDir folder;
    const auto pdf = folder / "points.pdf";
    QPrinter printer;
    PrintToPdf(printer, pdf);
    const std::vector<std::string> lines = {
        MakePointLine(kChineseName, "K1", "100.000", "200.000", "3.5"),
        MakePointLine("A2", "", "1.5", "2.5", "3.5"),
        MakePointLine("A3", "TREE", "-1", "-2", ""),
    };
    ASSERT_FALSE(PrintPointBook(printer, lines, PrintLayout::plPointList));

    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(InOrder(text, {QString(58, '*'),          kBannerTitle,
                               QString(58, '*'),          QStringLiteral("NO."),
                               QStringLiteral("PT"),      QStringLiteral("CODE"),
                               QStringLiteral("N"),       QStringLiteral("E"),
                               QStringLiteral("Z"),       QStringLiteral("1"),
                               QString::fromUtf8("点号"), QStringLiteral("K1"),
                               QStringLiteral("100.000"), QStringLiteral("200.000"),
                               QStringLiteral("2"),       QStringLiteral("A2"),
                               QStringLiteral("3"),       QStringLiteral("A3"),
                               QStringLiteral("TREE"),    QStringLiteral("-2")}));
    EXPECT_FALSE(OneBlank(text).contains("* " + kBannerTitle));
}

TEST(PrintPointBook, NamesAndCoordinatesStandInColumnsForLatinAndChineseNames) {
    TempDir folder;
    const auto pdf = folder / "columns.pdf";
    QPrinter printer;
    PrintToPdf(printer, pdf);
    const std::vector<std::string> lines = {
        MakePointLine("A1", "TREE", "350.123", "120.456", "45.600"),
        MakePointLine(kChineseName, "K1", "1.5", "-2.25", "3"),
        MakePointLine("\xB5\xE3"
                      "B",
                      "", "-123456.789", "9999999.999", "-0.000"),
        MakePointLine("WWWWWWWW", "\xB5\xE3\xBA\xC5", "12", "13", "14"),
    };
    ASSERT_FALSE(PrintPointBook(printer, lines, PrintLayout::plPointList));

    // pdftotext -layout turns positions into character columns: in a fixed-pitch face every
    // value starts in the column of its header, whatever the name before it is made of.
    const QStringList rows = PdfText(pdf).split(QLatin1Char('\n'));
    const auto header = std::find_if(rows.begin(), rows.end(), [](const QString& row) {
        return row.startsWith(QStringLiteral("NO."));
    });
    ASSERT_NE(header, rows.end());
    const QRegularExpression n_e_z(QStringLiteral("\\bN\\s+E\\s+Z$"));
    ASSERT_TRUE(n_e_z.match(*header).hasMatch()) << header->toStdString();
    const qsizetype n_column = header->indexOf(QStringLiteral(" N ")) + 1;
    const qsizetype e_column = header->indexOf(QStringLiteral(" E ")) + 1;
    const qsizetype z_column = header->lastIndexOf(QStringLiteral(" Z")) + 1;
    const char* values[][3] = {{"350.123", "120.456", "45.600"},
                               {"1.5", "-2.25", "3"},
                               {"-123456.789", "9999999.999", "-0.000"},
                               {"12", "13", "14"}};
    int row_number = 0;
    for (const QString& row : rows) {
        if (row.isEmpty() || !row.front().isDigit())
            continue;
        SCOPED_TRACE(row.toStdString());
        ASSERT_LT(row_number, 4);
        const auto& [n, e, z] = values[row_number++];
        EXPECT_EQ(row.mid(n_column).section(QLatin1Char(' '), 0, 0), QString::fromLatin1(n));
        EXPECT_EQ(row.mid(e_column).section(QLatin1Char(' '), 0, 0), QString::fromLatin1(e));
        EXPECT_EQ(row.mid(z_column).section(QLatin1Char(' '), 0, 0), QString::fromLatin1(z));
        EXPECT_TRUE(row.at(n_column - 1).isSpace() && row.at(e_column - 1).isSpace() &&
                    row.at(z_column - 1).isSpace());
    }
    EXPECT_EQ(row_number, 4);
}

// Only fonts-noto-cjk, which the build's packages bring, is taken as installed: any other face
// on the machine (a "Noto Sans Mono" that fontconfig calls proportional, say) may be present
// or not.
TEST(PrintFont, IsTheFixedPitchCjkFaceAtTheDefaultSizeOrAStandInThatLinesUpChinese) {
    QFont base;
    base.setPointSize(11);
    const QFont font = PrintFont(base);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans Mono CJK SC"));
    const QFont stand_in = PrintFont(base, {QStringLiteral("No Such Face")});
    for (const QFont& chosen : {font, stand_in}) {
        const QString family = QFontInfo(chosen).family();
        SCOPED_TRACE(family.toStdString());
        EXPECT_EQ(chosen.pointSize(), 11);
        EXPECT_TRUE(LinesUpInColumns(chosen, true));
        // Two Latin characters are as wide as one Chinese character.
        const QFontMetricsF metrics(chosen);
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("WW")),
                         metrics.horizontalAdvance(QString::fromUtf8("点")));
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("i")),
                         metrics.horizontalAdvance(QStringLiteral("W")));
    }
}

TEST(PrintFont, AProportionalFaceOrOneWithoutChineseDoesNotLineUp) {
    QFont proportional;
    proportional.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    EXPECT_FALSE(LinesUpInColumns(proportional, true));
    EXPECT_FALSE(LinesUpInColumns(proportional, false));
    QFont mono;
    mono.setFamilies({QStringLiteral("Noto Sans Mono CJK SC")});
    EXPECT_TRUE(LinesUpInColumns(mono, true));
    EXPECT_TRUE(LinesUpInColumns(mono, false));
}

TEST(PrintPointBook, LaterPagesCarryTheFramedBannerAndTheNumbersGoOn) {
    TempDir folder;
    const auto pdf = folder / "long.pdf";
    QPrinter printer;
    PrintToPdf(printer, pdf);
    const auto lines = PointLines(150);
    ASSERT_FALSE(PrintPointBook(printer, lines, PrintLayout::plPointList));

    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 2);
    std::vector<int> numbers;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const QString text = PdfText(pdf, page);
        const QString title_row =
            page == 1 ? kBannerTitle
                      : "*" + QString(17, ' ') + kBannerTitle + QString(21, ' ') + "*";
        EXPECT_TRUE(InOrder(
            text, {QString(58, '*'), title_row, QString(58, '*'), QStringLiteral("NO.  PT")}));
        EXPECT_EQ(OneBlank(text).contains("* " + kBannerTitle), page > 1);
        const auto on_page = RecordNumbers(text);
        EXPECT_FALSE(on_page.empty());
        numbers.insert(numbers.end(), on_page.begin(), on_page.end());
    }
    ASSERT_EQ(numbers.size(), lines.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], static_cast<int>(i + 1));
}

TEST(PrintPointBook, MeasurementTextPrintsItsLinesUnchangedWithoutBanner) {
    TempDir folder;
    const auto pdf = folder / "text.pdf";
    QPrinter printer;
    PrintToPdf(printer, pdf);
    const std::vector<std::string> lines = {std::string(60, '-'), "\xB5\xE3\xBA\xC5: A1",
                                            "HR: 12.3456", "", "SD: 100.000"};
    ASSERT_FALSE(PrintPointBook(printer, lines, PrintLayout::plTextLines));

    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(InOrder(text, {QString(60, '-'), QString::fromUtf8("点号: A1"),
                               QStringLiteral("HR: 12.3456"), QStringLiteral("SD: 100.000")}));
    EXPECT_FALSE(text.contains(kBannerTitle));
    EXPECT_FALSE(text.contains(QStringLiteral("NO.")));
}

TEST(PrintPointBook, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    TempDir folder;
    testing_support::WriteBytes(folder / "plain", "x");
    QPrinter printer;
    PrintToPdf(printer, folder / "plain" / "points.pdf");
    const auto error = PrintPointBook(printer, PointLines(3), PrintLayout::plPointList);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->operation, "无法写入文件");
    EXPECT_EQ(testing_support::CountEntries(folder.path()), 1);
}

TEST(PrintPointBook, APrinterThatCannotBeginReportsIt) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat); // with no file to print into
    const auto error = PrintPointBook(printer, PointLines(3), PrintLayout::plPointList);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), "无法打印：打印机无法开始打印作业");
}

TEST(PaintPrintPages, AFailedPageTurnEndsTheJobWithThePagesSoFar) {
    TempDir folder;
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    common::Status error;
    {
        OnePageWriter writer(&document);
        error = PaintPrintPages(writer, PointLines(150), PrintLayout::plPointList);
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), "无法打印：打印机无法开始新的一页");
    const auto pdf = folder / "partial.pdf";
    testing_support::WriteBytes(pdf, document.data().toStdString());
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(InOrder(PdfText(pdf), {kBannerTitle, QStringLiteral("1    P1")}));
}

TEST(RunPrintCommand, PrintsToAPdfFileChosenInThePrintDialog) {
    TempDir folder;
    const auto pdf = folder / "job.pdf";
    int shown = 0;
    ScopedModalHandler handler(PrintToFileInDialog(pdf, &shown));
    QPrinter printer;
    ASSERT_FALSE(
        RunPrintCommand(printer, PointLines(3), PrintLayout::plPointList, kCaption, nullptr));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")),
              QString::fromUtf8("打印全站仪坐标文件Job1--全站仪坐标记录文件"));
    EXPECT_TRUE(InOrder(PdfText(pdf),
                        {kBannerTitle, QStringLiteral("1    P1"), QStringLiteral("3    P3")}));
}

TEST(RunPrintCommand, APdfFileNamedWithoutExtensionGetsPdf) {
    TempDir folder;
    int shown = 0;
    ScopedModalHandler handler(PrintToFileInDialog(folder / "job", &shown));
    QPrinter printer;
    ASSERT_FALSE(
        RunPrintCommand(printer, PointLines(3), PrintLayout::plPointList, kCaption, nullptr));
    EXPECT_FALSE(std::filesystem::exists(folder / "job"));
    EXPECT_EQ(PdfPages(folder / "job.pdf"), 1);
}

TEST(RunPrintCommand, CancellingTheDialogPrintsNothingButKeepsTheTitle) {
    TempDir folder;
    const auto pdf = folder / "job.pdf";
    int shown = 0;
    ScopedModalHandler handler(Answer(QDialog::Rejected, &shown));
    QPrinter printer;
    PrintToPdf(printer, pdf);
    const std::vector<std::string> lines = {"line"};
    EXPECT_FALSE(
        RunPrintCommand(printer, lines, PrintLayout::plTextLines, "Job2--全站仪测量文件", nullptr));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(printer.docName(), QString::fromUtf8("打印文件Job2--全站仪测量文件"));
}

TEST(RunPrintCommand, AnEmptyBookOpensNoDialogInEitherView) {
    TempDir folder;
    const auto pdf = folder / "job.pdf";
    int shown = 0;
    ScopedModalHandler handler(Answer(QDialog::Accepted, &shown));
    for (auto layout : {PrintLayout::plPointList, PrintLayout::plTextLines}) {
        QPrinter printer;
        PrintToPdf(printer, pdf);
        printer.setDocName(QStringLiteral("before"));
        EXPECT_FALSE(RunPrintCommand(printer, {}, layout, kCaption, nullptr));
        EXPECT_EQ(printer.docName(), QStringLiteral("before"));
    }
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST(RunPrintCommand, APrintErrorIsReturnedForTheErrorBox) {
    TempDir folder;
    testing_support::WriteBytes(folder / "plain", "x");
    ScopedModalHandler handler([](QDialog&) { return int(QDialog::Accepted); });
    QPrinter printer;
    PrintToPdf(printer, folder / "plain" / "job.pdf");
    const auto error =
        RunPrintCommand(printer, PointLines(2), PrintLayout::plPointList, kCaption, nullptr);
    ASSERT_TRUE(error);
    EXPECT_NE(error->Message().find("job.pdf"), std::string::npos);
}

// ---- From the main window ----

namespace {

using testing_support::WindowTest;

// Sets the printer behind the print dialog directly, as the dialog would on OK.
testing_support::ModalScript::Step AcceptPrinterFile(const std::filesystem::path& pdf) {
    return [pdf](QDialog& dialog) {
        auto* print_dialog = dynamic_cast<QPrintDialog*>(&dialog);
        EXPECT_NE(print_dialog, nullptr) << "expected the print dialog";
        if (!print_dialog)
            return int(QDialog::Rejected);
        PrintToPdf(*print_dialog->printer(), pdf);
        return int(QDialog::Accepted);
    };
}

} // namespace

TEST_F(WindowTest, MenuPrintPrintsTheGridAsItStandsAndChangesNothingOfTheJob) {
    const auto job = folder / "Site.JPT";
    ASSERT_FALSE(common::WriteLineFile(job, {MakePointLine(kChineseName, "KZ", "10.5", "20.5", "3"),
                                             MakePointLine("A2", "", "11", "21", "4"),
                                             MakePointLine("A3", "", "12", "22", "5")}));
    Start({job});
    // A record typed since the job was opened, and an edit still open in its cell.
    ClickCell(4, 0);
    for (const char* text : {"NEW4", "13", "23"}) {
        QTest::keyClicks(FocusWidget(), QString::fromLatin1(text));
        QTest::keyClick(FocusWidget(), Qt::Key_Return);
    }
    ASSERT_TRUE(TypeIntoCell(2, 1, QStringLiteral("99.5")));
    ASSERT_EQ(Cell(2, 1), "99.5");
    const std::vector<std::string> lines_before = Book().table.Lines();
    const auto cursor_before = Cursor();
    ASSERT_TRUE(Book().table.Modified());

    const auto pdf = folder / "site.pdf";
    int shown = 0;
    script.Then(PrintToFileInDialog(pdf, &shown));
    form->Action("MenuJobPrint")->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(script.Exhausted());

    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")),
              QString::fromUtf8("打印全站仪坐标文件Site.JPT--全站仪坐标记录文件"));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(InOrder(text, {kBannerTitle, QStringLiteral("NO.  PT"), QStringLiteral("1"),
                               QString::fromUtf8("点号"), QStringLiteral("2    A2"),
                               QStringLiteral("99.5 21"), QStringLiteral("3    A3"),
                               QStringLiteral("4    NEW4 13 23 0.000")}));
    EXPECT_FALSE(text.contains(QStringLiteral(" 11 ")));

    EXPECT_EQ(Book().table.Lines(), lines_before);
    EXPECT_TRUE(Book().table.Modified());
    EXPECT_EQ(Cursor(), cursor_before);
    EXPECT_EQ(GridCursor(), cursor_before);
    EXPECT_EQ(Cell(2, 1), "99.5");
}

TEST_F(WindowTest, PrintingAGridWithoutRecordsOpensNoDialog) {
    const auto job = folder / "Site.JPT";
    ASSERT_FALSE(common::WriteLineFile(job, {MakePointLine("A1", "", "1", "2", "3")}));
    Start({job});
    script.Press(QMessageBox::Yes);
    form->Action("MenuDelRec")->trigger();
    ASSERT_EQ(Cell(1, 0), "");
    form->Action("MenuJobPrint")->trigger(); // an unscripted window would fail the test
    EXPECT_TRUE(script.Exhausted());
    EXPECT_EQ(Book().table.Lines().size(), 1u);
}

TEST_F(WindowTest, ThePrintButtonPrintsAMeasurementJobAsPlainLines) {
    const auto job = folder / "Survey.TXT";
    ASSERT_FALSE(common::WriteLineFile(job, {std::string(60, '-'), "HR: 12.3456", "SD: 1.5"}));
    Start();
    script.AcceptFile(job, 2);
    form->Action("MenuJobOpen")->trigger();
    ASSERT_FALSE(Book().job.coordinate_view);

    const auto pdf = folder / "survey.pdf";
    script.Then(AcceptPrinterFile(pdf));
    form->SpeedButton("Button_Print")->click();
    EXPECT_TRUE(script.Exhausted());

    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")), QString::fromUtf8("打印文件Survey.TXT"));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(InOrder(
        text, {QString(60, '-'), QStringLiteral("HR: 12.3456"), QStringLiteral("SD: 1.5")}));
    EXPECT_FALSE(text.contains(kBannerTitle));
}

TEST_F(WindowTest, PrintingAnEmptyJobShowsNothing) {
    Start();
    form->Action("MenuJobPrint")->trigger(); // an unscripted window would fail the test
    form->SpeedButton("Button_Print")->click();
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(WindowTest, APrintFailureIsShownInTheErrorBox) {
    const auto job = folder / "Site.JPT";
    ASSERT_FALSE(common::WriteLineFile(job, {MakePointLine("A1", "", "1", "2", "3")}));
    Start({job});
    testing_support::WriteBytes(folder / "plain", "x");
    script.Then(AcceptPrinterFile(folder / "plain" / "site.pdf"));
    script.Press(QMessageBox::Ok);
    form->Action("MenuJobPrint")->trigger();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(script.boxes[0].text.rfind("无法写入文件“", 0), 0u) << script.boxes[0].text;
    EXPECT_NE(script.boxes[0].text.find("site.pdf"), std::string::npos);
    EXPECT_EQ(Book().table.Lines().size(), 1u);
}
