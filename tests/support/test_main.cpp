/*
 * Entry point: strips gtest flags, installs test environments, runs everything.
 */
#include <gtest/gtest.h>

#include "support/test_env.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::installTestEnv();
    return RUN_ALL_TESTS();
}
