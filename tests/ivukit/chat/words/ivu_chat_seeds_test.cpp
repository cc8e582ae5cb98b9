/*
 * Checks IvuChatSeeds::about, which gives an About title with suggested prompts for a project or
 * finding subject, and nothing for no subject or for the fleet.
 */
#include <gtest/gtest.h>

#include "ivukit/chat/words/ivu_chat_seeds.h"

namespace ivukit {
namespace {

TEST(IvuChatSeedsTest, AboutFollowsTheSubject) {
    EXPECT_FALSE(IvuChatSeeds::about(std::nullopt));
    EXPECT_FALSE(IvuChatSeeds::about(IvuAskContext::fleet()));

    const auto project = IvuChatSeeds::about(IvuAskContext::project("Harbor", std::nullopt));
    ASSERT_TRUE(project);
    EXPECT_EQ(project->title, "About Harbor");
    EXPECT_EQ(project->prompts,
              (std::vector<std::string>{"What's the status of Harbor?", "What's the most serious finding in Harbor?",
                                        "What's the latest finding in Harbor?"}));

    // A finding keeps the group about its project and leaves the finding unnamed.
    const auto finding = IvuChatSeeds::about(IvuAskContext::finding("Quay", "High", "Token written to the log"));
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->title, "About Quay");
    for (const auto& prompt : finding->prompts) EXPECT_EQ(prompt.find("Token"), std::string::npos) << prompt;
}

// Project names go into the title and prompts unchanged: an empty name stays empty, and
// surrounding spaces stay, which puts two spaces before the name.
TEST(IvuChatSeedsTest, NameGoesInAsItStands) {
    IvuAskContext blank;
    blank.subject = IvuAskContext::Project{""};
    const auto empty = IvuChatSeeds::about(blank);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->title, "About ");
    IvuAskContext spaced;
    spaced.subject = IvuAskContext::Project{" Harbor "};
    EXPECT_EQ(IvuChatSeeds::about(spaced)->prompts.front(), "What's the status of  Harbor ?");
}

}  // namespace
}  // namespace ivukit
