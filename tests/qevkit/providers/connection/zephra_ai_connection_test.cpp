/*
 * Tests ZephraAIConnection::derive, which folds a key status and an OAuth record status into one
 * connection state at a given moment. It also tests the provider catalog: the fixed ranking, which
 * providers are offered for each flag, and the contents of selected entries.
 */
#include "qevkit/providers/connection/zephra_ai_connection.h"
#include "qevkit/providers/connection/zephra_ai_provider_catalog.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using qevkit::ZephraAIConnection;
using qevkit::ZephraAIKeyStatus;
using qevkit::ZephraAIOAuthRecordStatus;
using qevkit::ZephraAIProvider;

TEST(ZephraAIConnection, DeriveFollowsItsRulesInOrder) {
    // A fixed instant keeps expiry comparisons independent of the clock; later is exactly one
    // second past it.
    const qevkit::ZephraAIDate now{std::chrono::seconds(1'800'000'000)};
    const auto later = now + std::chrono::seconds(1);
    using Via = ZephraAIConnection::Via;
    struct Case {
        const char* name;
        ZephraAIKeyStatus key;
        ZephraAIOAuthRecordStatus record;
        ZephraAIConnection expected;
    };
    // Precedence traced: an unreadable key wins and keeps its own reason "k". An unreadable record
    // matters only once the key reads. A record without a saved key is still notConnected. A key
    // with no record is via key. A record with no expiry is via browser with no expiry. An expiry
    // equal to now already counts as expired, even when renewal is possible. One second later
    // counts as connected even when renewal is not possible.
    const Case cases[] = {
        {"both unreadable: the key's reason", ZephraAIKeyStatus::unreadable("k"),
         ZephraAIOAuthRecordStatus::unreadable("r"), ZephraAIConnection::unreadable("k")},
        {"record unreadable", ZephraAIKeyStatus::saved(), ZephraAIOAuthRecordStatus::unreadable("r"),
         ZephraAIConnection::unreadable("r")},
        {"record without key", ZephraAIKeyStatus::notSaved(), ZephraAIOAuthRecordStatus::present(later, true),
         ZephraAIConnection::notConnected()},
        {"nothing", ZephraAIKeyStatus::notSaved(), ZephraAIOAuthRecordStatus::none(),
         ZephraAIConnection::notConnected()},
        {"pasted key", ZephraAIKeyStatus::saved(), ZephraAIOAuthRecordStatus::none(),
         ZephraAIConnection::connected(Via::key, std::nullopt)},
        {"sign-in without expiry", ZephraAIKeyStatus::saved(), ZephraAIOAuthRecordStatus::present(std::nullopt, false),
         ZephraAIConnection::connected(Via::browser, std::nullopt)},
        {"expires exactly now", ZephraAIKeyStatus::saved(), ZephraAIOAuthRecordStatus::present(now, true),
         ZephraAIConnection::expired(now)},
        {"expires a second later, cannot renew", ZephraAIKeyStatus::saved(),
         ZephraAIOAuthRecordStatus::present(later, false), ZephraAIConnection::connected(Via::browser, later)},
    };
    for (const auto& c : cases) {
        // The case name is streamed into the failure so a broken row can be told apart.
        EXPECT_EQ(ZephraAIConnection::derive(c.key, c.record, now), c.expected) << c.name;
    }
}

// ranked() is a fixed order, and offered(true) returns all of it. offered(false) keeps a subset in
// the same relative order, dropping groq, huggingface, nvidia and cerebras.
TEST(ZephraAIProviderCatalog, RankedOfferedAndEntries) {
    namespace catalog = qevkit::ZephraAIProviderCatalog;
    using P = ZephraAIProvider;
    const std::vector<P> ranked{P::openrouter, P::google,  P::groq,   P::huggingface, P::nvidia,
                                P::cerebras,   P::mistral, P::openai, P::anthropic,   P::deepseek};
    EXPECT_EQ(catalog::ranked(), ranked);
    EXPECT_EQ(catalog::offered(true), ranked);
    EXPECT_EQ(catalog::offered(false),
              (std::vector<P>{P::openrouter, P::google, P::mistral, P::openai, P::anthropic, P::deepseek}));

    const auto& mistral = catalog::entry(P::mistral);
    // Mistral takes a key only and has neither a free tier nor free models.
    EXPECT_EQ(mistral.signIn.kind, qevkit::ZephraAISignIn::Kind::keyOnly);
    EXPECT_FALSE(mistral.free.has_value());
    EXPECT_TRUE(mistral.freeModels.empty());

    const auto& huggingface = catalog::entry(P::huggingface);
    // Huggingface signs in through the browser, with the second flag set, and has a monthly credit
    // of 10.
    EXPECT_EQ(huggingface.signIn, (qevkit::ZephraAISignIn{qevkit::ZephraAISignIn::Kind::browser, true}));
    EXPECT_EQ(huggingface.free, (qevkit::ZephraAIFreeTier{qevkit::ZephraAIFreeTier::MonthlyCredit{10}}));
    EXPECT_EQ(catalog::entry(P::openrouter).freeModels.size(), 6u);
    // Every ranked provider's entry reports the same provider it was looked up by.
    for (P p : ranked) EXPECT_EQ(catalog::entry(p).provider, p);
}

}  // namespace
