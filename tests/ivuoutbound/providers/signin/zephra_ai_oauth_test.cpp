/*
 * Tests the browser sign-in service for provider keys: PKCE and state generation, the callback
 * address check, the code exchange, renewal, and what ends up in the keyring. Each service is
 * built by signInService over an in-memory keyring with a fixed clock, together with a counting
 * byte source, a transport that fails the test if used, a recording transport, or the live
 * transport pointed at a loopback TLS server. begin makes a flow (verifier, state, callback,
 * authorize address), code checks a returned URL against that flow, exchange trades the code for a
 * key, and connect runs the whole path through a browser session object. The tests also pin the
 * request bodies and the keyring item names the service writes.
 */
#include "ivuoutbound/providers/signin/zephra_ai_oauth.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>

#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"
#include "support/appupdate/loopback_https.h"
#include "support/providers/authorize_callback.h"
#include "support/test_env.h"

namespace {

using ivuoutbound::ZephraAIOAuth;
using ivuoutbound::ZephraAIOAuthError;
using ivuoutbound::ZephraAIOAuthFlow;
using qevkit::ZephraAIProvider;
using SignInError = ZephraAIOAuthError::Kind;

const qevkit::ZephraAIDate kSignInNow{std::chrono::seconds(1'900'000'000)};

// Gives exactly give bytes on each call, counting up from zero across calls, so the output is
// fixed and its length can be made too short.
ivuoutbound::ZephraAIRandom countingRandom(std::size_t give) {
    return [give, next = 0](std::size_t) mutable {
        std::string bytes(give, '\0');
        for (auto& b : bytes) b = static_cast<char>(next++);
        return std::optional<std::string>(bytes);
    };
}

// Wires a service over the given keyring through the keyring backend and the vault, with the clock
// fixed at kSignInNow; clientID defaults to empty, which leaves a provider that needs a client id
// not registered.
ZephraAIOAuth signInService(std::shared_ptr<qevkit::InMemoryKeychain> keyring,
                            ivuoutbound::ZephraAIOAuthTransport transport,
                            ivuoutbound::ZephraAIRandom random = ivuoutbound::ZephraAISignInBytes::secureRandom,
                            std::function<std::optional<std::string>(ZephraAIProvider)> clientID = {}) {
    auto backend = std::make_shared<ivuoutbound::ZephraAIKeyringBackend>(qevkit::KeychainPrimitives::over(keyring));
    return ZephraAIOAuth(
        ivuoutbound::ZephraAIKeyVault(backend), std::move(transport), std::move(random), [] { return kSignInNow; },
        std::move(clientID));
}

// Used where the code under test must decide without the network; any call is a test failure.
ivuoutbound::ZephraAIOAuthTransport unusedTransport() {
    return [](const qevkit::HttpRequest&) -> std::expected<qevkit::HttpReply, qevkit::HttpError> {
        ADD_FAILURE() << "nothing may be sent";
        return qevkit::HttpReply{500, ""};
    };
}

TEST(ZephraAIPKCE, TheRfcExampleAndTheRandomShapes) {
    // A fixed verifier must hash to this fixed challenge.
    EXPECT_EQ(ivuoutbound::ZephraAIPKCE("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk").challenge,
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // Equal strings compare equal; a changed last byte or a longer right side does not.
    EXPECT_TRUE(ivuoutbound::ZephraAISignInBytes::constantTimeEqual("abc", "abc"));
    EXPECT_FALSE(ivuoutbound::ZephraAISignInBytes::constantTimeEqual("abc", "abd"));
    EXPECT_FALSE(ivuoutbound::ZephraAISignInBytes::constantTimeEqual("abc", "abcd"));

    auto keyring = std::make_shared<qevkit::InMemoryKeychain>();
    // Port 40123 only goes into the callback address, and the unused transport shows that begin
    // sends nothing.
    const auto flow = signInService(keyring, unusedTransport()).begin(ZephraAIProvider::openrouter, 40123);
    ASSERT_TRUE(flow);
    // The verifier and the state are each 43 characters from the base64url alphabet without
    // padding, which is the length that 32 bytes encode to.
    for (const auto* text : {&flow->pkce.verifier, &flow->state}) {
        EXPECT_EQ(text->size(), 43u);
        EXPECT_EQ(text->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
    }
    // For openrouter the state travels in the callback path itself.
    EXPECT_EQ(flow->callback, "http://127.0.0.1:40123/callback/openrouter/" + flow->state);
    EXPECT_EQ(flow->authorize,
              *ivuoutbound::ZephraAIEndpoint::OAuth::openRouterAuthorize(flow->callback, flow->pkce.challenge));

    // 31 bytes, one short of the 32 that succeed below, make begin fail instead of producing a
    // shorter verifier.
    EXPECT_EQ(
        signInService(keyring, unusedTransport(), countingRandom(31)).begin(ZephraAIProvider::openrouter, 1).error(),
        ZephraAIOAuthError::of(SignInError::browserFailed));
    // A byte source that returns nothing fails the same way.
    auto none = signInService(keyring, unusedTransport(), [](std::size_t) { return std::optional<std::string>(); });
    EXPECT_EQ(none.begin(ZephraAIProvider::openrouter, 1).error(), ZephraAIOAuthError::of(SignInError::browserFailed));
    auto plain = signInService(keyring, unusedTransport());
    // huggingface needs a client id; with none supplied it is not registered and begin refuses.
    EXPECT_EQ(plain.availability(ZephraAIProvider::huggingface), ZephraAIOAuth::Availability::notRegistered);
    EXPECT_EQ(plain.begin(ZephraAIProvider::huggingface, 1).error(),
              ZephraAIOAuthError::of(SignInError::notRegistered));
    // anthropic offers no browser sign-in at all, which is a different error from a missing client
    // id.
    EXPECT_EQ(plain.begin(ZephraAIProvider::anthropic, 1).error(), ZephraAIOAuthError::of(SignInError::notOffered));
    auto registered = signInService(keyring, unusedTransport(), countingRandom(32),
                                    [](ZephraAIProvider) { return std::optional<std::string>("hf-client"); });
    EXPECT_EQ(registered.availability(ZephraAIProvider::huggingface), ZephraAIOAuth::Availability::ready);
    // With a client id huggingface is ready, and its callback carries no state in the path; the
    // state comes back as a query parameter instead.
    EXPECT_EQ(registered.begin(ZephraAIProvider::huggingface, 7).value().callback,
              "http://127.0.0.1:7/callback/huggingface");
}

TEST(ZephraAIOAuth, CallbacksAreCheckedAgainstTheFlow) {
    // Both flows share verifier v and state S7 and leave the callback and authorize addresses
    // empty; code checks the URL against the provider, the state and the port passed in.
    const ZephraAIOAuthFlow openrouter{ZephraAIProvider::openrouter, ivuoutbound::ZephraAIPKCE("v"), "S7", "", ""};
    const ZephraAIOAuthFlow huggingface{ZephraAIProvider::huggingface, ivuoutbound::ZephraAIPKCE("v"), "S7", "", ""};
    const std::string base = "http://127.0.0.1:5000/callback/";
    struct Case {
        std::string url;
        const ZephraAIOAuthFlow* flow;
        std::expected<std::string, ZephraAIOAuthError> result;
    };
    const auto failed = [](SignInError kind) { return std::unexpected(ZephraAIOAuthError::of(kind)); };
    // openrouter takes the state only from the path, so S8 there or a query state is a mismatch;
    // huggingface takes it from the query and needs an exact match, so S77 fails; a path naming
    // another provider, a missing or empty code, or port 5001 against 5000 is a wrong callback; an
    // error parameter wins over a present code.
    const Case cases[] = {
        {base + "openrouter/S7?code=c1", &openrouter, "c1"},
        {base + "openrouter/S8?code=c1", &openrouter, failed(SignInError::stateMismatch)},
        {base + "openrouter?code=c1&state=S7", &openrouter, failed(SignInError::stateMismatch)},
        {base + "huggingface?code=c2&state=S7", &huggingface, "c2"},
        {base + "huggingface?code=c2&state=S8", &huggingface, failed(SignInError::stateMismatch)},
        {base + "huggingface?code=c2&state=S77", &huggingface, failed(SignInError::stateMismatch)},
        {base + "huggingface/S7?code=c2", &openrouter, failed(SignInError::wrongCallback)},
        {base + "openrouter/S7?error=access_denied&code=c1", &openrouter, failed(SignInError::denied)},
        {base + "openrouter/S7?code=", &openrouter, failed(SignInError::wrongCallback)},
        {base + "openrouter/S7", &openrouter, failed(SignInError::wrongCallback)},
        {"http://127.0.0.1:5001/callback/openrouter/S7?code=c1", &openrouter, failed(SignInError::wrongCallback)},
    };
    // The URL is streamed on failure so the failing case is named.
    for (const auto& c : cases) EXPECT_EQ(ZephraAIOAuth::code(c.url, *c.flow, 5000), c.result) << c.url;
}

// The browser as a script: it reads the authorize page's callback address
// and comes back to it with a code, or is closed.
class ScriptedSignInBrowser final : public ivuoutbound::ZephraAIBrowserSession {
public:
    std::optional<ZephraAIOAuthError> failure;
    std::string opened;
    // The service builds the callback around this port, and the authorize address checked below
    // carries it.
    int port() const override { return 40999; }
    std::expected<std::string, ZephraAIOAuthError> run(const std::string& authorize, ZephraAIProvider) override {
        opened = authorize;
        if (failure) return std::unexpected(*failure);
        return testsupport::callbackFromAuthorize(authorize, "the-code");
    }
};

// OpenRouter as a stand-in over TLS, reached under its ruled address through a
// connect-to rule; the client checks the stand-in's certificate.
TEST(ZephraAIOAuth, SignsInEndToEndWithAStandInOpenRouter) {
    const auto& env = testsupport::TestEnv::current();
    // A throwaway CA issues a certificate for openrouter.ai, and the live transport trusts only
    // that CA file.
    const auto ca = testsupport::ThrowawayCa::makeIn(env.root, "openrouter", "DNS:openrouter.ai");
    testsupport::LoopbackHttps openrouter(ca);
    std::mutex seenLock;
    std::vector<std::string> bodies;
    // The status the key endpoint replies with; it is changed later to test a non-200 answer.
    int answer = 200;
    // Every exchange body is kept, guarded because the server handles requests on its own thread.
    openrouter.server.Post("/api/v1/auth/keys", [&](const httplib::Request& request, httplib::Response& response) {
        std::scoped_lock hold(seenLock);
        bodies.push_back(request.body);
        response.status = answer;
        response.set_content(R"({"key":"sk-or-v1-signed"})", "application/json");
    });
    openrouter.start();
    const auto transport =
        ZephraAIOAuth::liveTransport("openrouter.ai:443:127.0.0.1:" + std::to_string(openrouter.port()), ca.caFile);

    auto keyring = std::make_shared<qevkit::InMemoryKeychain>();
    auto service = signInService(keyring, transport);
    ScriptedSignInBrowser browser;
    // connect opens the browser, takes the code from its callback and posts it to the keys
    // endpoint.
    ASSERT_TRUE(service.connect(ZephraAIProvider::openrouter, browser));
    EXPECT_TRUE(browser.opened.starts_with("https://openrouter.ai/auth?callback_url=http%3A%2F%2F127.0.0.1%3A40999"));
    ASSERT_EQ(bodies.size(), 1u);
    const auto sent = nlohmann::json::parse(bodies[0]);
    EXPECT_EQ(sent["code"], "the-code");
    EXPECT_EQ(sent["code_challenge_method"], "S256");
    // The verifier sent must hash to the challenge in the authorize address; 15 is the length of
    // code_challenge= and 43 is that of the challenge.
    EXPECT_EQ(ivuoutbound::ZephraAIPKCE(sent["code_verifier"].get<std::string>()).challenge,
              browser.opened.substr(browser.opened.find("code_challenge=") + 15, 43));
    // The returned key lands under the openrouter key item.
    EXPECT_EQ(keyring->items({"ai.zephra.key.openrouter", "zephraai"}), std::vector<std::string>{"sk-or-v1-signed"});
    // The openrouter answer gives no expiry and no refresh token, so the record is present without
    // an expiry and is not renewable.
    EXPECT_EQ(service.recordStatus(ZephraAIProvider::openrouter),
              qevkit::ZephraAIOAuthRecordStatus::present(std::nullopt, false));
    EXPECT_EQ(service.connection(ZephraAIProvider::openrouter),
              qevkit::ZephraAIConnection::connected(qevkit::ZephraAIConnection::Via::browser, std::nullopt));

    // A 201 is not a success, and a closed browser stores nothing.
    ASSERT_TRUE(service.disconnect(ZephraAIProvider::openrouter));
    // Only 200 counts; a 201 is reported with its status and stores nothing.
    answer = 201;
    EXPECT_EQ(service.connect(ZephraAIProvider::openrouter, browser).error(),
              ZephraAIOAuthError::of(SignInError::exchangeStatus, 201));
    // A cancelled browser fails before any exchange, so the body count stays at two.
    browser.failure = ZephraAIOAuthError::of(SignInError::cancelled);
    EXPECT_EQ(service.connect(ZephraAIProvider::openrouter, browser).error(),
              ZephraAIOAuthError::of(SignInError::cancelled));
    EXPECT_EQ(bodies.size(), 2u);
    EXPECT_TRUE(keyring->items({"ai.zephra.key.openrouter", "zephraai"}).empty());
    // Disconnecting when nothing is stored still succeeds.
    EXPECT_TRUE(service.disconnect(ZephraAIProvider::openrouter));
}

TEST(ZephraAIOAuth, AnswersAndRenewalsAreStoredByTheirRules) {
    // The recording transport answers 200 with whatever body is set at the time, and keeps every
    // request.
    std::vector<qevkit::HttpRequest> requests;
    std::string body;
    const auto transport =
        [&](const qevkit::HttpRequest& request) -> std::expected<qevkit::HttpReply, qevkit::HttpError> {
        requests.push_back(request);
        return qevkit::HttpReply{200, body};
    };
    auto keyring = std::make_shared<qevkit::InMemoryKeychain>();
    auto service = signInService(keyring, transport, countingRandom(32),
                                 [](ZephraAIProvider) { return std::optional<std::string>("hf-client"); });
    // With 32 counting bytes and a client id, begin succeeds for huggingface on port 40123.
    const auto flow = service.begin(ZephraAIProvider::huggingface, 40123).value();
    // The non-secret facts of the huggingface record live under a separate account from its
    // refresh token.
    const auto facts = [&] { return keyring->items({"ai.zephra.oauth.huggingface", "zephraai.facts"}); };

    // expires_in given as a string is not taken as an expiry, so the facts saved hold only
    // renewable and via.
    body = R"({"access_token":"hf_a","expires_in":"3600","refresh_token":"r1"})";
    ASSERT_TRUE(service.exchange("c", flow));
    EXPECT_EQ(facts(), std::vector<std::string>{R"({"renewable":true,"via":"browser"})"});
    EXPECT_EQ(requests.back().url, "https://huggingface.co/oauth/token");
    // The exchange posts a form body whose redirect_uri is the flow's callback, percent-encoded,
    // followed by the client id and the verifier.
    EXPECT_EQ(*requests.back().body,
              "grant_type=authorization_code&code=c&redirect_uri=http%3A%2F%2F127.0.0.1%3A40123"
              "%2Fcallback%2Fhuggingface&client_id=hf-client&code_verifier=" +
                  flow.pkce.verifier);

    // A renewal without a new refresh token keeps the old one.
    body = R"({"access_token":"hf_b","expires_in":60})";
    // Renewal posts the stored refresh token r1 with the client id.
    ASSERT_TRUE(service.refresh(ZephraAIProvider::huggingface));
    EXPECT_EQ(*requests.back().body, "grant_type=refresh_token&refresh_token=r1&client_id=hf-client");
    // The answer had no refresh_token, so r1 is kept, while the key is replaced by hf_b.
    EXPECT_EQ(keyring->items({"ai.zephra.oauth.huggingface", "zephraai"}), std::vector<std::string>{"r1"});
    EXPECT_EQ(keyring->items({"ai.zephra.key.huggingface", "zephraai"}), std::vector<std::string>{"hf_b"});
    // A numeric expires_in of 60 becomes an expiry 60 seconds after the fixed clock, and the
    // record is renewable.
    EXPECT_EQ(service.recordStatus(ZephraAIProvider::huggingface),
              qevkit::ZephraAIOAuthRecordStatus::present(kSignInNow + std::chrono::seconds(60), true));

    // An access token of only spaces is unreadable, and the stored key stays hf_b.
    body = R"({"access_token":"   "})";
    EXPECT_EQ(service.exchange("c", flow).error(), ZephraAIOAuthError::of(SignInError::exchangeUnreadable));
    EXPECT_EQ(keyring->items({"ai.zephra.key.huggingface", "zephraai"}), std::vector<std::string>{"hf_b"});
    // openrouter has no refresh token stored in this keyring, so renewal is refused.
    EXPECT_EQ(service.refresh(ZephraAIProvider::openrouter).error(), ZephraAIOAuthError::of(SignInError::cannotRenew));

    // Nothing goes to an address outside the two exchange endpoints, even through the live transport.
    const auto live = ZephraAIOAuth::liveTransport();
    qevkit::HttpRequest elsewhere;
    // This differs from the keys endpoint only by a trailing slash, and it still counts as
    // outside.
    elsewhere.url = "https://openrouter.ai/api/v1/auth/keys/";
    EXPECT_EQ(live(elsewhere).error().kind, qevkit::HttpError::Kind::refusedUrl);
}

}  // namespace
