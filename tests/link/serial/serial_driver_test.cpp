// The serial driver on a real pseudo-terminal: the test plays the instrument byte by byte, or
// the instrument simulator plays it through the instrument runner.
#include "link/serial/serial_driver.h"

#include "event_wait.h"
#include "hand_instrument.h"
#include "link/instrument_simulator.h"
#include "link/line_chunks.h"
#include "link/receive_session.h"
#include "link/send_session.h"
#include "link/serial/instrument_runner.h"
#include "link/serial/port_configuration.h"
#include "link/serial/pseudo_terminal.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace instrument_link;
using namespace serial_test;
using link_test::Join;
using link_test::kFrameA1;
using link_test::kFrameA1Sum;
using link_test::kLineA1;
using link_test::kLineA1Decoded;
using pointbook::MakePointLine;

namespace {

constexpr std::uint8_t AA = 0xAA, BB = 0xBB, EE = 0xEE, FF = 0xFF, ACK = 0x00;

const Bytes kRecordA1 = Join({kFrameA1, {kFrameA1Sum}});

class DriverOnPseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(terminal.Open());
        settings.Port = terminal.SlavePath();
        QObject::connect(&driver, &SerialDriver::SessionClosed,
                         [this](const LinkClose& close) { closed = close; });
        driver.SetTrace([this](const TraceEvent& event) { trace.push_back(event); });
    }

    ReceiveSession MakeReceive() {
        RecordSink sink;
        sink.AppendLines = [this](int, const std::vector<std::string>& lines) {
            stored.insert(stored.end(), lines.begin(), lines.end());
        };
        return ReceiveSession(unit, units, sink, false);
    }

    // Opens the port and runs a receive on it.
    ReceiveSession& StartReceive() {
        EXPECT_FALSE(driver.Open(settings));
        receive.emplace(MakeReceive());
        driver.Run(*receive);
        return *receive;
    }

    bool WaitForClose() {
        return RunEventsUntil([this] { return closed.has_value(); });
    }

    std::vector<std::string> TraceLines() const {
        std::vector<std::string> lines;
        for (const TraceEvent& event : trace) {
            const std::string line = FormatTraceEvent(event);
            lines.push_back(line.substr(line.find(' ', line.find_first_not_of(' ')) + 1));
        }
        return lines;
    }

    PseudoTerminal terminal;
    HandInstrument hand{terminal};
    PortSettings settings;
    TransferUnit unit;
    measure::RawUnits units;
    std::vector<std::string> stored;
    std::optional<LinkClose> closed;
    std::vector<TraceEvent> trace;
    std::optional<ReceiveSession> receive;
    SerialDriver driver; // last: it stops before anything it uses goes away
};

TEST_F(DriverOnPseudoTerminal, ReceiveAnswersARecordAndClosesThePortOnTheEndByte) {
    ReceiveSession& session = StartReceive();

    ASSERT_TRUE(hand.Send({AA}));
    EXPECT_EQ(hand.Expect(1), Bytes{BB});
    ASSERT_TRUE(hand.Send(kRecordA1));
    EXPECT_EQ(hand.Expect(1), Bytes{ACK});
    ASSERT_TRUE(hand.Send({EE}));
    ASSERT_TRUE(WaitForClose());

    EXPECT_EQ(closed->reason, CloseReason::crEndByte);
    EXPECT_EQ(stored, std::vector<std::string>{kLineA1Decoded});
    EXPECT_EQ(session.Fields().RecordCount, 1);
    EXPECT_FALSE(driver.IsOpen());
    EXPECT_FALSE(driver.Running());
    EXPECT_TRUE(hand.Heard().empty());
}

TEST_F(DriverOnPseudoTerminal, TraceShowsEveryByteAndStateChangeInOrder) {
    StartReceive();
    hand.Send({AA});
    hand.Expect(1);
    hand.Send(kRecordA1);
    hand.Expect(1);
    hand.Send({EE});
    ASSERT_TRUE(WaitForClose());

    std::vector<std::string> lines = TraceLines();
    // The record may arrive in pieces; join consecutive receptions for the comparison.
    std::vector<std::string> joined;
    for (const std::string& line : lines) {
        if (!joined.empty() && line.rfind("rx ", 0) == 0 && joined.back().rfind("rx ", 0) == 0)
            joined.back() += line.substr(2);
        else
            joined.push_back(line);
    }
    std::string record_hex = "rx";
    for (std::uint8_t byte : kRecordA1) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", byte);
        record_hex += hex;
    }
    const std::vector<std::string> expected = {"purge input+output",
                                               "state lsAwaitHeader",
                                               "state status " + std::string(kStatusTransferring),
                                               "rx AA",
                                               "purge input",
                                               "tx BB",
                                               "state lsReadBody",
                                               record_hex,
                                               "tx 00",
                                               "state lsAwaitHeader",
                                               "state records 1",
                                               "rx EE",
                                               "state closed end-byte",
                                               "state lsIdle",
                                               "state status " + std::string(kStatusReceiveEnded),
                                               "note port closed"};
    const auto first = std::find(joined.begin(), joined.end(), "purge input+output");
    EXPECT_EQ(std::vector<std::string>(first, joined.end()), expected);
    for (std::size_t i = 1; i < trace.size(); ++i)
        EXPECT_LE(trace[i - 1].time, trace[i].time);
}

TEST_F(DriverOnPseudoTerminal, ABodyThatStopsArrivingIsAnsweredNakOnItsDeadline) {
    ReceiveSession& session = StartReceive();
    hand.Send({AA});
    ASSERT_EQ(hand.Expect(1), Bytes{BB});
    hand.Send(Bytes(kFrameA1.begin(), kFrameA1.begin() + 10));
    EXPECT_EQ(hand.Expect(1), Bytes{FF});
    EXPECT_EQ(session.Fields().State, LinkState::lsAwaitHeader);
    hand.Send({EE});
    ASSERT_TRUE(WaitForClose());
    EXPECT_TRUE(stored.empty());
}

TEST_F(DriverOnPseudoTerminal, CancelWhileWaitingClosesAtOnceAndSendsNothing) {
    StartReceive();
    RunEventsFor(50ms);
    driver.PressCancel();
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(closed->reason, CloseReason::crCancelled);
    RunEventsFor(100ms);
    EXPECT_TRUE(hand.Heard().empty());
}

TEST_F(DriverOnPseudoTerminal, TheDeviceGoingAwayClosesWithPortFailure) {
    StartReceive();
    hand.Send({AA});
    ASSERT_EQ(hand.Expect(1), Bytes{BB});
    terminal.Close();
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(closed->reason, CloseReason::crPortFailure);
    EXPECT_FALSE(driver.IsOpen());
}

TEST_F(DriverOnPseudoTerminal, OutputStoppedByXoffLeavesWhenXonComes) {
    settings.Flow = {RtsControl::rcDisable, false, true, false}; // XON/XOFF obeyed
    ReceiveSession& session = StartReceive();
    hand.Send({0x13, AA});
    ASSERT_TRUE(RunEventsUntil([&] { return session.Fields().State == LinkState::lsReadBody; }));
    RunEventsFor(300ms);
    EXPECT_TRUE(hand.Heard().empty());
    hand.Send({0x11});
    EXPECT_EQ(hand.Expect(1), Bytes{BB});
    hand.Send(kRecordA1);
    EXPECT_EQ(hand.Expect(1), Bytes{ACK});
    EXPECT_FALSE(closed.has_value());
}

TEST_F(DriverOnPseudoTerminal, OutputStoppedLongerThanTheWriteTimeoutIsALineError) {
    settings.Flow = {RtsControl::rcDisable, false, true, false};
    ReceiveSession& session = StartReceive();
    hand.Send({0x13, AA});
    ASSERT_TRUE(RunEventsUntil([&] { return session.Fields().State == LinkState::lsReadBody; }));
    // The line error waits for the body read to end, as the window's would.
    RunEventsFor(WriteTimeout(1) + 200ms);
    EXPECT_FALSE(closed.has_value());
    hand.Send(kRecordA1);
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(closed->reason, CloseReason::crLineError);
    EXPECT_EQ(stored, std::vector<std::string>{kLineA1Decoded});
    // The port closed after its bounded wait, with the stalled bytes never sent.
    EXPECT_FALSE(driver.IsOpen());
    EXPECT_TRUE(hand.Heard().empty());
    const std::vector<std::string> lines = TraceLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "note 1 bytes did not leave within the write timeout"),
              lines.end());
}

TEST_F(DriverOnPseudoTerminal, AnEmptySendPutsItsEndByteOnTheWireBeforeThePortCloses) {
    ASSERT_FALSE(driver.Open(settings));
    SendSession session(unit, {}, true);
    driver.Run(session);
    // The session closes within Run; the port is already closed when the signal comes.
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->reason, CloseReason::crSendComplete);
    EXPECT_FALSE(driver.IsOpen());
    EXPECT_EQ(hand.Expect(1), Bytes{EE});
}

TEST_F(DriverOnPseudoTerminal, SendPollsUntilAnsweredThenSendsTheFrame) {
    ASSERT_FALSE(driver.Open(settings));
    SendSession session(unit, {kLineA1}, true);
    driver.Run(session);
    // Polls every 100 ms until the instrument answers.
    EXPECT_EQ(hand.Expect(2), (Bytes{AA, AA}));
    hand.Send({BB});
    EXPECT_EQ(hand.Expect(kFrameA1.size()), kFrameA1);
    hand.Send({kFrameA1Sum});
    EXPECT_EQ(hand.Expect(2), (Bytes{ACK, EE}));
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(closed->reason, CloseReason::crSendComplete);
    EXPECT_EQ(session.Fields().RecordCount, 1);
}

TEST_F(DriverOnPseudoTerminal, ReceivesEveryRecordTheSimulatorServes) {
    ServedRecord text = MakeCoordinateTextRecord("P9", "ROAD", "512.25", "-80.5", "12");
    InstrumentSimulator simulator =
        InstrumentSimulator::Serving({*MakeCoordinateRecord(kLineA1), text});
    InstrumentRunner runner(simulator);
    bool ended = false;
    QObject::connect(&runner, &InstrumentRunner::ExchangeEnded, [&] { ended = true; });

    StartReceive();
    runner.RunOn(terminal);
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(closed->reason, CloseReason::crEndByte);
    EXPECT_EQ(stored, (std::vector<std::string>{
                          kLineA1Decoded, MakePointLine("P9", "ROAD", "512.25", "-80.5", "12")}));
    EXPECT_TRUE(RunEventsUntil([&] { return ended; }));
    EXPECT_EQ(simulator.AcknowledgedRecords(), 2);
}

TEST_F(DriverOnPseudoTerminal, SendsEveryLineToTheSimulatorInTheFrameItAsksFor) {
    const std::string line_b = MakePointLine("b7", "", "1000.5", "2000.25", "-3.125");
    InstrumentSimulator simulator =
        InstrumentSimulator::Accepting({FrameAnswer::faCoordinate, FrameAnswer::faText});
    InstrumentRunner runner(simulator);
    bool ended = false;
    QObject::connect(&runner, &InstrumentRunner::ExchangeEnded, [&] { ended = true; });
    runner.RunOn(terminal);

    ASSERT_FALSE(driver.Open(settings));
    SendSession session(unit, {kLineA1, line_b}, true);
    driver.Run(session);
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(closed->reason, CloseReason::crSendComplete);
    ASSERT_TRUE(RunEventsUntil([&] { return ended; }));
    ASSERT_EQ(simulator.Accepted().size(), 2u);
    EXPECT_EQ(simulator.Accepted()[0].bytes, kFrameA1);
    EXPECT_EQ(simulator.Accepted()[1].bytes.size(), 49u); // the text frame keeps the case
    EXPECT_EQ(simulator.Accepted()[1].point_line.substr(0, 2), "b7");
}

TEST(SerialDriverOpen, FailsForWhatIsNoSerialPortAndNamesIt) {
    testing_support::TempDir folder;
    testing_support::WriteBytes(folder / "plain", "not a port");
    for (const std::string& name : {(folder / "missing" / "ttyX9").string(),
                                    (folder / "plain").string(), folder.path().string()}) {
        SCOPED_TRACE(name);
        SerialDriver driver;
        PortSettings settings;
        settings.Port = name;
        common::Status error = driver.Open(settings);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file, name);
        EXPECT_FALSE(error->reason.empty());
        EXPECT_FALSE(driver.IsOpen());
    }
}

} // namespace
