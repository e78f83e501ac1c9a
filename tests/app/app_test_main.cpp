// The window tests' main: one QApplication on the offscreen platform for every test.
#include "app/window_fonts.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Each test starts with an empty data folder, as on a new user's machine: a journal an earlier
// test's window left there (its records never saved, as after a crash) would otherwise be
// offered to the next window, since the Windows tests all run in one process.
class EmptyDataFolderEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QDir data(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        data.removeRecursively();
        data.mkpath(QStringLiteral("."));
    }
};

} // namespace

int main(int argc, char* argv[]) {
    // CTest sets the platform; a direct run (and the test discovery) gets it here. Wine hands
    // a Windows program none of the QT_ variables, so there CTest names it in
    // STATIONLINK_TEST_PLATFORM: Qt's offscreen platform on Windows knows no font files, and
    // its PDFs draw every character as a box, so the tests that read PDFs run on the windows
    // platform (on a display of their own).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QByteArray chosen = qgetenv("STATIONLINK_TEST_PLATFORM");
        qputenv("QT_QPA_PLATFORM", chosen.isEmpty() ? QByteArray("offscreen") : chosen);
    }
    // The user's data folder (where downloads are journalled) is the tests' own.
    const testing_support::TempDir data;
    qputenv("XDG_DATA_HOME", data.path().string().c_str());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    app::PreferChineseFaces(); // as the program does
#ifdef _WIN32
    // Windows names the user's folders by itself: Qt's test folders stand in (the download
    // journals among them).
    QStandardPaths::setTestModeEnabled(true);
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyDataFolderEachTest);
    // Tests close the window and go on.
    application.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
