// The window tests' main: one QApplication on the offscreen platform for every test.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // CTest sets the platform; a direct run (and the test discovery) gets it here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    // Tests close the window and go on.
    application.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
