// The transfer window against the instrument simulator on a virtual clock: the settings dialog,
// the port, the session's status and count, cancelling, the fixed waits and the flag handed back.
#include "app/settings_dialog.h"
#include "app/transfer_window.h"
#include "app/window_texts.h"

#include "desk/job_commands.h"
#include "desk/recovered_download.h"
#include "link/instrument_simulator.h"
#include "link/serial/port_configuration.h"
#include "modal_script.h"
#include "pointbook/point_line.h"
#include "served_records.h"
#include "simulated_transfer_link.h"
#include "support/full_file_system.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace il = instrument_link;
using il::CloseReason;
using il::InstrumentSimulator;
using il::LinkTime;
using il::Sender;
using testing_support::Coordinates;
using testing_support::DistanceMeasurement;
using testing_support::SimulatedTransferLink;

const std::string kLineA1 = pointbook::MakePointLine("A1", "TREE", "12.3", "-12.345", "123");
const std::string kLineA1Stored =
    pointbook::MakePointLine("A1", "TREE", "12.300", "-12.345", "123.000");
const std::string kLineB7 = pointbook::MakePointLine("B7", "", "100.5", "200.25", "-3");
const std::string kLineB7Stored =
    pointbook::MakePointLine("B7", "", "100.500", "200.250", "-3.000");
const std::string kLineC2 = pointbook::MakePointLine("C2", "WALL", "1", "2", "3");

il::Fault SilenceBefore(int record, LinkTime delay) {
    il::Fault fault;
    fault.kind = il::FaultKind::fkSilence;
    fault.record = record;
    fault.delay = delay;
    return fault;
}

// The system's temporary folder moved for one scope: TMPDIR on POSIX; on Windows TMP, the first
// place GetTempPath looks.
class ScopedTemporaryFolder {
public:
    explicit ScopedTemporaryFolder(const std::filesystem::path& folder)
        : old_(qgetenv(kVariable)), had_(qEnvironmentVariableIsSet(kVariable)) {
        qputenv(kVariable, folder.string().c_str());
    }
    ~ScopedTemporaryFolder() { had_ ? qputenv(kVariable, old_) : qunsetenv(kVariable); }
    ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

private:
#ifdef _WIN32
    static constexpr const char* kVariable = "TMP";
#else
    static constexpr const char* kVariable = "TMPDIR";
#endif
    QByteArray old_;
    bool had_;
};

class TransferWindowTest : public ::testing::Test {
protected:
    TransferWindowTest() : book(prompts.Make(), folder.path()) {}

    // A window over the book on the simulated link to an instrument serving `records`.
    void MakeReceive(std::vector<il::ServedRecord> records, std::vector<il::Fault> faults = {}) {
        instrument.emplace(InstrumentSimulator::Serving(std::move(records)));
        for (const il::Fault& fault : faults)
            instrument->AddFault(fault);
        Make();
    }
    // A window sending `lines` to an instrument that takes every frame.
    void MakeSend(std::vector<std::string> lines) {
        book.table.SetLines(std::move(lines));
        book.job.transfer_direction = desk::TransferDirection::tdSend;
        instrument.emplace(InstrumentSimulator::Accepting({}));
        Make();
    }
    void Make() {
        transfer_window =
            std::make_unique<app::TransferWindow>(nullptr, book, run, folder.path(), folder.path());
        auto simulated = std::make_unique<SimulatedTransferLink>(*instrument);
        link = simulated.get();
        transfer_window->UseLink(std::move(simulated));
    }
    // The settings dialog closed with its close box, then the window shown.
    void Start() {
        CloseSettingsDialog();
        Show();
    }
    void CloseSettingsDialog() {
        script.Then([](QDialog& dialog) {
            EXPECT_NE(dynamic_cast<app::PortSettingsDialog*>(&dialog), nullptr)
                << "expected PortSettingsDialog";
            return int(QDialog::Rejected);
        });
    }
    // Shows the window and lets BeginTransfer run.
    void Show() {
        transfer_window->show();
        for (int turn = 0; turn < 1000 && State() == app::TransferWindowState::twCreated; ++turn)
            QCoreApplication::processEvents();
        ASSERT_NE(State(), app::TransferWindowState::twCreated);
    }
    void Run(LinkTime limit = LinkTime{600000}) {
        ASSERT_TRUE(testing_support::RunUntilWindowCloses(*transfer_window, *link, limit));
    }
    // Runs until the session has closed for `reason`; answers when.
    LinkTime RunToClosing(CloseReason reason) {
        AdvanceUntil([&] { return transfer_window->Closing().has_value(); });
        EXPECT_EQ(transfer_window->Closing()->reason, reason);
        return link->Now();
    }
    // The final status held for two seconds, then the close wait's two seconds.
    void ExpectHoldThenCloseWait(LinkTime ended) {
        Run();
        EXPECT_EQ(WaitStarts(), (std::vector<LinkTime>{ended, ended + LinkTime{2000}}));
        EXPECT_EQ(link->Now(), ended + LinkTime{4000});
    }
    // Moves the clock on until `condition` holds (or a minute has passed).
    void AdvanceUntil(const std::function<bool()>& condition) {
        const LinkTime limit = link->Now() + LinkTime{60000};
        while (!condition() && link->Now() < limit)
            link->Advance(LinkTime{1});
        ASSERT_TRUE(condition()) << "still not so at " << link->Now().count() << " ms";
    }

    app::TransferWindowState State() const { return transfer_window->State(); }
    std::string StatusLabel() const { return transfer_window->StatusLabel()->text().toStdString(); }
    std::string CountLabel() const { return transfer_window->CountLabel()->text().toStdString(); }
    std::vector<std::uint8_t> SentBytes() const {
        std::vector<std::uint8_t> bytes;
        if (link->Line())
            for (const il::LineByte& byte : link->Line()->Line())
                if (byte.from == Sender::sdComputer)
                    bytes.push_back(byte.byte);
        return bytes;
    }
    std::vector<LinkTime> WaitStarts() const {
        std::vector<LinkTime> starts;
        for (const auto& wait : link->waits) {
            EXPECT_EQ(wait.length, LinkTime{2000});
            starts.push_back(wait.at);
        }
        return starts;
    }

    testing_support::TempDir folder;
    testing_support::ScriptedPrompts prompts;
    desk::PointBook book;
    app::TransferRun run;
    testing_support::ModalScript script;
    std::optional<InstrumentSimulator> instrument;
    std::unique_ptr<app::TransferWindow> transfer_window;
    SimulatedTransferLink* link = nullptr;
};

TEST_F(TransferWindowTest, LooksAsDesigned) {
    MakeReceive({});
    EXPECT_EQ(transfer_window->windowTitle().toStdString(), "数据传输");
    EXPECT_EQ(transfer_window->size(), QSize(331, 153));
    const Qt::WindowFlags flags = transfer_window->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(StatusLabel(), "正在与全站仪转输数据，请稍候...");
    EXPECT_EQ(transfer_window->CountCaption()->text().toStdString(), "已传输记录数");
    EXPECT_EQ(CountLabel(), "0");
    EXPECT_EQ(transfer_window->CancelButton()->text().toStdString(), "取 消");
}

TEST_F(TransferWindowTest, CancelWhileWaitingForTheFirstHeaderClosesAndSendsNothing) {
    MakeReceive({Coordinates(kLineA1)}, {SilenceBefore(0, LinkTime{30000})});
    Start();
    link->Advance(LinkTime{500});
    QTest::mouseClick(transfer_window->CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(transfer_window->Closing());
    EXPECT_EQ(transfer_window->Closing()->reason, CloseReason::crCancelled);
    EXPECT_EQ(State(), app::TransferWindowState::twClosing);
    Run();
    EXPECT_EQ(link->Now(), LinkTime{2500});
    EXPECT_EQ(WaitStarts(), (std::vector<LinkTime>{LinkTime{500}}));
    EXPECT_TRUE(SentBytes().empty());
    EXPECT_EQ(StatusLabel(), "正在与全站仪转输数据，请稍候...");
    EXPECT_TRUE(book.table.Lines().empty());
    EXPECT_EQ(transfer_window->result(), QDialog::Rejected);
}

TEST_F(TransferWindowTest, APortThatCannotBeOpenedShowsTheWarningAndClosesWithoutATransfer) {
    book.job.coordinate_view = false;
    MakeReceive({Coordinates(kLineA1)});
    link->open_error = common::Error{"open", "/dev/ttyS0", "Device or resource busy"};
    CloseSettingsDialog();
    script.Press(QMessageBox::Ok);
    Show();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "警告");
    EXPECT_EQ(script.boxes[0].text, "无法打开串口！程序无法正常运行！");
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(script.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(script.boxes[0].detail, "串口 /dev/ttyS0：Device or resource busy");
    EXPECT_EQ(State(), app::TransferWindowState::twClosing);
    Run();
    EXPECT_EQ(link->Now(), LinkTime{2000});
    EXPECT_EQ(transfer_window->Fields(), nullptr);
    EXPECT_EQ(link->Line(), nullptr);
    EXPECT_FALSE(book.job.coordinate_view);
}

TEST_F(TransferWindowTest, APortRefusedForWantOfRightsSaysWhichGroupToJoin) {
    MakeReceive({Coordinates(kLineA1)});
    link->open_error =
        common::Error{instrument_link::kPortAccessDenied, "/dev/ttyUSB0", "Permission denied"};
    CloseSettingsDialog();
    script.Press(QMessageBox::Ok);
    Show();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "无法打开串口！程序无法正常运行！");
    EXPECT_EQ(script.boxes[0].detail, "串口 /dev/ttyUSB0：Permission denied\n"
                                      "请把当前用户加入拥有该设备的用户组（例如 dialout），"
                                      "重新登录后再试。");
    Run();
}

TEST_F(TransferWindowTest, TheSettingsDialogWorksOnThePortTheWindowOpens) {
    MakeReceive({});
    script.Then([](QDialog& dialog) {
        auto* port_dialog = dynamic_cast<app::PortSettingsDialog*>(&dialog);
        EXPECT_NE(port_dialog, nullptr);
        if (port_dialog)
            port_dialog->BaudList()->setCurrentIndex(3); // 4800, then the close box
        return int(QDialog::Rejected);
    });
    Show();
    ASSERT_TRUE(link->opened);
    EXPECT_EQ(link->opened->Baud, il::BaudRate::br4800);
    EXPECT_EQ(transfer_window->Port().Baud, il::BaudRate::br4800);
    EXPECT_FALSE(std::filesystem::exists(folder / "Commpara"));
    Run();
}

TEST_F(TransferWindowTest, ReceivedCoordinatesStreamIntoTheBookAndTheFlagGoesBackOnClose) {
    book.job.coordinate_view = false;
    MakeReceive({Coordinates(kLineA1), Coordinates(kLineB7)});
    Start();
    AdvanceUntil([&] { return CountLabel() == "1"; });
    EXPECT_EQ(book.table.Lines(), (std::vector<std::string>{kLineA1Stored}));
    const LinkTime ended = RunToClosing(CloseReason::crEndByte);
    EXPECT_EQ(StatusLabel(), "数据转输终止!");
    EXPECT_EQ(CountLabel(), "2");
    // The status stays for the close wait; the flag goes back only at its end.
    link->Advance(LinkTime{1999});
    EXPECT_TRUE(transfer_window->isVisible());
    EXPECT_FALSE(book.job.coordinate_view);
    Run();
    EXPECT_EQ(link->Now(), ended + LinkTime{2000});
    EXPECT_EQ(WaitStarts(), (std::vector<LinkTime>{ended}));
    EXPECT_TRUE(book.job.coordinate_view);
    EXPECT_EQ(book.table.Lines(), (std::vector<std::string>{kLineA1Stored, kLineB7Stored}));
}

TEST_F(TransferWindowTest, EveryStoredRecordIsJournalledUntilTheRecordsAreSaved) {
    MakeReceive({Coordinates(kLineA1), Coordinates(kLineB7)});
    Start();
    AdvanceUntil([&] { return CountLabel() == "1"; });
    const std::filesystem::path journal = book.download.Path();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.parent_path(), app::DownloadRecoveryFolders().front());
    EXPECT_EQ(testing_support::ReadBytes(journal), kLineA1Stored + "\r\n");
    RunToClosing(CloseReason::crEndByte);
    EXPECT_EQ(testing_support::ReadBytes(journal), kLineA1Stored + "\r\n" + kLineB7Stored + "\r\n");
    Run();
    transfer_window.reset();
    // The window is gone, the records are not saved: the journal stays, held by this run.
    EXPECT_TRUE(std::filesystem::exists(journal));
    EXPECT_TRUE(desk::FindLeftJournals(app::DownloadRecoveryFolders()).empty());
    prompts.AcceptFile(folder / "saved.JPT");
    ASSERT_TRUE(desk::Save(book).Done());
    EXPECT_FALSE(std::filesystem::exists(journal));
}

TEST_F(TransferWindowTest, AJournalThatCannotBeMadeIsSaidBeforeThePortOpens) {
    // No folder can take a journal: a regular file stands where each would be made, in the
    // user's data folder and in the temporary folder (the test's own).
    const ScopedTemporaryFolder temporary(folder.path());
    const std::vector<std::filesystem::path> journal_folders = app::DownloadRecoveryFolders();
    ASSERT_EQ(journal_folders.size(), 2u);
    ASSERT_TRUE(std::filesystem::equivalent(journal_folders.back().parent_path(), folder.path()));
    for (const std::filesystem::path& journal_folder : journal_folders) {
        std::filesystem::create_directories(journal_folder.parent_path());
        testing_support::WriteBytes(journal_folder, "");
    }
    MakeReceive({Coordinates(kLineA1)});
    script.Press(QMessageBox::Ok);
    Start();
    Run();
    for (const std::filesystem::path& journal_folder : journal_folders)
        std::filesystem::remove(journal_folder);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "警告");
    EXPECT_EQ(script.boxes[0].text.rfind(app::texts::kJournalNotStarted, 0), 0u)
        << script.boxes[0].text;
    // The transfer goes on: the records are in the book, guarded by the save question.
    EXPECT_EQ(book.table.Lines(), std::vector<std::string>{kLineA1Stored});
    EXPECT_FALSE(book.download.Active());
}

TEST_F(TransferWindowTest, AJournalWriteThatFailsIsSaidAtOnceAndTheRecordsStillArrive) {
    const QByteArray data_home = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (folder / "data").string().c_str());
    testing_support::FullFileSystem full(app::DownloadRecoveryFolders().front());
    if (!full.Mounted()) {
        qputenv("XDG_DATA_HOME", data_home);
        GTEST_SKIP() << "no file system can be mounted here: " << full.Reason();
    }
    MakeReceive({Coordinates(kLineA1), Coordinates(kLineB7)});
    CloseSettingsDialog();
    script.Press(QMessageBox::Ok);
    Show();
    // The box opens from the event loop once the record's step is over.
    AdvanceUntil([&] { return CountLabel() == "1"; });
    QCoreApplication::processEvents();
    EXPECT_EQ(script.boxes.size(), 1u) << "said at the first record";
    Run();
    QCoreApplication::processEvents();
    qputenv("XDG_DATA_HOME", data_home);
    ASSERT_EQ(script.boxes.size(), 1u) << "said once";
    EXPECT_EQ(script.boxes[0].text.rfind(app::texts::kJournalWriteFailure, 0), 0u)
        << script.boxes[0].text;
    EXPECT_NE(script.boxes[0].text.find("No space left on device"), std::string::npos);
    EXPECT_EQ(book.table.Lines(), (std::vector<std::string>{kLineA1Stored, kLineB7Stored}));
    transfer_window.reset();
    book.download.LetGo();
}

TEST_F(TransferWindowTest, AJournalThatStoredNothingGoesWithTheWindow) {
    MakeReceive({});
    Start();
    const std::filesystem::path journal = book.download.Path();
    ASSERT_TRUE(std::filesystem::exists(journal));
    Run();
    transfer_window.reset();
    EXPECT_FALSE(std::filesystem::exists(journal));
}

TEST_F(TransferWindowTest, AMeasurementRecordLastHandsBackTheTextView) {
    MakeReceive({Coordinates(kLineA1), DistanceMeasurement()});
    Start();
    Run();
    EXPECT_FALSE(book.job.coordinate_view);
    ASSERT_EQ(book.table.Lines().size(), 3u);
    EXPECT_EQ(book.table.Lines()[0], kLineA1Stored);
    EXPECT_EQ(book.table.Lines()[1], std::string(60, '-'));
    EXPECT_EQ(book.table.Lines()[2], testing_support::kDistanceLine);
    EXPECT_EQ(CountLabel(), "2");
}

TEST_F(TransferWindowTest, ALineErrorKeepsTheRecordsHoldsItsStatusAndClosesAfterBothWaits) {
    MakeReceive({Coordinates(kLineA1), Coordinates(kLineB7)}, {SilenceBefore(1, LinkTime{30000})});
    Start();
    AdvanceUntil([&] { return CountLabel() == "1"; });
    link->Advance(LinkTime{100});
    const LinkTime failed = link->Now();
    link->ReportLineError();
    EXPECT_EQ(transfer_window->Closing()->reason, CloseReason::crLineError);
    EXPECT_EQ(StatusLabel(), "通讯错误!请重新连接！");
    EXPECT_EQ(State(), app::TransferWindowState::twHolding);
    EXPECT_TRUE(link->Paused());
    ExpectHoldThenCloseWait(failed);
    EXPECT_EQ(book.table.Lines(), (std::vector<std::string>{kLineA1Stored}));
    EXPECT_TRUE(book.job.coordinate_view);
}

TEST_F(TransferWindowTest, SendingThreeLinesEndsWithTheCompletionStatusAndTwoWaits) {
    MakeSend({kLineA1, kLineB7, kLineC2});
    Start();
    const LinkTime ended = RunToClosing(CloseReason::crSendComplete);
    EXPECT_EQ(StatusLabel(), "数据传输结束!");
    EXPECT_EQ(CountLabel(), "3");
    ExpectHoldThenCloseWait(ended);
    std::vector<std::string> names;
    for (const il::AcceptedFrame& frame : instrument->Accepted())
        names.push_back(pointbook::GetPointName(frame.point_line));
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "B7", "C2"}));
    EXPECT_EQ(SentBytes().back(), il::LINK_END);
    EXPECT_EQ(book.table.Lines(), (std::vector<std::string>{kLineA1, kLineB7, kLineC2}));
    EXPECT_TRUE(book.job.coordinate_view);
}

// A system timer may end a wait a millisecond before its time on the link's clock: the window
// waits out the rest of the same wait instead of keeping it as armed, and closes on time.
TEST_F(TransferWindowTest, AWaitThatEndsBeforeItsTimeIsWaitedOutAndTheWindowStillCloses) {
    struct Case {
        const char* what;
        bool receive;
        CloseReason reason;
        int waits; // the close wait, after the held status for a send
    };
    for (const Case& course : {Case{"receive", true, CloseReason::crEndByte, 1},
                               Case{"send", false, CloseReason::crSendComplete, 2}}) {
        SCOPED_TRACE(course.what);
        if (course.receive)
            MakeReceive({Coordinates(kLineA1)});
        else
            MakeSend({kLineA1});
        link->early = LinkTime{1};
        Start();
        const LinkTime ended = RunToClosing(course.reason);
        Run(ended + LinkTime{10000});
        EXPECT_EQ(link->Now(), ended + course.waits * LinkTime{2000});
        std::vector<std::pair<LinkTime, LinkTime>> waits;
        for (const auto& wait : link->waits)
            waits.emplace_back(wait.at, wait.length);
        std::vector<std::pair<LinkTime, LinkTime>> expected;
        for (int wait = 0; wait < course.waits; ++wait) {
            const LinkTime start = ended + wait * LinkTime{2000};
            expected.emplace_back(start, LinkTime{2000});
            expected.emplace_back(start + LinkTime{1999}, LinkTime{1});
        }
        EXPECT_EQ(waits, expected);
        transfer_window.reset();
    }
}

TEST_F(TransferWindowTest, DuringTheFixedWaitsTheButtonCloseRequestsAndEscDoNothing) {
    MakeSend({kLineA1});
    Start();
    for (app::TransferWindowState waiting :
         {app::TransferWindowState::twHolding, app::TransferWindowState::twClosing}) {
        AdvanceUntil([&] { return State() == waiting; });
        link->Advance(LinkTime{10});
        QTest::mouseClick(transfer_window->CancelButton(), Qt::LeftButton);
        transfer_window->close();
        QTest::keyClick(transfer_window.get(), Qt::Key_Escape);
        EXPECT_EQ(State(), waiting);
        EXPECT_TRUE(transfer_window->isVisible());
        EXPECT_TRUE(link->Paused());
    }
    EXPECT_EQ(link->cancels, 0);
    Run();
    EXPECT_EQ(StatusLabel(), "数据传输结束!");
}

TEST_F(TransferWindowTest, APointWithoutAFrameEndsTheSendNamingThePoint) {
    // 点2, its north beyond what a coordinate frame holds.
    const std::string unsendable =
        pointbook::MakePointLine("\xB5\xE3\x32", "", "99999999", "1", "1");
    MakeSend({kLineA1, unsendable, kLineC2});
    Start();
    const LinkTime ended = RunToClosing(CloseReason::crPointNotSendable);
    EXPECT_EQ(StatusLabel(), "点号 点2 坐标超出范围，无法发送！");
    EXPECT_EQ(CountLabel(), "1");
    ExpectHoldThenCloseWait(ended);
    EXPECT_EQ(instrument->Accepted().size(), 1u);
    EXPECT_EQ(SentBytes().back(), il::LINK_END);
}

TEST_F(TransferWindowTest, CloseRequestsAndEscWhileWaitingGoThroughCloseAllowed) {
    MakeReceive({Coordinates(kLineA1)}, {SilenceBefore(0, LinkTime{30000})});
    Start();
    link->Advance(LinkTime{300});
    QTest::keyClick(transfer_window.get(), Qt::Key_Escape);
    EXPECT_EQ(State(), app::TransferWindowState::twRunning);
    EXPECT_EQ(link->cancels, 0);
    EXPECT_TRUE(transfer_window->CloseAllowed());
    transfer_window->close(); // Alt+F4
    EXPECT_EQ(link->cancels, 1);
    EXPECT_EQ(transfer_window->Closing()->reason, CloseReason::crCancelled);
    Run();
    EXPECT_EQ(link->Now(), LinkTime{2300});
    EXPECT_TRUE(SentBytes().empty());
}

TEST_F(TransferWindowTest, ACancelDuringABodyReadWaitsForTheRead) {
    il::Fault late;
    late.kind = il::FaultKind::fkLateBody;
    late.delay = LinkTime{1000};
    MakeReceive({Coordinates(kLineA1), Coordinates(kLineB7)}, {late});
    Start();
    AdvanceUntil([&] { return transfer_window->Fields()->State == il::LinkState::lsReadBody; });
    link->Advance(LinkTime{100});
    EXPECT_FALSE(transfer_window->CloseAllowed());
    transfer_window->close();
    EXPECT_EQ(link->cancels, 0); // refused: the close never reached the session
    QTest::mouseClick(transfer_window->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(link->cancels, 1);
    EXPECT_EQ(State(), app::TransferWindowState::twRunning);
    EXPECT_FALSE(transfer_window->Closing());
    Run();
    EXPECT_EQ(transfer_window->Closing()->reason, CloseReason::crCancelled);
    EXPECT_EQ(book.table.Lines(), (std::vector<std::string>{kLineA1Stored}));
}

TEST_F(TransferWindowTest, ASendShowsHowFarItHasGotAgainstTheWhole) {
    MakeSend({kLineA1, kLineB7, kLineC2});
    Start();
    QProgressBar* bar = transfer_window->SendProgress();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 0);
    AdvanceUntil([&] { return CountLabel() == "1"; });
    EXPECT_EQ(bar->value(), 1);
    RunToClosing(CloseReason::crSendComplete);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(StatusLabel(), "数据传输结束!");
    EXPECT_EQ(transfer_window->CountCaption()->text().toStdString(), "已传输记录数");
    EXPECT_EQ(CountLabel(), "3");
    Run();
}

TEST_F(TransferWindowTest, AReceiveHasNoWholeToShow) {
    MakeReceive({Coordinates(kLineA1)});
    Start();
    EXPECT_FALSE(transfer_window->SendProgress()->isVisible());
    Run();
    EXPECT_FALSE(transfer_window->SendProgress()->isVisible());
}

TEST_F(TransferWindowTest, OncePressedTheButtonStaysDisabledUntilTheWindowHasClosed) {
    il::Fault late;
    late.kind = il::FaultKind::fkLateBody;
    late.delay = LinkTime{1000};
    MakeReceive({Coordinates(kLineA1), Coordinates(kLineB7)}, {late});
    Start();
    EXPECT_TRUE(transfer_window->CancelButton()->isEnabled());
    AdvanceUntil([&] { return transfer_window->Fields()->State == il::LinkState::lsReadBody; });
    QTest::mouseClick(transfer_window->CancelButton(), Qt::LeftButton);
    // The cancel waits for the body read; the window waits for it, and so does the button.
    EXPECT_EQ(State(), app::TransferWindowState::twRunning);
    EXPECT_FALSE(transfer_window->CancelButton()->isEnabled());
    QTest::mouseClick(transfer_window->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(link->cancels, 1);
    AdvanceUntil([&] { return State() == app::TransferWindowState::twClosing; });
    EXPECT_FALSE(transfer_window->CancelButton()->isEnabled());
    Run();
    EXPECT_EQ(transfer_window->Closing()->reason, CloseReason::crCancelled);
}

TEST_F(TransferWindowTest, ASecondTransferCountsFromZeroOnTheSameRecordBuffer) {
    for (int transfer = 0; transfer < 2; ++transfer) {
        MakeReceive({Coordinates(kLineA1)});
        EXPECT_EQ(CountLabel(), "0");
        Start();
        Run();
        EXPECT_EQ(transfer_window->Fields()->RecordCount, 1);
        EXPECT_EQ(CountLabel(), "1");
        transfer_window.reset();
    }
    EXPECT_EQ(book.table.Lines().size(), 2u);
    // The buffer is the run's: the last body is still in it.
    EXPECT_EQ(run.Unit.RecordBuffer[0], 0x0B);
}

} // namespace
