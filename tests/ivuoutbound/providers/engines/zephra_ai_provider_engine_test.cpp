#include "ivuoutbound/providers/engines/zephra_ai_provider_engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>

#include "ivuoutbound/providers/engines/zephra_ai_local_server_engine.h"
#include "support/appupdate/loopback_https.h"
#include "support/test_env.h"

namespace {

using ivuoutbound::ZephraAIEngineError;
using ivuoutbound::ZephraAIKeyVault;
using qevkit::HttpRequest;
using qevkit::ZephraAIProvider;
using EngineKind = ZephraAIEngineError::Kind;
namespace Engines = ivuoutbound::ZephraAIIvuEngines;

// Two watched projects, console decision counts and an empty crew record, so tests can see which
// of the three parts an engine drops before anything leaves.
ivukit::IvuFactSheet engineFacts() {
    ivukit::IvuFactSheet sheet;
    for (const char* name : {"alpha", "beta"})
        sheet.projects.push_back(ivukit::IvuFactSheet::Project::make({.name = name, .watched = true}));
    sheet.console = ivukit::IvuFactSheet::Console{.decisionsTracked = 3, .decisionsDrifted = 1};
    sheet.crew = ivukit::IvuCrewFacts{};
    return sheet;
}

// A transport that keeps what it was given and answers with fixed lines.
struct RecordingEngineTransport {
    // Every request handed to the transport, in order; tests expect it to stay empty when an
    // engine refuses before sending.
    std::vector<qevkit::HttpRequest> sent;
    // Joined, the default pieces give "Hello", the answer the connected case in the sign-in test
    // expects.
    std::vector<std::string> pieces = {"Hel", "lo"};
    // When set, the request is still recorded first, then this error is returned and no piece is
    // delivered.
    std::optional<ZephraAIEngineError> failure;
    Engines::Transport transport() {
        // Captures this, so the returned transport must not outlive its RecordingEngineTransport;
        // the shape and stop token are ignored.
        return [this](const qevkit::HttpRequest& request, ivuoutbound::ZephraAIEndpoint::Shape,
                      const ivuoutbound::ZephraAIEventStream::Pieces& receive,
                      std::stop_token) -> std::expected<void, ZephraAIEngineError> {
            sent.push_back(request);
            if (failure) return std::unexpected(*failure);
            for (const auto& p : pieces) receive(p);
            return {};
        };
    }
};

// Returns the same read for whatever provider is asked; when calls is given, each lookup
// increments it, which lets a test prove a refused connection never reached the vault.
Engines::KeyReader engineKey(ZephraAIKeyVault::Read read, int* calls = nullptr) {
    return [read, calls](ZephraAIProvider) {
        if (calls) ++*calls;
        return read;
    };
}

// Request tests pass the same key string directly, so expected header values can quote it
// verbatim.
const ZephraAIKeyVault::Read kEngineKey{ZephraAIKeyVault::Read::Kind::key, "sk-test-key"};

// First header whose name matches exactly, case included; "<absent>" turns a missing header into a
// plain string the case tables can expect.
std::string headerOf(const qevkit::HttpRequest& request, std::string_view name) {
    for (const auto& [n, v] : request.headers)
        if (n == name) return v;
    return "<absent>";
}

nlohmann::json bodyOf(const qevkit::HttpRequest& request) {
    // A request with no body parses as JSON null, so later field checks fail as mismatches instead
    // of reading an empty optional.
    return nlohmann::json::parse(request.body.value_or("null"));
}

// One row per provider: authorization, x-api-key and version hold the expected header or
// "<absent>", systemOnTop marks the shape whose system text is a top-level field with only the
// user turn in messages, and denies marks the body that must ask for data_collection deny.
TEST(ZephraAIProviderEngine, BothBodyShapesAndTheirHeaders) {
    struct Case {
        ZephraAIProvider provider;
        const char* url;
        const char* authorization;
        const char* apiKey;
        const char* version;
        bool systemOnTop;
        bool denies;
    };
    const Case cases[] = {
        {ZephraAIProvider::openrouter, "https://openrouter.ai/api/v1/chat/completions", "Bearer sk-test-key",
         "<absent>", "<absent>", false, true},
        {ZephraAIProvider::groq, "https://api.groq.com/openai/v1/chat/completions", "Bearer sk-test-key", "<absent>",
         "<absent>", false, false},
        {ZephraAIProvider::anthropic, "https://api.anthropic.com/v1/messages", "<absent>", "sk-test-key", "2023-06-01",
         true, false},
    };
    for (const auto& c : cases) {
        const std::string name(qevkit::rawValue(c.provider));
        // No consent and an empty transport: request() only builds the request, with the key given
        // as its second argument rather than read.
        const Engines::ProviderEngine engine(c.provider, "the-model", std::nullopt, engineKey(kEngineKey), {});
        const auto request = engine.request({"How is alpha?", engineFacts(), ivukit::IvuPersona::withId("ivu"),
                                             qevkit::IvuResponseLength::medium, qevkit::AppLocale::en},
                                            "sk-test-key");
        ASSERT_TRUE(request) << name;
        EXPECT_EQ(request->url, c.url) << name;
        EXPECT_EQ(request->method, "POST");
        EXPECT_EQ(headerOf(*request, "Content-Type"), "application/json");
        EXPECT_EQ(headerOf(*request, "authorization"), c.authorization) << name;
        EXPECT_EQ(headerOf(*request, "x-api-key"), c.apiKey) << name;
        EXPECT_EQ(headerOf(*request, "anthropic-version"), c.version) << name;
        EXPECT_EQ(request->stallTimeout, std::chrono::seconds(60));
        const auto body = bodyOf(*request);
        EXPECT_EQ(body["model"], "the-model");
        EXPECT_EQ(body["stream"], true);
        // Checked as an integer and not only equal to 0, which a floating 0.0 would also satisfy.
        EXPECT_TRUE(body["temperature"].is_number_integer());
        EXPECT_EQ(body["temperature"], 0);
        // Medium length maps to 2048 tokens; the next test expects 4096 for long and 1536 for
        // short.
        EXPECT_EQ(body["max_tokens"], 2048);
        const auto& messages = body["messages"];
        EXPECT_EQ(messages.back(), (nlohmann::json{{"role", "user"}, {"content", "How is alpha?"}})) << name;
        if (c.systemOnTop) {
            EXPECT_EQ(messages.size(), 1u);
            // The fact sheet travels inside the top-level system text, found by its ivu.facts.v1
            // marker.
            EXPECT_TRUE(body["system"].get<std::string>().find("ivu.facts.v1") != std::string::npos);
        } else {
            // In the other shape the system text is the first of exactly two messages.
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_EQ(messages[0]["role"], "system");
            EXPECT_FALSE(body.contains("system"));
        }
        if (c.denies) {
            EXPECT_EQ(body["provider"], (nlohmann::json{{"data_collection", "deny"}}));
        } else {
            EXPECT_FALSE(body.contains("provider")) << name;
        }
        // Keys sorted: the body is its own canonical dump.
        EXPECT_EQ(*request->body, body.dump());
    }
}

// Consent is for the anthropic provider and lists two roots; only alpha matches one, so beta stays
// home, and console and crew are dropped even for the consented project.
TEST(ZephraAIProviderEngine, OnlyConsentedProjectsLeaveAndSecretsAreRedacted) {
    const qevkit::ZephraAIConsent consent{ZephraAIProvider::anthropic, {"/home/me/src/alpha/", "/home/me/gone"}, "t"};
    const Engines::ProviderEngine anthropic(ZephraAIProvider::anthropic, "m", consent, engineKey(kEngineKey), {});
    // Same consent but a different provider, so it sends no projects, just like the engine without
    // any consent.
    const Engines::ProviderEngine openai(ZephraAIProvider::openai, "m", consent, engineKey(kEngineKey), {});
    const Engines::ProviderEngine unconsented(ZephraAIProvider::anthropic, "m", std::nullopt, engineKey(kEngineKey),
                                              {});
    const auto names = [](const ivukit::IvuFactSheet& sheet) {
        std::vector<std::string> out;
        for (const auto& p : sheet.projects) out.push_back(p.name);
        return out;
    };
    const auto sentByAnthropic = anthropic.outboundFacts(engineFacts());
    EXPECT_EQ(names(sentByAnthropic), std::vector<std::string>{"alpha"});
    EXPECT_EQ(sentByAnthropic.console, std::nullopt);
    EXPECT_EQ(sentByAnthropic.crew, std::nullopt);
    EXPECT_TRUE(names(openai.outboundFacts(engineFacts())).empty());
    EXPECT_TRUE(names(unconsented.outboundFacts(engineFacts())).empty());

    // The check only requires that the token-like text's start is gone and a "[REDACTED" marker
    // appears, leaving the rest of the marker unfixed.
    const auto request =
        anthropic.request({"Is ghp_abcdefghij1234567890XYZ safe? And alpha?", engineFacts(),
                           ivukit::IvuPersona::withId("ivu"), qevkit::IvuResponseLength::long_, qevkit::AppLocale::en},
                          "k");
    ASSERT_TRUE(request);
    const auto body = bodyOf(*request);
    // In this shape messages[0] is the user turn, since the system text sits outside messages.
    const std::string question = body["messages"][0]["content"];
    EXPECT_EQ(question.find("ghp_abcdefghij"), std::string::npos);
    EXPECT_NE(question.find("[REDACTED"), std::string::npos);
    const std::string system = body["system"];
    EXPECT_NE(system.find("\"name\":\"alpha\""), std::string::npos);
    EXPECT_EQ(system.find("\"name\":\"beta\""), std::string::npos);
    // No "decisions" key, matching the console being dropped from the outbound facts above.
    EXPECT_EQ(system.find("\"decisions\""), std::string::npos);
    EXPECT_EQ(system.find("\"crew\":"), std::string::npos);
    EXPECT_EQ(body["max_tokens"], 4096);
    const auto shortRequest = anthropic.request({"q", engineFacts(), ivukit::IvuPersona::withId("ivu"),
                                                 qevkit::IvuResponseLength::short_, qevkit::AppLocale::en},
                                                "k");
    // Short length gives 1536 max tokens.
    EXPECT_EQ(bodyOf(*shortRequest)["max_tokens"], 1536);
}

// reads is the expected number of vault lookups: 0 where the connection state alone refuses, 1
// where the engine must read the key, including the browser connection that succeeds.
TEST(ZephraAIProviderEngine, NothingIsSentWithoutAConnectionOrAKey) {
    struct Case {
        const char* name;
        std::optional<qevkit::ZephraAIConnection> connection;
        ZephraAIKeyVault::Read read;
        std::optional<EngineKind> failure;
        int reads;
    };
    // Any fixed time works here; only the expired state matters.
    const auto date = qevkit::ZephraAIDate{std::chrono::seconds(1'000)};
    const Case cases[] = {
        {"expired sign-in", qevkit::ZephraAIConnection::expired(date), kEngineKey, EngineKind::signInExpired, 0},
        {"unreadable record", qevkit::ZephraAIConnection::unreadable("keychain-status--25308"), kEngineKey,
         EngineKind::keyUnreadable, 0},
        {"not connected", qevkit::ZephraAIConnection::notConnected(), kEngineKey, EngineKind::keyNotSaved, 0},
        {"no key", std::nullopt, {ZephraAIKeyVault::Read::Kind::notSaved, ""}, EngineKind::keyNotSaved, 1},
        {"unreadable key", std::nullopt, {ZephraAIKeyVault::Read::Kind::unreadable, "x"}, EngineKind::keyUnreadable, 1},
        {"connected by browser",
         qevkit::ZephraAIConnection::connected(qevkit::ZephraAIConnection::Via::browser, std::nullopt), kEngineKey,
         std::nullopt, 1},
    };
    for (const auto& c : cases) {
        RecordingEngineTransport transport;
        int reads = 0;
        Engines::SignInReader signIn;
        // Without a connection the sign-in reader stays empty, so the outcome rests on the key
        // read alone.
        if (c.connection) signIn = [&](ZephraAIProvider) { return *c.connection; };
        Engines::ProviderEngine engine(ZephraAIProvider::openrouter, "m", std::nullopt, engineKey(c.read, &reads),
                                       transport.transport(), signIn);
        std::string answer;
        const auto sent =
            engine.deltas("q", engineFacts(), ivukit::IvuPersona::withId("ivu"), qevkit::IvuResponseLength::medium,
                          qevkit::AppLocale::en, [&](std::string_view p) { answer += p; }, {});
        EXPECT_EQ(reads, c.reads) << c.name;
        if (c.failure) {
            // deltas reports failure as the described text of the error kind, and nothing reached
            // the transport.
            EXPECT_EQ(sent.error(), Engines::describe(ZephraAIEngineError::of(*c.failure))) << c.name;
            EXPECT_TRUE(transport.sent.empty()) << c.name;
        } else {
            EXPECT_TRUE(sent) << c.name;
            EXPECT_EQ(answer, "Hello");
            ASSERT_EQ(transport.sent.size(), 1u);
        }
    }
    // A connection made with a key yields no refusal.
    EXPECT_EQ(Engines::refusal(qevkit::ZephraAIConnection::connected(qevkit::ZephraAIConnection::Via::key, {})),
              std::nullopt);
}

// Loopback over IPv6 puts the host in brackets; no credentials and no provider field are sent, and
// the system message keeps every project and the decisions but not the crew.
TEST(ZephraAILocalServerEngine, LoopbackOnlyNoCredentialsAndEveryProjectButNoCrew) {
    RecordingEngineTransport transport;
    const Engines::LocalServerEngine ipv6(qevkit::ZephraAILoopback::ipv6, 1234, "qwen", transport.transport());
    const auto request = ipv6.request({"q", engineFacts(), ivukit::IvuPersona::withId("ivu"),
                                       qevkit::IvuResponseLength::short_, qevkit::AppLocale::en});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->url, "http://[::1]:1234/v1/chat/completions");
    EXPECT_EQ(headerOf(*request, "authorization"), "<absent>");
    const auto body = bodyOf(*request);
    EXPECT_FALSE(body.contains("provider"));
    EXPECT_EQ(body["max_tokens"], 1536);
    const std::string system = body["messages"][0]["content"];
    for (const char* kept : {"\"name\":\"alpha\"", "\"name\":\"beta\"", "\"decisions\""})
        EXPECT_NE(system.find(kept), std::string::npos) << kept;
    EXPECT_EQ(system.find("\"crew\":"), std::string::npos);

    // Port 0 is refused by deltas with "not-ruled" before the transport is ever called.
    Engines::LocalServerEngine portZero(qevkit::ZephraAILoopback::ipv4, 0, "qwen", transport.transport());
    EXPECT_EQ(portZero
                  .deltas("q", engineFacts(), ivukit::IvuPersona::withId("ivu"), qevkit::IvuResponseLength::medium,
                          qevkit::AppLocale::en, [](std::string_view) {}, {})
                  .error(),
              "not-ruled");
    EXPECT_TRUE(transport.sent.empty());
}

// Stand-ins of the providers over TLS under their ruled addresses (reached
// through a connect-to rule, their certificates from the test's authority),
// and a plain local model server on the loopback interface.
struct EngineStandIns {
    // One received POST: the registered path, headers flattened into a map where a repeated name
    // keeps its last value, and the raw body.
    struct Seen {
        std::string path;
        std::map<std::string, std::string> headers;
        std::string body;
    };
    // Guards seen, which handlers fill from the server threads while the test reads it between
    // calls.
    std::mutex lock;
    std::vector<Seen> seen;
    // Status every handler answers with; the test changes it between asks to see how errors and
    // redirects surface.
    int status = 200;
    std::string events;

    // Records each POST on path and replies with status and events as an event stream; a 302 also
    // points Location back at the same path, so a transport that followed it would leave an extra
    // entry in seen.
    void answer(httplib::Server& server, const std::string& path) {
        server.Post(path, [this, path](const httplib::Request& request, httplib::Response& response) {
            std::scoped_lock hold(lock);
            Seen s{path, {}, request.body};
            for (const auto& [n, v] : request.headers) s.headers[n] = v;
            seen.push_back(std::move(s));
            response.status = status;
            if (status == 302) response.set_header("Location", path);
            response.set_content(events, "text/event-stream");
        });
    }
};

TEST(ZephraAIIvuEngines, AnswersStreamFromStandInProvidersAndAServerOnThisComputer) {
    const auto& env = testsupport::TestEnv::current();
    // evil.example is on the certificate, so its later refusal cannot come from a TLS name
    // mismatch.
    const auto ca = testsupport::ThrowawayCa::makeIn(env.root, "engines",
                                                     "DNS:openrouter.ai,DNS:api.anthropic.com,DNS:evil.example");
    EngineStandIns standIns;
    testsupport::LoopbackHttps cloud(ca);
    standIns.answer(cloud.server, "/api/v1/chat/completions");
    standIns.answer(cloud.server, "/v1/messages");
    // Records only the path and sends no content; the test expects this handler never to run.
    cloud.server.Post("/elsewhere", [&](const httplib::Request&, httplib::Response&) {
        std::scoped_lock hold(standIns.lock);
        standIns.seen.push_back({"/elsewhere", {}, {}});
    });
    cloud.start();
    testsupport::LoopbackServer<httplib::Server> local;
    standIns.answer(local.server, "/v1/chat/completions");
    local.start();
    const auto port = std::to_string(cloud.port());
    // The connect-to rule sends host:443 to the cloud server's loopback port while TLS still
    // checks the provider's name against ca's file.
    const auto viaStandIn = [&](const char* host) {
        return Engines::liveTransport(std::string(host) + ":443:127.0.0.1:" + port, ca.caFile);
    };

    // A "|" after each delta exposes piece boundaries, and a failure comes back as "error:" plus
    // its text, so one string comparison covers both outcomes.
    const auto ask = [&](ivukit::IvuOutwardEngine& engine) {
        std::string answer;
        const auto sent = engine.deltas("How is alpha?", engineFacts(), ivukit::IvuPersona::withId("ivu"),
                                        qevkit::IvuResponseLength::medium, qevkit::AppLocale::en,
                                        [&](std::string_view p) { (answer += p) += "|"; }, {});
        return sent ? answer : "error:" + sent.error();
    };
    // The role-only chunk yields no piece, "data:" without a space still parses, and "data:
    // [DONE]" ends the stream, so "late" is never delivered: the answer is "Alpha is |clean.|".
    const std::string openAIChunks =
        "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n\n"
        "data: {\"choices\":[{\"delta\":{\"content\":\"Alpha is \"}}]}\n\n"
        "data:{\"choices\":[{\"delta\":{\"content\":\"clean.\"}}]}\n\ndata:  [DONE]\n\n"
        "data: {\"choices\":[{\"delta\":{\"content\":\"late\"}}]}\n\n";

    Engines::ProviderEngine openrouter(ZephraAIProvider::openrouter, "m", std::nullopt, engineKey(kEngineKey),
                                       viaStandIn("openrouter.ai"));
    standIns.events = openAIChunks;
    EXPECT_EQ(ask(openrouter), "Alpha is |clean.|");
    ASSERT_EQ(standIns.seen.size(), 1u);
    EXPECT_EQ(standIns.seen[0].headers["authorization"], "Bearer sk-test-key");
    EXPECT_EQ(nlohmann::json::parse(standIns.seen[0].body)["provider"]["data_collection"], "deny");

    Engines::ProviderEngine anthropic(ZephraAIProvider::anthropic, "m", std::nullopt, engineKey(kEngineKey),
                                      viaStandIn("api.anthropic.com"));
    // Only the content_block_delta event carries text; the start and stop events yield no piece.
    standIns.events =
        "event: message_start\ndata: {\"type\":\"message_start\"}\n\n"
        "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"Alpha.\"}}\n\n"
        "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n";
    EXPECT_EQ(ask(anthropic), "Alpha.|");
    ASSERT_EQ(standIns.seen.size(), 2u);
    EXPECT_EQ(standIns.seen[1].path, "/v1/messages");
    EXPECT_EQ(standIns.seen[1].headers["x-api-key"], "sk-test-key");
    EXPECT_EQ(standIns.seen[1].headers["anthropic-version"], "2023-06-01");
    EXPECT_EQ(standIns.seen[1].headers.count("authorization"), 0u);

    // A refused key and a redirect are answers, never followed.
    standIns.status = 401;
    // Non-200 statuses become "status-N" errors; seen reaching 4 shows one request each, so the
    // 302 was not followed.
    EXPECT_EQ(ask(openrouter), "error:status-401");
    standIns.status = 302;
    EXPECT_EQ(ask(openrouter), "error:status-302");
    EXPECT_EQ(standIns.seen.size(), 4u);

    // A server on this computer: no credentials, its own statuses.
    Engines::LocalServerEngine server(qevkit::ZephraAILoopback::ipv4, local.port(), "qwen", Engines::liveTransport());
    standIns.status = 200;
    standIns.events = openAIChunks;
    EXPECT_EQ(ask(server), "Alpha is |clean.|");
    EXPECT_EQ(standIns.seen.back().headers.count("authorization"), 0u);
    standIns.status = 404;
    EXPECT_EQ(ask(server), "error:status-404");

    // An address outside the table is refused before any connection, even
    // where a server would answer it.
    const std::size_t before = standIns.seen.size();
    qevkit::HttpRequest elsewhere;
    elsewhere.method = "POST";
    elsewhere.url = "https://evil.example/elsewhere";
    // Calls the transport directly with a hand-built request; it returns notRuled and seen stays
    // unchanged.
    const auto refused = viaStandIn("evil.example")(elsewhere, ivuoutbound::ZephraAIEndpoint::Shape::openAIChat,
                                                    [](std::string_view) { return true; }, {});
    EXPECT_EQ(refused.error(), ZephraAIEngineError::of(EngineKind::notRuled));
    EXPECT_EQ(standIns.seen.size(), before);
}

}  // namespace
