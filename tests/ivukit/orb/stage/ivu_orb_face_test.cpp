/*
 * Tests IvuOrbFace: the dim factor the council mark gets for each review state, and the
 * accessibility label. The label appends the state's words after an em dash and, while listening,
 * a lowercase voice word.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ivukit/orb/stage/ivu_orb_face.h"

namespace ivukit {
namespace {

using FaceKind = qevkit::HonestState::Kind;

TEST(IvuOrbFace, DimByReviewState) {
    // Incomplete reviews dim the mark; both complete states draw at full strength.
    EXPECT_DOUBLE_EQ(IvuOrbFace::councilDim(FaceKind::neverOpened), 0.675);
    EXPECT_DOUBLE_EQ(IvuOrbFace::councilDim(FaceKind::partiallyReviewed), 0.831);
    EXPECT_DOUBLE_EQ(IvuOrbFace::councilDim(FaceKind::completeClean), 1);
    EXPECT_DOUBLE_EQ(IvuOrbFace::councilDim(FaceKind::completeWithFindings), 1);
}

TEST(IvuOrbFace, TheLabelAddsTheStillWordInLowerCase) {
    const auto idle =
        IvuOrbFace::accessibilityLabel(IvuVoiceState::of(IvuVoiceState::Kind::idle), FaceKind::completeClean);
    EXPECT_TRUE(idle.ends_with(" — Complete and clean")) << idle;
    const auto listening = IvuOrbFace::accessibilityLabel(IvuVoiceState::listening(0.3f), FaceKind::completeClean);
    EXPECT_TRUE(listening.ends_with(" — Complete and clean, listening")) << listening;
    const auto muted =
        IvuOrbFace::accessibilityLabel(IvuVoiceState::of(IvuVoiceState::Kind::muted), FaceKind::neverOpened);
    // Muted adds no voice word, and the label must carry no unfilled template braces.
    EXPECT_TRUE(muted.ends_with(" — Never opened")) << muted;
    EXPECT_EQ(muted.find("{{"), std::string::npos);
}

}  // namespace
}  // namespace ivukit
