/*
 * Tests ContinuityProject, a project identity made of a 16-character hash id and a label. The
 * identity comes from a git common folder when one is given, and otherwise from the resolved
 * working folder. The tests also cover its JSON round trip and the decode errors.
 */
#include "qevkit/live/project/continuity_project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "support/test_env.h"

using qevkit::ContinuityProject;

// hash16 is pinned on "abc" so that a change of hash shows up as a failure here.
TEST(ContinuityProject, HashesAndLabelsCommonFolders) {
    EXPECT_EQ(ContinuityProject::hash16("abc"), "ba7816bf8f01cfea");
    struct Case {
        const char* commonDir;
        const char* label;
    };
    // The label is the folder holding ".git", or the last component with a ".git" suffix and
    // trailing slash removed; a bare ".git" or "/.git" has no parent name and gets "/".
    const Case cases[] = {
        {"/work/app/.git", "app"}, {"/srv/git/tools.git", "tools"}, {"/x/.git", "x"}, {".git", "/"},
        {"/repos/plain", "plain"}, {"/repos/a.git/", "a"},          {"/.git", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContinuityProject::labelForCommonDir(c.commonDir), c.label) << c.commonDir;
        // With a common folder given, the working folder plays no part: the id hashes the common
        // folder text exactly as passed.
        auto p = ContinuityProject::make(std::string(c.commonDir), "/ignored");
        EXPECT_EQ(p, (ContinuityProject{ContinuityProject::hash16(c.commonDir), c.label, std::string(c.commonDir)}));
    }
}

TEST(ContinuityProject, FolderIdentityComesFromTheResolvedPath) {
    namespace fs = std::filesystem;
    const std::string home = testsupport::TestEnv::current().home;
    // A real folder and a link to it under the test home, so that resolution on disk can be seen
    // in the ids.
    fs::create_directories(home + "/work/site");
    fs::create_symlink(home + "/work/site", home + "/site-link");

    // Without a common folder the id hashes the resolved working folder, and commonDir stays
    // empty.
    auto real = ContinuityProject::make(std::nullopt, home + "/work/site");
    EXPECT_EQ(real, (ContinuityProject{ContinuityProject::hash16(home + "/work/site"), "site", std::nullopt}));
    // An empty common folder counts as none; links and "." resolve to the same folder.
    EXPECT_EQ(ContinuityProject::make(std::string(), home + "/site-link/."), real);
    // The third argument is the home folder used to expand the leading "~".
    EXPECT_EQ(ContinuityProject::make(std::nullopt, "~/work/site", home), real);

    // A folder that does not exist still gets an identity from its standard form.
    auto gone = ContinuityProject::make(std::nullopt, "/no/such/./place/");
    EXPECT_EQ(gone, ContinuityProject::make(std::nullopt, "/no/such/place"));
    EXPECT_EQ(gone.id, ContinuityProject::hash16("/no/such/place"));
    EXPECT_EQ(gone.label, "place");
    EXPECT_EQ(ContinuityProject::make(std::nullopt, "/").label, "/");

    // Same common folder, same project; a folder identity never equals it.
    auto a = ContinuityProject::make(std::string("/r/.git"), "/x");
    // Both share "/r/.git", so the set keeps one element despite the different working folders.
    std::unordered_set<ContinuityProject> set{a, ContinuityProject::make(std::string("/r/.git"), "/y")};
    EXPECT_EQ(set.size(), 1u);
    EXPECT_NE(a, ContinuityProject::make(std::nullopt, "/r"));
}

TEST(ContinuityProject, JsonLeavesOutAnAbsentCommonFolder) {
    ContinuityProject p{"0123456789abcdef", "app", std::nullopt};
    EXPECT_EQ(p.toJson().dump(), R"({"id":"0123456789abcdef","label":"app"})");
    EXPECT_EQ(ContinuityProject::fromJson(p.toJson()), p);
    ContinuityProject withDir{"0123456789abcdef", "app", "/w/app/.git"};
    EXPECT_EQ(withDir.toJson().dump(), R"({"id":"0123456789abcdef","label":"app","commonDir":"/w/app/.git"})");
    EXPECT_EQ(ContinuityProject::fromJson(withDir.toJson()), withDir);

    using E = ContinuityProject::DecodeError;
    struct Case {
        const char* json;
        std::expected<ContinuityProject, E> expected;
    };
    // A null commonDir decodes as absent, while a label of the wrong type reports missingLabel
    // rather than an error of its own.
    const Case cases[] = {
        {R"({"id":"i","label":"l","commonDir":null})", ContinuityProject{"i", "l", std::nullopt}},
        {R"({"label":"l"})", std::unexpected(E::missingId)},
        {R"({"id":"i"})", std::unexpected(E::missingLabel)},
        {R"({"id":"i","label":7})", std::unexpected(E::missingLabel)},
        {R"({"id":"i","label":"l","commonDir":1})", std::unexpected(E::badCommonDir)},
        {R"(["i","l"])", std::unexpected(E::notAnObject)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContinuityProject::fromJson(nlohmann::json::parse(c.json)), c.expected) << c.json;
}
