// The driver tests run on a QCoreApplication's event loop.
#include "support/temp_dir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Journals of the commands these tests run go to the tests' own folders, never the user's.
    const testing_support::TempDir data;
    qputenv("XDG_DATA_HOME", data.path().string().c_str());
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
