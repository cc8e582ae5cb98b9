#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/test_env.h"

int main(int argc, char** argv) {
    // gtest_discover_tests runs this program at build time, where there may
    // be no display: widget tests always have the offscreen platform.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::installTestEnv();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
