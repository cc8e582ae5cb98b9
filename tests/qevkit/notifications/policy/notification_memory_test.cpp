/*
 * Checks NotificationMemory's file in the support folder. A fresh memory saves six keys with
 * owner-only permissions, and every field survives a save and load. A file the loader cannot
 * accept gives a fresh memory instead. kMaxBytes admits exactly that many bytes, and a failed save
 * is reported.
 */
#include "qevkit/notifications/policy/notification_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/test_env.h"

namespace {

using namespace qevkit;

struct MemoryTest : ::testing::Test {
    std::string support = testsupport::TestEnv::current().paths.supportFolder;
    std::string file = NotificationMemory::path(support);
    // Built from reference seconds with a fractional part, so the round trip below is checked at
    // sub-second precision.
    TimePoint t0 = NotificationMemory::fromReferenceSeconds(800'000'000.25);
};

TEST_F(MemoryTest, AFreshMemoryWritesExactlySixKeysPrivately) {
    EXPECT_EQ(NotificationMemory::load(support), NotificationMemory{});
    ASSERT_TRUE(NotificationMemory{}.save(support));
    auto doc = nlohmann::json::parse(testsupport::readFile(file));
    std::vector<std::string> keys;
    // The JSON object iterates its keys sorted, matching the expected list. Optional fields that
    // are unset are not written at all.
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"digest", "lastHighAlert", "recentAlerts", "standing", "unseenAlerts",
                                              "version"}));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Mode 0600: the owner may read and write, no one else has access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(MemoryTest, EveryFieldRoundTrips) {
    NotificationMemory m;
    m.lastHighAlert["shop"] = t0;
    m.recentAlerts = {t0, t0 + std::chrono::seconds{5}};
    m.standing["p"] = {t0, t0, 4, IncompleteReason::keyLimit};
    // Digest keys here take the form topic|kind|project, with an empty last segment when there is
    // no project.
    m.digest["findings|findingMed|shop"] = {
        NotificationDigestLine::Topic::findings, NotificationKind::findingMed, "shop", 2, std::nullopt, t0, t0};
    m.digest["laneBus|laneBus|"] = {NotificationDigestLine::Topic::laneBus,
                                    NotificationKind::laneBus,
                                    std::nullopt,
                                    1,
                                    IncompleteReason::other,
                                    t0,
                                    t0};
    m.unseenAlerts = 3;
    m.completeBanner = std::map<std::string, std::string>{{"shop", "HIGH"}};
    m.seenHighFingerprints = std::map<std::string, std::map<std::string, TimePoint>>{{"shop", {{"loc1.HIGH.a", t0}}}};
    ASSERT_TRUE(m.save(support));
    NotificationMemory back = NotificationMemory::load(support);
    EXPECT_EQ(back.standing, m.standing);
    EXPECT_EQ(back.digest.at("findings|findingMed|shop").project, "shop");
    EXPECT_EQ(back.digest.at("laneBus|laneBus|").project, std::nullopt);
    EXPECT_EQ(NotificationMemory::referenceSeconds(back.lastHighAlert.at("shop")),
              NotificationMemory::referenceSeconds(t0));
    EXPECT_EQ(back, m);
    auto doc = nlohmann::json::parse(testsupport::readFile(file));
    // A line without a reason is saved without the key, not as null.
    EXPECT_FALSE(doc["digest"]["findings|findingMed|shop"].contains("reason"));
}

TEST_F(MemoryTest, UnusableFilesGiveAFreshMemory) {
    const std::string good =
        R"({"digest":{},"lastHighAlert":{},"recentAlerts":[],"standing":{},"unseenAlerts":2,"version":1})";
    testsupport::writeFile(file, good);
    EXPECT_EQ(NotificationMemory::load(support).unseenAlerts, 2);
    // Each is rejected in turn: an unknown version, a missing required key, an unknown reason
    // name, a time that is a string, and a top level that isn't an object.
    const std::string bad[] = {
        R"({"digest":{},"lastHighAlert":{},"recentAlerts":[],"standing":{},"unseenAlerts":2,"version":2})",
        R"({"digest":{},"lastHighAlert":{},"recentAlerts":[],"unseenAlerts":2,"version":1})",
        R"({"digest":{},"lastHighAlert":{},"recentAlerts":[],"standing":{"p":{"count":1,"lastSeen":1,"reason":"tired","since":1}},"unseenAlerts":2,"version":1})",
        R"({"digest":{},"lastHighAlert":{"p":"soon"},"recentAlerts":[],"standing":{},"unseenAlerts":2,"version":1})",
        "[]",
    };
    for (const auto& text : bad) {
        testsupport::writeFile(file, text);
        EXPECT_EQ(NotificationMemory::load(support), NotificationMemory{}) << text;
    }
    // Optional keys may be null.
    testsupport::writeFile(
        file,
        R"({"completeBanner":null,"digest":{},"lastHighAlert":{},"recentAlerts":[],"standing":{},"unseenAlerts":1,"version":1})");
    EXPECT_EQ(NotificationMemory::load(support).unseenAlerts, 1);
}

TEST_F(MemoryTest, TheByteCapIsExact) {
    std::string body =
        R"({"digest":{},"lastHighAlert":{},"recentAlerts":[],"standing":{},"unseenAlerts":7,"version":1})";
    // Drops the closing brace and pads with spaces so that, with the brace added back, the file is
    // exactly kMaxBytes long. One more byte goes over the limit, and the load gives a fresh
    // memory.
    std::string padded =
        body.substr(0, body.size() - 1) + std::string(NotificationMemory::kMaxBytes - body.size(), ' ') + "}";
    testsupport::writeFile(file, padded);
    EXPECT_EQ(NotificationMemory::load(support).unseenAlerts, 7);
    testsupport::writeFile(file, padded + " ");
    EXPECT_EQ(NotificationMemory::load(support).unseenAlerts, 0);
}

TEST_F(MemoryTest, AFailedSaveIsReported) {
    // A directory in the file's place makes the write fail.
    std::filesystem::create_directories(file);
    EXPECT_FALSE(NotificationMemory{}.save(support));
}

}  // namespace
