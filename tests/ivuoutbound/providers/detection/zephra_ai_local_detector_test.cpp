/*
 * Tests the local model detector's parsers, its probe of real loopback servers and the candidate
 * order that detect builds. parseOllama reads a tags list and, when given, an in-memory ps list
 * matched by model name, and marks each model local or remote. parseOpenAIModels keeps only
 * well-formed ids. probe asks the endpoint that suits the candidate's app kind and turns the reply
 * into Running, NotRunning or Unreadable. detect merges given candidates into a default list and
 * probes each with the supplied fetch.
 */
#include "ivuoutbound/providers/detection/zephra_ai_local_detector.h"

#include <gtest/gtest.h>

#include "support/loopback_server.h"

namespace {

namespace detector = ivuoutbound::ZephraAILocalDetector;
using qevkit::ZephraAILocalApp;
using qevkit::ZephraAILocality;
using qevkit::ZephraAILocalModel;
using qevkit::ZephraAILocalServer;
using qevkit::ZephraAILoopback;
using qevkit::ZephraAIMemory;
using Models = std::vector<ZephraAILocalModel>;

// Builds the in-memory state from resident bytes and an optional download size.
ZephraAIMemory loadedMemory(std::int64_t bytes, std::optional<std::int64_t> download) {
    return {ZephraAIMemory::InMemory{bytes, download}};
}

TEST(ZephraAILocalDetector, ReadsOllamaTagsAndPs) {
    // Entries may name the model by name or by model. One entry has no size, and its model does
    // not appear in the tags list.
    const std::string ps =
        R"({"models":[{"name":"gemma4:latest","size":900},{"model":"nosize:1"},{"model":"qwen:7b","size":50}]})";
    // The entries cover several rules. An empty name drops the entry even when model is set. A
    // string remote host or a numeric remote model makes it remote, while a null host with an
    // empty remote model stays local. A zero or string size leaves no memory.
    const std::string tags = R"({"models":[
        {"name":"gemma4:latest","size":400},
        {"name":"","model":"skipped:1","size":5},
        {"model":"qwen:7b"},
        {"name":"far:1","size":10,"remote_host":"https://elsewhere"},
        {"name":"near:1","size":10,"remote_host":null,"remote_model":""},
        {"name":"big-cloud","size":10},
        {"name":"odd:1","size":10,"remote_model":7},
        {"name":"zero:1","size":0},
        {"name":"nothing:1","size":"12"}]})";
    // gemma4 pairs the ps size of 900 with the tags size of 400. qwen has no tags size, so its
    // download stays empty.
    const Models expected = {
        {"gemma4:latest", loadedMemory(900, 400), ZephraAILocality::checkedLocal},
        {"qwen:7b", loadedMemory(50, std::nullopt), ZephraAILocality::checkedLocal},
        {"far:1", {}, ZephraAILocality::remote},
        {"near:1", {ZephraAIMemory::DownloadOnly{10}}, ZephraAILocality::checkedLocal},
        {"big-cloud", {}, ZephraAILocality::remote},
        {"odd:1", {}, ZephraAILocality::remote},
        {"zero:1", {}, ZephraAILocality::checkedLocal},
        {"nothing:1", {}, ZephraAILocality::checkedLocal},
    };
    EXPECT_EQ(detector::parseOllama(tags, ps), expected);
    // Without ps nothing is in memory.
    const auto alone = detector::parseOllama(tags, std::nullopt);
    ASSERT_TRUE(alone);
    // Without ps, a sized model is only downloaded, with the tags size as its download.
    EXPECT_EQ((*alone)[0].memory, (ZephraAIMemory{ZephraAIMemory::DownloadOnly{400}}));
    // An unreadable ps is handled like a missing one, so all eight models are still returned.
    EXPECT_EQ(detector::parseOllama(tags, "not json")->size(), expected.size());
    // Any unreadable tags body fails the whole parse, while an empty models list below returns an
    // empty vector rather than nothing.
    for (const char* unreadable : {"not json", "[]", R"({"models":[1]})", R"({"models":{}})", "{}"}) {
        EXPECT_EQ(detector::parseOllama(unreadable, ps), std::nullopt) << unreadable;
    }
    EXPECT_EQ(detector::parseOllama(R"({"models":[]})", std::nullopt), Models{});
}

TEST(ZephraAILocalDetector, ReadsOpenAIModelIds) {
    // Ids with a space, 129 characters or a non-string value, and entries with no id, are dropped,
    // while slash and at-sign are kept.
    EXPECT_EQ(detector::parseOpenAIModels(R"({"data":[{"id":"qwen3-8b"},{"id":"has space"},{"id":")" +
                                          std::string(129, 'a') + R"("},{"name":"x"},{"id":7},{"id":"m/b@1"}]})"),
              (Models{{"qwen3-8b", {}, ZephraAILocality::notMeasured}, {"m/b@1", {}, ZephraAILocality::notMeasured}}));
    // A non-object entry or a missing data field fails the whole list.
    EXPECT_EQ(detector::parseOpenAIModels(R"({"data":[1]})"), std::nullopt);
    EXPECT_EQ(detector::parseOpenAIModels(R"({"object":"list"})"), std::nullopt);
}

TEST(ZephraAILocalDetector, ProbesStandInServersOverLoopback) {
    testsupport::LoopbackServer<httplib::Server> ollama;
    ollama.server.Get("/api/tags", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"models":[{"name":"gemma4:latest","size":400}]})", "application/json");
    });
    // A failing ps endpoint still lets the tags list count as running, with models shown only as
    // downloaded.
    ollama.server.Get("/api/ps", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    ollama.start();
    testsupport::LoopbackServer<httplib::Server> others;
    int redirectTargetHits = 0;
    others.server.Get("/v1/models", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"data":[{"id":"qwen3-8b"}]})", "application/json");
    });
    others.start();
    testsupport::LoopbackServer<httplib::Server> odd;
    odd.server.Get("/v1/models", [](const httplib::Request&, httplib::Response& r) {
        // The redirect must not be followed: the probe answers NotRunning and the counter checked
        // below stays at zero.
        r.status = 302;
        r.set_header("Location", "/elsewhere");
    });
    odd.server.Get("/elsewhere", [&](const httplib::Request&, httplib::Response& r) {
        ++redirectTargetHits;
        r.set_content(R"({"data":[]})", "application/json");
    });
    odd.start();
    testsupport::LoopbackServer<httplib::Server> blank;
    // A 204 from the models endpoint counts as not running, while an HTML tags body counts as
    // unreadable at that path.
    blank.server.Get("/v1/models", [](const httplib::Request&, httplib::Response& r) { r.status = 204; });
    blank.server.Get("/api/tags",
                     [](const httplib::Request&, httplib::Response& r) { r.set_content("<html>", "text/html"); });
    blank.start();
    const auto ipv4 = ZephraAILoopback::ipv4;
    struct Case {
        detector::Candidate candidate;
        ZephraAILocalServer::State state;
    };
    const Case cases[] = {
        {{ZephraAILocalApp::ollama, ollama.port(), ipv4},
         ZephraAILocalServer::Running{
             {{"gemma4:latest", {ZephraAIMemory::DownloadOnly{400}}, ZephraAILocality::checkedLocal}}}},
        {{ZephraAILocalApp::custom, others.port(), ipv4},
         ZephraAILocalServer::Running{{{"qwen3-8b", {}, ZephraAILocality::notMeasured}}}},
        {{ZephraAILocalApp::custom, odd.port(), ipv4}, ZephraAILocalServer::NotRunning{}},
        {{ZephraAILocalApp::lmstudio, blank.port(), ipv4}, ZephraAILocalServer::NotRunning{}},
        {{ZephraAILocalApp::ollama, blank.port(), ipv4}, ZephraAILocalServer::Unreadable{"/api/tags"}},
        {{ZephraAILocalApp::custom, ollama.port(), ipv4}, ZephraAILocalServer::NotRunning{}},  // 404
    };
    for (const auto& c : cases) {
        // Each probe uses the real fetch, and the reported port must equal the candidate's port
        // whatever the state.
        const auto server = detector::probe(c.candidate, detector::live);
        EXPECT_EQ(server.state, c.state) << server.id();
        EXPECT_EQ(server.port, c.candidate.port);
    }
    EXPECT_EQ(redirectTargetHits, 0);
    qevkit::HttpRequest away;
    away.url = "http://192.0.2.1:11434/api/tags";
    // A URL to a non-loopback address is refused by the live fetch before any request is made.
    EXPECT_EQ(detector::live(away).error().kind, qevkit::HttpError::Kind::refusedUrl);
}

TEST(ZephraAILocalDetector, CandidatesInOrderWithoutDuplicates) {
    std::vector<std::string> asked;
    // Answers every request as offline and records its URL, so only the order and count of probes
    // are seen.
    const detector::Fetch nothingAnswers =
        [&](const qevkit::HttpRequest& request) -> std::expected<qevkit::HttpReply, qevkit::HttpError> {
        asked.push_back(request.url);
        return std::unexpected(qevkit::HttpError{qevkit::HttpError::Kind::offline, ""});
    };
    const auto servers = detector::detect({{ZephraAILocalApp::custom, 1234, ZephraAILoopback::ipv4},
                                           {ZephraAILocalApp::custom, 11434, ZephraAILoopback::ipv6},
                                           {ZephraAILocalApp::custom, 9000, ZephraAILoopback::ipv4}},
                                          nothingAnswers);
    std::vector<std::string> ids;
    for (const auto& s : servers) ids.push_back(s.id());
    // The defaults come first in a fixed order. The given port-1234 candidate merges into
    // lmstudio's default, and the port-11434 candidate stays separate because it uses the other
    // loopback family. Port 9000 is appended last.
    EXPECT_EQ(ids, (std::vector<std::string>{"ollama:127.0.0.1:11434", "lmstudio:127.0.0.1:1234", "jan:127.0.0.1:1337",
                                             "gpt4all:127.0.0.1:4891", "llamacpp:127.0.0.1:8080", "custom:::1:11434",
                                             "custom:127.0.0.1:9000"}));
    EXPECT_EQ(asked.front(), "http://127.0.0.1:11434/api/tags");
    // Seven candidates make seven requests, one tags request each.
    EXPECT_EQ(asked.size(), 7u);  // a failed tags request asks no ps
}

}  // namespace
