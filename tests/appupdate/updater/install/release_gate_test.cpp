/*
 * Tests ReleaseGate, built from a base64 public key. It checks an installed copy against its
 * signed release listing, bundle identifier and team id. runningTeamId yields the key id only when
 * the install verifies under the gate's own key. GateRefusal's JSON coding is tested last.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "install_fixture.h"

namespace {

using appupdate::GateRefusal;
using appupdate::ReleaseGate;

TEST(ReleaseGate, ProvesTheInstallOurs) {
    installtest::InstallHome h;
    // keyIdOf derives a 16-character id from the key, and it serves as the team id.
    const auto team = ReleaseGate::keyIdOf(h.key.publicKeyBase64());
    EXPECT_EQ(team.size(), 16u);
    EXPECT_EQ(h.gate.runningTeamId(h.app), team);
    EXPECT_TRUE(h.gate.check(h.app, "com.zephraai.Vantorel", team));
    // Near misses are all expected to be notOurs: another identifier, an all-zero or empty team,
    // or an identifier one character off.
    EXPECT_EQ(h.gate.check(h.app, "com.other.App", team).error(), GateRefusal::notOurs());
    EXPECT_EQ(h.gate.check(h.app, "com.zephraai.Vantorel", "0000000000000000").error(), GateRefusal::notOurs());
    EXPECT_EQ(h.gate.check(h.app, "com.zephraai.Vantorel", "").error(), GateRefusal::notOurs());
    EXPECT_EQ(h.gate.check(h.app, "com.zephraai_Vantorel", team).error(), GateRefusal::notOurs());
    // Another key's gate does not know this install.
    const ReleaseGate stranger(testsupport::Ed25519TestKey().publicKeyBase64());
    EXPECT_FALSE(stranger.runningTeamId(h.app));
    EXPECT_EQ(stranger.check(h.app, "com.zephraai.Vantorel", team).error(), GateRefusal::notOurs());
}

TEST(ReleaseGate, ChangedExtraOrMissingFilesAreNotOurs) {
    installtest::InstallHome h;
    const auto team = ReleaseGate::keyIdOf(h.key.publicKeyBase64());
    const auto id = "com.zephraai.Vantorel";
    // Changed content fails the check, and restoring it passes again, so the files are read anew
    // on each check.
    testsupport::writeFile(h.app + "/bin/vantorel", "#!/bin/sh\necho changed\n");
    EXPECT_EQ(h.gate.check(h.app, id, team).error(), GateRefusal::notOurs());
    testsupport::writeFile(h.app + "/bin/vantorel", "#!/bin/sh\necho old\n");
    ASSERT_TRUE(h.gate.check(h.app, id, team));
    // A file absent from the listing fails the check, and so does a listed file that is missing.
    testsupport::writeFile(h.app + "/bin/extra", "unlisted");
    EXPECT_EQ(h.gate.check(h.app, id, team).error(), GateRefusal::notOurs());
    std::filesystem::remove(h.app + "/bin/extra");
    std::filesystem::remove(h.app + "/share/vantorel/i18n/en.json");
    EXPECT_EQ(h.gate.check(h.app, id, team).error(), GateRefusal::notOurs());
    // A release.json that cannot be parsed gives unreadable with code -1, while a missing one
    // gives unsignedCopy.
    testsupport::writeFile(h.app + "/share/vantorel/release.json", "{not json");
    EXPECT_EQ(h.gate.check(h.app, id, team).error(), GateRefusal::unreadable(-1));
    std::filesystem::remove(h.app + "/share/vantorel/release.json");
    EXPECT_EQ(h.gate.check(h.app, id, team).error(), GateRefusal::unsignedCopy());
    EXPECT_FALSE(h.gate.runningTeamId(h.app));
}

TEST(GateRefusal, CodedFormIsOneCaseKey) {
    // The coded form is an object keyed by one case name, with any positional argument under "_0".
    EXPECT_EQ(GateRefusal::unsignedCopy().toJson().dump(), R"({"unsigned":{}})");
    EXPECT_EQ(GateRefusal::notOurs().toJson().dump(), R"({"notOurs":{"_0":-67050}})");
    EXPECT_EQ(GateRefusal::notOurs().plainText(), "notOurs(-67050)");
    // fromJson rejects two case keys or an unknown case, but ignores an extra non-case key beside
    // a single case.
    EXPECT_FALSE(GateRefusal::fromJson(nlohmann::json::parse(R"({"unsigned":{},"notOurs":{"_0":1}})")));
    EXPECT_FALSE(GateRefusal::fromJson(nlohmann::json::parse(R"({"other":{}})")));
    EXPECT_EQ(GateRefusal::fromJson(nlohmann::json::parse(R"({"unreadable":{"_0":-5},"x":1})")),
              GateRefusal::unreadable(-5));
}

}  // namespace
