/*
 * Checks IvuPlaceAction::of, which turns a resolved finding place into an action with a label, an
 * enabled flag, help text and a perform callback that hands the open plan to the given performer.
 * A real file is written under the test root so the plan resolves, and a recording performer shows
 * whether perform reached it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/chat/places/ivu_place_action.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

TEST(IvuPlaceActionTest, OpensThroughItsPlanOrSaysWhyNot) {
    // No resolved place means no action.
    EXPECT_FALSE(IvuPlaceAction::of(std::nullopt, "Vantorel", {}));

    const std::string root = testsupport::TestEnv::current().root + "/repo";
    testsupport::writeFile(root + "/src/lock.ts", "x\n");
    std::vector<qevkit::FindingOpenPlan> ran;
    const auto performer = [&ran](const qevkit::FindingOpenPlan& plan) { ran.push_back(plan); };

    // A plan with no editors reveals the file; the action takes the plan's own label for that path
    // and line.
    const auto reveal = qevkit::FindingOpenPlan::make("src/lock.ts", 88, root, {}, std::nullopt);
    auto action =
        IvuPlaceAction::of(qevkit::FindingPlaces::Resolved{reveal, "src/lock.ts", 88, root}, "Vantorel", performer);
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->enabled);
    EXPECT_EQ(action->label, reveal.label("src/lock.ts", 88));
    action->perform();
    ASSERT_EQ(ran.size(), 1U);
    EXPECT_EQ(ran[0], reveal);

    const auto launch =
        qevkit::FindingOpenPlan::make("src/lock.ts", 88, root, {qevkit::FindingEditor::vscode}, std::nullopt);
    action =
        IvuPlaceAction::of(qevkit::FindingPlaces::Resolved{launch, "src/lock.ts", 88, root}, "Vantorel", performer);
    EXPECT_NE(action->label.find("88"), std::string::npos);

    // A path climbing out of the root gives a plan that opens nothing. The action is then
    // disabled, labelled cannot-open, explains why through the plan's help, and perform leaves the
    // performer untouched.
    const auto refused = qevkit::FindingOpenPlan::make("../outside.ts", 1, root, {}, std::nullopt);
    ASSERT_FALSE(refused.opensSomething());
    action =
        IvuPlaceAction::of(qevkit::FindingPlaces::Resolved{refused, "../outside.ts", 1, root}, "Vantorel", performer);
    EXPECT_FALSE(action->enabled);
    EXPECT_EQ(action->label, qevkit::L10n::shared().t("qev.ivu.chat.cannotOpen"));
    EXPECT_EQ(action->help, refused.help("Vantorel"));
    action->perform();
    EXPECT_EQ(ran.size(), 1U);
}

}  // namespace
}  // namespace ivukit
