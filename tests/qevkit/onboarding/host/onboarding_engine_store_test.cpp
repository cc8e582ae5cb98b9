/*
 * Checks the onboarding engine store, which turns the local and own-key choices into picks in the
 * shared settings file and asks for settings to be opened. Settings and store share one manual
 * clock, so a rewrite after advancing it would change the file's bytes.
 */
#include "qevkit/onboarding/host/onboarding_engine_store.h"

#include <gtest/gtest.h>

#include "support/test_clock.h"
#include "support/test_env.h"

namespace qevkit::onboarding {
namespace {

struct EngineStoreFixture {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(testsupport::kNow);
    SharedSettings shared = SharedSettings::inSupportFolder(testsupport::TestEnv::current().paths.supportFolder, clock);
    int opened = 0;
    // The callback only counts how often settings would be opened.
    OnboardingEngineStore store{shared, "onboarding", [this] { ++opened; }, clock};
};

TEST(OnboardingEngineStoreTest, ProviderPickBecomesLocalOnce) {
    EngineStoreFixture f;
    ASSERT_TRUE(
        f.shared.setZephraAIReviews(ZephraAIPick::makeProvider(ZephraAIProvider::openrouter), std::nullopt, "t"));
    ASSERT_TRUE(f.shared.setZephraAIIvu(ZephraAIPick::makeProvider(ZephraAIProvider::groq, "llama-4"), "t"));
    // Provider picks read as own key.
    EXPECT_EQ(f.store.current(), OnboardingEngine::ownKey);
    // Choosing local replaces only the reviews pick, with a local ollama pick on 11434 over IPv4;
    // the ivu provider pick stays as it was.
    ASSERT_TRUE(f.store.choose(OnboardingEngine::local));
    const auto picks = f.shared.zephraai();
    ASSERT_EQ(picks.reviews.kind, ZephraAIPickState::Kind::chosen);
    EXPECT_EQ(*picks.reviews.pick, ZephraAIPick::makeLocal(ZephraAILocalApp::ollama, 11434, ZephraAILoopback::ipv4));
    EXPECT_EQ(*picks.ivu.pick, ZephraAIPick::makeProvider(ZephraAIProvider::groq, "llama-4"));
    const std::string bytes = testsupport::readFile(f.shared.path());
    f.clock->advance(std::chrono::hours(1));
    // An hour later the same choice leaves the bytes untouched, so a choice already in place is
    // not rewritten.
    ASSERT_TRUE(f.store.choose(OnboardingEngine::local));
    EXPECT_EQ(testsupport::readFile(f.shared.path()), bytes);
}

TEST(OnboardingEngineStoreTest, OwnKeyOpensTheSettingsOnceOnClose) {
    EngineStoreFixture f;
    EXPECT_EQ(f.store.current(), OnboardingEngine::local);
    ASSERT_TRUE(f.store.choose(OnboardingEngine::local));
    // With no settings file, local is already current and nothing is written. Own key writes
    // nothing either and only sets wantsOwnKey.
    EXPECT_FALSE(std::filesystem::exists(f.shared.path()));
    ASSERT_TRUE(f.store.choose(OnboardingEngine::ownKey));
    EXPECT_FALSE(std::filesystem::exists(f.shared.path()));
    EXPECT_TRUE(f.store.wantsOwnKey());
    f.store.welcomeClosed();
    f.store.welcomeClosed();
    // Two closes open settings only once.
    EXPECT_EQ(f.opened, 1);
    ASSERT_TRUE(f.store.choose(OnboardingEngine::ownKey));
    ASSERT_TRUE(f.store.choose(OnboardingEngine::local));
    // After own key and then local, closing again leaves the count at one.
    f.store.welcomeClosed();
    EXPECT_EQ(f.opened, 1);
}

TEST(OnboardingEngineStoreTest, AnUnreadableSettingsFileIsLeftAlone) {
    EngineStoreFixture f;
    testsupport::writeFile(f.shared.path(), "{not json");
    // An unparsable file reads as local, and choosing local then succeeds without touching it.
    EXPECT_EQ(f.store.current(), OnboardingEngine::local);
    ASSERT_TRUE(f.store.choose(OnboardingEngine::local));
    EXPECT_EQ(testsupport::readFile(f.shared.path()), "{not json");
}

}  // namespace
}  // namespace qevkit::onboarding
