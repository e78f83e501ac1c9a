// The recent jobs: the list's order and bound, its section of the settings file, and opening a
// recent job the way Open does.
#include "desk/recent_jobs.h"
#include "point_book_fixture.h"

using namespace pointbook;
using namespace desk;
using testing_support::MakeJobLines;
using testing_support::PointBookTest;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

TEST(RecentJobList, KeepsTheLatestEightNewestFirstWithoutRepeats) {
    RecentJobs jobs;
    for (int i = 1; i <= 10; ++i)
        jobs = RememberRecentJob(std::move(jobs), "/jobs/" + std::to_string(i) + ".JPT");
    jobs = RememberRecentJob(std::move(jobs), "/jobs/5.JPT");
    ASSERT_EQ(jobs.size(), kRecentJobLimit);
    EXPECT_EQ(jobs.front(), "/jobs/5.JPT");
    EXPECT_EQ(jobs[1], "/jobs/10.JPT");
    EXPECT_EQ(jobs.back(), "/jobs/3.JPT");
    EXPECT_EQ(ForgetRecentJob(jobs, "/jobs/5.JPT").front(), "/jobs/10.JPT");
}

TEST(RecentJobList, LivesInItsOwnSectionAndKeepsEveryOtherLine) {
    testing_support::TempDir dir;
    const std::filesystem::path settings = dir / "Commpara";
    const std::string others =
        "[ComPort1]\r\nPort=COM2\r\nBaudRate=9600\r\n\r\n[UserDefFormat1]\r\nFormatName=Mine\r\n";
    WriteBytes(settings, others);
    const RecentJobs jobs = {dir / "b.JPT", dir.path() / std::filesystem::path(u8"测量.TXT")};
    ASSERT_FALSE(WriteRecentJobs(settings, jobs));
    const std::string written = ReadBytes(settings);
    EXPECT_EQ(written.substr(0, others.size()), others);
    EXPECT_NE(written.find("[RecentJobs]\r\nFile1="), std::string::npos) << written;
    EXPECT_EQ(ReadRecentJobs(settings), jobs);

    ASSERT_FALSE(WriteRecentJobs(settings, {dir / "c.JPT"}));
    EXPECT_EQ(ReadRecentJobs(settings), RecentJobs({dir / "c.JPT"}));
    EXPECT_EQ(ReadBytes(settings).substr(0, others.size()), others);
    EXPECT_TRUE(ReadRecentJobs(dir / "missing").empty());
}

TEST(RecentJobList, AFailedWriteIsReportedAndLeavesTheFileAlone) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir / "Commpara"); // a folder where the file should be
    EXPECT_TRUE(WriteRecentJobs(dir / "Commpara", {dir / "a.JPT"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Commpara"));
}

TEST_F(PointBookTest, ARecentJobOpensAfterTheSaveQuestion) {
    OpenJob("first.JPT", MakeJobLines(2));
    Type(1, 0, "X");
    const std::filesystem::path second = WriteJob("second.JPT", MakeJobLines(3, 10));
    prompts.Answer(MessageAnswer::maNo);
    const RecentJobResult opened = OpenRecentJob(book, second);
    EXPECT_TRUE(opened.result.Done());
    EXPECT_FALSE(opened.vanished);
    EXPECT_EQ(prompts.messages.size(), 1u); // the save question
    EXPECT_EQ(book.table.Cell(3, 0), "P12");
    EXPECT_EQ(book.shown.Title(), "second.JPT--全站仪坐标记录文件");
}

TEST_F(PointBookTest, AVanishedRecentJobIsReportedAndChangesNothing) {
    OpenJob("first.JPT", MakeJobLines(2));
    const RecentJobResult opened = OpenRecentJob(book, dir / "gone.JPT");
    EXPECT_TRUE(opened.vanished);
    EXPECT_EQ(opened.result.outcome, Outcome::ocCancelled);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find("gone.JPT"), std::string::npos);
    EXPECT_EQ(book.table.Cell(2, 0), "P2");
}
