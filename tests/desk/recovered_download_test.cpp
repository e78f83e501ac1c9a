// The journals of downloads never saved: which are found at the start, and how an offered one
// is reopened and kept until its records are saved or dropped.
#include "desk/recovered_download.h"

#include "common/file_lock.h"
#include "desk/job_commands.h"
#include "point_book_fixture.h"

using namespace pointbook;
using namespace desk;
using testing_support::MakeJobLines;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

namespace {

class RecoveredDownload : public testing_support::PointBookTest {
protected:
    fs::path Kept(const std::string& name, const std::vector<std::string>& lines) {
        fs::create_directories(dir / "recovery");
        const fs::path file = dir / "recovery" / name;
        WriteBytes(file, common::JoinLines(lines));
        return file;
    }
};

TEST_F(RecoveredDownload, JournalsOfTheWindowAndTheCommandLineAreFoundOldestFirst) {
    const fs::path later = Kept("download-20261224-101500-1.JPT", MakeJobLines(1));
    const fs::path earlier = Kept("download-20261224-090000-1.JPT", MakeJobLines(1));
    const fs::path received = Kept("job-20261224-093000-1.txt", MakeJobLines(2));
    Kept("notes.txt", MakeJobLines(1));                    // no journal's name
    Kept("download-20261224-0900-1.JPT", MakeJobLines(1)); // nor this
    EXPECT_EQ(FindLeftJournals({dir / "recovery", dir / "missing"}),
              (std::vector<fs::path>{earlier, received, later}));
}

TEST_F(RecoveredDownload, AnEmptyJournalIsRemovedAndNeverOffered) {
    const fs::path empty = Kept("download-20261224-090000-1.JPT", {});
    EXPECT_TRUE(FindLeftJournals({dir / "recovery"}).empty());
    EXPECT_FALSE(fs::exists(empty));
}

TEST_F(RecoveredDownload, AJournalARunningDownloadHoldsIsNotOffered) {
    DownloadJournal running;
    ASSERT_FALSE(
        running.Start({dir / "recovery"}, kDownloadJournalStem, kDownloadJournalExtension));
    ASSERT_FALSE(running.Store(MakeJobLines(2)));
    EXPECT_TRUE(common::IsFileHeld(running.Path()));
    EXPECT_TRUE(FindLeftJournals({dir / "recovery"}).empty());
    const fs::path left = running.Keep(); // as the process ending lets its lock go
    EXPECT_EQ(FindLeftJournals({dir / "recovery"}), std::vector<fs::path>{left});
}

TEST_F(RecoveredDownload, YesReopensTheRecordsAsAnUnsavedReceivedJobAndKeepsTheFile) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool coordinate_view;
    } cases[] = {
        {"coordinate records", MakeJobLines(3), true},
        {"measurement text", {std::string(60, '-'), "HA: 12.3456"}, false},
    };
    for (const Case& recovered : cases) {
        SCOPED_TRACE(recovered.name);
        const fs::path file = Kept("download-20261224-090000-1.JPT", recovered.lines);
        prompts.Answer(MessageAnswer::maYes);
        if (book.table.Modified()) // the save-changes question: not saved, replaced
            prompts.Answer(MessageAnswer::maNo);
        const std::size_t asked = prompts.messages.size();
        ASSERT_TRUE(RunCommand(book, OfferRecoveredDownload, file).Done());
        ASSERT_GT(prompts.messages.size(), asked);
        const MessagePrompt& offer = prompts.messages[asked];
        EXPECT_NE(offer.text.find(file.string()), std::string::npos);
        EXPECT_EQ(offer.buttons, MessageButtons::mbYesNo);
        EXPECT_EQ(book.table.Lines(), recovered.lines);
        EXPECT_EQ(book.job.coordinate_view, recovered.coordinate_view);
        EXPECT_TRUE(book.table.Modified()) << "closing it asks to save";
        EXPECT_TRUE(book.job.is_new) << "Save asks for a name";
        // A second crash before Save still finds the records.
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(book.download.Path(), file);
    }
}

TEST_F(RecoveredDownload, TheReopenedJournalGoesOnlyWhenItsRecordsAreSavedOrDropped) {
    enum class Then { thSave, thDropOnNew, thCancelNew };
    struct Case {
        const char* name;
        Then then;
        bool file_stays;
    } cases[] = {
        {"saved", Then::thSave, false},
        {"dropped: No to the save-changes question", Then::thDropOnNew, false},
        {"kept: Cancel to the save-changes question", Then::thCancelNew, true},
    };
    for (const Case& after : cases) {
        SCOPED_TRACE(after.name);
        desk::PointBook book{prompts.Make(), dir.path()};
        const fs::path file = Kept("download-20261224-090000-1.JPT", MakeJobLines(2));
        prompts.Answer(MessageAnswer::maYes);
        ASSERT_TRUE(RunCommand(book, OfferRecoveredDownload, file).Done());
        switch (after.then) {
        case Then::thSave:
            prompts.AcceptFile(dir / "saved.JPT");
            EXPECT_TRUE(RunCommand(book, Save).Done());
            EXPECT_EQ(testing_support::ReadBytes(dir / "saved.JPT"),
                      common::JoinLines(MakeJobLines(2)));
            break;
        case Then::thDropOnNew:
            prompts.Answer(MessageAnswer::maNo);
            EXPECT_TRUE(RunCommand(book, New).Done());
            break;
        case Then::thCancelNew:
            prompts.Answer(MessageAnswer::maCancel);
            EXPECT_FALSE(RunCommand(book, New).Done());
            break;
        }
        EXPECT_EQ(fs::exists(file), after.file_stays);
        book.download.LetGo();
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST_F(RecoveredDownload, NoKeepsTheFileForTheNextStartAndTheBookAsItWas) {
    const fs::path file = Kept("download-20261224-090000-1.JPT", MakeJobLines(2));
    prompts.Answer(MessageAnswer::maNo);
    ASSERT_TRUE(RunCommand(book, OfferRecoveredDownload, file).Done());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(book.table.Lines().empty());
    EXPECT_FALSE(book.table.Modified());
}

} // namespace
