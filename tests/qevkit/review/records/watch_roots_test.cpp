/*
 * Tests the helpers that turn configured watch roots into usable paths: lexical standardising with
 * tilde expansion, the list of roots a run may use, suggestions of repositories with a .qev folder
 * that are not yet watched, and a bounded cache of link-resolved forms. Roots are made under the
 * test environment's home, so tilde forms in the configuration reach real folders there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_watch_roots.h"
#include "review_fixtures.h"
#include "support/test_env.h"

using namespace qevkit;
namespace fs = std::filesystem;

// Standardising is purely lexical: a leading tilde becomes the given home, repeated slashes, "."
// and ".." collapse, a trailing slash is dropped except on "/", and an empty root stays empty.
TEST(WatchRoots, StandardFormOfRoots) {
    const std::string home = "/home/u";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"~/code/app/", "/home/u/code/app"},
        {"~", "/home/u"},
        {"/a//b/./c/", "/a/b/c"},
        {"/a/b/../c", "/a/c"},
        {"", ""},
        {"/", "/"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(QevService::standardizedRoot(in, home), out) << in;
}

TEST(WatchRoots, RunnableRootsExistOnceAndAreNotSwitchedOff) {
    const std::string home = testsupport::TestEnv::current().home;
    std::string a = reviewtest::makeRoot("a");
    std::string b = reviewtest::makeRoot("b");
    std::string off = reviewtest::makeRoot("off");
    testsupport::writeFile(off + "/.qev/DISABLED", "");
    std::string outside = reviewtest::makeRoot("outside");

    QevConfig config;
    // The same root in two spellings, a tilde form, a switched-off root, a missing folder and an
    // empty entry, so the expected {a, b} shows each duplicate or unusable entry dropped.
    config.watchRoots = {a, a + "/", "~/b", off, home + "/missing", ""};
    struct Case {
        std::optional<std::string> onlyRoot;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {a, b}},
        {" \n", {a, b}},          // blanks mean every configured root
        {outside, {outside}},     // need not be a watch root
        {home + "/missing", {}},  // a missing single root gives none at all
        {off, {}},                // switched off, even when named alone
        {"~/a/", {a}},
    };
    for (const auto& c : cases) {
        // The view points into the case's own string, which outlives the call in this iteration.
        std::optional<std::string_view> only;
        if (c.onlyRoot) only = *c.onlyRoot;
        EXPECT_EQ(QevService::runnableWatchRoots(config, only, home), c.expected) << c.onlyRoot.value_or("(none)");
    }
}

TEST(WatchRoots, SuggestsRepositoriesWithAQevFolderNotYetWatched) {
    const std::string home = testsupport::TestEnv::current().home;
    std::string watched = reviewtest::makeRoot("watched");
    fs::create_directories(watched + "/.qev");
    std::string withQev = reviewtest::makeRoot("zeta");
    fs::create_directories(withQev + "/.qev");
    std::string alsoQev = reviewtest::makeRoot("alpha");
    fs::create_directories(alsoQev + "/.qev");
    std::string plain = reviewtest::makeRoot("plain");

    // Candidates are standardised and deduplicated, dropped when they lack a .qev folder or match
    // a watched root in any spelling, and returned sorted, so alpha comes before zeta.
    auto suggested =
        QevService::suggestWatchRoots({withQev + "/", plain, watched, withQev, alsoQev, ""}, {"~/watched/"}, home);
    EXPECT_EQ(suggested, (std::vector<std::string>{alsoQev, withQev}));
}

TEST(WatchRoots, CanonicalFormResolvesLinksOnceAndEmptiesAtTheLimit) {
    const std::string home = testsupport::TestEnv::current().home;
    std::string target = reviewtest::makeRoot("target");
    std::string link = home + "/link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    // The cache expands tildes with its own home and resolves links, keeping a missing tail as
    // written; the four distinct inputs below take four entries.
    QevService::CanonicalRootCache cache(home);
    EXPECT_EQ(cache.resolve(link), cache.resolve(target));
    EXPECT_EQ(cache.resolve(link + "/"), target);
    EXPECT_EQ(cache.resolve("~/link/sub/none"), target + "/sub/none");  // missing tail kept
    EXPECT_EQ(cache.size(), 4u);

    // Cached: a link moved afterwards keeps its old form.
    std::string other = reviewtest::makeRoot("other");
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::symlink(other.c_str(), link.c_str()), 0);
    EXPECT_EQ(cache.resolve(link), target);

    // Filling up to kLimit and then asking for one more empties the cache before storing the new
    // entry, so the size drops to 1 and the link is resolved again to its new target.
    for (std::size_t i = cache.size(); i < QevService::CanonicalRootCache::kLimit; ++i)
        cache.resolve("/nowhere/" + std::to_string(i));
    EXPECT_EQ(cache.size(), QevService::CanonicalRootCache::kLimit);
    EXPECT_EQ(cache.resolve("/nowhere/new"), "/nowhere/new");
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.resolve(link), other);  // emptied, so resolved afresh
}
