// The window tests' main: one QApplication on the offscreen platform for every test.
#include "app/window_fonts.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // CTest sets the platform; a direct run (and the test discovery) gets it here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's data folder (where downloads are journalled) is the tests' own.
    const testing_support::TempDir data;
    qputenv("XDG_DATA_HOME", data.path().string().c_str());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    app::PreferChineseFaces(); // as the program does
#ifdef _WIN32
    // Windows names the user's folders by itself: Qt's test folders stand in (the download
    // journals among them), which the Windows tests (run one at a time) start empty.
    QStandardPaths::setTestModeEnabled(true);
    QDir test_data(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    test_data.removeRecursively();
    test_data.mkpath(QStringLiteral("."));
#endif
    // Tests close the window and go on.
    application.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
