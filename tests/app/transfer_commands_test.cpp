// Receive and Send from the main window: New first, the transfer window on the simulated
// instrument, and the grid or text view with its count, title and modified flag afterwards.
#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "app/status_panels.h"
#include "app/transfer_window.h"

#include "link/instrument_simulator.h"
#include "pointbook/point_line.h"
#include "served_records.h"
#include "simulated_transfer_link.h"
#include "window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

namespace il = instrument_link;
using il::InstrumentSimulator;
using testing_support::Coordinates;
using testing_support::DistanceMeasurement;
using testing_support::SimulatedTransferLink;

const std::string kLineA1 = pointbook::MakePointLine("A1", "TREE", "12.300", "-12.345", "123.000");
const std::string kLineB7 = pointbook::MakePointLine("B7", "", "100.500", "200.250", "-3.000");
// What the transfer window showed as it closed.
struct ShownTransfer {
    std::string status;
    std::string count_at_start;
    std::string count;
    std::optional<il::CloseReason> reason;
};

class TransferCommandsTest : public testing_support::WindowTest {
protected:
    // The next transfer window runs on the simulated link to `instrument` (the settings dialog
    // closed with its close box) until it closes; what it showed goes to `shown`.
    void ScriptTransfer(InstrumentSimulator& instrument) {
        script.Then([this, &instrument](QDialog& dialog) {
            auto* transfer_window = dynamic_cast<app::TransferWindow*>(&dialog);
            EXPECT_NE(transfer_window, nullptr) << "expected TransferWindow";
            if (!transfer_window)
                return int(QDialog::Rejected);
            auto simulated = std::make_unique<SimulatedTransferLink>(instrument);
            SimulatedTransferLink& link = *simulated;
            transfer_window->UseLink(std::move(simulated));
            ShownTransfer transfer;
            transfer.count_at_start = transfer_window->CountLabel()->text().toStdString();
            EXPECT_TRUE(testing_support::RunUntilWindowCloses(*transfer_window, link));
            transfer.status = transfer_window->StatusLabel()->text().toStdString();
            transfer.count = transfer_window->CountLabel()->text().toStdString();
            if (transfer_window->Closing())
                transfer.reason = transfer_window->Closing()->reason;
            shown.push_back(transfer);
            return transfer_window->result();
        });
        script.Then([](QDialog& dialog) {
            EXPECT_NE(dynamic_cast<app::PortSettingsDialog*>(&dialog), nullptr)
                << "expected PortSettingsDialog";
            return int(QDialog::Rejected);
        });
    }

    void Receive() { form->Action("MenuReceive")->trigger(); }
    void Send() { form->Action("Menu_Send")->trigger(); }
    QString Panel(int panel) { return form->StatusBar()->PanelText(panel); }

    std::vector<ShownTransfer> shown;
};

TEST_F(TransferCommandsTest, ReceivedCoordinatesFillTheGridWithTheirCount) {
    Start();
    auto instrument = InstrumentSimulator::Serving({Coordinates(kLineA1), Coordinates(kLineB7)});
    ScriptTransfer(instrument);
    QTest::keyClick(form.get(), Qt::Key_F9);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].status, "数据转输终止!");
    EXPECT_EQ(shown[0].count, "2");
    EXPECT_EQ(Book().job.transfer_direction, desk::TransferDirection::tdReceive);
    EXPECT_TRUE(Book().job.coordinate_view);
    EXPECT_TRUE(form->Grid()->isVisible());
    EXPECT_FALSE(form->TextView()->isVisible());
    EXPECT_EQ(Panel(1), QStringLiteral("总数:2"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Job1--全站仪坐标记录文件"));
    EXPECT_EQ(Cursor(), std::make_pair(1, 0));
    EXPECT_EQ(GridCursor(), std::make_pair(1, 0));
    EXPECT_EQ(Cell(1, 0), "A1");
    EXPECT_EQ(Cell(2, 1), "100.500");
    EXPECT_TRUE(Book().table.Modified()); // received records are unsaved work
    EXPECT_TRUE(script.Exhausted());
}

TEST_F(TransferCommandsTest, AReceiveEndingWithAMeasurementShowsTheModifiedText) {
    Start();
    auto instrument = InstrumentSimulator::Serving({Coordinates(kLineA1), DistanceMeasurement()});
    ScriptTransfer(instrument);
    QTest::mouseClick(form->SpeedButton("Button_Import"), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(Book().job.coordinate_view);
    EXPECT_TRUE(form->TextView()->isVisible());
    EXPECT_FALSE(form->Grid()->isVisible());
    EXPECT_TRUE(Book().table.Modified());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Job1--全站仪测量文件"));
    EXPECT_FALSE(form->Action("Menu_Send")->isEnabled());
    form->RefreshTextView();
    EXPECT_TRUE(form->TextView()->toPlainText().contains(QStringLiteral("Sdist:12.345m")));
}

TEST_F(TransferCommandsTest, ASecondReceiveStartsCountingAtZeroAfterNew) {
    Start();
    auto first = InstrumentSimulator::Serving({DistanceMeasurement()});
    ScriptTransfer(first);
    Receive();
    // The measurement job is modified: New asks, and No empties it.
    script.Press(QMessageBox::No);
    auto second = InstrumentSimulator::Serving({Coordinates(kLineB7)});
    ScriptTransfer(second);
    Receive();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].count_at_start, "0");
    EXPECT_EQ(shown[1].count, "1");
    EXPECT_EQ(Book().table.Lines(), (std::vector<std::string>{kLineB7}));
    EXPECT_TRUE(Book().job.coordinate_view);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Job2--全站仪坐标记录文件"));
    EXPECT_EQ(Panel(1), QStringLiteral("总数:1"));
    EXPECT_TRUE(script.Exhausted());
}

TEST_F(TransferCommandsTest, CancelInTheSaveQuestionEndsReceiveWithoutATransfer) {
    Start();
    TypeIntoCell(1, 0, QStringLiteral("X")); // modified
    script.Press(QMessageBox::Cancel);
    Receive();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(script.Exhausted());
    EXPECT_EQ(Cell(1, 0), "X");
}

TEST_F(TransferCommandsTest, ReceivedRecordsAreNeverClosedOrReplacedWithoutTheSaveQuestion) {
    Start();
    auto instrument = InstrumentSimulator::Serving({Coordinates(kLineA1), Coordinates(kLineB7)});
    ScriptTransfer(instrument);
    QTest::keyClick(form.get(), Qt::Key_F9);
    ASSERT_EQ(shown.size(), 1u);
    const std::vector<std::string> received{kLineA1, kLineB7};
    ASSERT_EQ(Book().table.Lines(), received);

    struct Step {
        const char* name;
        std::function<void()> press;
    } steps[] = {
        {"close box", [&] { EXPECT_FALSE(form->close()); }},
        {"Exit", [&] { form->Action("MenuJobExit")->trigger(); }},
        {"New", [&] { form->Action("MenuJobNew")->trigger(); }},
        {"F9",
         [&] {
             form->activateWindow(); // the transfer window had the focus
             ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
             QTest::keyClick(form.get(), Qt::Key_F9);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t asked = script.boxes.size();
        script.Press(QMessageBox::Cancel);
        step.press();
        ASSERT_EQ(script.boxes.size(), asked + 1);
        EXPECT_EQ(script.boxes.back().text, "您要保存对工作文件所作的更改吗？");
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Book().table.Lines(), received);
        EXPECT_EQ(Cell(2, 0), "B7");
        EXPECT_TRUE(Book().table.Modified());
    }
    EXPECT_EQ(shown.size(), 1u) << "the second F9 started no transfer";
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Job1--全站仪坐标记录文件"));
}

TEST_F(TransferCommandsTest, SendWritesTheGridBackFirstAndUploadsItsRows) {
    Start();
    const std::vector<std::vector<std::string>> rows = {
        {"S1", "10.000", "20.000", "1.000", "CTRL"},
        {"S2", "11.000", "21.000", "2.000", ""},
        {"S3", "12.000", "22.000", "", "WALL"},
    };
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < 5; ++column)
            Book().table.SetCell(static_cast<int>(row) + 1, static_cast<int>(column),
                                 rows[row][column]);
    auto instrument = InstrumentSimulator::Accepting({il::FrameAnswer::faText});
    ScriptTransfer(instrument);
    QTest::keyClick(form.get(), Qt::Key_F10);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].status, "数据传输结束!");
    EXPECT_EQ(shown[0].count, "3");
    EXPECT_EQ(Book().job.transfer_direction, desk::TransferDirection::tdSend);
    std::vector<std::string> uploaded;
    for (const il::AcceptedFrame& frame : instrument.Accepted())
        uploaded.push_back(frame.point_line);
    EXPECT_EQ(uploaded, Book().table.Lines());
    EXPECT_EQ(pointbook::GetPointZ(uploaded[2]), "0.000"); // the empty Z, as written back
    EXPECT_TRUE(Book().job.coordinate_view);
}

// 控制3 and 房角3 (GB2312) both arrive as ####3 in coordinate frames.
TEST_F(TransferCommandsTest, ASendOfChineseNamesAsksFirstNamingWhatTheyBecome) {
    const std::string control3 = "\xbf\xd8\xd6\xc6"
                                 "3";
    const std::string corner3 = "\xb7\xbf\xbd\xc7"
                                "3";
    Start();
    const std::vector<std::vector<std::string>> rows = {
        {control3, "10.000", "20.000", "1.000", "CTRL"},
        {corner3, "11.000", "21.000", "2.000", ""},
        {"S3", "12.000", "22.000", "3.000", "WALL"},
    };
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < 5; ++column)
            Book().table.SetCell(static_cast<int>(row) + 1, static_cast<int>(column),
                                 rows[row][column]);
    const std::string question =
        "全站仪的坐标记录不能保存汉字等字符：2 个点名或编码发送后将被改变，"
        "例如：\n控制3 → ####3\n房角3 → ####3\n以下不同的点名将变得相同：\n"
        "控制3、房角3 → ####3\n仍要发送吗？";

    // No: nothing is sent.
    script.Press(QMessageBox::No);
    Send();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, question);
    EXPECT_EQ(script.boxes[0].buttons,
              QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    EXPECT_TRUE(shown.empty());

    // Yes: the send goes as it always did.
    auto instrument = InstrumentSimulator::Accepting({il::FrameAnswer::faCoordinate});
    script.Press(QMessageBox::Yes);
    ScriptTransfer(instrument);
    Send();
    ASSERT_EQ(script.boxes.size(), 2u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(instrument.Accepted().size(), 3u);
}

TEST_F(TransferCommandsTest, SendShowsNothingForAnEmptyBookOrTheTextView) {
    Start();
    Send();
    QTest::mouseClick(form->SpeedButton("Button_Export"), Qt::LeftButton);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(script.Exhausted()); // nothing was shown

    auto instrument = InstrumentSimulator::Serving({DistanceMeasurement()});
    ScriptTransfer(instrument);
    Receive();
    ASSERT_FALSE(Book().job.coordinate_view);
    form->SendToInstrument();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(script.Exhausted());
}

} // namespace
