/*
 * Checks that SurfacePaths::under derives every shared folder and file from a single support
 * folder.
 */
#include <gtest/gtest.h>

#include "qevkit/surfaces/paths/surface_paths.h"
#include "support/test_env.h"

using namespace qevkit;

TEST(SurfacePaths, NamesEverySharedPlaceUnderTheSupportFolder) {
    const auto& env = testsupport::TestEnv::current();
    // The trailing slash is passed on purpose; the expected paths show it is dropped rather than
    // doubled.
    const auto p = SurfacePaths::under(env.paths.supportFolder + "/");
    const std::string s = env.home + "/.local/share/Vantorel";
    EXPECT_EQ(p, (SurfacePaths{s, s + "/session-inject", s + "/inject-seen", s + "/inject-seen/.last-run", s + "/hooks",
                               s + "/hooks/qev-session-inject-hook.sh", s + "/settings-backups"}));
}
