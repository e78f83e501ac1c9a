// What receive does with records the instrument was told are stored when something else fails:
// a trace on a full disk, an OUTPUT that cannot be written, a cancel before the first record.
// The instrument is the simulator on a real pseudo-terminal; full disks are real file systems.
#include "hand_instrument.h"
#include "link/line_chunks.h"
#include "link/serial/pseudo_terminal.h"
#include "pointbook/point_line.h"
#include "support/full_file_system.h"
#include "support/temp_dir.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace serial_test;
using namespace std::chrono_literals;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

constexpr auto kToolPatience = 60s;
constexpr int kServedRecords = 300;

class ReceivedRecords : public ::testing::Test {
protected:
    ReceivedRecords() {
        if (const char* home = std::getenv("XDG_DATA_HOME"))
            data_home_ = home;
        // Where the journal and recovery files go: the user's data folder, else the
        // temporary folder.
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
        std::filesystem::create_directories(folder / "tmp");
        std::string job;
        for (int i = 0; i < kServedRecords; ++i) {
            const std::string number = std::to_string(i + 1);
            const std::string line =
                pointbook::MakePointLine("P" + number, "C", number + ".500", "-" + number, "7.25");
            job += line + "\r\n";
            received_ += line + "\r\n";
        }
        WriteBytes(folder / "job.jpt", job);
    }

    // Serves job.jpt as text records and runs receive with `arguments` (the port added) to its
    // end; answers receive's exit status.
    int ReceiveServedJob(std::vector<std::string> arguments) {
        EXPECT_TRUE(
            simulator.Start(folder.path(), {"simulate", "--serve", "job.jpt", "--kind", "text"}));
        const std::string port = simulator.ReadLine(kToolPatience).value_or("");
        arguments.insert(arguments.begin(), {"receive", "--port", port});
        EXPECT_TRUE(receiver.Start(folder.path(), arguments));
        const int status = receiver.Wait(kToolPatience).value_or(-1);
        EXPECT_EQ(simulator.Wait(kToolPatience), 0) << simulator.ErrorText();
        EXPECT_EQ(simulator.ErrorText(), "served " + std::to_string(kServedRecords) +
                                             " acknowledged records from job.jpt\n");
        return status;
    }

    ~ReceivedRecords() override {
        ::setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
        ::unsetenv("TMPDIR");
    }

    // The kept files of every recovery folder.
    std::vector<std::filesystem::path> KeptFiles() const {
        std::vector<std::filesystem::path> kept;
        for (const char* recovery : {"data/stationlink/recovery", "tmp/recovery"}) {
            std::error_code code;
            for (const auto& entry : std::filesystem::directory_iterator(folder / recovery, code))
                kept.push_back(entry.path());
        }
        return kept;
    }

    // Starts a receive into `output` on a pseudo-terminal of its own that the test plays by
    // hand, and waits until it listens.
    void StartListening(ToolProcess& tool, instrument_link::PseudoTerminal& terminal,
                        const std::string& output) {
        ASSERT_FALSE(terminal.Open());
        ASSERT_TRUE(tool.Start(folder.path(), {"receive", "--port", terminal.SlavePath(), output}));
        ASSERT_TRUE(tool.WaitForError("listening", kToolPatience)) << tool.ErrorText();
    }

    // Runs `stationlink-cli` with `arguments` to its end; answers its exit status.
    int RunTool(ToolProcess& tool, const std::vector<std::string>& arguments) {
        EXPECT_TRUE(tool.Start(folder.path(), arguments));
        return tool.Wait(kToolPatience).value_or(-1);
    }

    std::string data_home_;
    testing_support::TempDir folder;
    std::string received_; // every served record as receive writes it
    ToolProcess simulator;
    ToolProcess receiver;
};

TEST_F(ReceivedRecords, ATraceOnAFullDiskIsReportedAndTheRecordsAreWrittenAll) {
    testing_support::FullFileSystem full(folder / "full");
    if (!full.Mounted())
        GTEST_SKIP() << "no file system can be mounted here: " << full.Reason();
    EXPECT_EQ(ReceiveServedJob({"--trace", (full / "trace.txt").string(), "out.jpt"}), 0)
        << receiver.ErrorText();
    EXPECT_EQ(ReadBytes(folder / "out.jpt"), received_);
    EXPECT_EQ(receiver.RestOfOutput(kToolPatience),
              "received 300 records: 300 point lines written to out.jpt\n");
    const std::string error = receiver.ErrorText();
    EXPECT_NE(error.find("the trace was not saved: cannot write file '" +
                         (full / "trace.txt").string() + "': No space left on device"),
              std::string::npos)
        << error;
    EXPECT_FALSE(std::filesystem::exists(full / "trace.txt"));
    EXPECT_TRUE(KeptFiles().empty()) << "the journal stays after OUTPUT was written";
}

TEST_F(ReceivedRecords, ACancelBeforeAnyRecordLeavesAnExistingOutputAndWritesAnEmptyNewOne) {
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "OUTPUT existed" : "no OUTPUT");
        if (existed)
            WriteBytes(folder / "out.jpt", "old job\r\n");
        else
            std::filesystem::remove(folder / "out.jpt");
        instrument_link::PseudoTerminal terminal;
        ASSERT_FALSE(terminal.Open());
        ToolProcess tool;
        ASSERT_TRUE(
            tool.Start(folder.path(), {"receive", "--port", terminal.SlavePath(), "out.jpt"}));
        ASSERT_TRUE(tool.WaitForError("listening", kToolPatience)) << tool.ErrorText();
        tool.Signal(SIGINT);
        EXPECT_EQ(tool.Wait(kToolPatience), 130) << tool.ErrorText();
        EXPECT_EQ(ReadBytes(folder / "out.jpt"), existed ? "old job\r\n" : "");
        EXPECT_EQ(tool.RestOfOutput(kToolPatience),
                  existed ? "received 0 records: nothing written; out.jpt left as it was\n"
                          : "received 0 records: 0 point lines written to out.jpt\n");
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file was left";
    }
}

TEST_F(ReceivedRecords, ASecondReceiveIntoTheSameOutputRefusesToStart) {
    WriteBytes(folder / "out.jpt", "old job\r\n");
    instrument_link::PseudoTerminal first_port;
    ToolProcess first;
    StartListening(first, first_port, "out.jpt");
    ASSERT_TRUE(std::filesystem::exists(folder / "out.jpt.lock"));

    instrument_link::PseudoTerminal second_port;
    ASSERT_FALSE(second_port.Open());
    ToolProcess second;
    EXPECT_EQ(RunTool(second, {"receive", "--port", second_port.SlavePath(), "out.jpt"}), 1);
    EXPECT_EQ(second.ErrorText(), "stationlink-cli receive: another receive is writing out.jpt "
                                  "(out.jpt.lock is held); nothing was started\n");

    first.Signal(SIGINT);
    EXPECT_EQ(first.Wait(kToolPatience), 130) << first.ErrorText();
    EXPECT_EQ(ReadBytes(folder / "out.jpt"), "old job\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.jpt.lock"));
    // Once the first has ended, the next one runs.
    ToolProcess third;
    instrument_link::PseudoTerminal third_port;
    StartListening(third, third_port, "out.jpt");
    third.Signal(SIGINT);
    EXPECT_EQ(third.Wait(kToolPatience), 130) << third.ErrorText();
}

TEST_F(ReceivedRecords, AKilledReceivesJournalIsNamedByTheNextAndWrittenOutByRecover) {
    instrument_link::PseudoTerminal terminal;
    ToolProcess killed;
    StartListening(killed, terminal, "out.jpt");
    HandInstrument instrument(terminal);
    instrument.Send({0xAA});
    ASSERT_EQ(instrument.Expect(1), Bytes{0xBB});
    instrument.Send(link_test::Join({link_test::kFrameA1, {link_test::kFrameA1Sum}}));
    ASSERT_EQ(instrument.Expect(1), Bytes{0x00}); // stored and acknowledged
    killed.Signal(SIGKILL);
    killed.Wait(kToolPatience);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.jpt"));
    const std::vector<std::filesystem::path> kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), link_test::kLineA1Decoded + "\r\n");

    instrument_link::PseudoTerminal next_port;
    ToolProcess next;
    StartListening(next, next_port, "next.jpt");
    EXPECT_NE(next.ErrorText().find("records of an earlier download that was not saved are kept "
                                    "in " +
                                    kept[0].string()),
              std::string::npos)
        << next.ErrorText();
    next.Signal(SIGINT);
    EXPECT_EQ(next.Wait(kToolPatience), 130) << next.ErrorText();

    ToolProcess list;
    EXPECT_EQ(RunTool(list, {"recover"}), 0) << list.ErrorText();
    EXPECT_EQ(list.RestOfOutput(kToolPatience), kept[0].string() + "\t1 line\n");
    ToolProcess write;
    EXPECT_EQ(RunTool(write, {"recover", kept[0].filename().string(), "got.jpt"}), 0)
        << write.ErrorText();
    EXPECT_EQ(ReadBytes(folder / "got.jpt"), link_test::kLineA1Decoded + "\r\n");
    EXPECT_TRUE(KeptFiles().empty());
}

TEST_F(ReceivedRecords, AJournalWriteThatFailsIsSaidAtOnceAndTheRecordsStillReachOutput) {
    testing_support::FullFileSystem full(folder / "data");
    if (!full.Mounted())
        GTEST_SKIP() << "no file system can be mounted here: " << full.Reason();
    // No temporary folder to fall back on: the full data folder is the journal's only place.
    WriteBytes(folder / "no-tmp", "");
    ::setenv("TMPDIR", (folder / "no-tmp").c_str(), 1);
    EXPECT_EQ(ReceiveServedJob({"out.jpt"}), 0) << receiver.ErrorText();
    EXPECT_EQ(ReadBytes(folder / "out.jpt"), received_);
    const std::string error = receiver.ErrorText();
    // Said once, when the journal cannot be made or its first write fails.
    const std::string not_made = "received records are not journalled: cannot write file";
    const std::string failed = "received records are no longer journalled: cannot write file";
    const std::size_t said =
        error.find(not_made) != std::string::npos ? error.find(not_made) : error.find(failed);
    ASSERT_NE(said, std::string::npos) << error;
    EXPECT_NE(error.find("No space left on device", said), std::string::npos) << error;
    EXPECT_EQ(error.find("journalled", error.find("journalled", said) + 1), std::string::npos)
        << "said more than once: " << error;
}

struct RecoveryCase {
    const char* name;
    bool data_folder_usable;
    const char* kept_in; // the folder the recovery file goes to
};

void PrintTo(const RecoveryCase& recovery, std::ostream* out) {
    *out << recovery.name;
}

class RecordsKeptWhenOutputFails : public ReceivedRecords,
                                   public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(RecordsKeptWhenOutputFails, EveryAcknowledgedRecordIsInTheRecoveryFileTheMessageNames) {
    const RecoveryCase& recovery = GetParam();
    if (!recovery.data_folder_usable) // a regular file where the folder would be
        WriteBytes(folder / "data", "");
    testing_support::FullFileSystem full(folder / "full");
    if (!full.Mounted())
        GTEST_SKIP() << "no file system can be mounted here: " << full.Reason();
    const std::string output = (full / "out.jpt").string();
    EXPECT_EQ(ReceiveServedJob({output}), 1);
    EXPECT_FALSE(std::filesystem::exists(full / "out.jpt"));

    const std::string error = receiver.ErrorText();
    EXPECT_NE(error.find("cannot write file '" + output + "': No space left on device\n"),
              std::string::npos)
        << error;
    const std::string said = "the 300 records received are saved in ";
    const std::size_t at = error.find(said);
    ASSERT_NE(at, std::string::npos) << error;
    const std::string kept =
        error.substr(at + said.size(), error.find('\n', at) - at - said.size());
    EXPECT_EQ(std::filesystem::path(kept).parent_path(), folder / recovery.kept_in);
    EXPECT_EQ(std::filesystem::path(kept).extension(), ".jpt");
    EXPECT_EQ(ReadBytes(kept), received_);
    EXPECT_EQ(KeptFiles(), std::vector<std::filesystem::path>{kept});
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RecordsKeptWhenOutputFails,
    ::testing::Values(RecoveryCase{"in_the_data_folder", true, "data/stationlink/recovery"},
                      RecoveryCase{"in_the_temporary_folder", false, "tmp/recovery"}),
    [](const ::testing::TestParamInfo<RecoveryCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
