// A download the program did not live to finish is offered when it starts next, and reopened.
#include "app/main_window.h"
#include "app/transfer_window.h"
#include "desk/recovered_download.h"
#include "pointbook/point_line.h"
#include "window_fixture.h"

namespace {

using testing_support::WindowTest;
namespace fs = std::filesystem;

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
    EXPECT_FALSE(fs::exists(kept));
}

} // namespace
