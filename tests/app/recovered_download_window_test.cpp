// A download the program did not live to save is offered when it starts next, and reopened; a
// killed window (a real SIGKILL of a process that ran the window) leaves its records behind
// however far it got: after a finished receive, and after it reopened a journal at its start.
#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "app/transfer_window.h"
#include "common/line_file.h"
#include "desk/recovered_download.h"
#include "link/instrument_simulator.h"
#include "pointbook/point_line.h"
#include "served_records.h"
#include "simulated_transfer_link.h"
#include "window_fixture.h"

#include <csignal>
#include <functional>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using testing_support::WindowTest;
namespace fs = std::filesystem;
namespace il = instrument_link;

TEST_F(WindowTest, AtStartADownloadThatDidNotEndIsOfferedAndReopenedUnsaved) {
    const fs::path recovery = app::DownloadRecoveryFolders().front();
    fs::create_directories(recovery);
    const fs::path kept = recovery / "download-20261224-090000-1.JPT";
    const std::string line = pointbook::MakePointLine("A1", "TREE", "12.3", "-12.345", "123");
    testing_support::WriteBytes(kept, line + "\r\n");

    script.Press(QMessageBox::Yes);
    Start();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_NE(script.boxes[0].text.find(kept.string()), std::string::npos);
    EXPECT_EQ(Book().table.Lines(), std::vector<std::string>{line});
    EXPECT_EQ(Cell(1, 0), "A1");
    EXPECT_TRUE(Book().table.Modified());
    // Until the records are saved, the file stays for a second crash.
    EXPECT_TRUE(fs::exists(kept));
    form.reset();
    for (const fs::path& left : desk::FindLeftJournals(app::DownloadRecoveryFolders()))
        fs::remove(left);
}

#ifndef _WIN32
class KilledWindow : public WindowTest {
protected:
    // Runs `steps` in a child process of this one, which is then killed with SIGKILL, as a
    // user's kill or a power cut ends the program: no destructor runs.
    void RunAndKill(const std::function<void()>& steps) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            steps();
            ::raise(SIGKILL);
            ::_exit(0); // never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child did not get as far as its kill (status " << status << ")";
    }

    // A receive of `lines` into the main window's book, to its end, with the transfer window
    // closed and nothing saved.
    void ReceiveUnsaved(const std::vector<std::string>& lines) {
        std::vector<il::ServedRecord> records;
        for (const std::string& line : lines)
            records.push_back(testing_support::Coordinates(line));
        il::InstrumentSimulator instrument = il::InstrumentSimulator::Serving(std::move(records));
        ASSERT_TRUE(desk::BeginReceive(Book()).Done());
        auto transfer_window = std::make_unique<app::TransferWindow>(nullptr, Book(), transfer_run,
                                                                     folder.path(), folder.path());
        auto simulated = std::make_unique<testing_support::SimulatedTransferLink>(instrument);
        testing_support::SimulatedTransferLink& link = *simulated;
        transfer_window->UseLink(std::move(simulated));
        script.Then([](QDialog&) { return int(QDialog::Rejected); }); // the settings dialog
        ASSERT_TRUE(
            testing_support::RunUntilWindowCloses(*transfer_window, link, il::LinkTime{600000}));
        transfer_window.reset();
        desk::ShowReceivedRecords(Book());
    }

    const std::vector<std::string> stored_ = {
        pointbook::MakePointLine("A1", "TREE", "12.300", "-12.345", "123.000"),
        pointbook::MakePointLine("B7", "", "100.500", "200.250", "-3.000")};
};

TEST_F(KilledWindow, RecordsReceivedOrReopenedButNotSavedAreOfferedAtTheNextStart) {
    RunAndKill([&] {
        Start();
        ReceiveUnsaved(stored_);
        if (Book().table.Lines() != stored_)
            ::_exit(1);
    });
    const std::vector<fs::path> left = desk::FindLeftJournals(app::DownloadRecoveryFolders());
    ASSERT_EQ(left.size(), 1u) << "the finished, unsaved receive left no journal";
    EXPECT_EQ(testing_support::ReadBytes(left[0]), common::JoinLines(stored_));

    // The next start reopens them, and is killed before Save.
    RunAndKill([&] {
        script.Press(QMessageBox::Yes);
        Start();
        if (Book().table.Lines() != stored_)
            ::_exit(1);
    });

    script.Press(QMessageBox::Yes);
    Start();
    ASSERT_EQ(script.boxes.size(), 1u) << "the reopened records were not offered again";
    EXPECT_NE(script.boxes[0].text.find(left[0].string()), std::string::npos);
    EXPECT_EQ(Book().table.Lines(), stored_);

    // Saved, they are no longer offered.
    const fs::path saved = folder / "saved.JPT";
    script.AcceptFile(saved);
    ASSERT_TRUE(desk::RunCommand(Book(), desk::Save).Done());
    EXPECT_EQ(testing_support::ReadBytes(saved), common::JoinLines(stored_));
    EXPECT_TRUE(desk::FindLeftJournals(app::DownloadRecoveryFolders()).empty());
}
#endif

} // namespace
