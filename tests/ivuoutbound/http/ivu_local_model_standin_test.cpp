/*
 * Drives the local-model brain and the installed-model check against an in-process HTTP server
 * whose chat stream, model list and model details each test sets. LocalModelStandIn registers
 * three handlers and then starts listening. The handlers share its fields under one mutex and bump
 * an atomic request count. A test therefore sets chatBody, chatStatus, tags or show before the
 * call that reaches the server. The brain and transport it hands out point at its port, and the
 * tests compare the gated lines, the raw copy and the JSON request the brain sent.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "ivukit/brain/local/ivu_installed_model.h"
#include "ivukit/brain/local/ivu_local_brain.h"
#include "ivuoutbound/http/ivu_local_model_transport.h"
#include "qevkit/review/seats/honest_state.h"
#include "support/loopback_server.h"

namespace ivuoutbound {
namespace {

using ivukit::IvuFactSheet;
using ivukit::IvuInstalledModel::Where;
namespace Brain = ivukit::IvuLocalBrain;

// Wraps one piece of text as a single chat-completions delta event, closed by the blank line that
// ends an event. For example, "Hi" becomes data: {"choices":[{"delta":{"content":"Hi"}}]} followed
// by two newlines.
std::string standInDelta(std::string_view content) {
    return "data: " + nlohmann::json{{"choices", {{{"delta", {{"content", content}}}}}}}.dump() + "\n\n";
}

// A local model server of the test's own: what it streams and lists is set
// per test, and it counts what it was asked.
struct LocalModelStandIn {
    testsupport::LoopbackServer<httplib::Server> standIn;
    // Guards the string and status fields, which tests write on their thread and handlers read on
    // server threads.
    std::mutex mutex;
    std::string chatBody;
    int chatStatus = 200;
    std::string lastChatRequest;
    // Only the front entry is ever served. The default answers 200 with an empty models list.
    std::vector<std::pair<int, std::string>> tags{{200, R"({"models":[]})"}};
    std::pair<int, std::string> show{200, "{}"};
    // Atomic because every handler counts before taking the lock and tests read it without the
    // lock.
    std::atomic<int> requests = 0;

    LocalModelStandIn() {
        standIn.server.Post("/v1/chat/completions", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests;
            std::lock_guard lock(mutex);
            lastChatRequest = req.body;
            res.status = chatStatus;
            // Only a 200 carries the stream body; any other status answers with no content.
            if (chatStatus == 200) res.set_content(chatBody, "text/event-stream");
        });
        standIn.server.Get("/api/tags", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            std::lock_guard lock(mutex);
            res.status = tags.front().first;
            res.set_content(tags.front().second, "application/json");
        });
        standIn.server.Post("/api/show", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests;
            std::lock_guard lock(mutex);
            // Every details request must name exactly this model, so each case that reaches
            // /api/show must resolve its model to this name.
            EXPECT_EQ(req.body, R"({"model":"gemma4:latest"})");
            res.status = show.first;
            res.set_content(show.second, "application/json");
        });
        // Started only after all three handlers are registered, so no request can arrive at an
        // unrouted path.
        standIn.start();
    }
    std::shared_ptr<IvuLocalModelTransport> transport() {
        return std::make_shared<IvuLocalModelTransport>(IvuLocalModelTransport::reachingStandIn(standIn.port()));
    }
    // Each call builds a fresh transport to this port, with the default allowlist, a constant
    // response length and the English locale.
    Brain::Brain brain(std::string model = "gemma4:latest",
                       ivukit::IvuResponseLength length = ivukit::IvuResponseLength::medium) {
        return Brain::Brain(std::move(model), ivukit::IvuModelGate::defaultAllowlist(), transport(),
                            std::make_shared<ivukit::IvuConstantLength>(length), ivukit::AppLocale::en);
    }
};

IvuFactSheet standInSheet() {
    IvuFactSheet sheet;
    sheet.projects.push_back(
        IvuFactSheet::Project::make({.name = "harbor",
                                     .watched = true,
                                     .hasReviewSetUp = true,
                                     .stateWord = qevkit::word(ivukit::HonestKind::completeWithFindings),
                                     .maxSeverity = "HIGH",
                                     .findingCount = 7,
                                     .kind = ivukit::HonestKind::completeWithFindings}));
    return sheet;
}

TEST(IvuLocalBrainStandIn, StreamedChunksBecomeGatedLines) {
    LocalModelStandIn s;
    // The comment line, the ping event and the role-only delta carry no text, and the CRLF-ended
    // event checks the second line-ending style. The DONE marker has spaces on both sides and must
    // still end the stream, so the delta after it is never read.
    s.chatBody = ": a comment\n\nevent: ping\n\n" +
                 std::string(R"(data: {"choices":[{"delta":{"role":"assistant"}}]})") + "\r\n\r\n" +
                 standInDelta("Harbor has ") + standInDelta("7 findings. Claude says harbor ") +
                 standInDelta("is risky. The worst is HIGH.") + "data:  [DONE] \n\n" + standInDelta("Never read.");
    Brain::IvuRawCopy raw;
    const auto lines = s.brain().answer("How is harbor?", standInSheet(), ivukit::IvuPersona::withId("ivu"), {}, &raw);
    ASSERT_TRUE(lines);
    // Of the three sentences in the raw copy, only the middle one is left out of the gated lines.
    EXPECT_EQ(*lines, (std::vector<std::string>{"Harbor has 7 findings.", "The worst is HIGH."}));
    EXPECT_EQ(raw.text(), "Harbor has 7 findings. Claude says harbor is risky. The worst is HIGH.");
    // The model name's sentence is the one the checks dropped.
    EXPECT_EQ(Brain::droppedSentences(raw.text(), ivukit::AppLocale::en, standInSheet(),
                                      ivukit::IvuPersona::withId("ivu"), ivukit::IvuLocaleLexicon::byLocale()),
              1);

    const nlohmann::json sent = nlohmann::json::parse(s.lastChatRequest);
    EXPECT_EQ(sent["model"], "gemma4:latest");
    // With the default medium length the request asks for 2048 tokens and a streamed reply.
    EXPECT_EQ(sent["max_tokens"], 2048);
    EXPECT_EQ(sent["stream"], true);
    EXPECT_EQ(sent["messages"][1], (nlohmann::json{{"content", "How is harbor?"}, {"role", "user"}}));
}

TEST(IvuLocalBrainStandIn, FailuresAreAnswersNeverPartialText) {
    LocalModelStandIn s;
    const ivukit::IvuPersona persona = ivukit::IvuPersona::withId("ivu");
    s.chatStatus = 404;
    // A 404 from the chat endpoint comes back as Unreachable rather than as an empty or partial
    // answer.
    EXPECT_EQ(s.brain().answer("q", standInSheet(), persona, {}).error(),
              Brain::BrainError{Brain::BrainError::Unreachable{}});

    const int before = s.requests;
    EXPECT_EQ(s.brain("gemma4:cloud").answer("q", standInSheet(), persona, {}).error(),
              (Brain::BrainError{Brain::BrainError::ModelRefused{ivukit::IvuModelGate::Refusal::cloudModel}}));
    // An unchanged count shows that the gate refused the model before any endpoint was asked.
    EXPECT_EQ(s.requests, before);

    s.chatStatus = 200;
    s.chatBody = standInDelta("Everything is fine! ") + standInDelta("Trust me!");
    // Text that states nothing from the fact sheet yields only the guessing line, with none of the
    // model's own words.
    EXPECT_EQ(*s.brain().answer("q", standInSheet(), persona, {}),
              std::vector<std::string>{std::string(Brain::guessingLine)});

    s.chatBody = standInDelta("Rust is a language. ") + standInDelta("It has a borrow checker.");
    EXPECT_EQ(s.brain().answer("q", standInSheet(), persona, {})->front(), Brain::generalKnowledgeLabel);

    IvuLocalModelTransport closed = IvuLocalModelTransport::reachingStandIn(1);
    ivukit::IvuModelRequest elsewhere;
    elsewhere.url = "http://127.0.0.1:11434/api/pull";
    EXPECT_TRUE(closed.fetch(elsewhere).error().refused);
    elsewhere.url = "http://localhost:11434/api/tags";
    EXPECT_TRUE(closed.fetch(elsewhere).error().refused);
}

TEST(IvuInstalledModelStandIn, ListAndDetailsDecideWhereTheModelAnswers) {
    struct Case {
        const char* name;
        std::string model;
        std::pair<int, std::string> tags;
        std::pair<int, std::string> show;
        Where where;
    };
    // The cases cover several inputs. A padded name still matches, and a 500 from the details
    // endpoint does not undo a listed model. A remote flag in either the list or the details makes
    // the model remote. A malformed entry anywhere makes it not installed. A 404 or a non-object
    // list makes the server unreachable.
    const Case cases[] = {
        {"listed by name", "gemma4", {200, R"({"models":[{"name":"gemma4:latest"}]})"}, {200, "{}"}, Where::local},
        {"listed by model only",
         " gemma4:latest ",
         {200, R"({"models":[{"model":"gemma4:latest"}]})"},
         {500, ""},
         Where::local},
        {"remote by the list",
         "gemma4",
         {200, R"({"models":[{"name":"gemma4:latest","remote_host":true}]})"},
         {200, "{}"},
         Where::remote},
        {"remote by the details",
         "gemma4",
         {200, R"({"models":[{"name":"gemma4:latest","remote_host":"","remote_model":null}]})"},
         {200, R"({"remote_model":"gemma4"})"},
         Where::remote},
        {"not listed", "gemma4", {200, R"({"models":[{"name":"qwen2.5:7b"}]})"}, {200, "{}"}, Where::notInstalled},
        {"models not a list", "gemma4", {200, R"({"models":"gemma4:latest"})"}, {200, "{}"}, Where::notInstalled},
        {"a non-object entry",
         "gemma4",
         {200, R"({"models":[{"name":"gemma4:latest"},3]})"},
         {200, "{}"},
         Where::notInstalled},
        {"list answers 404", "gemma4", {404, "{}"}, {200, "{}"}, Where::unreachable},
        {"list is an array", "gemma4", {200, "[]"}, {200, "{}"}, Where::unreachable},
    };
    for (const Case& c : cases) {
        // A fresh server per case keeps one case's list and details from leaking into the next.
        LocalModelStandIn s;
        s.tags = {c.tags};
        s.show = c.show;
        auto transport = s.transport();
        EXPECT_EQ(ivukit::IvuInstalledModel::check(c.model, *transport), c.where) << c.name;
    }
    LocalModelStandIn s;
    auto transport = s.transport();
    // A blank name is settled as not installed without any request.
    EXPECT_EQ(ivukit::IvuInstalledModel::check("   ", *transport), Where::notInstalled);
    EXPECT_EQ(s.requests, 0);
    int freePort = s.standIn.port();
    // Stopping frees the port, so the next check finds nothing listening at all.
    s.standIn.stop();
    // Nothing answers at all: no server runs, which is told apart from one
    // that answered unreadably.
    IvuLocalModelTransport gone = IvuLocalModelTransport::reachingStandIn(freePort);
    EXPECT_EQ(ivukit::IvuInstalledModel::check("gemma4", gone), Where::noServer);
}

}  // namespace
}  // namespace ivuoutbound
