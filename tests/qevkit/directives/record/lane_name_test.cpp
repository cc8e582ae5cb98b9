#include "qevkit/directives/record/lane_name.h"

#include <gtest/gtest.h>

using namespace qevkit;

TEST(LaneName, LaneOfRepositoryFolderTable) {
    struct Case {
        std::string root;
        std::string lane;
    };
    const Case cases[] = {
        {"/work/app/", "repo-app"},
        {"/work/app", "repo-app"},
        {"/work/My App (beta)", "repo-my-app-beta"},
        {"/work/___", "unscoped"},
        {"/work/caf\xC3\xA9", "repo-caf"},
        {"/work/" + std::string(80, 'x'), "repo-" + std::string(60, 'x')},
        {"/work/oxtrel", "web-main"},
        {"/work/oxtrel/", "web-main"},
        {"/work/Oxtrel", "repo-oxtrel"},
        {"/src/oxtrel-ios-native", "ios-native"},
        {"/src/oxtrel-ipados-native", "ipados-native"},
        {"/", "unscoped"},
        {"", "unscoped"},
        {"relative-name", "repo-relative-name"},
        {"/work/--Lead--Trail--", "repo-lead-trail"},
    };
    for (const Case& c : cases) EXPECT_EQ(LaneName::forRepoRoot(c.root), c.lane) << c.root;
}

TEST(LaneName, SlugKeepsAsciiLettersAndDigitsOnly) {
    EXPECT_EQ(LaneName::slug("Zizev"), "zizev");
    EXPECT_EQ(LaneName::slug("  a..b  c "), "a-b-c");
    EXPECT_EQ(LaneName::slug("\xC3\xA9t\xC3\xA9 2"), "t-2");
    EXPECT_EQ(LaneName::slug(""), "");
    EXPECT_EQ(LaneName::slug("!!!"), "");
}

TEST(LaneName, AliasTableHasUniqueFoldersEachWithALane) {
    for (std::size_t i = 0; i < LaneName::aliases().size(); ++i) {
        EXPECT_FALSE(LaneName::aliases()[i].lane.empty());
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(LaneName::aliases()[i].folder, LaneName::aliases()[j].folder);
    }
}
