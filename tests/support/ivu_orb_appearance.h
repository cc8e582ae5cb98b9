#pragma once
#include <gtest/gtest.h>

#include "qevkit-ui/kit/active_appearance.h"

namespace testsupport {

// An orb test starts in the dark appearance with motion on, and puts the
// desktop's appearance back afterwards.
class IvuOrbAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        qevkitui::ActiveAppearance::shared().setForced(qevkit::Appearance::dark);
        qevkitui::ActiveAppearance::shared().setReduceMotion(false);
    }
    void TearDown() override {
        qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
        qevkitui::ActiveAppearance::shared().setReduceMotion(false);
    }
};

}  // namespace testsupport
