#include <gtest/gtest.h>

#include <filesystem>

#include "hook_fixture.h"
#include "qevkit/surfaces/hooks/qev_review_hook.h"

using namespace qevkit;
using namespace hooktest;
namespace fs = std::filesystem;

namespace {

struct ReviewRoots {
    std::string home = testsupport::TestEnv::current().home;
    std::string root = testsupport::TestEnv::current().root + "/repo";
    std::string hook = root + "/tools/qev-auto/qev-hook.sh";
    ReviewRoots() {
        fs::create_directories(root);
        script(hook, 0755);
    }
    void configure() const { testsupport::writeFile(root + "/.qev/config.json", "{}"); }
    void registerProject(const std::vector<std::string>& events) const {
        std::string lists;
        for (const auto& e : events) {
            if (!lists.empty()) lists += ",";
            lists +=
                "\"" + e +
                R"(": [{"hooks": [{"type": "command", "command": "$CLAUDE_PROJECT_DIR/tools/qev-auto/qev-hook.sh"}]}])";
        }
        testsupport::writeFile(root + "/.claude/settings.json", "{\"hooks\": {" + lists + "}}");
    }
    QevReviewHook::RootStatus one() const { return QevReviewHook::evaluate({root}, home, std::nullopt).at(0); }
};

}  // namespace

TEST(QevReviewHook, AConfiguredRootIsCoveredOncePerEvent) {
    ReviewRoots r;
    r.configure();
    r.registerProject({"Stop"});
    auto s = r.one();
    ASSERT_EQ(s.covering.size(), 1u);
    EXPECT_EQ(s.covering[0].scriptPath, r.hook);
    EXPECT_TRUE(s.missingThisRoot.empty());
    r.registerProject({"Stop", "SubagentStop", "UserPromptSubmit"});
    EXPECT_EQ(r.one().covering.size(), 2u);
}

TEST(QevReviewHook, ResolvesTheKillSwitchConfigurationAndLinks) {
    ReviewRoots r;
    r.registerProject({"Stop"});
    // Not configured: the hook runs and reviews nothing.
    EXPECT_EQ(r.one().missingThisRoot.size(), 1u);
    EXPECT_TRUE(r.one().covering.empty());
    // A kill switch silences it; a folder by that name does not.
    testsupport::writeFile(r.root + "/.qev/DISABLED", "");
    EXPECT_EQ(QevReviewHook::resolution(r.root).kind, QevReviewHook::Resolution::Kind::disabled);
    EXPECT_TRUE(r.one().missingThisRoot.empty());
    fs::remove(r.root + "/.qev/DISABLED");
    fs::create_directories(r.root + "/.qev/DISABLED");
    r.configure();
    EXPECT_EQ(QevReviewHook::resolution(r.root + "/./"),
              (QevReviewHook::Resolution{QevReviewHook::Resolution::Kind::reviews, r.root}));
    // A linked state folder is refused, and named only when a hook would run.
    fs::create_directories(r.root + "/elsewhere");
    fs::create_symlink(r.root + "/elsewhere", r.root + "/.qev/state");
    auto s = r.one();
    EXPECT_TRUE(s.covering.empty());
    EXPECT_TRUE(s.missingThisRoot.empty());
    EXPECT_EQ(s.refusedLink, r.root + "/.qev/state");
    fs::remove(r.root + "/.claude/settings.json");
    EXPECT_EQ(r.one().refusedLink, std::nullopt);
}

TEST(QevReviewHook, UserEntriesWithAFixedScriptFireOutsideTheRoots) {
    ReviewRoots r;
    const std::string other = testsupport::TestEnv::current().root + "/other";
    fs::create_directories(other);
    script(r.home + "/tools/qev-hook.sh", 0755);
    testsupport::writeFile(
        r.home + "/.claude/settings.json",
        settingsWith("Stop", {r.home + "/tools/qev-hook.sh", "$CLAUDE_PROJECT_DIR/tools/qev-auto/qev-hook.sh"}));
    r.registerProject({"Stop"});
    auto off = QevReviewHook::offRootRegistrations({r.root, other}, r.home, std::nullopt);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0], (QevReviewHook::OffRootRegistration{QevInjectHook::Scope::user, r.home + "/.claude/settings.json",
                                                          r.home + "/tools/qev-hook.sh", r.home + "/tools/qev-hook.sh",
                                                          std::nullopt}));
    // Switched off anywhere in a root: nothing covers, misses or fires off-root.
    testsupport::writeFile(r.root + "/.claude/settings.local.json", R"({"disableAllHooks": true})");
    r.configure();
    auto s = r.one();
    EXPECT_TRUE(s.covering.empty());
    EXPECT_TRUE(s.missingThisRoot.empty());
    EXPECT_TRUE(QevReviewHook::offRootRegistrations({r.root}, r.home, std::nullopt).empty());
}
