#include "desk/recovered_download.h"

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

TEST_F(RecoveredDownload, OnlyTheDownloadsJournalsAreFoundOldestFirst) {
    const fs::path later = Kept("download-20261224-101500-1.JPT", {});
    const fs::path earlier = Kept("download-20261224-090000-1.JPT", {});
    Kept("job-20261224-090000-1.JPT", {}); // a command-line receive's recovery file
    Kept("download-20261224-090000-2.txt", {});
    EXPECT_EQ(FindRecoveredDownloads({dir / "recovery", dir / "missing"}),
              (std::vector<fs::path>{earlier, later}));
}

TEST_F(RecoveredDownload, YesReopensTheRecordsAsAnUnsavedReceivedJobAndRemovesTheFile) {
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
