#include <gtest/gtest.h>

#include "ivukit/orb/caption/ivu_caption.h"

namespace ivukit {
namespace {

using FaceKind = qevkit::HonestState::Kind;

TEST(CaptionFaceTest, EveryWordFollowsTheVoiceAndTheProject) {
    struct Row {
        const char* what;
        IvuCaption caption;
        IvuCaptionFace expected;
    };
    const std::string soundOn = "Reading new reviews aloud is on because you turned it on.";
    const Row rows[] = {
        {"speaking, no project",
         IvuCaption::spoken("All three seats finished."),
         {std::nullopt, std::nullopt, std::nullopt, "Speaking", true, "All three seats finished.", soundOn, true}},
        {"shown, with the reason",
         {"Muted line.", IvuCaption::Shown{"The voice is off."}, std::nullopt, std::nullopt},
         {std::nullopt, std::nullopt, std::nullopt, "Shown, not spoken", false, "Muted line.", "The voice is off.",
          false}},
        {"a project without a state",
         {"Line.", IvuCaption::Speaking{}, "atlas", std::nullopt},
         {"atlas", std::nullopt, "not measured", "Speaking", true, "Line.", soundOn, true}},
        {"a project with a state",
         {"Line.", IvuCaption::Speaking{}, "atlas", FaceKind::completeClean},
         {"atlas", FaceKind::completeClean, std::nullopt, "Speaking", true, "Line.", soundOn, true}},
        {"a state without a project",
         {"Line.", IvuCaption::Speaking{}, std::nullopt, FaceKind::completeClean},
         {std::nullopt, std::nullopt, std::nullopt, "Speaking", true, "Line.", soundOn, true}},
    };
    for (const Row& row : rows) EXPECT_EQ(IvuCaptionFace::of(row.caption), row.expected) << row.what;
}

}  // namespace
}  // namespace ivukit
