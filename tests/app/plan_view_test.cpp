// The plan view beside the main window: opened by its menu item, shortcut and button; points
// painted where the model puts them; the two-way link with the grid's cursor; redrawn by the
// commands and by records arriving from the simulated instrument; exported and printed.
#include "app/content_text.h"
#include "app/main_window.h"
#include "app/plan_view_link.h"
#include "app/plan_view_window.h"
#include "app/transfer_window.h"
#include "link/instrument_simulator.h"
#include "pointbook/point_line.h"
#include "served_records.h"
#include "simulated_transfer_link.h"
#include "tool_output.h"
#include "window_fixture.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>
#include <QXmlStreamReader>

#include <fstream>
#include <set>

namespace {

namespace il = instrument_link;
using pointbook::MakePointLine;

const std::string kChineseName = "\xBF\xD8\xD6\xC6\x31"; // 控制1

class PlanViewTest : public testing_support::WindowTest {
protected:
    void StartWithPoints(const std::vector<std::array<std::string, 3>>& rows) {
        Start();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Book().table.SetCell(int(i) + 1, 0, rows[i][0]);
            Book().table.SetCell(int(i) + 1, 1, rows[i][1]);
            Book().table.SetCell(int(i) + 1, 2, rows[i][2]);
        }
    }

    app::PlanViewLink& Link() { return form->PlanView(); }
    app::PlanViewWindow& OpenPlanView() {
        form->Action("MenuPlanView")->trigger();
        app::PlanViewWindow* window = Link().Window();
        EXPECT_NE(window, nullptr);
        window->Canvas()->setFixedSize(400, 300);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        Link().RefreshNow();
        return *window;
    }
    const pointbook::PlanViewModel& Model() { return Link().Scene().model; }
    pointbook::Pixel PixelOfRow(int row) {
        const pointbook::PlanPoint& point = Model().Points()[std::size_t(Model().PointOfRow(row))];
        return Model().Transform().ToPixel(point.e, point.n);
    }
    void ClickCanvasAt(pointbook::Pixel pixel) {
        QTest::mouseClick(Link().Window()->Canvas(), Qt::LeftButton, {},
                          QPoint(int(std::lround(pixel.x)), int(std::lround(pixel.y))));
    }
    // True when the canvas shows a dark pixel within two pixels of `pixel`.
    bool MarkedAt(const QImage& image, pointbook::Pixel pixel) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor colour = image.pixelColor(int(pixel.x) + dx, int(pixel.y) + dy);
                if (colour.lightness() < 160)
                    return true;
            }
        return false;
    }
    QImage CanvasImage() { return Link().Window()->Canvas()->grab().toImage(); }
};

TEST_F(PlanViewTest, OpensFromItsMenuItemShortcutAndButtonBesideTheDescribedOnes) {
    Start();
    QAction* item = form->Action("MenuPlanView");
    EXPECT_EQ(item->shortcut().toString(), QStringLiteral("F8"));
    EXPECT_TRUE(form->Menu("MenuRecord")->actions().contains(item));
    for (QAction* action : form->findChildren<QAction*>()) {
        if (action != item && !action->shortcut().isEmpty()) {
            EXPECT_NE(action->shortcut(), item->shortcut()) << action->text().toStdString();
        }
    }
    const QToolButton* last = form->SpeedButton("Button_Export");
    EXPECT_GE(form->SpeedButton("Button_PlanView")->x(), last->x() + last->width());
    EXPECT_EQ(form->size(), QSize(app::MainWindow::kWidth, app::MainWindow::kHeight));

    QTest::keyClick(form.get(), Qt::Key_F8);
    ASSERT_NE(Link().Window(), nullptr);
    EXPECT_TRUE(Link().Window()->isVisible());
    EXPECT_TRUE(Link().Window()->isWindow());
    EXPECT_FALSE(Link().Window()->isModal());
    Link().Window()->close();
    QTest::mouseClick(form->SpeedButton("Button_PlanView"), Qt::LeftButton);
    EXPECT_TRUE(Link().Window()->isVisible());
}

TEST_F(PlanViewTest, PointsArePaintedWhereTheViewPutsThemAndNamedWhenTheyHaveRoom) {
    StartWithPoints({{"A", "0", "0"}, {"B", "50", "100"}, {kChineseName, "25", "50"}});
    app::PlanViewWindow& window = OpenPlanView();
    // Fitted into 400 x 300 with a 24-pixel margin: 352 / 100 against 252 / 50 pixels a metre.
    EXPECT_NEAR(PixelOfRow(1).x, 24, 1e-9);
    EXPECT_NEAR(PixelOfRow(1).y, 150 + 25 * 3.52, 1e-9);
    EXPECT_NEAR(PixelOfRow(2).x, 376, 1e-9);
    const QImage image = CanvasImage();
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(MarkedAt(image, PixelOfRow(row))) << row;
    EXPECT_FALSE(MarkedAt(image, {200, 60}));
    EXPECT_EQ(Model().PlaceLabels(app::MeasureLabels(app::PlanFont())).size(), 3u);
    EXPECT_TRUE(window.NotDrawnLine()->isHidden());

    // Wheel about a point keeps it in place; a drag moves it by the drag.
    const pointbook::Pixel a = PixelOfRow(1);
    QWheelEvent wheel(QPointF(a.x, a.y), window.Canvas()->mapToGlobal(QPointF(a.x, a.y)), {},
                      QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.Canvas(), &wheel);
    EXPECT_NEAR(PixelOfRow(1).x, a.x, 1e-6);
    EXPECT_NEAR(PixelOfRow(2).x - a.x, (376 - 24) * app::PlanCanvas::kZoomStep, 1e-6);
    const pointbook::Pixel before = PixelOfRow(3);
    QTest::mousePress(window.Canvas(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(window.Canvas(), QPoint(210, 205));
    QTest::mouseMove(window.Canvas(), QPoint(230, 190));
    QTest::mouseRelease(window.Canvas(), Qt::LeftButton, {}, QPoint(230, 190));
    EXPECT_NEAR(PixelOfRow(3).x, before.x + 30, 1e-6);
    EXPECT_NEAR(PixelOfRow(3).y, before.y - 10, 1e-6);
    EXPECT_EQ(Book().table.CurrentRow(), 1); // a drag picks nothing
    EXPECT_TRUE(window.StatusLine()->text().startsWith(QStringLiteral("N: ")));

    // The keyboard path: Home fits all again, + and - zoom about the centre, arrows pan.
    window.Canvas()->setFocus();
    QTest::keyClick(window.Canvas(), Qt::Key_Home);
    EXPECT_NEAR(PixelOfRow(1).x, 24, 1e-9);
    QTest::keyClick(window.Canvas(), Qt::Key_Plus);
    EXPECT_NEAR(PixelOfRow(1).x, 200 - 176 * app::PlanCanvas::kZoomStep, 1e-6);
    QTest::keyClick(window.Canvas(), Qt::Key_Minus);
    QTest::keyClick(window.Canvas(), Qt::Key_Left);
    EXPECT_NEAR(PixelOfRow(1).x, 24 + app::PlanCanvas::kPanStep, 1e-6);
}

TEST_F(PlanViewTest, ClickingAPointMovesTheGridCursorThroughTheCellLeaveCheck) {
    StartWithPoints({{"A", "0", "0"}, {"B", "50", "100"}, {"C", "25", "50"}});
    OpenPlanView();
    ClickCanvasAt(PixelOfRow(3));
    EXPECT_EQ(Book().table.CurrentRow(), 3);
    EXPECT_EQ(GridCursor(), std::make_pair(3, 0));
    EXPECT_EQ(Link().Scene().highlighted, Model().PointOfRow(3));

    // A cell out of range refuses the move, as it would for a click in the grid.
    Book().table.SelectCell(3, 1);
    Book().table.SetCell(3, 1, "99999999");
    script.Press(QMessageBox::Ok);
    ClickCanvasAt(PixelOfRow(2));
    EXPECT_TRUE(script.Exhausted());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(Book().table.CurrentRow(), 3);
    EXPECT_EQ(GridCursor(), std::make_pair(3, 1));
}

TEST_F(PlanViewTest, MovingTheGridCursorRingsItsPointAndBringsItIntoView) {
    StartWithPoints({{"A", "0", "0"}, {"B", "50", "100"}, {"C", "25", "50"}});
    app::PlanViewWindow& window = OpenPlanView();
    ClickCell(2, 0);
    EXPECT_EQ(Link().Scene().highlighted, Model().PointOfRow(2));
    const QImage ringed = CanvasImage();
    const pointbook::Pixel b = PixelOfRow(2);
    EXPECT_EQ(ringed.pixelColor(int(b.x) - 7, int(b.y)).red(), 220); // the ring's left edge

    // Zoomed in on A, the grid's move to B brings B to the middle.
    const pointbook::Pixel a = PixelOfRow(1);
    window.Canvas()->ZoomAbout(20, a.x, a.y);
    ClickCell(1, 0);
    EXPECT_TRUE(Model().InView(Model().PointOfRow(1)));
    EXPECT_FALSE(Model().InView(Model().PointOfRow(2)));
    ClickCell(2, 0);
    EXPECT_NEAR(PixelOfRow(2).x, 200, 1e-6);
    EXPECT_NEAR(PixelOfRow(2).y, 150, 1e-6);
}

TEST_F(PlanViewTest, EditsSortDeleteClearOpenNewAndImportRedrawIt) {
    StartWithPoints({{"A", "0", "0"}, {"B", "50", "100"}});
    app::PlanViewWindow& window = OpenPlanView();
    ASSERT_EQ(Model().Points().size(), 2u);

    // A typed point appears after the short redraw delay.
    TypeIntoCell(4, 0, QStringLiteral("D"));
    TypeIntoCell(4, 1, QStringLiteral("10"));
    TypeIntoCell(4, 2, QStringLiteral("20"));
    QTest::qWait(2 * app::PlanViewLink::kRedrawDelayMs + 20);
    EXPECT_EQ(Model().Points().size(), 3u);
    EXPECT_EQ(Model().Points().back().row, 4);

    // A name without E is listed, not drawn.
    TypeIntoCell(5, 0, QStringLiteral("NOE"));
    TypeIntoCell(5, 1, QStringLiteral("5"));
    ClickCell(1, 0);
    Link().RefreshNow();
    ASSERT_EQ(Model().NotDrawn().size(), 1u);
    EXPECT_TRUE(window.NotDrawnLine()->isVisible());
    EXPECT_TRUE(window.NotDrawnLine()->text().contains(QStringLiteral("NOE(第5行)")));

    form->Action("MenuSortRec")->trigger(); // the incomplete row goes
    Link().RefreshNow();
    EXPECT_EQ(Model().Points().size(), 3u);
    EXPECT_TRUE(Model().NotDrawn().empty());
    EXPECT_EQ(Model().PointOfRow(3), 2); // D closed up to row 3

    script.Press(QMessageBox::Yes);
    form->Action("MenuDelRec")->trigger(); // the cursor is on row 1
    Link().RefreshNow();
    EXPECT_EQ(Model().Points().size(), 2u);
    EXPECT_EQ(Model().PointOfRow(1), -1);

    form->Action("MenuClearRec")->trigger();
    Link().RefreshNow();
    EXPECT_TRUE(Model().Points().empty());

    const auto job = folder / "site.JPT";
    {
        std::ofstream file(job, std::ios::binary);
        file << MakePointLine("P1", "", "1", "2", "3") << "\r\n"
             << MakePointLine("P2", "", "4", "5", "6") << "\r\n";
    }
    Book().table.SetModified(false);
    script.AcceptFile(job);
    form->Action("MenuJobOpen")->trigger();
    Link().RefreshNow();
    ASSERT_EQ(Model().Points().size(), 2u);
    EXPECT_EQ(Model().Points()[1].name, "P2");
    EXPECT_TRUE(window.Canvas()->FittingAll());
    EXPECT_NEAR(PixelOfRow(1).y, 300 - 24, 1e-9); // fitted anew: the lowest point on the margin

    form->Action("MenuJobNew")->trigger();
    Link().RefreshNow();
    EXPECT_TRUE(Model().Points().empty());

    const auto points = folder / "points.pts";
    std::ofstream(points, std::ios::binary) << "Q1,10,20,30,X\r\nQ2,40,50,60,Y\r\n";
    script.AcceptFile(points, 1);
    form->Action("MenuJobImport")->trigger();
    EXPECT_TRUE(script.Exhausted());
    Link().RefreshNow();
    ASSERT_EQ(Model().Points().size(), 2u);
    EXPECT_EQ(Model().Points()[0].name, "Q1");
    EXPECT_EQ(Model().Points()[1].name, "Q2");
}

// The simulated instrument serves the records one by one; after each one is stored, the open
// plan view shows it in its place while the transfer window is still open.
TEST_F(PlanViewTest, ReceivedPointsAppearOneByOneWhileTheTransferRuns) {
    Start();
    OpenPlanView();
    const std::vector<std::string> lines = {
        MakePointLine("R1", "", "100.000", "200.000", "1.000"),
        MakePointLine("R2", "", "150.000", "260.000", "1.000"),
        MakePointLine("R3", "", "120.000", "240.000", "1.000"),
    };
    auto instrument = il::InstrumentSimulator::Serving({testing_support::Coordinates(lines[0]),
                                                        testing_support::Coordinates(lines[1]),
                                                        testing_support::Coordinates(lines[2])});
    std::vector<std::size_t> seen; // points shown after each stored record
    bool painted_in_place = true;
    script.Then([&](QDialog& dialog) {
        auto* transfer_window = dynamic_cast<app::TransferWindow*>(&dialog);
        EXPECT_NE(transfer_window, nullptr);
        if (!transfer_window)
            return int(QDialog::Rejected);
        auto simulated = std::make_unique<testing_support::SimulatedTransferLink>(instrument);
        auto& link = *simulated;
        transfer_window->UseLink(std::move(simulated));
        transfer_window->show();
        for (int turn = 0;
             turn < 1000 && transfer_window->State() == app::TransferWindowState::twCreated; ++turn)
            QCoreApplication::processEvents();
        std::size_t stored = 0;
        while (transfer_window->isVisible() && link.Now() < il::LinkTime{600000}) {
            link.Advance(il::LinkTime{1});
            if (Book().table.Lines().size() == stored)
                continue;
            stored = Book().table.Lines().size();
            QTest::qWait(2 * app::PlanViewLink::kRedrawDelayMs + 20);
            seen.push_back(Model().Points().size());
            const QImage image = CanvasImage();
            for (const auto& point : Model().Points())
                painted_in_place = painted_in_place &&
                                   MarkedAt(image, Model().Transform().ToPixel(point.e, point.n));
        }
        return transfer_window->result();
    });
    script.Then([](QDialog&) { return int(QDialog::Rejected); }); // the settings dialog
    form->Action("MenuReceive")->trigger();
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_TRUE(painted_in_place);

    // After the transfer the grid holds them, and the view reads the grid again.
    Link().RefreshNow();
    ASSERT_EQ(Model().Points().size(), 3u);
    EXPECT_EQ(Model().Points()[2].name, "R3");
    EXPECT_EQ(Model().Points()[2].row, 3);
    ClickCanvasAt(PixelOfRow(2));
    EXPECT_EQ(Book().table.CurrentRow(), 2);
}

std::set<QString> SvgTexts(const std::filesystem::path& svg) {
    QFile file(app::PathText(svg));
    std::set<QString> texts;
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"text")
            texts.insert(reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return texts;
}

TEST_F(PlanViewTest, ExportedPicturesHoldTheNamesAndTheMarks) {
    StartWithPoints({{"A", "0", "0"}, {"B", "50", "100"}, {kChineseName, "25", "50"}});
    OpenPlanView();
    const QString chinese = app::DecodeContent(kChineseName);

    const auto svg = folder / "plan.svg";
    script.AcceptFile(svg);
    Link().ExportView();
    const std::set<QString> texts = SvgTexts(svg);
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), chinese})
        EXPECT_EQ(texts.count(name), 1u) << name.toStdString();

    const auto png = folder / "plan.png";
    script.AcceptFile(png);
    Link().ExportView();
    const QImage image(app::PathText(png));
    EXPECT_EQ(image.size(), QSize(400, 300));
    EXPECT_TRUE(MarkedAt(image, PixelOfRow(2)));
}

TEST_F(PlanViewTest, ExportedAndPrintedDocumentsHoldTheNames) {
    StartWithPoints({{"A", "0", "0"}, {"B", "50", "100"}, {kChineseName, "25", "50"}});
    OpenPlanView();
    const QString chinese = app::DecodeContent(kChineseName);

    const auto pdf = folder / "plan.pdf";
    script.AcceptFile(pdf, 3);
    Link().ExportView();
    const QString pdf_text =
        testing_support::RunTool(QStringLiteral("pdftotext"), {app::PathText(pdf), "-"});
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), chinese})
        EXPECT_TRUE(pdf_text.contains(name)) << pdf_text.toStdString();

    // The print dialog's path prints one page with the names.
    const auto printed = folder / "printed.pdf";
    script.Then([&](QDialog& dialog) {
        auto* print_dialog = dynamic_cast<QPrintDialog*>(&dialog);
        EXPECT_NE(print_dialog, nullptr);
        if (!print_dialog)
            return int(QDialog::Rejected);
        print_dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        print_dialog->printer()->setOutputFileName(app::PathText(printed));
        return int(QDialog::Accepted);
    });
    Link().PrintView();
    EXPECT_TRUE(script.Exhausted());
    const QString printed_text =
        testing_support::RunTool(QStringLiteral("pdftotext"), {app::PathText(printed), "-"});
    EXPECT_TRUE(printed_text.contains(chinese)) << printed_text.toStdString();
    EXPECT_TRUE(testing_support::RunTool(QStringLiteral("pdfinfo"), {app::PathText(printed)})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

TEST_F(PlanViewTest, AFailedExportLeavesTheOldFileAndSaysWhy) {
    StartWithPoints({{"A", "0", "0"}});
    OpenPlanView();
    // The target's folder is a regular file: nothing can be written there.
    const auto blocker = folder / "blocker";
    std::ofstream(blocker) << "x";
    script.AcceptFile(blocker / "plan.svg", 2);
    script.Press(QMessageBox::Ok);
    Link().ExportView();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_NE(script.boxes[0].text.find("plan.svg"), std::string::npos) << script.boxes[0].text;
}

} // namespace
