#include "qevkit/usage/spend/codexbar_spend_source.h"

#include <gtest/gtest.h>

namespace {

using namespace qevkit;

TEST(CodexBarSpendSourceTest, CandidatesEndWithTheHomeCopy) {
    const std::vector<std::string> fixed = {"/opt/homebrew/bin/codexbar", "/usr/local/bin/codexbar",
                                            "/Applications/CodexBar.app/Contents/Helpers/CodexBarCLI"};
    for (const auto& [home, last] : std::vector<std::pair<std::string, std::string>>{
             {"/home/u", "/home/u/Applications/CodexBar.app/Contents/Helpers/CodexBarCLI"},
             {"/home/u/", "/home/u/Applications/CodexBar.app/Contents/Helpers/CodexBarCLI"},
             {"/", "/Applications/CodexBar.app/Contents/Helpers/CodexBarCLI"},
         }) {
        std::vector<std::string> expected = fixed;
        expected.push_back(last);
        EXPECT_EQ(CodexBarSpendSource::candidates(home), expected) << home;
    }
}

TEST(CodexBarSpendSourceTest, AccountHomeTakesOnlyAnAbsoluteUserDatabaseEntry) {
    EXPECT_EQ(CodexBarSpendSource::accountHomeFrom("/var/u", "/env"), "/var/u");
    EXPECT_EQ(CodexBarSpendSource::accountHomeFrom("relative", "/env"), "/env");
    EXPECT_EQ(CodexBarSpendSource::accountHomeFrom("", "/env"), "/env");
    EXPECT_EQ(CodexBarSpendSource::accountHomeFrom(std::nullopt, "/env"), "/env");
    EXPECT_EQ(&CodexBarSpendSource::accountHome(), &CodexBarSpendSource::accountHome());
    EXPECT_TRUE(CodexBarSpendSource::accountHome().starts_with("/"));
}

}  // namespace
