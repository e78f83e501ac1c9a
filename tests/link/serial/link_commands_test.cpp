// stationlink-cli receive, send, simulate and ports as processes: receive and send against
// simulate over a real pseudo-terminal, and against the test playing the instrument by hand.
#include "hand_instrument.h"
#include "link/line_chunks.h"
#include "link/serial/pseudo_terminal.h"
#include "pointbook/point_line.h"
#include "support/temp_dir.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace serial_test;
using namespace std::chrono_literals;
using pointbook::MakePointLine;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

constexpr auto kToolPatience = 60s;

std::string CrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

const std::string kJobA1 = MakePointLine("A1", "TREE", "12.3", "-12.345", "123");
const std::string kJobB2 = MakePointLine("B2", "", "100.5", "200.25", "3");

class LinkCommands : public ::testing::Test {
protected:
    // Starts simulate and answers the path of the pseudo-terminal it printed.
    std::string StartSimulator(ToolProcess& simulator, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "simulate");
        EXPECT_TRUE(simulator.Start(folder.path(), arguments));
        std::optional<std::string> path = simulator.ReadLine(kToolPatience);
        EXPECT_TRUE(path.has_value()) << simulator.ErrorText();
        return path.value_or("");
    }

    // Runs the tool to its end; answers its exit status.
    int RunToEnd(ToolProcess& tool, const std::vector<std::string>& arguments) {
        EXPECT_TRUE(tool.Start(folder.path(), arguments));
        return tool.Wait(kToolPatience).value_or(-1);
    }

    testing_support::TempDir folder;
};

struct ReceiveCase {
    const char* kind;
    const char* baud; // "" for an unpaced pseudo-terminal at 1200
    std::vector<std::string> received;
};

void PrintTo(const ReceiveCase& receive, std::ostream* out) {
    *out << receive.kind << ' ' << receive.baud;
}

class ReceiveFromSimulator : public LinkCommands,
                             public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(ReceiveFromSimulator, StoresEveryRecordWritesTheLinesAndExitsZero) {
    const ReceiveCase& receive = GetParam();
    WriteBytes(folder / "job.jpt", CrLf({kJobA1, "", kJobB2}));
    std::vector<std::string> simulate = {"--serve", "job.jpt", "--kind", receive.kind};
    std::vector<std::string> arguments = {"receive", "--trace", "rx.log"};
    if (*receive.baud) {
        simulate.insert(simulate.end(), {"--baud", receive.baud});
        arguments.insert(arguments.end(), {"--baud", receive.baud});
    }
    ToolProcess simulator;
    const std::string port = StartSimulator(simulator, simulate);
    arguments.insert(arguments.end(), {"--port", port, "out.jpt"});

    ToolProcess receiver;
    ASSERT_EQ(RunToEnd(receiver, arguments), 0) << receiver.ErrorText();
    EXPECT_EQ(ReadBytes(folder / "out.jpt"), CrLf(receive.received));
    EXPECT_EQ(receiver.RestOfOutput(kToolPatience),
              "received 2 records: 2 point lines written to out.jpt\n");
    EXPECT_EQ(receiver.ErrorText().rfind("listening", 0), 0u) << receiver.ErrorText();

    EXPECT_EQ(simulator.Wait(kToolPatience), 0) << simulator.ErrorText();
    EXPECT_EQ(simulator.ErrorText(), "served 2 acknowledged records from job.jpt\n");
    const std::string trace = ReadBytes(folder / "rx.log");
    EXPECT_NE(trace.find(" rx EE\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" tx BB\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" state closed end-byte\r\n"), std::string::npos) << trace;
}

INSTANTIATE_TEST_SUITE_P(
    Records, ReceiveFromSimulator,
    ::testing::Values(ReceiveCase{"coord",
                                  "",
                                  {MakePointLine("A1", "TREE", "12.300", "-12.345", "123.000"),
                                   MakePointLine("B2", "", "100.500", "200.250", "3.000")}},
                      ReceiveCase{"text", "", {kJobA1, kJobB2}},
                      ReceiveCase{"coord",
                                  "19200",
                                  {MakePointLine("A1", "TREE", "12.300", "-12.345", "123.000"),
                                   MakePointLine("B2", "", "100.500", "200.250", "3.000")}}),
    [](const ::testing::TestParamInfo<ReceiveCase>& info) {
        return std::string(info.param.kind) + (*info.param.baud ? "_at_" : "") + info.param.baud;
    });

struct SendCase {
    const char* answer;
    std::vector<std::string> accepted;
};

void PrintTo(const SendCase& send, std::ostream* out) {
    *out << send.answer;
}

class SendToSimulator : public LinkCommands, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendToSimulator, SendsTheRecordRowsOfTheJobInTheFramesAskedFor) {
    const SendCase& send = GetParam();
    WriteBytes(folder / "job.jpt",
               CrLf({MakePointLine("a1", "TREE", "12.3", "-12.345", "123"), "   ",
                     MakePointLine("NOE", "X", "1.0", "", ""), // no E: no record row
                     MakePointLine("B2", "", "100.5", "200.25", "")}));
    ToolProcess simulator;
    const std::string port =
        StartSimulator(simulator, {"--accept", "got.jpt", "--answer", send.answer});
    ToolProcess sender;
    ASSERT_EQ(RunToEnd(sender, {"send", "--port", port, "job.jpt"}), 0) << sender.ErrorText();
    EXPECT_EQ(sender.RestOfOutput(kToolPatience), "sent 2 of 2 records from job.jpt\n");
    EXPECT_EQ(sender.ErrorText().rfind("sending 2 records", 0), 0u) << sender.ErrorText();

    ASSERT_EQ(simulator.Wait(kToolPatience), 0) << simulator.ErrorText();
    EXPECT_EQ(ReadBytes(folder / "got.jpt"), CrLf(send.accepted));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SendToSimulator,
    ::testing::Values(
        // A coordinate frame carries the name upper-cased and the numbers in BCD.
        SendCase{"coord",
                 {MakePointLine("A1", "TREE", "12.300", "-12.345", "123.000"),
                  MakePointLine("B2", "", "100.500", "200.250", "0.000")}},
        // A text frame carries the fields as the table wrote them back.
        SendCase{"text",
                 {MakePointLine("a1", "TREE", "12.3", "-12.345", "123"),
                  MakePointLine("B2", "", "100.5", "200.25", "0.000")}}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.answer); });

// "-" on either command: the received lines on standard output (the summary on standard error),
// the job to send from standard input.
TEST_F(LinkCommands, ReceiveWritesToAndSendReadsFromTheStandardStreams) {
    WriteBytes(folder / "job.jpt", CrLf({kJobA1, "", kJobB2}));
    ToolProcess server;
    const std::string serving = StartSimulator(server, {"--serve", "job.jpt"});
    ToolProcess receiver;
    ASSERT_EQ(RunToEnd(receiver, {"receive", "--port", serving, "-"}), 0) << receiver.ErrorText();
    const std::vector<std::string> received = {
        MakePointLine("A1", "TREE", "12.300", "-12.345", "123.000"),
        MakePointLine("B2", "", "100.500", "200.250", "3.000")};
    EXPECT_EQ(receiver.RestOfOutput(kToolPatience), CrLf(received));
    EXPECT_NE(receiver.ErrorText().find(
                  "\nreceived 2 records: 2 point lines written to standard output\n"),
              std::string::npos)
        << receiver.ErrorText();
    EXPECT_FALSE(std::filesystem::exists(folder / "-"));
    EXPECT_EQ(server.Wait(kToolPatience), 0) << server.ErrorText();

    ToolProcess acceptor;
    const std::string accepting = StartSimulator(acceptor, {"--accept", "got.jpt"});
    ToolProcess sender;
    ASSERT_TRUE(sender.Start(folder.path(), {"send", "--port", accepting, "-"}, "job.jpt"));
    ASSERT_EQ(sender.Wait(kToolPatience), 0) << sender.ErrorText();
    EXPECT_EQ(sender.RestOfOutput(kToolPatience), "sent 2 of 2 records from standard input\n");
    ASSERT_EQ(acceptor.Wait(kToolPatience), 0) << acceptor.ErrorText();
    EXPECT_EQ(ReadBytes(folder / "got.jpt"), CrLf(received));
}

TEST_F(LinkCommands, SendOfAJobWithoutRecordsSendsNothingAndExitsZero) {
    WriteBytes(folder / "job.jpt", CrLf({"", MakePointLine("", "X", "1", "2", "3")}));
    ToolProcess sender;
    EXPECT_EQ(RunToEnd(sender, {"send", "--port", (folder / "no-such-port").string(), "job.jpt"}),
              0)
        << sender.ErrorText();
    EXPECT_EQ(sender.RestOfOutput(kToolPatience),
              "sent 0 records: job.jpt holds no point records\n");
}

TEST_F(LinkCommands, SendNamesAPointThatCannotBeFramedAndStopsThere) {
    WriteBytes(folder / "job.jpt",
               CrLf({kJobA1, MakePointLine("BIG", "", "123456789", "1", "2"), kJobB2}));
    ToolProcess simulator;
    const std::string port = StartSimulator(simulator, {"--accept", "got.jpt"});
    ToolProcess sender;
    EXPECT_EQ(RunToEnd(sender, {"send", "--port", port, "job.jpt"}), 1);
    EXPECT_NE(sender.ErrorText().find("point BIG cannot be sent"), std::string::npos)
        << sender.ErrorText();
    EXPECT_EQ(sender.RestOfOutput(kToolPatience), "sent 1 of 3 records from job.jpt\n");
    // The end byte went out where the instrument waits for a frame: it ends the exchange,
    // holding the first record only.
    EXPECT_EQ(simulator.Wait(kToolPatience), 0) << simulator.ErrorText();
    EXPECT_EQ(ReadBytes(folder / "got.jpt"),
              CrLf({MakePointLine("A1", "TREE", "12.300", "-12.345", "123.000")}));
}

class ReceiveCancelledBySignal : public LinkCommands, public ::testing::WithParamInterface<int> {};

TEST_P(ReceiveCancelledBySignal, WritesWhatWasStoredSendsNothingMoreAndExits130) {
    instrument_link::PseudoTerminal terminal;
    ASSERT_FALSE(terminal.Open());
    HandInstrument instrument(terminal);
    ToolProcess receiver;
    ASSERT_TRUE(
        receiver.Start(folder.path(), {"receive", "--port", terminal.SlavePath(), "out.jpt"}));
    ASSERT_TRUE(receiver.WaitForError("listening", kToolPatience)) << receiver.ErrorText();

    instrument.Send({0xAA});
    ASSERT_EQ(instrument.Expect(1), Bytes{0xBB});
    instrument.Send(link_test::Join({link_test::kFrameA1, {link_test::kFrameA1Sum}}));
    ASSERT_EQ(instrument.Expect(1), Bytes{0x00});

    receiver.Signal(GetParam());
    EXPECT_EQ(receiver.Wait(kToolPatience), 130) << receiver.ErrorText();
    EXPECT_EQ(ReadBytes(folder / "out.jpt"), CrLf({link_test::kLineA1Decoded}));
    EXPECT_EQ(receiver.RestOfOutput(kToolPatience),
              "received 1 record: 1 point line written to out.jpt\n");
    // A cancel while waiting for a header sends nothing.
    EXPECT_TRUE(instrument.Heard().empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, ReceiveCancelledBySignal,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string("SIG") + sigabbrev_np(info.param);
                         });

TEST_F(LinkCommands, APortThatCannotBeOpenedFailsWithAMessageAndWritesNothing) {
    WriteBytes(folder / "job.jpt", CrLf({kJobA1}));
    const std::string missing = (folder / "no-such-port").string();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"receive", "--port", missing, "out.jpt"},
          std::vector<std::string>{"send", "--port", missing, "job.jpt"}}) {
        SCOPED_TRACE(arguments.front());
        ToolProcess tool;
        EXPECT_EQ(RunToEnd(tool, arguments), 1);
        EXPECT_NE(tool.ErrorText().find("cannot open serial port " + missing), std::string::npos)
            << tool.ErrorText();
        EXPECT_FALSE(std::filesystem::exists(folder / "out.jpt"));
    }
}

// 控制3 and 房角3 (GB2312) both arrive as ####3 in coordinate frames.
TEST_F(LinkCommands, SendNamesWhatCoordinateFramesCannotCarryAndStrictRefusesIt) {
    const std::string control3 = "\xbf\xd8\xd6\xc6"
                                 "3";
    const std::string corner3 = "\xb7\xbf\xbd\xc7"
                                "3";
    WriteBytes(folder / "job.jpt", CrLf({MakePointLine(control3, "CTRL", "1", "2", "3"),
                                         MakePointLine(corner3, "", "4", "5", "6"), kJobA1}));
    const std::string note =
        "stationlink-cli send: 2 names or codes hold characters the instrument's coordinate "
        "frames cannot carry; in coordinate frames they arrive changed: " +
        control3 + " -> ####3; " + corner3 + " -> ####3; " + control3 + ", " + corner3 +
        " become one name, ####3\n";
    const std::string missing = (folder / "no-such-port").string();

    ToolProcess plain;
    EXPECT_EQ(RunToEnd(plain, {"send", "--port", missing, "job.jpt"}), 1);
    EXPECT_EQ(plain.ErrorText().substr(0, note.size()), note) << plain.ErrorText();
    EXPECT_NE(plain.ErrorText().find("cannot open serial port"), std::string::npos);

    ToolProcess strict;
    EXPECT_EQ(RunToEnd(strict, {"send", "--strict", "--port", missing, "job.jpt"}), 1);
    EXPECT_EQ(strict.ErrorText(), "stationlink-cli send: refused by --strict: " +
                                      note.substr(std::string("stationlink-cli send: ").size()))
        << "the port is not opened";

    WriteBytes(folder / "plain.jpt", CrLf({kJobA1}));
    ToolProcess clean;
    EXPECT_EQ(RunToEnd(clean, {"send", "--strict", "--port", missing, "plain.jpt"}), 1);
    EXPECT_EQ(clean.ErrorText().find("coordinate frames"), std::string::npos);
}

TEST_F(LinkCommands, SendStrictRefusesAJobLongerThanThePointBookHolds) {
    std::vector<std::string> lines(16000, kJobA1);
    WriteBytes(folder / "long.jpt", CrLf(lines));
    const std::string missing = (folder / "no-such-port").string();
    ToolProcess strict;
    EXPECT_EQ(RunToEnd(strict, {"send", "--strict", "--port", missing, "long.jpt"}), 1);
    EXPECT_EQ(strict.ErrorText(),
              "stationlink-cli send: refused by --strict: long.jpt: only the first 15999 lines "
              "are sent, as the point book holds them (1 line left out)\n")
        << "the port is not opened";
}

TEST_F(LinkCommands, TheSimulatorKeepsServingAcrossClientOpensAndCloses) {
    WriteBytes(folder / "job.jpt", CrLf({kJobA1, kJobB2}));
    ToolProcess simulator;
    const std::string port = StartSimulator(simulator, {"--serve", "job.jpt"});
    for (int open_count = 0; open_count < 3; ++open_count) {
        const int client = ::open(port.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(client, 0);
        ::close(client);
    }
    ToolProcess receiver;
    ASSERT_EQ(RunToEnd(receiver, {"receive", "--port", port, "out.jpt"}), 0)
        << receiver.ErrorText();
    EXPECT_EQ(ReadBytes(folder / "out.jpt"),
              CrLf({MakePointLine("A1", "TREE", "12.300", "-12.345", "123.000"),
                    MakePointLine("B2", "", "100.500", "200.250", "3.000")}));
    EXPECT_EQ(simulator.Wait(kToolPatience), 0) << simulator.ErrorText();
}

TEST_F(LinkCommands, TheSimulatorPlaysOnANamedPortToo) {
    // The test is the computer, on the other side of the port the simulator opens.
    instrument_link::PseudoTerminal terminal;
    ASSERT_FALSE(terminal.Open());
    HandInstrument computer(terminal);
    WriteBytes(folder / "job.jpt", CrLf({kJobA1}));
    ToolProcess simulator;
    ASSERT_TRUE(simulator.Start(folder.path(), {"simulate", "--port", terminal.SlavePath(),
                                                "--baud", "9600", "--serve", "job.jpt"}));
    ASSERT_TRUE(simulator.WaitForError(
        "playing the instrument on " + terminal.SlavePath() + " at 9600 baud", kToolPatience))
        << simulator.ErrorText();
    EXPECT_EQ(computer.Expect(1), Bytes{0xAA});
    computer.Send({0xBB});
    EXPECT_EQ(computer.Expect(33),
              link_test::Join({link_test::kFrameA1, {link_test::kFrameA1Sum}}));
    computer.Send({0x00});
    EXPECT_EQ(computer.Expect(1), Bytes{0xEE});
    EXPECT_EQ(simulator.Wait(kToolPatience), 0) << simulator.ErrorText();
    EXPECT_NE(simulator.ErrorText().find("served 1 acknowledged record "), std::string::npos);
}

TEST_F(LinkCommands, ASimulatorStoppedBySignalWritesWhatItAcceptedAndExits130) {
    ToolProcess simulator;
    StartSimulator(simulator, {"--accept", "got.jpt"});
    simulator.Signal(SIGTERM);
    EXPECT_EQ(simulator.Wait(kToolPatience), 130) << simulator.ErrorText();
    EXPECT_TRUE(std::filesystem::exists(folder / "got.jpt"));
    EXPECT_EQ(ReadBytes(folder / "got.jpt"), "");
}

TEST_F(LinkCommands, UsageErrorsExitTwoAndTouchNoPort) {
    WriteBytes(folder / "job.jpt", CrLf({kJobA1}));
    const std::vector<std::vector<std::string>> usages = {
        {"receive", "--port", "COM1", "--baud", "1000", "out.jpt"},
        {"receive", "out.jpt"},
        {"receive", "--port", "COM1"},
        {"receive", "--port", "COM1", "a", "b"},
        {"receive", "--port", "COM1", "--serve", "job.jpt", "out.jpt"},
        {"send", "--port", "COM1"},
        {"send", "job.jpt"},
        {"simulate"},
        {"simulate", "--serve", "job.jpt", "--accept", "got.jpt"},
        {"simulate", "--serve", "job.jpt", "--answer", "text"},
        {"simulate", "--accept", "got.jpt", "--kind", "text"},
        {"simulate", "--serve", "job.jpt", "--kind", "binary"},
        {"simulate", "--serve", "job.jpt", "--answer-delay", "-1"},
        {"simulate", "--serve", "job.jpt", "extra"},
        {"ports", "extra"},
    };
    for (const std::vector<std::string>& arguments : usages) {
        std::string shown;
        for (const std::string& word : arguments)
            shown += word + " ";
        SCOPED_TRACE(shown);
        ToolProcess tool;
        EXPECT_EQ(RunToEnd(tool, arguments), 2);
        EXPECT_NE(tool.ErrorText().find("Try 'stationlink-cli " + arguments.front() + " --help'"),
                  std::string::npos)
            << tool.ErrorText();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out.jpt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "got.jpt"));
}

TEST_F(LinkCommands, EveryLinkCommandHasHelpAndPortsListsWithoutFailing) {
    for (const char* command : {"receive", "send", "simulate", "ports"}) {
        SCOPED_TRACE(command);
        ToolProcess tool;
        EXPECT_EQ(RunToEnd(tool, {command, "--help"}), 0);
        EXPECT_EQ(tool.RestOfOutput(kToolPatience)
                      .rfind("Usage: stationlink-cli " + std::string(command), 0),
                  0u);
    }
    ToolProcess ports;
    EXPECT_EQ(RunToEnd(ports, {"ports"}), 0) << ports.ErrorText();
}

} // namespace
