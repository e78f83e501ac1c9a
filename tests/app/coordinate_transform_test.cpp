// The coordinate transformation in the window, on the offscreen platform: its item after the
// described one of the tools menu, the dialog driven through the modal handler, the fit from a
// file of common points with the residual table, a point left out by unticking it, the
// parameters saved and loaded, and their application to the job as one undo step that marks it
// modified.
#include "app/coordinate_transform_dialog.h"

#include "common/line_file.h"
#include "desk/undo_commands.h"
#include "exchange/point_transform.h"
#include "pointbook/point_line.h"
#include "pointbook/point_table.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

constexpr int kPoints = 16;
constexpr int kN = static_cast<int>(pointbook::Column::coN);
constexpr int kE = static_cast<int>(pointbook::Column::coE);
constexpr int kZ = static_cast<int>(pointbook::Column::coZ);
constexpr double kShiftN = 3380000.25, kShiftE = 500000.75, kRotation = 100, kScale = 10;

std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

double LocalN(int i) {
    return 1000 + 125.0 * ((i * 7) % kPoints);
}
double LocalE(int i) {
    return 2000 + 125.0 * ((i * 5) % kPoints);
}

// The point moved by the known four parameters.
std::pair<double, double> Moved(double n, double e) {
    const double a = kRotation / 206264.80624709636, k = 1 + kScale * 1e-6;
    return {kShiftN + k * (n * std::cos(a) - e * std::sin(a)),
            kShiftE + k * (n * std::sin(a) + e * std::cos(a))};
}

class CoordinateTransformTest : public testing_support::WindowTest {
protected:
    void SetUp() override {
        std::vector<std::string> job;
        std::string targets;
        for (int i = 0; i < kPoints; ++i) {
            const std::string name = "K" + std::to_string(i + 1);
            job.push_back(
                pointbook::MakePointLine(name, "", Fixed(LocalN(i)), Fixed(LocalE(i)), "10.000"));
            auto [n, e] = Moved(LocalN(i), LocalE(i));
            if (i == 2)
                n += 0.5; // K3 does not follow the others
            targets += name + ",," + Fixed(n) + "," + Fixed(e) + ",10.000\r\n";
        }
        ASSERT_FALSE(common::WriteLineFile(folder / "Local.JPT", job));
        WriteBytes(folder / "common.csv", targets);
        Start({folder / "Local.JPT"});
    }

    QAction* Item() { return form->findChild<QAction*>(QStringLiteral("MenuCoordinateTransform")); }

    // The next dialog is handed to `drive`, which answers what the dialog did.
    void Drive(std::function<void(app::CoordinateTransformDialog&)> drive) {
        script.Then([drive](QDialog& dialog) {
            auto* transform = dynamic_cast<app::CoordinateTransformDialog*>(&dialog);
            EXPECT_NE(transform, nullptr) << "expected the coordinate transformation dialog";
            if (!transform)
                return int(QDialog::Rejected);
            drive(*transform);
            return transform->result();
        });
    }
};

TEST_F(CoordinateTransformTest, SitsAfterTheDescribedItemOfTheToolsMenu) {
    ASSERT_NE(Item(), nullptr);
    EXPECT_EQ(Item()->text().toStdString(), "坐标转换…");
    const QList<QAction*> items = form->Menu("MenuTools")->actions();
    EXPECT_EQ(items.indexOf(Item()), items.indexOf(form->Action("MenuDefDataForm")) + 1);
}

TEST_F(CoordinateTransformTest, FitsFlagsLeavesOutSavesAndAppliesAsOneUndoStep) {
    const fs::path params = folder / "tie.txt";
    Drive([&](app::CoordinateTransformDialog& dialog) {
        EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
        EXPECT_FALSE(dialog.FromCrsEdit()->isEnabled());
        dialog.ModelBox()->setCurrentIndex(0);
        dialog.FileEdit()->setText(QString::fromStdString((folder / "common.csv").string()));
        dialog.Fit();
        EXPECT_EQ(dialog.ProblemLabel()->text().toStdString(), "");
        QTableWidget* table = dialog.PointsTable();
        ASSERT_EQ(table->rowCount(), kPoints);
        for (int row = 0; row < kPoints; ++row)
            EXPECT_EQ(table->item(row, 4)->text().isEmpty(), row != 2) << row;
        EXPECT_NE(dialog.ReportView()->toPlainText().toStdString().find("> 3 x RMS"),
                  std::string::npos);
        // Left out, K3 spoils nothing and shows its half metre.
        table->item(2, 0)->setCheckState(Qt::Unchecked);
        for (int row = 0; row < kPoints; ++row)
            EXPECT_TRUE(table->item(row, 4)->text().isEmpty()) << row;
        EXPECT_NEAR(table->item(2, 1)->text().toDouble(), 0.5, 0.002);
        const std::string report = dialog.ReportView()->toPlainText().toStdString();
        EXPECT_NE(report.find("15 common points used, 1 left out"), std::string::npos) << report;
        dialog.ParamsEdit()->setText(QString::fromStdString(params.string()));
        dialog.SaveParams();
        EXPECT_TRUE(dialog.ApplyButton()->isEnabled());
        dialog.Apply();
    });
    Item()->trigger();
    EXPECT_TRUE(script.Exhausted());
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_NE(ReadBytes(params).find("model = four"), std::string::npos);

    for (int i = 0; i < kPoints; ++i) {
        const auto [n, e] = Moved(LocalN(i), LocalE(i));
        EXPECT_NEAR(std::stod(Cell(i + 1, kN)), n, 0.0015) << i;
        EXPECT_NEAR(std::stod(Cell(i + 1, kE)), e, 0.0015) << i;
        EXPECT_EQ(Cell(i + 1, kZ), "10.000");
    }
    EXPECT_TRUE(Book().table.Modified());
    EXPECT_EQ(desk::UndoText(Book()), "撤销转换");
    ASSERT_TRUE(desk::Undo(Book()));
    EXPECT_EQ(Cell(1, kN), Fixed(LocalN(0)));
    EXPECT_FALSE(Book().table.Modified());

    // The saved parameters, loaded, move the job alike.
    Drive([&](app::CoordinateTransformDialog& dialog) {
        dialog.ParamsEdit()->setText(QString::fromStdString(params.string()));
        dialog.LoadParams();
        EXPECT_NE(dialog.ReportView()->toPlainText().toStdString().find("rotation = "),
                  std::string::npos);
        dialog.Apply();
    });
    Item()->trigger();
    EXPECT_TRUE(script.Exhausted());
    const auto [n, e] = Moved(LocalN(0), LocalE(0));
    EXPECT_NEAR(std::stod(Cell(1, kN)), n, 0.0015);
    EXPECT_NEAR(std::stod(Cell(1, kE)), e, 0.0015);
}

TEST_F(CoordinateTransformTest, FitsSevenParametersBetweenTwoSystemsAndMovesHeightsToo) {
    // A Beijing 1954 job (3° zone, central meridian 117E) and its points in CGCS2000, made with
    // a known tie.
    exchange::TransformParams known;
    known.model = exchange::TransformModel::tmSeven;
    known.seven = {-15.4321, 140.2468, 60.8642, -2.1357, 1.3579, -3.7531, 4.2468};
    known.from_epsg = 2436;
    known.to_epsg = 4548;
    const auto made = exchange::PointTransform::FromParams(known);
    ASSERT_TRUE(made.transform) << made.error;
    std::vector<std::string> job;
    std::string targets;
    std::vector<std::array<double, 3>> expected;
    for (int i = 0; i < kPoints; ++i) {
        const double n = 3380000 + LocalN(i) * 10, e = 490000 + LocalE(i) * 5, z = 20 + i;
        job.push_back(pointbook::MakePointLine("S" + std::to_string(i + 1), "", Fixed(n), Fixed(e),
                                               Fixed(z)));
        const auto moved = made.transform->Apply(e, n, z);
        ASSERT_TRUE(moved);
        expected.push_back({(*moved)[1], (*moved)[0], (*moved)[2]});
        targets += "S" + std::to_string(i + 1) + ",," + Fixed((*moved)[1]) + "," +
                   Fixed((*moved)[0]) + "," + Fixed((*moved)[2]) + "\r\n";
    }
    form.reset();
    ASSERT_FALSE(common::WriteLineFile(folder / "Old.JPT", job));
    WriteBytes(folder / "cgcs.csv", targets);
    Start({folder / "Old.JPT"});
    Drive([&](app::CoordinateTransformDialog& dialog) {
        dialog.ModelBox()->setCurrentIndex(1);
        dialog.FromCrsEdit()->setText(QStringLiteral("beijing1954-3-cm117"));
        dialog.ToCrsEdit()->setText(QStringLiteral("EPSG:4548"));
        dialog.FileEdit()->setText(QString::fromStdString((folder / "cgcs.csv").string()));
        dialog.Fit();
        EXPECT_EQ(dialog.ProblemLabel()->text().toStdString(), "");
        const std::string report = dialog.ReportView()->toPlainText().toStdString();
        EXPECT_NE(report.find("taken as ellipsoidal heights"), std::string::npos) << report;
        EXPECT_NE(report.find("no point beyond 3 x RMS"), std::string::npos) << report;
        EXPECT_FALSE(dialog.PointsTable()->item(0, 3)->text().isEmpty());
        dialog.Apply();
    });
    Item()->trigger();
    EXPECT_TRUE(script.Exhausted());
    for (int i = 0; i < kPoints; ++i)
        for (int column : {kN, kE, kZ})
            EXPECT_NEAR(std::stod(Cell(i + 1, column)),
                        expected[i][column == kN   ? 0
                                    : column == kE ? 1
                                                   : 2],
                        0.002)
                << i << " " << column;
    EXPECT_TRUE(Book().table.Modified());
}

TEST_F(CoordinateTransformTest, SaysWhatIsWrongAndLeavesTheJobAsItWas) {
    WriteBytes(folder / "two.csv", "K1,,1,1,0\r\nK2,,1,1,0\r\n");
    Drive([&](app::CoordinateTransformDialog& dialog) {
        dialog.FileEdit()->setText(QString::fromStdString((folder / "missing.csv").string()));
        dialog.Fit();
        EXPECT_NE(dialog.ProblemLabel()->text().toStdString().find("missing.csv"),
                  std::string::npos);
        dialog.ModelBox()->setCurrentIndex(1);
        EXPECT_TRUE(dialog.FromCrsEdit()->isEnabled());
        dialog.FromCrsEdit()->setText(QStringLiteral("EPSG:4326"));
        dialog.ToCrsEdit()->setText(QStringLiteral("cgcs2000-3-cm117"));
        dialog.Fit();
        EXPECT_NE(dialog.ProblemLabel()->text().toStdString().find("geographic system"),
                  std::string::npos);
        dialog.ModelBox()->setCurrentIndex(0);
        dialog.FileEdit()->setText(QString::fromStdString((folder / "two.csv").string()));
        dialog.Fit();
        EXPECT_NE(dialog.ProblemLabel()->text().toStdString().find("one spot"), std::string::npos)
            << dialog.ProblemLabel()->text().toStdString();
        EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
        dialog.reject();
    });
    Item()->trigger();
    EXPECT_TRUE(script.Exhausted());
    EXPECT_EQ(Cell(1, kN), Fixed(LocalN(0)));
    EXPECT_FALSE(Book().table.Modified());
}

} // namespace
