/*
 * Pins the candidate paths for the usage tool and the rule that picks the account home.
 */
#include "qevkit/usage/spend/codexbar_spend_source.h"

#include <gtest/gtest.h>

namespace {

using namespace qevkit;

TEST(CodexBarSpendSourceTest, CandidatesEndWithTheHomeCopy) {
    const std::vector<std::string> fixed = {"/usr/bin/codexbar", "/usr/local/bin/codexbar"};
    // A trailing slash on the home is not doubled, and a root home gives "/.local/bin/codexbar".
    for (const auto& [home, last] : std::vector<std::pair<std::string, std::string>>{
             {"/home/u", "/home/u/.local/bin/codexbar"},
             {"/home/u/", "/home/u/.local/bin/codexbar"},
             {"/", "/.local/bin/codexbar"},
         }) {
        std::vector<std::string> expected = fixed;
        expected.push_back(last);
        EXPECT_EQ(CodexBarSpendSource::candidates(home), expected) << home;
    }
}

TEST(CodexBarSpendSourceTest, AccountHomeTakesOnlyAnAbsoluteUserDatabaseEntry) {
    // The user database entry is used only when it is absolute. A relative, empty or missing entry
    // falls back to the environment home.
    EXPECT_EQ(CodexBarSpendSource::accountHomeFrom("/var/u", "/env"), "/var/u");
    EXPECT_EQ(CodexBarSpendSource::accountHomeFrom("relative", "/env"), "/env");
    EXPECT_EQ(CodexBarSpendSource::accountHomeFrom("", "/env"), "/env");
    EXPECT_EQ(CodexBarSpendSource::accountHomeFrom(std::nullopt, "/env"), "/env");
    // Equal addresses show that accountHome hands back a reference to one stored string on every
    // call.
    EXPECT_EQ(&CodexBarSpendSource::accountHome(), &CodexBarSpendSource::accountHome());
    EXPECT_TRUE(CodexBarSpendSource::accountHome().starts_with("/"));
}

}  // namespace
