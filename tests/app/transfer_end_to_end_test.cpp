// The transfer window on the real serial driver against `stationlink-cli simulate` on a
// pseudo-terminal: the demo job received into the point book and sent back, as a surveyor
// would with an instrument. Real time throughout, so the waits are generous.
#include "app/main_window.h"
#include "app/plan_view_link.h"
#include "app/plan_view_window.h"
#include "app/point_grid.h"
#include "app/settings_dialog.h"
#include "app/transfer_window.h"

#include "common/line_file.h"
#include "modal_script.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace il = instrument_link;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr int kStartTimeout = 20000;    // ms for the tool to start and name its line
constexpr int kTransferTimeout = 45000; // ms for a whole transfer window, waits included

const std::filesystem::path kDemoJob =
    std::filesystem::path(STATIONLINK_SOURCE_DIR) / "samples" / "demo.JPT";
const QString kTool = QStringLiteral(STATIONLINK_BINARY_DIR "/src/cli/stationlink-cli");

std::vector<std::string> DemoLines() {
    common::ReadLinesResult read = common::ReadLineFile(kDemoJob);
    EXPECT_FALSE(read.error);
    return read.lines;
}

std::string PortSection(const std::string& port) {
    return "[ComPort1]\r\nPort=" + port +
           "\r\nBaudRate=1200\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None\r\n";
}

class TransferEndToEndTest : public ::testing::Test {
protected:
    TransferEndToEndTest() : book(prompts.Make(), folder.path()) {}
    ~TransferEndToEndTest() override {
        if (simulator.state() != QProcess::NotRunning) {
            simulator.kill();
            simulator.waitForFinished(kStartTimeout);
        }
    }

    // Starts the simulator with `arguments` and answers the path of its pseudo-terminal.
    std::string StartSimulator(const QStringList& arguments) {
        simulator.setWorkingDirectory(QString::fromStdString(folder.path().string()));
        simulator.start(kTool, QStringList{"simulate"} + arguments);
        if (!simulator.waitForStarted(kStartTimeout))
            return {};
        while (!simulator.canReadLine() && simulator.waitForReadyRead(kStartTimeout)) {
        }
        return simulator.readLine().trimmed().toStdString();
    }

    // The settings dialog shows the stored line selected and is closed with its close box.
    void ExpectSettingsDialogShowing(const std::string& port) {
        script.Then([port](QDialog& dialog) {
            auto* port_dialog = dynamic_cast<app::PortSettingsDialog*>(&dialog);
            EXPECT_NE(port_dialog, nullptr);
            if (port_dialog) {
                EXPECT_EQ(port_dialog->PortList()->currentText().toStdString(), port);
            }
            return int(QDialog::Rejected);
        });
    }

    // Shows the window as ExecModal would and waits until it has closed.
    void RunWindow(app::TransferWindow& transfer_window) {
        transfer_window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !transfer_window.isVisible(); }, kTransferTimeout))
            << "status: " << transfer_window.StatusLabel()->text().toStdString();
    }

    void ExpectSimulatorEnded(const std::string& summary) {
        // The window's waits ran the event loop, so the tool may be known to have ended.
        ASSERT_TRUE(simulator.state() == QProcess::NotRunning ||
                    simulator.waitForFinished(kStartTimeout));
        EXPECT_EQ(simulator.exitCode(), 0);
        const std::string errors = simulator.readAllStandardError().toStdString();
        EXPECT_NE(errors.find(summary), std::string::npos) << errors;
    }

    testing_support::TempDir folder;
    testing_support::ScriptedPrompts prompts;
    desk::PointBook book;
    app::TransferRun run;
    testing_support::ModalScript script;
    QProcess simulator;
};

TEST_F(TransferEndToEndTest, ReceivesTheDemoJobFromTheSimulator) {
    const std::string port =
        StartSimulator({"--serve", QString::fromStdString(kDemoJob.string()), "--kind", "text"});
    ASSERT_FALSE(port.empty());
    WriteBytes(folder / "Commpara", PortSection(port));
    ExpectSettingsDialogShowing(port);
    book.job.coordinate_view = false;
    app::TransferWindow transfer_window(nullptr, book, run, folder.path(), folder.path());
    RunWindow(transfer_window);
    ASSERT_TRUE(transfer_window.Closing());
    EXPECT_EQ(transfer_window.Closing()->reason, il::CloseReason::crEndByte);
    EXPECT_EQ(transfer_window.StatusLabel()->text().toStdString(), "数据转输终止!");
    EXPECT_EQ(transfer_window.CountLabel()->text().toStdString(), "8");
    EXPECT_EQ(book.table.Lines(), DemoLines());
    EXPECT_TRUE(book.job.coordinate_view);
    ExpectSimulatorEnded("served 8 acknowledged records");
}

TEST_F(TransferEndToEndTest, SendsTheDemoJobToTheSimulator) {
    const std::filesystem::path uploaded = folder / "uploaded.JPT";
    const std::string port =
        StartSimulator({"--accept", QString::fromStdString(uploaded.string()), "--answer", "text"});
    ASSERT_FALSE(port.empty());
    WriteBytes(folder / "Commpara", PortSection(port));
    ExpectSettingsDialogShowing(port);
    book.table.SetLines(DemoLines());
    book.job.transfer_direction = desk::TransferDirection::tdSend;
    app::TransferWindow transfer_window(nullptr, book, run, folder.path(), folder.path());
    RunWindow(transfer_window);
    ASSERT_TRUE(transfer_window.Closing());
    EXPECT_EQ(transfer_window.Closing()->reason, il::CloseReason::crSendComplete);
    EXPECT_EQ(transfer_window.StatusLabel()->text().toStdString(), "数据传输结束!");
    EXPECT_EQ(transfer_window.CountLabel()->text().toStdString(), "8");
    ExpectSimulatorEnded("accepted 8 records");
    common::ReadLinesResult received = common::ReadLineFile(uploaded);
    ASSERT_FALSE(received.error);
    EXPECT_EQ(received.lines, DemoLines());
}

TEST_F(TransferEndToEndTest, ADeviceThatIsNotThereGivesTheWarningBox) {
    const std::filesystem::path missing = folder / "ttyUSB-missing";
    WriteBytes(folder / "Commpara", PortSection(missing.string()));
    script.Then([](QDialog&) { return int(QDialog::Rejected); });
    script.Press(QMessageBox::Ok);
    app::TransferWindow transfer_window(nullptr, book, run, folder.path(), folder.path());
    RunWindow(transfer_window);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "警告");
    EXPECT_EQ(script.boxes[0].text, "无法打开串口！程序无法正常运行！");
    EXPECT_EQ(transfer_window.Fields(), nullptr);
    EXPECT_EQ(transfer_window.Port().Port, missing.string());
}

// F9 in the main window with the plan view open, the instrument paced like a cable at 1200 baud
// as in the demo: the demo job's points appear one by one while the transfer runs, and after it
// a click on a point selects its row.
TEST_F(TransferEndToEndTest, TheOpenPlanViewShowsEachReceivedPointAsItArrives) {
    const std::string port = StartSimulator(
        {"--serve", QString::fromStdString(kDemoJob.string()), "--kind", "text", "--baud", "1200"});
    ASSERT_FALSE(port.empty());
    WriteBytes(folder / "Commpara", PortSection(port));
    app::MainWindow main_window({}, folder.path(), run);
    main_window.show();
    main_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main_window));
    QTest::keyClick(&main_window, Qt::Key_F8);
    app::PlanViewLink& plan = main_window.PlanView();
    ASSERT_NE(plan.Window(), nullptr);
    plan.Window()->Canvas()->setFixedSize(500, 400);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plan.Window()));

    std::vector<std::size_t> shown; // the points in view, each time their number changed
    script.Then([&](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const std::size_t points = plan.Scene().model.Points().size();
                if (shown.empty() || shown.back() != points)
                    shown.push_back(points);
                return !dialog.isVisible();
            },
            kTransferTimeout));
        return dialog.result();
    });
    ExpectSettingsDialogShowing(port);
    main_window.Action("MenuReceive")->trigger(); // F9

    EXPECT_EQ(shown, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    ExpectSimulatorEnded("served 8 acknowledged records");

    plan.RefreshNow();
    const pointbook::PlanViewModel& model = plan.Scene().model;
    ASSERT_EQ(model.Points().size(), 8u);
    const pointbook::PlanPoint& third = model.Points()[std::size_t(model.PointOfRow(3))];
    const pointbook::Pixel pixel = model.Transform().ToPixel(third.e, third.n);
    QTest::mouseClick(plan.Window()->Canvas(), Qt::LeftButton, {},
                      QPoint(int(std::lround(pixel.x)), int(std::lround(pixel.y))));
    EXPECT_EQ(main_window.Book().table.CurrentRow(), 3);
    EXPECT_EQ(main_window.Grid()->currentIndex().row(), 2); // grid row 3 below the header
}

} // namespace
