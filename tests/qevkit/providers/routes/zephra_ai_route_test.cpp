/*
 * Tests routing: ivuRoute and reviewRoute turn a pick state and a key lookup into a route or a
 * refusal, and ZephraAIConsents::allows decides whether a consent covers a project folder. A probe
 * counts key lookups, so each case pins down whether the key was consulted as well as the result.
 * The review and consent tests create real folders and symlinks under the test environment root,
 * so matching through links is exercised on disk.
 */
#include "qevkit/providers/routes/zephra_ai_route.h"
#include "qevkit/providers/catalog/zephra_ai_consent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_env.h"

namespace {

using qevkit::ZephraAIConsent;
using qevkit::ZephraAIIvuRoute;
using qevkit::ZephraAIKeyStatus;
using qevkit::ZephraAILocalApp;
using qevkit::ZephraAILoopback;
using qevkit::ZephraAIPick;
using qevkit::ZephraAIPickState;
using qevkit::ZephraAIProvider;
using qevkit::ZephraAIRefusal;
using qevkit::ZephraAIReviewRoute;

// Counts the key lookups so each case can say whether the key was asked.
struct RouteKeyProbe {
    // Returned on every lookup; saved unless a case sets another status.
    ZephraAIKeyStatus status = ZephraAIKeyStatus::saved();
    int calls = 0;
    // The lambda captures this, so the probe must outlive the returned lookup; each loop uses both
    // within one statement.
    qevkit::ZephraAIKeyLookup lookup() {
        return [this](ZephraAIProvider) {
            ++calls;
            return status;
        };
    }
};

ZephraAIPickState routeProviderPick(ZephraAIProvider p, std::optional<std::string> model,
                                    std::optional<ZephraAIConsent> consent = std::nullopt) {
    return ZephraAIPickState::chosen(ZephraAIPick::makeProvider(p, std::move(model), std::move(consent)));
}

// Not chosen or unreadable falls back to Ollama with "gemma4:latest". An ollama pick uses its
// model. Other local apps go to LocalServer, and a missing model becomes "gemma4:latest". A
// provider pick with no model, or one containing a space, is refused as noModel without touching
// the key. Only a usable provider pick looks the key up, exactly once, and its consent travels
// into the route unchanged.
TEST(ZephraAIIvuRoute, FollowsTheTable) {
    const ZephraAIConsent consent{ZephraAIProvider::openai, {"/p"}, "t"};
    struct Case {
        const char* name;
        ZephraAIPickState state;
        ZephraAIKeyStatus key;
        ZephraAIIvuRoute route;
        int keyCalls;
    };
    const Case cases[] = {
        {"not chosen",
         ZephraAIPickState::notChosen(),
         ZephraAIKeyStatus::saved(),
         {ZephraAIIvuRoute::Ollama{"gemma4:latest"}},
         0},
        {"unreadable",
         ZephraAIPickState::unreadable("bad"),
         ZephraAIKeyStatus::saved(),
         {ZephraAIIvuRoute::Ollama{"gemma4:latest"}},
         0},
        {"ollama with model",
         ZephraAIPickState::chosen(
             ZephraAIPick::makeLocal(ZephraAILocalApp::ollama, 11434, ZephraAILoopback::ipv4, "qwen2.5:7b")),
         ZephraAIKeyStatus::saved(),
         {ZephraAIIvuRoute::Ollama{"qwen2.5:7b"}},
         0},
        {"lmstudio without model",
         ZephraAIPickState::chosen(ZephraAIPick::makeLocal(ZephraAILocalApp::lmstudio, 1234, ZephraAILoopback::ipv4)),
         ZephraAIKeyStatus::saved(),
         {ZephraAIIvuRoute::LocalServer{ZephraAILocalApp::lmstudio, 1234, ZephraAILoopback::ipv4, "gemma4:latest"}},
         0},
        {"custom on ::1",
         ZephraAIPickState::chosen(
             ZephraAIPick::makeLocal(ZephraAILocalApp::custom, 9000, ZephraAILoopback::ipv6, "m")),
         ZephraAIKeyStatus::saved(),
         {ZephraAIIvuRoute::LocalServer{ZephraAILocalApp::custom, 9000, ZephraAILoopback::ipv6, "m"}},
         0},
        {"provider without model",
         routeProviderPick(ZephraAIProvider::openai, std::nullopt),
         ZephraAIKeyStatus::saved(),
         {ZephraAIRefusal::noModel},
         0},
        {"provider model with a space",
         routeProviderPick(ZephraAIProvider::openai, "gpt 5"),
         ZephraAIKeyStatus::saved(),
         {ZephraAIRefusal::noModel},
         0},
        {"saved key, no consent",
         routeProviderPick(ZephraAIProvider::openai, "gpt-5"),
         ZephraAIKeyStatus::saved(),
         {ZephraAIIvuRoute::Provider{ZephraAIProvider::openai, "gpt-5", std::nullopt}},
         1},
        {"saved key, consent travels",
         routeProviderPick(ZephraAIProvider::openai, "gpt-5", consent),
         ZephraAIKeyStatus::saved(),
         {ZephraAIIvuRoute::Provider{ZephraAIProvider::openai, "gpt-5", consent}},
         1},
        {"no key",
         routeProviderPick(ZephraAIProvider::groq, "m"),
         ZephraAIKeyStatus::notSaved(),
         {ZephraAIRefusal::keyNotSaved},
         1},
        {"unreadable key",
         routeProviderPick(ZephraAIProvider::groq, "m"),
         ZephraAIKeyStatus::unreadable("keychain-status--25308"),
         {ZephraAIRefusal::keyUnreadable},
         1},
    };
    for (const auto& c : cases) {
        // A fresh probe per case starts the count at zero; aggregate initialisation sets status
        // from c.key.
        RouteKeyProbe probe{c.key};
        EXPECT_EQ(qevkit::ZephraAIEngine::ivuRoute(c.state, probe.lookup()), c.route) << c.name;
        EXPECT_EQ(probe.calls, c.keyCalls) << c.name;
    }
}

TEST(ZephraAIReviewRoute, FollowsTheTableWithConsentThroughLinks) {
    namespace fs = std::filesystem;
    const auto& env = testsupport::TestEnv::current();
    // The project is a real folder, and link is a directory symlink to it; viaLink names only the
    // link path, plus an unrelated folder.
    const std::string project = env.root + "/work/app";
    fs::create_directories(project);
    fs::create_directory_symlink(project, env.root + "/link");
    const std::string linked = env.root + "/link";

    const ZephraAIConsent viaLink{ZephraAIProvider::openai, {"/elsewhere", linked}, "t"};
    const ZephraAIConsent otherProvider{ZephraAIProvider::anthropic, {project}, "t"};
    // otherProjects names the project's parent folder, and the table shows that a parent does not
    // cover the folder inside it.
    const ZephraAIConsent otherProjects{ZephraAIProvider::openai, {env.root + "/work"}, "t"};
    using R = ZephraAIReviewRoute;
    struct Case {
        const char* name;
        ZephraAIPickState state;
        ZephraAIKeyStatus key;
        ZephraAIReviewRoute route;
        int keyCalls;
    };
    // Not chosen or unreadable gives Legacy. A local pick gives Local with app, port and loopback,
    // with the model dropped. A missing or unmatched consent gives LocalBecauseNotConsented
    // without a key lookup. A consent reaching the project through a link gives Provider after one
    // lookup, and, unlike ivuRoute, a missing model does not matter. A key that is not saved or
    // unreadable turns into the matching refusal.
    const Case cases[] = {
        {"not chosen", ZephraAIPickState::notChosen(), ZephraAIKeyStatus::saved(), {R::Legacy{}}, 0},
        {"unreadable", ZephraAIPickState::unreadable("x"), ZephraAIKeyStatus::saved(), {R::Legacy{}}, 0},
        {"local",
         ZephraAIPickState::chosen(ZephraAIPick::makeLocal(ZephraAILocalApp::jan, 1337, ZephraAILoopback::ipv6, "m")),
         ZephraAIKeyStatus::saved(),
         {R::Local{ZephraAILocalApp::jan, 1337, ZephraAILoopback::ipv6}},
         0},
        {"no consent",
         routeProviderPick(ZephraAIProvider::openai, "m"),
         ZephraAIKeyStatus::saved(),
         {R::LocalBecauseNotConsented{ZephraAIProvider::openai}},
         0},
        {"consent for another provider",
         routeProviderPick(ZephraAIProvider::openai, "m", otherProvider),
         ZephraAIKeyStatus::saved(),
         {R::LocalBecauseNotConsented{ZephraAIProvider::openai}},
         0},
        {"other projects only",
         routeProviderPick(ZephraAIProvider::openai, "m", otherProjects),
         ZephraAIKeyStatus::saved(),
         {R::LocalBecauseNotConsented{ZephraAIProvider::openai}},
         0},
        {"allowed through a link",
         routeProviderPick(ZephraAIProvider::openai, "m", viaLink),
         ZephraAIKeyStatus::saved(),
         {R::Provider{ZephraAIProvider::openai}},
         1},
        {"allowed, no model",
         routeProviderPick(ZephraAIProvider::openai, std::nullopt, viaLink),
         ZephraAIKeyStatus::saved(),
         {R::Provider{ZephraAIProvider::openai}},
         1},
        {"allowed, no key",
         routeProviderPick(ZephraAIProvider::openai, "m", viaLink),
         ZephraAIKeyStatus::notSaved(),
         {ZephraAIRefusal::keyNotSaved},
         1},
        {"allowed, unreadable key",
         routeProviderPick(ZephraAIProvider::openai, "m", viaLink),
         ZephraAIKeyStatus::unreadable("r"),
         {ZephraAIRefusal::keyUnreadable},
         1},
    };
    for (const auto& c : cases) {
        RouteKeyProbe probe{c.key};
        // The real project path is passed, so reaching the consent depends on resolving the
        // symlink it names.
        EXPECT_EQ(qevkit::ZephraAIEngine::reviewRoute(c.state, project, probe.lookup()), c.route) << c.name;
        EXPECT_EQ(probe.calls, c.keyCalls) << c.name;
    }
}

TEST(ZephraAIConsent, AllowsTheSameFolderUnderAnyNameAndOnlyForItsProvider) {
    namespace fs = std::filesystem;
    const auto& env = testsupport::TestEnv::current();
    const std::string real = env.root + "/repos/app";
    fs::create_directories(real);
    // The link replaces the parent folder, so it sits in the middle of the consented path; the
    // consent also carries a trailing slash.
    fs::create_directory_symlink(env.root + "/repos", env.root + "/alias");
    const ZephraAIConsent consent{ZephraAIProvider::mistral, {env.root + "/alias/app/"}, "t"};
    EXPECT_TRUE(qevkit::ZephraAIConsents::allows(consent, real, ZephraAIProvider::mistral));
    // A "." segment in the checked path is tidied away before comparing.
    EXPECT_TRUE(qevkit::ZephraAIConsents::allows(consent, env.root + "/repos/./app", ZephraAIProvider::mistral));
    EXPECT_FALSE(qevkit::ZephraAIConsents::allows(consent, real, ZephraAIProvider::openai));
    // "app2" shares the text prefix of "app" but is refused, so folders are compared whole rather
    // than as string prefixes.
    EXPECT_FALSE(qevkit::ZephraAIConsents::allows(consent, env.root + "/repos/app2", ZephraAIProvider::mistral));
    // A folder that does not exist yet is compared in its tidied form.
    const ZephraAIConsent missing{ZephraAIProvider::mistral, {env.root + "/alias/new"}, "t"};
    // The alias in the part that exists is still followed, since the consent names alias/new and
    // the check passes repos/new.
    EXPECT_TRUE(qevkit::ZephraAIConsents::allows(missing, env.root + "/repos/new", ZephraAIProvider::mistral));
}

}  // namespace
